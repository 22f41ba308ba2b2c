/*
 * Answers the shared game-state event with saves, vibration, panels and effects. Each working
 * callback passes the event's arguments to StateOf and compares the result with the state it cares
 * about. An event without a GameState yields an empty optional, which equals no state, so it
 * triggers no win or loss response but does hide the gameplay and menu panels.
 */
#include "frame/managers/game_state_responders.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/label.h"
#include "persistence/dictionary_store/save_keys.h"
#include "persistence/dictionary_store/save_load.h"
#include "services/vibration/vibration.h"

namespace carpool {

std::optional<GameState> StateOf(const EventArgs& param) {
  if (param.empty()) return std::nullopt;
  // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the match
  // must be exact: a state boxed as an int is not recognised.
  if (const auto* state = std::any_cast<GameState>(&param.front())) return *state;
  return std::nullopt;
}

void LMLevelComplete::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) != GameState::LevelComplete) return;
  engine::World& world = GetWorld();
  // The new level is set first because the save below reads it back: winning at 4 stores 5. Each
  // LevelComplete event advances the level again, so a win must be raised once.
  _startLevel.SetValue(_startLevel.Value() + 1);
  auto& store = SaveLoad::Of(world);
  store.Save(SaveKeys::_level.Key, _startLevel.Value());
  store.SaveProgress();
  world.Service<Vibration>().Vibrate(VibrationType::VibrationSuccess);
}

void LMLevelFail::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) == GameState::LevelFail) GetWorld().Service<Vibration>().Vibrate(VibrationType::VibrationFail);
}

void UMGameplay::OnEventRaisedCallback(const EventArgs& param) {
  const bool playing = StateOf(param) == GameState::Gameplay;
  // The label is filled before the panel shows; level 5 with the default text reads "Level :5".
  if (playing && levelNumber) levelNumber->SetText(fmt::format("{}{}", LevelText, _startLevel.Value()));
  if (Panel) Panel->SetActive(playing);
}

void UMMainMenu::OnEventRaisedCallback(const EventArgs& param) {
  if (Panel) Panel->SetActive(StateOf(param) == GameState::MainMenu);
}

void GameEndResponder::GameEnd(engine::Node* gameEnd, float time, std::function<void()> onComplete) {
  GetWorld().Routines().Delay(this, time, [gameEnd, onComplete = std::move(onComplete)] {
    if (gameEnd) gameEnd->SetActive(true);
    if (onComplete) onComplete();
  });
}

void UpdateGameStateVariable::OnEventRaisedCallback(const EventArgs& param) {
  if (const auto state = StateOf(param)) _gameState.SetValue(*state);
}

void VFXMLevelComplete::OnEventRaisedCallback(const EventArgs& param) {
  if (StateOf(param) == GameState::LevelComplete && Confetti) Confetti->Play();
}

}  // namespace carpool
