#include "toolkit/case_table.h"

#include <gtest/gtest.h>

#include "toolkit/testing/test_text.h"

using namespace lexomat;

// Every byte is checked: the capitals map to their partners, and every byte that is not a letter
// of that case maps to itself.
TEST(CaseTable, EveryByteMapsToItsPartnerOrItself) {
  const Text capitals =
      T("ABCDEFGHIJKLMNOPQRSTUVWXYZАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁЂЃЉЊЌЋЏЎЈҐЄЇІЅ");
  const Text smalls =
      T("abcdefghijklmnopqrstuvwxyzабвгдежзийклмнопрстуфхцчшщъыьэюяёђѓљњќћџўјґєїіѕ");
  ASSERT_EQ(capitals.Length(), smalls.Length());
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const std::size_t capital = capitals.view().find(c);
    const std::size_t small = smalls.view().find(c);
    const char lower = capital == std::string_view::npos ? c : smalls.view()[capital];
    const char upper = small == std::string_view::npos ? c : capitals.view()[small];
    EXPECT_EQ(case_table::ToLower(c), lower) << "byte " << b;
    EXPECT_EQ(case_table::ToUpper(c), upper) << "byte " << b;
  }
}
