// Standard output as a result: an answer that cannot be written is a failure of the command,
// never a silent success.
#pragma once

#include <iosfwd>

// Flushes out; when out could not be written, now or by an earlier write, prints
// "lexomat-cli: cannot write the output: REASON" on err and returns false.
bool OutputWritten(std::ostream& out, std::ostream& err);
