#include "bench/font_alias.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

// The folder of the running program; empty when the system does not tell.
std::filesystem::path programFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

}  // namespace

void useWindowFontAlias() {
  if (std::getenv("FONTCONFIG_FILE") != nullptr) return;
  const std::filesystem::path folder = programFolder();
  if (folder.empty()) return;
  // The build tree keeps the file beside the program; an installed program finds it in its share.
  for (const auto& candidate : {folder / "fonts.conf", folder / "../share/lexomat/fonts.conf"}) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec)) continue;
    setenv("FONTCONFIG_FILE", candidate.c_str(), 1);
    return;
  }
}
