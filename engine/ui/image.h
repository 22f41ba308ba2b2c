#pragma once
// A solid or rounded rectangle, or the shape of one font glyph (a heart, a star, a coin
// sign) filling the rect; either can be filled only part way (bars, hearts coming back).
#include "engine/ui/element.h"

namespace engine {

enum class FillOrigin { Left, Bottom };

class Image : public UiElement {
 public:
  Image() { raycastTarget = true; }
  explicit Image(Color c) : Image() { color = c; }

  float cornerRadius = 0;  // canvas units
  float fillAmount = 1;    // 0..1 of the width from the left, or of the height from the bottom
  FillOrigin fillOrigin = FillOrigin::Left;
  char32_t glyph = 0;      // when set, the image is this glyph of the bold font, as large as the rect allows

  // The drawn part of `rect`.
  Rect FilledRect(const Rect& rect) const;
  // One quad for the filled part; nothing when empty or fully transparent.
  void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) override;
};

}  // namespace engine
