#pragma once
// What the settings' sub-panels share: the background to hide while one of them is open,
// and the message that opens or closes a panel by its name. One per world, made on first use.
#include <string>

#include "engine/core/event.h"
#include "engine/core/world.h"
#include "engine/core/world_part.h"

namespace engine {
class Node;
}

namespace carpool {

struct GameManagerStatic : engine::WorldPart {
  static GameManagerStatic& Instance(engine::World& world) { return world.Service<GameManagerStatic>(); }

  engine::Node* settingBG = nullptr;
  // (value, settingName): open (true) or close (false) the sub-panel of that name.
  engine::Event<bool, std::string> _setting;
};

}  // namespace carpool
