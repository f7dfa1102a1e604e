#include <iostream>

#include <lexomat/toolkit/cp1251.h>
#include <lexomat/toolkit/vtext.h>

int main() {
  lexomat::vText v;
  std::cout << lexomat::cp1251::ToUtf8(v.NotLang(u8"ghbdtn")) << '\n';
}
