#pragma once
// The level's car to win: the next car of the garage in progress as a grey silhouette that
// fills with colour, from the left, as the queue empties, with the share as a whole
// percentage. It hides once every garage is full.
#include <optional>

#include "engine/core/component.h"
#include "ui/widgets/car_pictures.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace carpool {

class LevelHud;

class CarProgress : public engine::Component {
 public:
  // Builds the display under the level's part of the HUD's top holder.
  static CarProgress& Build(engine::World& world, LevelHud& hud);

  engine::Node* progressObj = nullptr;  // the whole display
  engine::Node* pictureHolder = nullptr;
  engine::Label* progressionTxt = nullptr;
  float fillDuration = 0.3f;

  // The coloured part shown now, 0..1 (it catches up with the queue in fillDuration).
  float ShownFill() const { return shown_; }
  // The next car's pictures for a new board, at 0 %.
  void SetImageData();
  void RestProgression();
  void OnCarPercentage(float percentage);
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  std::optional<car_pictures::CarPicture> coloured_;  // the grey one under it never changes
  float from_ = 0, target_ = 0, shown_ = 0, elapsed_ = 0;
};

}  // namespace carpool
