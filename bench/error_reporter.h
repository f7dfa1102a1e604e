// How the window shows an error to the user: a critical message box in the program; tests put a
// recording reporter in its place so that they observe errors without blocking.
#pragma once

#include <QString>
#include <exception>

// The application's title, which captions every error box.
QString applicationTitle();

// The message of e as the user reads it: the library's exceptions carry Windows-1251, every other
// one (the window's own included) UTF-8.
QString messageOf(const std::exception& e);

// What the user reads under the message of e: why a write failed (the cause that an
// EIniFileException carries beside its message, "Permission denied"); empty for the others,
// whose message says all.
QString detailsOf(const std::exception& e);

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // Shows message; returns once the user has seen it.
  virtual void report(const QString& message) = 0;
  // The same with details under the message; a reporter without a place for them shows the
  // message alone.
  virtual void report(const QString& message, const QString& details) {
    (void)details;
    report(message);
  }
};

// A modal QMessageBox::critical over the active window, captioned with the application's title;
// details go in its informative text.
class MessageBoxReporter : public ErrorReporter {
 public:
  void report(const QString& message) override;
  void report(const QString& message, const QString& details) override;
};
