#include "bench/base_file.h"

#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "base/whole_file.h"

using namespace lexomat;

namespace {

[[noreturn]] void throwCannotOpen(const QString& path, int error) {
  const QString message = QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error)));
  throw FileError(message.toStdString());
}

}  // namespace

QString baseFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/lexomat/123.ini";
}

// The one reading of the base's own: once, without a lock, refusing what cannot be a base; into
// storage that is not zeroed first, which would cost a good part of the read of a large base. The
// file stays open with the lines, so that the same version can be read again.
FileLines readLines(const QString& path) {
  auto file =
      std::make_shared<ReadableFile>(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (file->error() != 0) throwCannotOpen(path, file->error());
  ByteBuffer bytes;
  if (const int error = file->ReadWhole(bytes); error != 0) throwCannotOpen(path, error);
  return FileLines(std::move(file), std::move(bytes));
}

std::string joinWithCrLf(const std::vector<Text>& lines) {
  std::string bytes;
  for (const Text& line : lines) bytes += line.str() + "\r\n";
  return bytes;
}
