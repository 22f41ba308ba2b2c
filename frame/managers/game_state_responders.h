#pragma once
// Components that answer the shared game-state event where content wires them as a
// listener's response: each reads the GameState boxed first in the event's arguments.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "persistence/shared_state/game_event.h"
#include "persistence/shared_state/generic_variable.h"

namespace engine {
class Label;
class Node;
class ParticleEffect;
}  // namespace engine

namespace carpool {

// The state an event carried; none when its first argument is no GameState.
std::optional<GameState> StateOf(const EventArgs& param);

class GameStateResponder : public engine::Component {
 public:
  virtual void OnEventRaisedCallback(const EventArgs& param) = 0;
  // The response a listener calls.
  std::function<void(const EventArgs&)> Callback() {
    return [this](const EventArgs& param) { OnEventRaisedCallback(param); };
  }
};

class LMGameplay : public GameStateResponder {
 public:
  void OnEventRaisedCallback(const EventArgs&) override {}
};

class LMMainMenu : public GameStateResponder {
 public:
  void OnEventRaisedCallback(const EventArgs&) override {}
};

// A won level: the start level moves on, is stored and the success buzz plays.
class LMLevelComplete : public GameStateResponder {
 public:
  GenericReference<int> _startLevel;
  void OnEventRaisedCallback(const EventArgs& param) override;
};

// A lost level: the failure buzz.
class LMLevelFail : public GameStateResponder {
 public:
  void OnEventRaisedCallback(const EventArgs& param) override;
};

// The gameplay panel shows "{LevelText}{start level}" during play and hides otherwise.
class UMGameplay : public GameStateResponder {
 public:
  std::string LevelText = "Level :";
  engine::Label* levelNumber = nullptr;
  engine::Node* Panel = nullptr;
  GenericReference<int> _startLevel;
  void OnEventRaisedCallback(const EventArgs& param) override;
};

class UMMainMenu : public GameStateResponder {
 public:
  engine::Node* Panel = nullptr;
  void OnEventRaisedCallback(const EventArgs& param) override;
};

// The end panels' delayed show, which content may start: after `time` seconds `gameEnd`
// shows and `onComplete` runs.
class GameEndResponder : public GameStateResponder {
 public:
  void GameEnd(engine::Node* gameEnd, float time, std::function<void()> onComplete);
};

class UMLevelComplete : public GameEndResponder {
 public:
  void OnEventRaisedCallback(const EventArgs&) override {}
};

class UMLevelFail : public GameEndResponder {
 public:
  void OnEventRaisedCallback(const EventArgs&) override {}
};

class UpdateGameStateVariable : public GameStateResponder {
 public:
  GenericReference<GameState> _gameState;
  void OnEventRaisedCallback(const EventArgs& param) override;
};

class VFXMLevelComplete : public GameStateResponder {
 public:
  engine::ParticleEffect* Confetti = nullptr;
  void OnEventRaisedCallback(const EventArgs& param) override;
};

}  // namespace carpool
