#include "tools/solver.h"

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>

namespace carpool::tools {
namespace {

class Search {
 public:
  Search(const LevelModel& model, const SolveOptions& options) : model_(model), options_(options) {
    // How many others each vehicle stands in the way of: freeing many early opens the board.
    dependents_.assign(model.vehicles.size(), 0);
    for (const ModelVehicle& v : model.vehicles)
      for (int b : v.blockers) ++dependents_[b];
    for (const ModelGarage& g : model.garages)
      for (const auto& set : g.clearance)
        for (int b : set) ++dependents_[b];
  }

  // Whether the level can still be won from `state`; remembers the answer and a winning move.
  bool Winnable(const ModelState& state) {
    if (model_.IsWon(state)) return true;
    if (model_.IsLost(state)) return false;
    const std::string key = state.Key();
    if (const auto it = memo_.find(key); it != memo_.end()) return it->second.win;
    if (memo_.size() >= options_.maxStates) {
      gaveUp_ = true;
      return false;
    }
    memo_[key] = {false, -1};
    for (int vehicle : Ordered(state)) {
      const auto next = model_.ApplyVehicle(state, vehicle);
      if (next && Winnable(*next)) {
        memo_[key] = {true, vehicle};
        return true;
      }
    }
    return false;
  }

  // The winning move remembered for a winnable state.
  int WinningMove(const ModelState& state) const { return memo_.at(state.Key()).move; }
  size_t States() const { return memo_.size(); }
  bool GaveUp() const { return gaveUp_; }

  // Legal vehicles, those the head of the queue wants soonest first, then those that free most others.
  std::vector<int> Ordered(const ModelState& state) const {
    std::vector<int> moves = model_.LegalVehicles(state);
    std::vector<std::pair<int, int>> score;
    for (int v : moves) score.push_back({Wanted(state, model_.vehicles[v].colour), -dependents_[v]});
    std::vector<size_t> order(moves.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return score[a] < score[b]; });
    std::vector<int> out;
    for (size_t i : order) out.push_back(moves[i]);
    return out;
  }

 private:
  // How far down the queue the first passenger of `colour` stands.
  int Wanted(const ModelState& state, int colour) const {
    const auto& q = model_.passengers;
    for (size_t i = state.queuePosition; i < q.size(); ++i)
      if (q[i] == colour) return static_cast<int>(i) - state.queuePosition;
    return static_cast<int>(q.size());
  }

  struct Entry {
    bool win;
    int move;
  };
  const LevelModel& model_;
  const SolveOptions& options_;
  std::vector<int> dependents_;
  std::unordered_map<std::string, Entry> memo_;
  bool gaveUp_ = false;
};

}  // namespace

SolveResult Solve(const LevelModel& model, const SolveOptions& options) {
  SolveResult result;
  Search search(model, options);
  const ModelState start = model.InitialState();
  result.solvable = search.Winnable(start);
  if (!result.solvable) {
    result.gaveUp = search.GaveUp();
    result.statesVisited = search.States();
    return result;
  }
  // Follow the remembered winning moves, numbering taps as the game does on the way.
  std::vector<ModelState> line{start};
  ModelState state = start;
  result.freePointSlackMin = model.FreePoints(state);
  while (!model.IsWon(state)) {
    const int vehicle = search.WinningMove(state);
    result.taps.push_back(state.TapNumber(vehicle));
    state = *model.ApplyVehicle(state, vehicle);
    result.freePointSlackMin = std::min(result.freePointSlackMin, model.FreePoints(state));
    line.push_back(state);
  }
  if (options.figures) {
    int moves = 0, deadEnds = 0;
    for (size_t i = 0; i + 1 < line.size(); ++i)
      for (int vehicle : model.LegalVehicles(line[i])) {
        const bool win = search.Winnable(*model.ApplyVehicle(line[i], vehicle));
        ++moves;
        if (!win) ++deadEnds;
        if (i == 0 && win) ++result.winningFirstMoves;
      }
    result.deadEndShare = moves ? static_cast<double>(deadEnds) / moves : 0.0;
  }
  result.gaveUp = search.GaveUp();
  result.statesVisited = search.States();
  return result;
}

RandomGame PlayRandomGame(const LevelModel& model, std::mt19937& random) {
  RandomGame game;
  ModelState state = model.InitialState();
  for (;;) {
    if (model.IsWon(state)) {
      game.won = true;
      return game;
    }
    const std::vector<int> moves = model.LegalVehicles(state);
    if (moves.empty()) return game;  // lost, or nothing can move again
    const int vehicle = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)];
    game.taps.push_back(state.TapNumber(vehicle));
    state = *model.ApplyVehicle(state, vehicle);
  }
}

double RandomPlayWinRate(const LevelModel& model, int games, uint32_t seed) {
  if (games <= 0) return 0;
  std::mt19937 random(seed);
  int won = 0;
  for (int game = 0; game < games; ++game)
    if (PlayRandomGame(model, random).won) ++won;
  return static_cast<double>(won) / games;
}

}  // namespace carpool::tools
