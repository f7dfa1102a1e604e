#include "cli/version.h"

// The build sets LEXOMAT_VERSION from the project's version, for this file alone.
const char* Version() {
  return LEXOMAT_VERSION;
}
