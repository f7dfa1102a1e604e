// The word-by-word layout repair behind vText::FixLayout: how one word is judged, kept apart
// from the walk over the message so the tests can ask about single words.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

namespace layout_repair {

// What a word says about its own layout: the reading typed in the other layout (the word's keys
// read in the other keyboard, its attached punctuation as the user meant it) and how much more
// likely that reading is than the word as it stands. Positive favours the other layout; 0 with
// an empty reading when the word cannot have been typed in the other layout (no letters of one
// script only, digits, a link or an e-mail address).
struct Judgement {
  std::string other_layout;
  float evidence = 0;
  // How far the neighbours' judgements may move a doubtful one's evidence either way.
  float sway = 0;
};

// at_message_end: no letter follows the word, so a key that gives «,» or «?» means «?».
Judgement Judge(std::string_view word, bool at_message_end);

// The message with every word whose judgement, weighed with its neighbours', favours the other
// layout replaced by that reading; everything else byte for byte.
std::string Repair(std::string_view message);

}  // namespace layout_repair

}  // namespace lexomat
