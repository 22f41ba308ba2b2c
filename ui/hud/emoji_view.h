#pragma once
// Draws the passengers' emojis: each one a face over its place in the world, following the
// camera, popping in, drifting up and fading before it goes.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Camera;
class Canvas;
class Node;
class UiGroup;
class UiRect;
}  // namespace engine

namespace carpool {

class EmojiManager;

class EmojiView : public engine::Component {
 public:
  EmojiManager* emojis = nullptr;
  engine::Camera* camera = nullptr;
  engine::Canvas* canvas = nullptr;
  float size = 96;  // canvas units

  // The faces on show now.
  int ShownCount() const { return static_cast<int>(slots_.size()); }
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  struct Slot {
    int serial;
    engine::Node* node;
    engine::UiRect* rect;
    engine::UiGroup* group;
  };
  std::vector<Slot> slots_;
};

}  // namespace carpool
