// Text's two faces in UTF-8, the UTF-8 constructor and the stream output, made by the codec: the
// codec builds on Text, so these live here rather than in text.cpp.
#include <ostream>
#include <string_view>

#include "toolkit/cp1251.h"
#include "toolkit/text.h"

namespace lexomat {

Text::Text(std::u8string_view utf8)
    : Text(cp1251::FromUtf8(
          std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()))) {}

std::ostream& operator<<(std::ostream& out, const Text& t) {
  return out << cp1251::ToUtf8(t);
}

}  // namespace lexomat
