#pragma once
// What a habitat's completion and the daily gift pay. The booster names are older ones:
// every granting site maps them the same way (Undo the shuffle, ExtraSpace the VIP space,
// Shuffle the sort).
namespace carpool {

enum class RewardType : int { Coins = 0, Undo = 1, ExtraSpace = 2, Shuffle = 3 };

// The name the data assets and the sheets write ("Coins", "Undo", "ExtraSpace", "Shuffle").
constexpr const char* RewardName(RewardType type) {
  switch (type) {
    case RewardType::Coins: return "Coins";
    case RewardType::Undo: return "Undo";
    case RewardType::ExtraSpace: return "ExtraSpace";
    case RewardType::Shuffle: return "Shuffle";
  }
  return "";
}

}  // namespace carpool
