/*
 * Steps the quality down on enable, ending at level 0 with maximumLodLevel 2, and raises win or
 * loss events with the GameState first, where StateOf expects it.
 */
#include "frame/managers/quality_and_state.h"

#include "engine/core/world.h"

namespace carpool {

void Lowest_Quality_At_Start::OnEnabled() {
  auto& quality = GetWorld().Quality();
  quality.SetLevel(2, true);
  quality.maximumLodLevel = 0;
  quality.SetLevel(1, true);
  quality.maximumLodLevel = 1;
  quality.SetLevel(0, true);
  quality.maximumLodLevel = 2;
}

void gameplay::LevelComplete() {
  if (_gameStateEvent) _gameStateEvent->Raise({GameState::LevelComplete});
}

void gameplay::LevelFail() {
  if (_gameStateEvent) _gameStateEvent->Raise({GameState::LevelFail});
}

}  // namespace carpool
