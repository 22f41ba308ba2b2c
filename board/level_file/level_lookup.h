#pragma once
// Finding the file of a level by its number in the shipped "Levels" folder: any file
// whose name ends in "Level {n}.json".
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class World;
}

namespace carpool {

inline constexpr const char* kLevelsFolder = "Levels";

// "Level {n}"
std::string LevelPartialName(int levelNumber);
// The number after the last "Level " in a file's stem ("Hard Level 12" gives 12); none
// when the name has no "Level ".
std::optional<int> LevelNumberFromName(const std::string& stem);
// The first matching file in listing order, or empty.
std::optional<std::filesystem::path> FindLevelFile(engine::World& world, int levelNumber);
// True when some file matches.
bool IfLevelDirectoryAvailable(engine::World& world, int levelNumber);
// The level's text; logs "FileName " + path, or the error "There is no file with
// partial name Level {n}" and returns the empty text (as for a file that cannot be read).
std::string LoadLevelText(engine::World& world, int levelNumber);

}  // namespace carpool
