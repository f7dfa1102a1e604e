// The version of Lexomat that lexomat-cli --version prints, the project's own.
#pragma once

// "0.1.0".
const char* Version();
