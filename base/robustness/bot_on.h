// A bot with a storage object of its own on the base file at path, as each test process makes
// one.
#pragma once

#include <filesystem>
#include <memory>

#include "base/vbot.h"
#include "base/vdataforbase.h"

namespace lexomat {

inline std::unique_ptr<vBot> BotOn(const std::filesystem::path& path) {
  auto bot = std::make_unique<vBot>();
  bot->base = std::make_unique<vDataForBase>(Text(path.string()));
  return bot;
}

}  // namespace lexomat
