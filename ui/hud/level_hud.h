#pragma once
// The board's screen: the top holder with the level and the passengers left, the toast
// in the middle, and the counters floating over the garages.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class Label;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

class CarProgress;
class GarageObstacle;

class LevelHud : public engine::Component {
 public:
  engine::Canvas* canvas = nullptr;
  engine::Node* topUi = nullptr;       // the top holder shared by the menu's and the level's bars
  engine::Node* topLevelUi = nullptr;  // the level's part of it: level number and passengers
  engine::Label* levelLabel = nullptr;
  engine::Label* counterLabel = nullptr;
  engine::Node* toast = nullptr;  // the toast's holder
  CarProgress* carProgress = nullptr;  // the level's car to win, filling as the queue empties
  engine::Camera* camera = nullptr;
  int displayLevel = 0;  // the level shown; 0: the player's current level
  std::string displayTitle;  // shown instead of "Level N" when set (a level file with no number)

  // Builds the interface below a new canvas node and returns the HUD.
  static LevelHud& Build(engine::World& world);
  // Fits the interface to a screen, all of it safe.
  void SetScreen(engine::Vec2 screenPixels);
  // Fits the interface to a screen whose safe area (screen pixels, top-left origin) leaves out
  // a notch and a home bar.
  void SetScreen(engine::Vec2 screenPixels, const engine::Rect& safeArea);
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  struct GarageCounter {
    engine::Handle<GarageObstacle> garage;
    engine::Node* node;
    engine::Label* label;
    engine::UiRect* rect;
  };
  void UpdateGarageCounters();

  std::vector<GarageCounter> counters_;
  int boardLevel_ = 0;  // the level of the last board built
};

}  // namespace carpool
