// Where the bench keeps its question-and-answer base file, and the file's lines as the memo
// shows them. The base lives in lexomat/123.ini under the user's data folder
// ($XDG_DATA_HOME, else ~/.local/share); the start, every reload and the reset on close use it.
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/file_lines.h"
#include "toolkit/text.h"

// A file the window could not read; the message is UTF-8:
// Cannot open file "/home/u/.local/share/lexomat/123.ini". No such file or directory
class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The base file's path; the window works it out and makes its folder once, at its start.
QString baseFilePath();

// The lines of the file at path, each ended by CR LF, LF or CR; a last line without an end
// counts, an empty file has none; the file stays open with them (FileLines::readBack). Raises
// FileError with the system's reason when the file cannot be opened or read.
FileLines readLines(const QString& path);

// The lines joined as a file holds them, each followed by CR LF.
std::string joinWithCrLf(const std::vector<lexomat::Text>& lines);
