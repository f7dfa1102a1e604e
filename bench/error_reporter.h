// How the window shows an error to the user: a critical message box in the program; tests put a
// recording reporter in its place so that they observe errors without blocking.
#pragma once

#include <QString>

// The application's title, which captions every error box.
QString applicationTitle();

class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  // Shows message; returns once the user has seen it.
  virtual void report(const QString& message) = 0;
};

// A modal QMessageBox::critical over the active window, captioned with the application's title.
class MessageBoxReporter : public ErrorReporter {
 public:
  void report(const QString& message) override;
};
