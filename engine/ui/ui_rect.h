#pragma once
// Rectangle layout of an interface node, with the anchor, pivot and offset rules of
// common rect transforms. Everything is measured from the TOP-left with y going down:
// anchor (0, 0) is the parent's top-left corner, pivot (0, 0) the rect's own top-left
// corner, and a positive anchoredPosition.y moves the rect down.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle, top-left corner plus size.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;

  // True when `p` lies inside (left and top edges inclusive, right and bottom exclusive).
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
  // The centre point.
  Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class UiRect : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};         // 0..1 of the parent rect
  Vec2 anchorMax{0.5f, 0.5f};         // 0..1 of the parent rect
  Vec2 pivot{0.5f, 0.5f};             // 0..1 of this rect
  Vec2 anchoredPosition{0, 0};        // pivot relative to the anchors' reference point, canvas units
  Vec2 sizeDelta{100, 100};           // size beyond the anchors' span, canvas units
  bool insideSafeArea = false;        // lay out inside the canvas safe area instead of the parent

  // Stretches over the parent, inset by margins in canvas units.
  void Stretch(float left = 0, float top = 0, float right = 0, float bottom = 0);
  // Sets the corners relative to the anchors: min is the top-left offset, max the bottom-right.
  void SetOffsets(Vec2 offsetMin, Vec2 offsetMax);
  // The top-left corner relative to anchorMin, canvas units.
  Vec2 OffsetMin() const { return anchoredPosition - pivot * sizeDelta; }
  // The bottom-right corner relative to anchorMax, canvas units.
  Vec2 OffsetMax() const { return anchoredPosition + (Vec2(1, 1) - pivot) * sizeDelta; }

  // The rect inside `parent` (screen pixels) with `unit` screen pixels per canvas unit,
  // before the node's own scale.
  Rect Place(const Rect& parent, Vec2 unit) const;
  // Lays the rect out (the canvas calls it): places it, then scales it about its pivot by
  // the node's local x and y scale.
  void Layout(const Rect& parent, Vec2 unit);
  // Sets the laid-out result directly (the canvas's own rect).
  void SetLaidOut(const Rect& rect, Vec2 unit) { screenRect_ = rect; unit_ = unit; }

  // Screen pixels of the last layout.
  Rect ScreenRect() const { return screenRect_; }
  // Screen pixels per canvas unit inside this rect (canvas scale times the scales above).
  Vec2 UnitScale() const { return unit_; }

 private:
  Rect screenRect_;
  Vec2 unit_{1, 1};
};

}  // namespace engine
