#pragma once
// The level tools' pictures: `view FILE -o out.png`, a level as the game shows it at its
// start; `report DIR -o curve.png`, every level's figures as a table and a plot of
// difficulty against level number.

#include <filesystem>
#include <string>
#include <vector>

namespace carpool {
class LevelHud;
}

namespace carpool::tools {

// Titles the board as the game titles a level: "Level N" from a file named "... Level N.json",
// else the file's name itself ("Level 1" would tell of another level).
void TitleByFileName(LevelHud& hud, const std::filesystem::path& file);
int RunView(int argc, char** argv);
int RunReport(int argc, char** argv);

// What the level files in `dir` miss of the curve and the lot's cover, as the report lists
// them ("level 20: covers 34 % of the lot"); empty when every level meets them.
std::vector<std::string> CurveMisses(const std::filesystem::path& dir);

}  // namespace carpool::tools
