// Runs an operation that reads and writes none of vText's fields on an object whose fields are
// fuzzed, and checks that it leaves them as they were.
#pragma once

#include "fuzz_check.h"
#include "fuzz_input.h"
#include "toolkit/vtext.h"

namespace fuzz {

template <typename F>
auto OnObject(Input& in, F operation) {
  lexomat::vText v;
  v.pos = in.Index();
  v.razdLen = in.Index();
  const lexomat::vText before = v;
  auto result = operation(v);
  CheckEqual(v.pos, before.pos, "the operation leaves pos");
  CheckEqual(v.razdLen, before.razdLen, "the operation leaves razdLen");
  return result;
}

}  // namespace fuzz
