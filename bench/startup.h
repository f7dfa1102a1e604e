// The start of every process that shows the bench window, the program's and the window tests'
// alike, so that the tests see the window as the program starts it.
#pragma once

#include <functional>

class ErrorReporter;

// Prepares the process (a write past a file-size limit fails as an error instead of ending it;
// large blocks of memory go back to the kernel when freed; the window font's fontconfig alias),
// makes the application object and runs body inside it. Returns body's exit code.
int runBenchProcess(int argc, char** argv, const std::function<int()>& body);

// The program's body: the one window and the message loop; errors go to reporter. Returns 0.
int runWindow(ErrorReporter& reporter);
