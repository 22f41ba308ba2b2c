#pragma once
// Small scene components of the game frame.
#include "engine/core/component.h"
#include "persistence/shared_state/game_event.h"
#include "persistence/shared_state/game_state.h"

namespace carpool {

// Steps the quality level down to the lowest when enabled, so a slow device starts light.
class Lowest_Quality_At_Start : public engine::Component {
 protected:
  void OnEnabled() override;
};

// Raises the shared game-state event; scene controls call it.
class gameplay : public engine::Component {
 public:
  explicit gameplay(GameEvent* gameStateEvent = nullptr) : _gameStateEvent(gameStateEvent) {}
  void LevelComplete();
  void LevelFail();

 private:
  GameEvent* _gameStateEvent;
};

}  // namespace carpool
