/*
 * Maps level numbers to asset files and back, and loads a level's text. Lookups by number share
 * one file pattern through FindLevelFile, so the availability test and the loader agree on which
 * file a level has.
 */
#include "board/level_file/level_lookup.h"

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "board/level_file/level_rules.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace carpool {

namespace {
constexpr std::string_view kPrefix = "Level ";
}

std::string LevelPartialName(int levelNumber) { return fmt::format("{}{}", kPrefix, levelNumber); }

std::optional<int> LevelNumberFromName(const std::string& stem) {
  const size_t at = stem.rfind(kPrefix);
  if (at == std::string::npos) return std::nullopt;
  // atoi stops at the first character that is no digit, so "Level 12b" gives 12, and a name with
  // no number after the prefix gives 0.
  return std::atoi(stem.c_str() + at + kPrefix.size());
}

std::optional<std::filesystem::path> FindLevelFile(engine::World& world, int levelNumber) {
  // The extension right after the number keeps level 1 from matching "Level 12.json", while the
  // leading star still admits "Hard Level 1.json".
  const auto files = world.Service<engine::Storage>().Assets().List(kLevelsFolder, "*" + LevelPartialName(levelNumber) + ".json");
  if (files.empty()) return std::nullopt;
  return files.front();
}

bool IfLevelDirectoryAvailable(engine::World& world, int levelNumber) {
  return FindLevelFile(world, levelNumber).has_value();
}

std::string LoadLevelText(engine::World& world, int levelNumber) {
  const auto file = FindLevelFile(world, levelNumber);
  if (!file) {
    world.GetLog().Error("There is no file with partial name " + LevelPartialName(levelNumber));
    return {};
  }
  world.GetLog().Info("FileName " + file->string());
  std::string error;
  auto text = ReadLevelFile(world.Service<engine::Storage>().Assets().Resolve(*file), &error);
  if (!text) world.GetLog().Error(file->string() + " cannot be read: " + error);
  return text.value_or(std::string{});
}

}  // namespace carpool
