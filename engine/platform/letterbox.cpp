// The letterbox and the safe area: plain arithmetic shared by the desktop and web backends.
#include <algorithm>

#include "engine/platform/sdl_app.h"

namespace engine {

Letterbox Letterbox::Fit(Vec2 logicalSize, Vec2 windowSize) {
  Letterbox box;
  if (logicalSize.x <= 0 || logicalSize.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0) return box;
  const float scale = std::min(windowSize.x / logicalSize.x, windowSize.y / logicalSize.y);
  box.width = logicalSize.x * scale;
  box.height = logicalSize.y * scale;
  box.x = (windowSize.x - box.width) * 0.5f;
  box.y = (windowSize.y - box.height) * 0.5f;
  return box;
}

Vec2 Letterbox::ToLogical(Vec2 windowPixel, Vec2 logicalSize) const {
  if (width <= 0 || height <= 0) return windowPixel;
  return Vec2((windowPixel.x - x) * logicalSize.x / width, (windowPixel.y - y) * logicalSize.y / height);
}

Rect SafeAreaOfWindow(const Rect& window, const Rect* usable, const ScreenInsets& insets, Vec2 logicalSize) {
  // The safe part in window pixels, from the window's top-left corner.
  float left = 0, top = 0, right = window.w, bottom = window.h;
  if (usable) {
    left = std::max(left, usable->x - window.x);
    top = std::max(top, usable->y - window.y);
    right = std::min(right, usable->x + usable->w - window.x);
    bottom = std::min(bottom, usable->y + usable->h - window.y);
  }
  left = std::max(left, insets.left);
  top = std::max(top, insets.top);
  right = std::min(right, window.w - insets.right);
  bottom = std::min(bottom, window.h - insets.bottom);
  const Letterbox box = Letterbox::Fit(logicalSize, Vec2(window.w, window.h));
  const Vec2 lo = glm::clamp(box.ToLogical(Vec2(left, top), logicalSize), Vec2(0, 0), logicalSize);
  const Vec2 hi = glm::clamp(box.ToLogical(Vec2(right, bottom), logicalSize), Vec2(0, 0), logicalSize);
  // Insets that meet leave an empty band, never a negative size.
  return {lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
}

}  // namespace engine
