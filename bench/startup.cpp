#include "bench/startup.h"

#include <QApplication>
#include <csignal>
#include <exception>

#include "bench/error_reporter.h"
#include "bench/font_alias.h"
#include "bench/tform1.h"

int runBenchProcess(int argc, char** argv, const std::function<int()>& body) {
  std::signal(SIGXFSZ, SIG_IGN);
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
