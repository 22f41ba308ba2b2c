#pragma once
// The colour merge that eases a level: the last colours of a board, in order of first
// appearance, each take the identity of a colour that stays. Plain functions over identities,
// shared by the board that merges its vehicles and passengers and the tools that solve the
// merged level.
#include <vector>

namespace carpool {

struct LevelLayout;

// Every vehicle and passenger of identity `from` takes identity `to`.
struct ColorMerge {
  int from = 0;
  int to = 0;
  friend bool operator==(const ColorMerge&, const ColorMerge&) = default;
};

// The merges that take `k` colours off a board whose distinct identities, in order of first
// appearance, are `distinct`. The last k colours go; the colours that stay take them from the
// front in reverse order (k = 2 over A B C D E: D becomes B, E becomes A). When the kept colours
// are fewer than k they are used round again, so no merged colour is ever a target and exactly
// |distinct| - k colours are left. Nothing when k <= 0 or k >= |distinct|.
std::vector<ColorMerge> PlanColorMerges(const std::vector<int>& distinct, int k);

// The distinct identities of a layout as the built board shows them: the lot's vehicles in
// spawn order, then every garage in spawn order from its top vehicle down.
std::vector<int> DistinctIdentities(const LevelLayout& layout);
// The layout with the merges applied to its vehicles, garages and queue, one after the other.
void ApplyColorMerges(LevelLayout& layout, const std::vector<ColorMerge>& merges);

}  // namespace carpool
