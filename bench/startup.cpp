#include "bench/startup.h"

#include <malloc.h>

#include <QApplication>
#include <csignal>
#include <exception>

#include "bench/error_reporter.h"
#include "bench/font_alias.h"
#include "bench/tform1.h"

int runBenchProcess(int argc, char** argv, const std::function<int()>& body) {
  std::signal(SIGXFSZ, SIG_IGN);
  // Blocks of a MiB and more come fresh from the kernel and go back to it when freed: the window
  // reads a large base afresh after every base press, and glibc's own threshold, which rises
  // with such blocks, would keep the freed ones of earlier reloads in the heap.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  useWindowFontAlias();
  // No application display name: Qt would append it to the window's caption.
  QApplication app(argc, argv);
  return body();
}

// Actions and the window's start report their own errors; this guard catches what escapes
// building the window or the message loop, and the program still ends normally.
int runWindow(ErrorReporter& reporter) {
  try {
    TForm1 form(reporter);
    form.show();
    QApplication::exec();
  } catch (const std::exception& e) {
    reporter.report(messageOf(e), detailsOf(e));
  } catch (...) {
    reporter.report(QString());
  }
  return 0;
}
