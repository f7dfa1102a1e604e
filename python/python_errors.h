// The Python error of a C++ exception that ends a call of the module's own functions: a Python
// error passes as it is, the library's exceptions become its classes, a refusal of the
// operations' rules the class Python's conventions give it.
#pragma once

// Sets the Python error of the exception being handled; call it inside a catch block.
void SetErrorOfCurrentException();
