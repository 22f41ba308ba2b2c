#pragma once
// Checks level files: the level rules the game holds every file to (level_rules.h), then on
// the built board vehicles overlapping or outside the lot, and whether the level can be won.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/level_model.h"

namespace carpool::tools {

// Every problem of one level text; empty when the level is sound.
std::vector<BoardProblem> CheckLevelText(const std::string& text);
struct CheckCount {
  size_t files = 0;
  size_t problems = 0;  // lines added, a name that is not there included
};
// Checks files, and the "*.json" files of folders; adds "FILE: PATH: message" lines; 0 when all are sound.
int CheckLevels(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& lines, CheckCount* count = nullptr);

}  // namespace carpool::tools
