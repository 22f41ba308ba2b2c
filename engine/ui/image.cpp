#include "engine/ui/image.h"

#include <algorithm>

namespace engine {

Rect Image::FilledRect(const Rect& rect) const {
  Rect r = rect;
  r.w *= std::clamp(fillAmount, 0.0f, 1.0f);
  return r;
}

void Image::Emit(const Rect& rect, Vec2 unit, FontAtlas& /*fonts*/, UiDrawList& out) {
  const Rect r = FilledRect(rect);
  if (r.w <= 0 || r.h <= 0 || color.a <= 0) return;
  UiQuad q;
  q.x0 = r.x;
  q.y0 = r.y;
  q.x1 = r.x + r.w;
  q.y1 = r.y + r.h;
  q.color = color;
  const float radius = cornerRadius * std::min(unit.x, unit.y);
  q.cornerRadius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
  out.quads.push_back(q);
}

}  // namespace engine
