// make_completion OUTPUT: lexomat-cli's bash completion script, from its options and the
// operations' description.
#include <fstream>
#include <iostream>

#include "cli/completion.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make_completion OUTPUT\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary);
  out << BashCompletion();
  return out.flush() ? 0 : 1;
}
