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
};

}  // namespace carpool
