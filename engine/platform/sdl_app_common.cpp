// What the desktop and web backends of SdlApp share: the letterbox, the safe area, and the
// application events turned into the game's pointer input and notifications, and the blit
// of the finished frame.
#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/input/text_input.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"

namespace engine {

// The smaller ratio wins, so the whole picture fits: 540x960 in a 1920x1080 window gives scale
// 1.125 and a 607.5x1080 box at x 656.25, y 0. A size that is not positive gives an empty box.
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

// Pixels on the black bars map outside the logical size, and callers clamp if they need to. An
// empty box returns the pixel unchanged, which avoids a division by zero.
Vec2 Letterbox::ToLogical(Vec2 windowPixel, Vec2 logicalSize) const {
  if (width <= 0 || height <= 0) return windowPixel;
  return Vec2((windowPixel.x - x) * logicalSize.x / width, (windowPixel.y - y) * logicalSize.y / height);
}

Rect SafeAreaOfWindow(const Rect& window, const Rect* usable, const ScreenInsets& insets, Vec2 logicalSize) {
  // The safe part in window pixels, from the window's top-left corner.
  float left = 0, top = 0, right = window.w, bottom = window.h;
  if (usable) {
    // Subtracting the window's position turns display coordinates into window ones.
    left = std::max(left, usable->x - window.x);
    top = std::max(top, usable->y - window.y);
    right = std::min(right, usable->x + usable->w - window.x);
    bottom = std::min(bottom, usable->y + usable->h - window.y);
  }
  // Insets overlap the usable bounds and do not add to them: a bar of 80 and an inset of 60 leave
  // `top` at 80.
  left = std::max(left, insets.left);
  top = std::max(top, insets.top);
  right = std::min(right, window.w - insets.right);
  bottom = std::min(bottom, window.h - insets.bottom);
  const Letterbox box = Letterbox::Fit(logicalSize, Vec2(window.w, window.h));
  // Clamping makes insets that fall on the black bars cost nothing: in the 1920x1080 case, a left
  // inset of 100 maps to about -494 and becomes 0.
  const Vec2 lo = glm::clamp(box.ToLogical(Vec2(left, top), logicalSize), Vec2(0, 0), logicalSize);
  const Vec2 hi = glm::clamp(box.ToLogical(Vec2(right, bottom), logicalSize), Vec2(0, 0), logicalSize);
  // Insets that meet leave an empty band, never a negative size.
  return {lo.x, lo.y, std::max(hi.x - lo.x, 0.0f), std::max(hi.y - lo.y, 0.0f)};
}

SdlApp::SdlApp(World& world) : world_(world) {}

SdlApp::~SdlApp() { Close(); }

// Resets the flags directly, without pause or focus notifications, so the World hears only of
// later changes.
void SdlApp::StartSession(const Options& options) {
  quit_ = paused_ = fingerDown_ = false;
  focused_ = true;
  insets_ = options.insets;
  SetLogicalSize(Vec2(static_cast<float>(options.width), static_cast<float>(options.height)));
}

void SdlApp::BlitLetterboxed(RenderSystem& render, int drawableWidth, int drawableHeight) {
  if (render.Width() > 0 && render.Height() > 0) {
    const Vec2 size(static_cast<float>(render.Width()), static_cast<float>(render.Height()));
    // Done before the fit, which uses logicalSize_; the comparison spares PointerInput an update
    // on unchanged frames.
    if (size != logicalSize_) SetLogicalSize(size);
  }
  const float w = static_cast<float>(drawableWidth);
  const float h = static_cast<float>(drawableHeight);
  const Letterbox box = Letterbox::Fit(logicalSize_, Vec2(w, h));
  // GL counts rows from the bottom.
  const int x0 = static_cast<int>(std::lround(box.x));
  // Edges are rounded and the size is taken from their difference, so the picture ends on its
  // rounded edge: 656.25 and 1263.75 become 656 and 1264, a width of 608.
  const int x1 = static_cast<int>(std::lround(box.x + box.width));
  const int y0 = static_cast<int>(std::lround(h - box.y - box.height));
  const int y1 = static_cast<int>(std::lround(h - box.y));
  render.BlitToWindow(x0, y0, x1 - x0, y1 - y0, drawableWidth, drawableHeight);
}

// Change the size through here: PointerInput must hold the same size that WindowToLogical maps
// into.
void SdlApp::SetLogicalSize(Vec2 size) {
  logicalSize_ = size;
  world_.Service<PointerInput>().SetScreenSize(size);
}

// The box is computed afresh on each call, so a resized window needs no event.
Vec2 SdlApp::WindowToLogical(Vec2 windowPixel) const {
  return Letterbox::Fit(logicalSize_, WindowSize()).ToLogical(windowPixel, logicalSize_);
}

void SdlApp::HandleEvent(const AppEvent& event) {
  PointerInput& pointer = world_.Service<PointerInput>();
  auto setPaused = [&](bool paused) {
    // Minimising and entering the background can both report one pause; the World is told once.
    if (paused == paused_) return;
    paused_ = paused;
    world_.NotifyPause(paused);
  };
  auto setFocused = [&](bool focused) {
    if (focused == focused_) return;
    focused_ = focused;
    world_.NotifyFocus(focused);
  };
  switch (event.type) {
    case AppEvent::Type::MouseDown:
      pointer.InjectPointerDown(WindowToLogical(event.position), false);
      break;
    case AppEvent::Type::MouseUp:
      // While a finger is down, a mouse release must not end its press.
      if (!fingerDown_) pointer.InjectPointerUp();
      break;
    case AppEvent::Type::FingerDown:
      if (fingerDown_) break;  // only the first finger points
      fingerDown_ = true;
      finger_ = event.finger;
      pointer.InjectPointerDown(WindowToLogical(event.position * WindowSize()), true);
      break;
    case AppEvent::Type::FingerUp:
      // Only the finger that began the press can end it; others lifting are ignored.
      if (!fingerDown_ || event.finger != finger_) break;
      fingerDown_ = false;
      pointer.InjectPointerUp();
      break;
    case AppEvent::Type::Text:
      world_.Service<TextInput>().InjectText(event.text);
      break;
    case AppEvent::Type::Backspace:
      world_.Service<TextInput>().InjectBackspace();
      break;
    case AppEvent::Type::Return:
      world_.Service<TextInput>().InjectReturn();
      break;
    case AppEvent::Type::FocusLost:
      setFocused(false);
      break;
    case AppEvent::Type::FocusGained:
      setFocused(true);
      break;
    case AppEvent::Type::Minimized:
    case AppEvent::Type::WillEnterBackground:
      setPaused(true);
      break;
    case AppEvent::Type::Restored:
    case AppEvent::Type::DidEnterForeground:
      setPaused(false);
      break;
    case AppEvent::Type::Quit:
      // Only records the wish; PumpEvents returns it once the queue is drained.
      quit_ = true;
      break;
  }
}

}  // namespace engine
