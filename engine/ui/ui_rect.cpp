/*
 * Converts anchors, pivot and offsets into a screen rectangle. Layout calls Place for the unscaled
 * rect, scales it about the pivot and stores it with the unit for its contents.
 */
#include "engine/ui/ui_rect.h"

#include "engine/core/node.h"

namespace engine {

void UiRect::Stretch(float left, float top, float right, float bottom) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  SetOffsets({left, top}, {-right, -bottom});
}

void UiRect::SetOffsets(Vec2 offsetMin, Vec2 offsetMax) {
  sizeDelta = offsetMax - offsetMin;
  // Inverse of OffsetMin: offsets 10 and 110 with pivot 0.5 give size 100 and position 60.
  anchoredPosition = offsetMin + pivot * sizeDelta;
}

Rect UiRect::Place(const Rect& parent, Vec2 unit) const {
  const Vec2 origin{parent.x, parent.y};
  const Vec2 span{parent.w, parent.h};
  const Vec2 lo = origin + anchorMin * span;
  const Vec2 hi = origin + anchorMax * span;
  // With both anchors at one point the span is zero and sizeDelta alone is the size.
  const Vec2 size = (hi - lo) + sizeDelta * unit;
  const Vec2 pivotPoint = lo + (hi - lo) * pivot + anchoredPosition * unit;
  const Vec2 corner = pivotPoint - pivot * size;
  return {corner.x, corner.y, size.x, size.y};
}

void UiRect::Layout(const Rect& parent, Vec2 unit) {
  Rect r = Place(parent, unit);
  const Vec2 scale{GetNode().LocalScale().x, GetNode().LocalScale().y};
  if (scale != Vec2(1, 1)) {
    const Vec2 pivotPoint{r.x + pivot.x * r.w, r.y + pivot.y * r.h};
    r.w *= scale.x;
    r.h *= scale.y;
    r.x = pivotPoint.x - pivot.x * r.w;
    r.y = pivotPoint.y - pivot.y * r.h;
  }
  SetLaidOut(r, unit * scale);
}

}  // namespace engine
