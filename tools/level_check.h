#pragma once
// Checks level files: format, colour and type ranges, garage lists, passengers against
// seats, vehicles overlapping or outside the lot, and whether the level can be won.
#include <filesystem>
#include <string>
#include <vector>

#include "tools/level_model.h"

namespace carpool::tools {

// Every problem of one level text; empty when the level is sound.
std::vector<BoardProblem> CheckLevelText(const std::string& text);
// Checks files, and the "*.json" files of folders; adds "FILE: PATH: message" lines; 0 when all are sound.
int CheckLevels(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& lines);

}  // namespace carpool::tools
