// Test support: the bench's sample base, the eight lines its window restores on close, as file
// bytes in Windows-1251 with CR LF.
#pragma once

#include <string>

#include "toolkit/testing/test_text.h"

namespace lexomat {

inline std::string SampleContent() {
  std::string bytes;
  for (const char* line :
       {"[10_1]", "?бубон бох=одын(правильно)|qwe|rty|", "[10_2]", "?вавававав=два(неправильно)",
        "[10_3]", "?asdasdsad=asdsad", "[4_0]", "?100=100|101|102|103|"}) {
    bytes += T(line).str() + "\r\n";
  }
  return bytes;
}

}  // namespace lexomat
