#pragma once
// The scene-level manager that hands out a few shared references.
#include <string_view>

#include "frame/managers/game_data.h"
#include "frame/managers/singleton.h"

namespace carpool {

class BoostersSystem;
class InputScript;

class GameManager : public Singleton<GameManager> {
 public:
  using Singleton::Singleton;

  BoostersSystem* GetBoostersSystem() const { return boostersSystem; }
  const GameData* GetGameData() const { return gameData; }
  InputScript* GetInputScript() const { return inputScript; }

  // Logs the current quality level.
  void GetQualitySettings();
  void SetQualitySettings(int quality);
  // The play button's work: the menu closes and the current level starts.
  void LevelButtonPressed();
  // Prints `log` wrapped in the game's colour mark.
  static void GameLog(engine::World& world, std::string_view log);

  // Scene-set references and switches.
  BoostersSystem* boostersSystem = nullptr;
  const GameData* gameData = nullptr;
  InputScript* inputScript = nullptr;  // the board's input, on the same object
  // Debug switch: rewarded board placements are granted without an advertisement.
  bool isWithoutAd = false;

 protected:
  void OnInit() override;
  void OnStarted() override;
};

}  // namespace carpool
