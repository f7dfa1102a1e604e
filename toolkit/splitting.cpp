#include "toolkit/large_string.h"
#include "toolkit/vtext.h"

namespace lexomat {

Text vText::DoPosle(const Text& text, Truth before, const Text& razd) {
  return Text(LargeCopy(DoPoslePart(text, before, razd)));
}

std::string_view vText::DoPoslePart(const Text& text, Truth before, const Text& razd) {
  razdLen = Length(razd);
  const std::int32_t p = Pos(text, razd);
  if (before) return CopiedPart(text, 1, p - 1);
  // Without an occurrence p is 0, so the part after drops the first razdLen − 1 bytes.
  return CopiedPart(text, p + razdLen, Length(text) - p - razdLen + 1);
}

Text vText::CutDo(Text& text, const Text& razd) {
  razdLen = Length(razd);
  pos = Pos(text, razd);
  if (pos == 0) return Text();
  Text head = Copy(text, 1, pos - 1);
  // What follows the delimiter is moved to the front in place, or read on where it lies in a
  // borrowed text: a new text of that size would fault in fresh pages.
  text.DropFront(static_cast<std::size_t>(pos + razdLen - 1));
  return head;
}

}  // namespace lexomat
