/*
 * Builds a bash script as one string, filling its lists of options, operations and file arguments
 * from Options() and Operations(). Helpers join the names either into blank-separated words for
 * compgen or into alternatives of a bash case pattern. When run, the script looks at the word
 * before the cursor first, then skips the leading options to find the operation, whose name and
 * argument number decide whether file names are offered.
 */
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

// The options offered where an option may stand: with --json only those it takes.
std::string OptionWords(bool json) {
  std::vector<std::string> words;
  for (const Option& o : Options()) {
    const bool offered =
        json ? o.mode == OptionMode::kBoth || o.mode == OptionMode::kJsonOnly : true;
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
bool IsOtherValue(OptionValue v) {
  // kNone stays out, or a flag such as --json would stop completion of the word after it.
  return v != OptionValue::kFile && v != OptionValue::kNone;
}
// Picks the options whose value the scan must step over: in "--base base.ini Get" the index goes
// from 1 to 3, the operation's word.
bool HasValue(OptionValue v) {
  return v != OptionValue::kNone;
}

}  // namespace

// Each raw string piece ends at the first closing parenthesis followed by a double quote, so the
// script's own text must not hold that pair.
std::string BashCompletion() {
  return R"(# bash completion for lexomat-cli: its options, its operations (also after --help), and file
# names where an option or an argument names a file. Made from the description of the operations.

# File names for the word being completed, through bash-completion when it is loaded.
_lexomat_cli_files() {
  if declare -F _filedir >/dev/null; then
    _filedir
  else
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -- "$cur")
  fi
}

_lexomat_cli() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
  fi
  COMPREPLY=()
  case $prev in
  )" + NamesWithValue(IsFile) +
         R"()
    _lexomat_cli_files
    return
    ;;
  )" + NamesWithValue(IsOtherValue) +
         R"() return ;;
  esac

  # The options stand before the operation; i ends at the operation's word.
  local i=1 json= help= ended=
  while ((i < cword)); do
    case ${words[i]} in
    )" + NamesWithValue(HasValue) +
         R"() ((i++)) ;;
    --json) json=1 ;;
    --help | -h) help=1 ;;
    --version) return ;;
    --)
      ended=1
      ((i++))
      break
      ;;
    --*) ;;
    *) break ;;
    esac
    ((i++))
  done

  if ((i == cword)); then
    if [[ $cur == -* && ! $ended ]]; then
      local options=')" +
         OptionWords(false) + R"('
      [[ $json ]] && options=')" +
         OptionWords(true) + R"('
      mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    elif [[ ! $json ]]; then
      mapfile -t COMPREPLY < <(compgen -W ')" +
         OperationWords() + R"(' -- "$cur")
    fi
    return
  fi
  [[ $help ]] && return

  # The operation's own arguments, counted from 1.
  case ${words[i]}:$((cword - i)) in
  )" + FileArguments() +
         R"() _lexomat_cli_files ;;
  esac
}

complete -F _lexomat_cli lexomat-cli
)";
}
