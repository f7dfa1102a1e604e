#include "bench/base_file.h"

#include <QFile>
#include <QStandardPaths>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/whole_file.h"

namespace {

[[noreturn]] void throwCannotOpen(const QString& path, int error) {
  const QString message = QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error)));
  throw FileError(message.toStdString());
}

// The one reading of the base's own: once, without a lock, refusing what cannot be a base.
std::string readBytes(const QString& path) {
  WholeFile file = ReadWholeFile(std::filesystem::path(QFile::encodeName(path).toStdString()));
  if (file.error != 0) throwCannotOpen(path, file.error);
  return std::move(file.bytes);
}

}  // namespace

QString baseFilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/lexomat/123.ini";
}

std::vector<Text> readLines(const QString& path) {
  const std::string bytes = readBytes(path);
  std::vector<Text> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

std::string joinWithCrLf(const std::vector<Text>& lines) {
  std::string bytes;
  for (const Text& line : lines) bytes += line.str() + "\r\n";
  return bytes;
}
