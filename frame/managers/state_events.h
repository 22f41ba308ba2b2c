#pragma once
// Announcements of the player's state changing, for the screens that show it. The rules
// raise them; they never reach into a view. One per world.
#include <string>

#include "engine/core/event.h"
#include "engine/core/world_part.h"

namespace carpool {

struct StateEvents : engine::WorldPart {
  engine::Event<int> LevelChanged;          // the player's level number
  engine::Event<> LivesChanged;             // the count, the countdown or the hearts
  engine::Event<> CoinsChanged;             // the balance shown
  engine::Event<std::string> CoinsGranted;  // a grant that flies to the counter ("45")
  engine::Event<> CoinsCounted;             // a granted amount has finished counting up
  engine::Event<> StarsChanged;             // the star wallet
  engine::Event<> HabitatChanged;           // an item built, a habitat finished or moved on
  engine::Event<> HabitatCelebration;       // a finished habitat celebrates
  engine::Event<> ProfileChanged;           // the avatar or the name
  // The car collection: another garage is shown; a car enters (garage, car); a garage is full
  // (the full one, the one in progress now: the same twice when the last garage filled).
  engine::Event<> GarageShown;
  engine::Event<int, int> CarUnlocked;
  engine::Event<int, int> GarageFilled;
};

}  // namespace carpool
