#pragma once
// Puts a configured picture on an image whenever it is enabled (the loading screen's
// background changes with it).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/image.h"

namespace carpool {

class LoadingSprite : public engine::Component {
 public:
  engine::Image* spriteRenderer = nullptr;
  // Our pictures are drawn shapes: the picture is the image's colour and glyph.
  struct Picture {
    engine::Color color{1, 1, 1, 1};
    char32_t glyph = 0;
  } sprite;

 protected:
  void OnEnabled() override {
    if (!spriteRenderer) return;
    spriteRenderer->color = sprite.color;
    spriteRenderer->glyph = sprite.glyph;
  }
};

}  // namespace carpool
