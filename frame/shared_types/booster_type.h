#pragma once

namespace carpool {

// The three boosters; the value indexes the booster stock.
enum class BoosterType : int { BusShuffle = 0, VipSpace = 1, PassengerSort = 2 };

}  // namespace carpool
