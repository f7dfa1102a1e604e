#include "bench/base_file.h"

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

[[noreturn]] void throwCannotOpen(const QString& path, int error) {
  const QString message = QStringLiteral("Cannot open file \"%1\". %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(error)));
  throw FileError(message.toStdString());
}

std::string readBytes(const QString& path) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, Closer> file(std::fopen(QFile::encodeName(path).constData(), "rb"));
  if (!file) throwCannotOpen(path, errno);
  std::string bytes;
  char chunk[4096];
  std::size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.append(chunk, n);
  // A folder opens on Linux, but reading it fails (EISDIR).
  if (std::ferror(file.get())) throwCannotOpen(path, errno);
  return bytes;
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
