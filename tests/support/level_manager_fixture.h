#pragma once
// A level manager on a board's scene, with the board's own sort and lives, asking a recorder
// for its screens as it would ask the panel stack.
#include <memory>
#include <utility>
#include <vector>

#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/lives/lives_manager.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/screen_requests.h"
#include "support/board_fixture.h"

namespace testing_support {

// The screens the level manager asks for.
struct AskedScreens : carpool::ScreenRequests {
  std::vector<std::pair<carpool::ScreenId, bool>> shown;
  int menuFromExit = 0;
  void ShowScreen(carpool::ScreenId id, bool show) override { shown.push_back({id, show}); }
  void ClosePopup() override {}
  void OpenMainMenuFromExit() override { ++menuFromExit; }
};

inline carpool::LevelManager& AddLevelManager(BoardWorld& b) {
  auto& screens = b.world->Provide(std::make_shared<AskedScreens>());
  b.world->ProvideShared<carpool::ScreenRequests>(screens);
  engine::Node* node = b.world->CreateNode("LevelManager");
  auto& manager = node->AddComponent<carpool::LevelManager>();
  manager.levelBoard = &b.Maker();
  manager.passengersSort = &node->AddComponent<carpool::PassengersSort>();
  manager.lives = &node->AddComponent<carpool::LivesManager>();
  manager.screens = &screens;
  manager.Init();
  return manager;
}

}  // namespace testing_support
