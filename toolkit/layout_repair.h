// The word-by-word layout repair behind vText::FixLayout, callable on its own: a message, or a
// single word, with the words typed in the other keyboard layout replaced by what was meant.
#pragma once

#include <string>
#include <string_view>

namespace lexomat {

namespace layout_repair {

// The message with every word whose reading in the other layout is the likelier one, weighed
// with its neighbours', replaced by that reading; everything else byte for byte. The result is
// as long as the message. Repair("ghbdtn? rfr ltkf&") is "привет, как дела?".
std::string Repair(std::string_view message);

}  // namespace layout_repair

}  // namespace lexomat
