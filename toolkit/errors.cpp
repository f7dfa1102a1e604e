#include "toolkit/errors.h"

#include <utility>

#include "toolkit/cp1251.h"

namespace lexomat {

// The UTF-8 form is made with the message, since what() may not fail.
Exception::Exception(Text message)
    : message_(std::move(message)), utf8_(cp1251::ToUtf8(message_)) {}

void Text::OutOfRange() {
  throw ERangeError();
}

}  // namespace lexomat
