#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/font_atlas.h"

namespace engine {

Rect Image::FilledRect(const Rect& rect) const {
  Rect r = rect;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fillOrigin == FillOrigin::Left) {
    r.w *= fill;
  } else {
    r.h *= fill;
    r.y = rect.y + rect.h - r.h;
  }
  return r;
}

namespace {

// The glyph centred in `rect` at the largest size that fits, cut to the filled part.
void EmitGlyph(char32_t glyph, const Rect& rect, const Rect& filled, Color color, FontAtlas& fonts, UiDrawList& out) {
  if (!fonts.HasFont()) return;
  // Measure at a reference size, then scale so the glyph's box fits the rect.
  constexpr float kProbe = 100;
  const GlyphBox probe = fonts.Measure(true, kProbe, glyph);
  if (probe.empty) return;
  const float fit = std::min(rect.w / (probe.x1 - probe.x0), rect.h / (probe.y1 - probe.y0));
  const GlyphBox g = fonts.Glyph(true, kProbe * fit, glyph);
  if (g.empty) return;
  const float w = g.x1 - g.x0, h = g.y1 - g.y0;
  UiQuad q;
  q.x0 = rect.x + (rect.w - w) * 0.5f;
  q.y0 = rect.y + (rect.h - h) * 0.5f;
  q.x1 = q.x0 + w;
  q.y1 = q.y0 + h;
  q.u0 = g.u0;
  q.v0 = g.v0;
  q.u1 = g.u1;
  q.v1 = g.v1;
  // Cut the quad (and its atlas window) to the filled part of the rect.
  const float x1 = std::min(q.x1, filled.x + filled.w), y0 = std::max(q.y0, filled.y);
  if (x1 <= q.x0 || y0 >= q.y1) return;
  q.u1 = q.u0 + (q.u1 - q.u0) * (x1 - q.x0) / w;
  q.v0 = q.v1 - (q.v1 - q.v0) * (q.y1 - y0) / h;
  q.x1 = x1;
  q.y0 = y0;
  q.color = color;
  q.textured = true;
  out.quads.push_back(q);
}

}  // namespace

void Image::Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) {
  const Rect r = FilledRect(rect);
  if (r.w <= 0 || r.h <= 0 || color.a <= 0) return;
  if (glyph != 0) {
    EmitGlyph(glyph, rect, r, color, fonts, out);
    return;
  }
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
