#include "cli/completion.h"

#include "cli/options.h"
#include "cli/request.h"

using namespace lexomat;

namespace {

std::string Joined(const std::vector<std::string>& words, const char* between) {
  std::string s;
  // The separator goes before each word but the first, so "a" and "b" with " | " give "a | b", and
  // no words give an empty string.
  for (const std::string& w : words) s += (s.empty() ? "" : between) + w;
  return s;
}

// Where an option is being completed: before anything else, after --json, or after the
// operation's name.
enum class Place { kFirst, kWithJson, kAfterOperation };

// The options offered there: with --json only those it takes, after an operation only those
// of one request.
std::string OptionWords(Place place) {
  std::vector<std::string> words;
  for (const Option& o : Options()) {
    const bool offered = place == Place::kFirst ||
                         (place == Place::kWithJson && o.mode == OptionMode::kJsonOnly) ||
                         o.mode == OptionMode::kBoth ||
                         (place == Place::kAfterOperation && o.mode == OptionMode::kPlainOnly);
    if (offered) words.push_back(o.name);
  }
  return Joined(words, " ");
}

// The option names (and aliases) of options whose value is of that kind, as a case pattern.
std::string NamesWithValue(bool (*wanted)(OptionValue)) {
  std::vector<std::string> names;
  for (const Option& o : Options()) {
    if (!wanted(o.value)) continue;
    names.push_back(o.name);
    // The alias matters only in patterns, which must recognise whichever spelling was typed.
    if (o.alias != nullptr) names.push_back(o.alias);
  }
  return Joined(names, " | ");
}

// The names land inside a single-quoted compgen word list, so none may hold a blank or a quote.
std::string OperationWords() {
  std::vector<std::string> names;
  for (const Operation& op : operations::Operations()) names.push_back(op.name);
  return Joined(names, " ");
}

// "Log:1 | BaseFileExists:1": each operation and the place of every file name among its
// arguments.
std::string FileArguments() {
  std::vector<std::string> places;
  for (const Operation& op : operations::Operations()) {
    for (std::size_t i = 0; i < op.params.size(); ++i) {
      if (op.params[i].kind == operations::ParamKind::kFileName) {
        // Counted from 1 because the script subtracts the operation's index from the cursor's: in
        // "lexomat-cli Log b" that is 2 - 1, giving "Log:1".
        places.push_back(std::string(op.name) + ":" + std::to_string(i + 1));
      }
    }
  }
  return Joined(places, " | ");
}

bool IsFile(OptionValue v) {
  return v == OptionValue::kFile;
}
bool HasValue(OptionValue v) {
  return v != OptionValue::kNone;
}

}  // namespace

std::string BashCompletion() {
  return R"sh(# bash completion for lexomat-cli: its options, its operations (also after --help), and file
# names where an option or an argument names a file. Made from the description of the operations.
# It evaluates nothing of what is typed: words are read as they stand, and file names come from
# compgen -f, never from a helper that expands the word.

# The word as the shell will read it, its quoting undone without expanding anything: a leading
# quote dropped (bash hands over an unclosed one), a backslash taking the character after it.
_lexomat_cli_unquoted() {
  local word=$1 out= i
  case $word in
  \'*) out=${word#\'} ;;
  \"*) out=${word#\"} ;;
  *)
    for ((i = 0; i < ${#word}; i++)); do
      [[ ${word:i:1} == \\ ]] && ((i++))
      out+=${word:i:1}
    done
    ;;
  esac
  printf '%s' "$out"
}

# File names beginning with the word being completed; readline quotes them as it inserts them.
_lexomat_cli_files() {
  compopt -o filenames 2>/dev/null
  mapfile -t COMPREPLY < <(compgen -f -- "$(_lexomat_cli_unquoted "$cur")")
}

_lexomat_cli() {
  local words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  local cur=${words[cword]} prev=${words[cword - 1]}
  # bash splits --opt=VALUE at the '=', a word of its own.
  if [[ $cur == = ]]; then
    cur=
  elif [[ $prev == = ]] && ((cword > 1)); then
    prev=${words[cword - 2]}
  fi
  COMPREPLY=()

  # Options may stand anywhere before --; the first other word is the operation, then its
  # arguments. A word of - and digits is an argument (a negative number), - alone too.
  local i=1 json= help= ended= operands=() value=
  while ((i < cword)); do
    local word=${words[i]}
    if [[ $ended ]]; then
      operands+=("$word")
    else
      case $word in
      )sh" +
         NamesWithValue(HasValue) +
         R"sh()
        value=1
        [[ ${words[i + 1]} == = ]] && ((i++))
        ((i + 1 < cword)) && value=
        ((i++))
        ;;
      --) ended=1 ;;
      --json) json=1 ;;
      --help | -h) help=1 ;;
      --version | -V) return ;;
      - | -[0-9]*) operands+=("$word") ;;
      -*) ;;
      *) operands+=("$word") ;;
      esac
    fi
    ((i++))
  done

  if [[ $value ]]; then
    case $prev in
    )sh" +
         NamesWithValue(IsFile) +
         R"sh() _lexomat_cli_files ;;
    esac
    return
  fi
  if [[ ! $ended && $cur == -* && $cur != -[0-9]* ]]; then
    local options=')sh" +
         OptionWords(Place::kFirst) + R"sh('
    [[ $json ]] && options=')sh" +
         OptionWords(Place::kWithJson) + R"sh('
    ((${#operands[@]} > 0)) && [[ ! $help ]] && options=')sh" +
         OptionWords(Place::kAfterOperation) + R"sh('
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return
  fi
  if ((${#operands[@]} == 0)); then
    [[ $json ]] || mapfile -t COMPREPLY < <(compgen -W ')sh" +
         OperationWords() + R"sh(' -- "$cur")
    return
  fi
  [[ $help ]] && return

  # The operation's own arguments, counted from 1.
  case ${operands[0]}:${#operands[@]} in
  )sh" + FileArguments() +
         R"sh() _lexomat_cli_files ;;
  esac
}

complete -F _lexomat_cli lexomat-cli
)sh";
}
