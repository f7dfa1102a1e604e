#include "bench/error_reporter.h"

#include <QApplication>
#include <QMessageBox>

QString applicationTitle() {
  return QStringLiteral("Словолов");
}

void MessageBoxReporter::report(const QString& message) {
  QMessageBox::critical(QApplication::activeWindow(), applicationTitle(), message);
}
