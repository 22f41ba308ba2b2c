#pragma once
// Makes levels: lays the lot out as a designer would (columns with lanes, herringbone,
// interlocking blocks facing each other, rings around a garage, walls of big vehicles,
// mixed headings), builds a passenger queue from exactly the seats of each colour, and
// keeps a candidate only when the solver proves it winnable; among those it keeps the one
// whose random-play win rate is nearest the level's place on the curve.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tools/solver.h"

namespace carpool::tools {

// Random play behind each win rate: this many games from this seed.
constexpr int kRandomPlayGames = 200;
constexpr uint32_t kRandomPlaySeed = 1;

// What a level number asks for.
struct LevelPlan {
  int level = 1;
  int vehicles = 3;      // on the lot and in the garages together
  int colours = 2;
  double sixShare = 0;
  double tenShare = 0;
  int garages = 0;
  int garageStack = 2;
  double mixing = 0;     // 0: the queue follows a free order; 1: strongly shuffled within reach of the points
  double coverage = 0;     // the share of the lot the vehicles and garages aim to cover
  double minCoverage = 0;  // the least share a shipped level may cover: MinCoverageFor
  double targetWin = 1;    // the random-play win rate wanted
  // A hard level's random-play win rate stays below this (its plain neighbours' rates).
  double winCeiling = 1;
  bool teaching = false; // levels 1-3: laid out by hand, one idea each, never lost

  // A hard level (2, and every level divisible by 4 or by 5), as the game counts them.
  bool Hard() const;
};

LevelPlan PlanFor(int level);

// The least share of the lot a shipped level from 4 on covers.
double MinCoverageFor(int level);

// The nearest plain levels before and after `level` (hard levels often come in pairs);
// `before` is 3 or less where no plain level from 4 on comes before it.
struct PlainNeighbours {
  int before = 0;
  int after = 0;
};
PlainNeighbours PlainNeighboursOf(int level);

// The plan for a hard level once its nearest plain neighbours exist: its random-play win rate
// must stay below `neighbourWin`, the lower of theirs, and aims well under it.
LevelPlan HardPlanBelow(int level, double neighbourWin);

// The least random-play win rate a plain level keeps, so that a hard neighbour has room
// below it.
double PlainWinFloor(int level);

// The random-play win rate the curve asks of level `level`: 40-80 % from level 4 to 15,
// 15-50 % to 60, under 15 % after, drifting down with small breathers; a hard level below
// its nearest plain neighbours on both sides. Levels 1-3 teach and are always won.
double TargetWinRate(int level);

// The band of random-play win rates a plain level from 4 on keeps to: [low, high).
struct WinBand {
  double low = 0;
  double high = 1;
};
WinBand WinBandFor(int level);

// One number for how hard a solved level is, 0 (trivial) to 1.
double Difficulty(const SolveResult& result);

// The share of the lot's square of tarmac that the vehicles and garages of a level cover
// at its start (their bodies' footprints); 0 for a text that is not a level.
double LotCoverage(std::string_view levelText);

struct GeneratedLevel {
  std::string text;  // the level file
  SolveResult solution;
  double difficulty = 0;
  double randomWin = 1;  // share of random games won in the abstract model
  double coverage = 0;
  int attempts = 0;
};

// A winnable level for the plan, from `seed`; empty when no attempt was winnable.
std::optional<GeneratedLevel> GenerateLevel(const LevelPlan& plan, uint32_t seed, int maxAttempts = 240);

}  // namespace carpool::tools
