// lexomat, the bench window program: the process's start, the one window, the message loop.
#include "bench/error_reporter.h"
#include "bench/startup.h"

int main(int argc, char* argv[]) {
  return runBenchProcess(argc, argv, [] {
    MessageBoxReporter reporter;
    return runWindow(reporter);
  });
}
