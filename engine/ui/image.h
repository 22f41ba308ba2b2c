#pragma once
// A solid or rounded rectangle, optionally filled only part way from the left (bars).
#include "engine/ui/element.h"

namespace engine {

class Image : public UiElement {
 public:
  Image() { raycastTarget = true; }
  explicit Image(Color c) : Image() { color = c; }

  float cornerRadius = 0;  // canvas units
  float fillAmount = 1;    // 0..1 of the width, from the left

  // The drawn part of `rect`: the left fillAmount of its width.
  Rect FilledRect(const Rect& rect) const;
  // One quad for the filled part; nothing when empty or fully transparent.
  void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) override;
};

}  // namespace engine
