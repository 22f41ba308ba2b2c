#include "tools/level_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>
#include <map>

#include "frame/shared_types/board_types.h"
#include "board/level_file/level_data.h"
#include "board/level_file/utilites.h"
#include "engine/storage/files.h"
#include "tools/solver.h"

namespace carpool::tools {
namespace {

constexpr int kLastType = static_cast<int>(VehicleType::TenSeater);

// The vehicle types a record may name: four, six and ten seats.
bool IsVehicleType(int type) { return type >= 0 && type <= kLastType; }

// The problems of the records as written, before any board is built.
std::vector<BoardProblem> RecordProblems(const SParkingData& data) {
  std::vector<BoardProblem> out;
  auto colour = [&](const std::string& path, Colors c) {
    if (!IsPaletteIdentity(IdentityOf(c)))
      out.push_back({path, fmt::format("colour {} is not a colour (1 to {})", static_cast<int>(c), kColorCount)});
  };
  std::map<int, int> seats, riders;
  for (size_t i = 0; i < data.VD.size(); ++i) {
    const SVehicleData& v = data.VD[i];
    const std::string at = fmt::format("VD[{}]", i);
    if (v.t.empty()) out.push_back({at + ".t", "no vehicle type"});
    if (v.c.empty()) out.push_back({at + ".c", "no colour"});
    if (v.g && v.t.size() != v.c.size())
      out.push_back({at, fmt::format("a garage needs as many types as colours ({} and {})", v.t.size(), v.c.size())});
    for (size_t j = 0; j < v.t.size(); ++j) {
      const int t = static_cast<int>(v.t[j]);
      if (!IsVehicleType(t))
        out.push_back({fmt::format("{}.t[{}]", at, j), fmt::format("type {} is not a vehicle type (0 to {})", t, kLastType)});
    }
    for (size_t j = 0; j < v.c.size(); ++j) colour(fmt::format("{}.c[{}]", at, j), v.c[j]);
    const size_t count = v.g ? std::min(v.t.size(), v.c.size()) : std::min<size_t>(1, std::min(v.t.size(), v.c.size()));
    for (size_t j = 0; j < count; ++j)
      if (IsVehicleType(static_cast<int>(v.t[j]))) seats[static_cast<int>(v.c[j])] += SeatsOf(v.t[j]);
    try {
      (void)Utilites::StringToVector3(v.p);
    } catch (const std::exception& e) {
      out.push_back({at + ".p", e.what()});
    }
    try {
      (void)Utilites::StringToQuaternion(v.r);
    } catch (const std::exception& e) {
      out.push_back({at + ".r", e.what()});
    }
  }
  for (size_t j = 0; j < data.pc.size(); ++j) {
    colour(fmt::format("pc[{}]", j), data.pc[j]);
    ++riders[static_cast<int>(data.pc[j])];
  }
  // Seats are only counted on records that are whole.
  if (!out.empty()) return out;
  std::map<int, int> colours = seats;
  for (const auto& entry : riders) colours.try_emplace(entry.first, 0);
  for (const auto& entry : colours) {
    const int c = entry.first;
    if (seats[c] != riders[c])
      out.push_back({"pc", fmt::format("colour {} has {} passengers and {} seats", c, riders[c], seats[c])});
  }
  return out;
}

}  // namespace

std::vector<BoardProblem> CheckLevelText(const std::string& text) {
  SParkingData data;
  try {
    data = ParseLevelText(text);
  } catch (const std::exception& e) {
    return {{"level", e.what()}};
  }
  std::vector<BoardProblem> problems = RecordProblems(data);
  if (!problems.empty()) return problems;
  std::string error;
  const LevelModel model = BuildLevelModel(text, &error, &problems);
  if (!error.empty()) {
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

int CheckLevels(const std::vector<std::filesystem::path>& paths, std::vector<std::string>& lines) {
  const size_t before = lines.size();
  for (const auto& file : LevelFiles(paths, lines)) {
    const std::string name = file.filename().string();
    const auto text = engine::ReadFile(file);
    if (!text) {
      lines.push_back(name + ": level: cannot be read");
      continue;
    }
    for (const BoardProblem& p : CheckLevelText(*text)) lines.push_back(name + ": " + p.path + ": " + p.message);
  }
  return lines.size() == before ? 0 : 1;
}

}  // namespace carpool::tools
