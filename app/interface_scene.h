#pragma once
// The game's shell around the board: the managers of progress, coins and lives, the main
// menu, the result panels, the lives popup, the coin flight, the loading screen and splash.
#include <vector>

namespace engine {
class Button;
class Node;
class World;
}  // namespace engine

namespace carpool {

class CoinReward;
class CurrencyManager;
class LevelComplete;
class LevelFail;
class LevelManager;
class LivesManager;
class LoadingManager;
class MainMenuUI;
class PassengersSort;
class SingletonBase;
class UiManager;
struct SceneRefs;

// What the executables and tests reach for in the shell.
struct ShellRefs {
  LevelManager* levels = nullptr;
  CurrencyManager* currency = nullptr;
  LivesManager* lives = nullptr;
  UiManager* ui = nullptr;
  MainMenuUI* menu = nullptr;
  LevelComplete* complete = nullptr;
  LevelFail* fail = nullptr;
  CoinReward* coinReward = nullptr;
  LoadingManager* loading = nullptr;
  PassengersSort* sort = nullptr;

  engine::Button* playButton = nullptr;
  engine::Button* completeContinue = nullptr;
  engine::Button* continueForCoins[2] = {nullptr, nullptr};  // the parking-space offer, the sort offer
  engine::Button* continueForVideo[2] = {nullptr, nullptr};
  engine::Button* declineContinue[2] = {nullptr, nullptr};
  engine::Button* giveUp = nullptr;
  engine::Button* tryAgain = nullptr;
  engine::Button* closeLives = nullptr;
  engine::Node* moreLivesPopup = nullptr;
  engine::Node* splash = nullptr;
};

// Builds the shell into the scene; the managers that need starting in order are appended
// to `startOrder`.
void BuildInterface(engine::World& world, SceneRefs& refs, engine::Node* managers, std::vector<SingletonBase*>& startOrder);

}  // namespace carpool
