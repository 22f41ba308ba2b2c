/*
 * Runs each level text through three stages, the level rules, the built board and the solver, and
 * stops at the first that reports anything, so a later stage can count on what the earlier ones
 * passed. Paths are first expanded to a list of files. Findings gather as lines in the caller's
 * list, whose growth decides both the count and the result.
 */
#include "tools/level_check.h"

#include <algorithm>

#include "board/level_file/level_rules.h"
#include "tools/solver.h"

namespace carpool::tools {

std::vector<BoardProblem> CheckLevelText(const std::string& text) {
  // The rules the game itself holds a level file to, with the game's own words.
  std::vector<BoardProblem> problems = CheckLevelRules(text);
  if (!problems.empty()) return problems;
  std::string error;
  const LevelModel model = BuildLevelModel(text, &error, &problems);
  if (!error.empty()) {
    // On an error the model comes back empty, so it must not reach the solver.
    problems.push_back({"level", error});
    return problems;
  }
  if (!problems.empty()) return problems;
  const SolveResult solved = Solve(model, {.figures = false});
  if (!solved.solvable) problems.push_back({"level", solved.gaveUp ? "undecided: the search gave up" : "unsolvable"});
  return problems;
}

namespace {

// The level files named: files as they are, folders by their "*.json" files in name order.
std::vector<std::filesystem::path> LevelFiles(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& lines) {
  std::vector<std::filesystem::path> files;
  for (const auto& path : paths) {
    if (std::filesystem::is_directory(path)) {
      std::vector<std::filesystem::path> inside;
      for (const auto& entry : std::filesystem::directory_iterator(path))
        if (entry.is_regular_file() && entry.path().extension() == ".json") inside.push_back(entry.path());
      // A directory iterator gives no fixed order; sorting keeps the report the same from run to
      // run.
      std::sort(inside.begin(), inside.end());
      files.insert(files.end(), inside.begin(), inside.end());
    } else if (std::filesystem::exists(path)) {
      files.push_back(path);
    } else {
      lines.push_back(path.string() + ": no such file or folder");
    }
  }
  return files;
}

}  // namespace

int CheckLevels(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& lines, CheckCount* count) {
  // Taken before LevelFiles, so that paths not found count too: one missing path and one sound
  // file give {1, 1} and a return of 1.
  const size_t before = lines.size();
  const auto files = LevelFiles(paths, lines);
  for (const auto& file : files) {
    const std::string name = file.filename().string();
    std::string error;
    const auto text = ReadLevelFile(file, &error);
    if (!text) {
      lines.push_back(name + ": level: cannot be read: " + error);
      continue;
    }
    for (const BoardProblem& p : CheckLevelText(*text)) lines.push_back(name + ": " + p.Text());
  }
  if (count) *count = {files.size(), lines.size() - before};
  return lines.size() == before ? 0 : 1;
}

}  // namespace carpool::tools
