#pragma once
// The common base of everything the canvas draws and hit-tests. An element is drawn in
// the rect of the UiRect on its node (a node without one fills its parent's rect).
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class FontAtlas;

class UiElement : public Component {
 public:
  Color color;
  bool raycastTarget = false;  // takes part in hit tests (and so blocks taps on the board)

  // Appends the element's quads for its laid-out `rect` (screen pixels), with `unit`
  // screen pixels per canvas unit.
  virtual void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) = 0;
};

}  // namespace engine
