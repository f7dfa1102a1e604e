// Whole-file reads and writes for setting up and checking base files from outside the library.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file's bytes; empty when it cannot be read.
std::string FileBytes(const std::filesystem::path& path);

// Replaces the file's content with bytes by a plain write (no lock, no atomic replacement).
void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes);
