#pragma once
// Searches tap orders in the abstract model of a level: depth-first with memoised states
// and move ordering, and the difficulty figures of the line it finds.
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "tools/level_model.h"

namespace carpool::tools {

struct SolveResult {
  bool solvable = false;
  std::vector<int> taps;       // the winning tap sequence, by the game's vehicle numbers
  size_t statesVisited = 0;
  double deadEndShare = 0;     // of the legal moves along the line, the share that can no longer win
  int freePointSlackMin = 0;   // the fewest free holding points at a rest along the line
  int winningFirstMoves = 0;   // first moves from which the level can still be won
  bool gaveUp = false;         // the state budget ran out before the level was decided
};

struct SolveOptions {
  size_t maxStates = 2'000'000;
  bool figures = true;  // also compute the difficulty figures
};

SolveResult Solve(const LevelModel& model, const SolveOptions& options = {});

// The share of `games` games won by a player who taps, at every step, one of the vehicles
// that can go, chosen at random (taps on a blocked vehicle change nothing, so they are left
// out). The same seed gives the same figure.
double RandomPlayWinRate(const LevelModel& model, int games, uint32_t seed);

// One game of that random play: the taps made (the game's vehicle numbers) and whether it won.
struct RandomGame {
  std::vector<int> taps;
  bool won = false;
};
RandomGame PlayRandomGame(const LevelModel& model, std::mt19937& random);

}  // namespace carpool::tools
