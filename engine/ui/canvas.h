#pragma once
// The root of an interface: scales reference-resolution units to the screen, lays out
// the UiRects below it, builds the draw list (parents before children, siblings in
// order), hit-tests pointer positions and clicks buttons.
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_rect.h"

namespace engine {

class Button;
class FontAtlas;
class PointerInput;
class UiElement;

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;  // 0: scale by width, 1: by height, between: in log space
  // Clicks the button under each pointer-down of the world's input, early in the frame,
  // so the board's input sees that the tap landed on the interface.
  bool handlesPointer = false;

  // The screen in pixels and its safe area (screen pixels, top-left origin).
  void SetScreen(Vec2 screenPixels, Rect safeArea);
  // The screen in pixels, all of it safe.
  void SetScreen(Vec2 screenPixels) { SetScreen(screenPixels, {0, 0, screenPixels.x, screenPixels.y}); }
  // The screen size; the reference resolution until SetScreen is called.
  Vec2 Screen() const;
  Rect SafeArea() const;
  // Screen pixels per canvas unit.
  float ScaleFactor() const;

  // Lays out every active UiRect below the canvas.
  void Layout() const;
  // Replaces `out` with the quads of every active element below the canvas, laid out now.
  void BuildDrawList(UiDrawList& out);
  // The topmost active raycast-target element under a screen pixel, or nullptr.
  UiElement* HitTest(Vec2 screenPixel) const;
  // True when some raycast-target element lies under the pixel.
  bool HitsAnything(Vec2 screenPixel) const { return HitTest(screenPixel) != nullptr; }
  // Clicks the button that owns the topmost element under the pixel; true when one ran.
  bool Click(Vec2 screenPixel);
  // Clicks under the primary pointer when it went down this frame; a pointer-down that lands on
  // the interface is consumed, so the board does not see it.
  void HandlePointer(PointerInput& input);
  // Lets `input` ask every live canvas of this world whether a pixel is on the interface.
  void ConnectHitTest(PointerInput& input);

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void Update(float deltaTime) override;

 private:
  // Clicks the nearest enabled button on `hit`'s node or above it; true when one ran.
  bool ClickElement(UiElement* hit);

  Vec2 screen_{0, 0};
  Rect safeArea_;
  bool screenSet_ = false;
};

}  // namespace engine
