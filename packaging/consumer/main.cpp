#include <iostream>

#include "toolkit/cp1251.h"
#include "toolkit/vtext.h"

int main() {
  vText v;
  std::cout << cp1251::ToUtf8(v.NotLang("ghbdtn")) << '\n';
}
