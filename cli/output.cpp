#include "cli/output.h"

#include <cerrno>
#include <cstring>
#include <ostream>

bool OutputWritten(std::ostream& out, std::ostream& err) {
  if (out.good()) {
    errno = 0;
    if (out.flush()) return true;
  }
  // errno holds the reason of the write(2) that failed: this flush's, or that of the write just
  // before, which callers check at once.
  const int reason = errno;
  err << "lexomat-cli: cannot write the output";
  if (reason != 0) err << ": " << std::strerror(reason);
  err << '\n' << std::flush;
  return false;
}
