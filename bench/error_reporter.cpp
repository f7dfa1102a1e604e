/*
 * Turns an exception into the texts a user reads and shows them in a modal box that blocks the
 * caller until it is closed.
 */
#include "bench/error_reporter.h"

#include <QApplication>
#include <QMessageBox>

#include "bench/unicode_edge.h"
#include "toolkit/errors.h"

using namespace lexomat;

QString applicationTitle() {
  return QStringLiteral("Словолов");
}

QString messageOf(const std::exception& e) {
  if (const auto* own = dynamic_cast<const Exception*>(&e)) return toQString(own->Message());
  return QString::fromUtf8(e.what());
}

QString detailsOf(const std::exception& e) {
  if (const auto* failed = dynamic_cast<const EIniFileException*>(&e)) {
    return QString::fromStdString(failed->Reason());
  }
  return QString();
}

void MessageBoxReporter::report(const QString& message) {
  QMessageBox::critical(QApplication::activeWindow(), applicationTitle(), message);
}

void MessageBoxReporter::report(const QString& message, const QString& details) {
  // Built by hand because the static QMessageBox::critical takes no informative text; exec() keeps
  // it as modal as the other overload's box.
  QMessageBox box(QMessageBox::Critical, applicationTitle(), message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setInformativeText(details);
  box.exec();
}
