#pragma once
// What a habitat's completion and the daily gift pay. The booster names are older ones:
// every granting site maps them the same way (Undo the shuffle, ExtraSpace the VIP space,
// Shuffle the sort).
namespace carpool {

enum class RewardType : int { Coins = 0, Undo = 1, ExtraSpace = 2, Shuffle = 3 };

}  // namespace carpool
