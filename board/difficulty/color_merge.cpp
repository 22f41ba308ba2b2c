/*
 * Folds some of a level's colours into others: the distinct identities are listed in order of
 * first appearance, turned into from/to pairs, and the pairs written back into the layout.
 */
#include "board/difficulty/color_merge.h"

#include <algorithm>

#include "board/level_file/level_data.h"

namespace carpool {

std::vector<ColorMerge> PlanColorMerges(const std::vector<int>& distinct, int k) {
  const int count = static_cast<int>(distinct.size());
  if (k <= 0 || k >= count) return {};
  const int kept = count - k;
  std::vector<ColorMerge> merges;
  // With colours A to E and k = 3, kept is 2 and the modulo wraps: C becomes A, D becomes B, E
  // becomes A.
  for (int i = 0; i < k; ++i) merges.push_back({distinct[kept + i], distinct[(k - 1 - i) % kept]});
  return merges;
}

std::vector<int> DistinctIdentities(const LevelLayout& layout) {
  std::vector<int> seen;
  auto note = [&](int id) {
    if (std::find(seen.begin(), seen.end(), id) == seen.end()) seen.push_back(id);
  };
  for (const LevelPiece& piece : layout.pieces)
    if (!piece.isGarage) note(piece.identity);
  for (const LevelPiece& piece : layout.pieces)
    if (piece.isGarage)
      for (int id : piece.garageIdentities) note(id);
  return seen;
}

void ApplyColorMerges(LevelLayout& layout, const std::vector<ColorMerge>& merges) {
  // In a plan from PlanColorMerges no target is also a source, so the order of the merges does not
  // matter.
  for (const ColorMerge& m : merges) {
    for (LevelPiece& piece : layout.pieces) {
      if (!piece.isGarage && piece.identity == m.from) piece.identity = m.to;
      std::replace(piece.garageIdentities.begin(), piece.garageIdentities.end(), m.from, m.to);
    }
    std::replace(layout.passengers.begin(), layout.passengers.end(), m.from, m.to);
  }
}

}  // namespace carpool
