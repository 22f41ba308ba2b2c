#pragma once
// Makes levels: places vehicles and garages in the lot without overlaps, builds a
// passenger queue from exactly the seats of each colour, and keeps a candidate only
// when the solver proves it winnable and its difficulty is near the target.
#include <cstdint>
#include <optional>
#include <string>

#include "tools/solver.h"

namespace carpool::tools {

// What a level number asks for; the curve rises with the number, hard levels above it.
struct LevelPlan {
  int level = 1;
  int vehicles = 3;
  int colours = 2;
  double sixShare = 0;
  double tenShare = 0;
  int garages = 0;
  int garageStack = 2;
  double mixing = 0;   // 0: the queue follows a free order; 1: strongly shuffled within reach of the points
  double target = 0.1; // the difficulty wanted

  // A hard level (2, and every level divisible by 4 or by 5), as the game counts them.
  bool Hard() const;
};

LevelPlan PlanFor(int level);

// One number for how hard a solved level is, 0 (trivial) to 1.
double Difficulty(const SolveResult& result);

struct GeneratedLevel {
  std::string text;  // the level file
  SolveResult solution;
  double difficulty = 0;
  int attempts = 0;
};

// A winnable level for the plan, from `seed`; empty when no attempt was winnable.
std::optional<GeneratedLevel> GenerateLevel(const LevelPlan& plan, uint32_t seed, int maxAttempts = 40);

}  // namespace carpool::tools
