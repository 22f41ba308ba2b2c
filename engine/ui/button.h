#pragma once
// A clickable image. The canvas clicks the button under a pointer-down; a tap on a child
// element (its label, an icon) reaches the nearest button above it.
#include <functional>

#include "engine/ui/image.h"

namespace engine {

class Button : public Image {
 public:
  Button() = default;
  explicit Button(Color c) : Image(c) {}

  std::function<void()> onClick;
  bool interactable = true;  // a button that is not interactable still blocks the tap

  // Runs onClick when interactable; returns whether it ran.
  bool Click();
};

}  // namespace engine
