/*
 * Turns the canvas's screen size and safe area into anchors for a panel and the objects that
 * follow it, then moves the bottom objects onto a marker. Handlers join a world-wide list as they
 * are created, and the first that has a canvas records a baseline of the screen. From then on the
 * handler at the front of the list compares the screen with that baseline. A changed safe area
 * makes it refit all the handlers; a turn or a new resolution by itself only raises an event.
 */
#include "services/screen/notch_handler.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace carpool {
namespace {

bool SameRect(const engine::Rect& a, const engine::Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

bool Landscape(ScreenOrientation o) { return o == ScreenOrientation::LandscapeLeft || o == ScreenOrientation::LandscapeRight; }

engine::Vec2 PivotPoint(const engine::UiRect& rect) {
  const engine::Rect r = rect.ScreenRect();
  return {r.x + rect.pivot.x * r.w, r.y + rect.pivot.y * r.h};
}

}  // namespace

NotchAnchors FitNotchAnchors(const engine::Rect& safeArea, engine::Vec2 screen) {
  // Without a screen size there is nothing to divide by, so the panel takes the whole parent.
  if (screen.x <= 0 || screen.y <= 0) return {{0, 0}, {1, 1}};
  // The shift is measured by the bottom inset as a share of the height.
  const float bottomInset = (screen.y - safeArea.y - safeArea.h) / screen.y;
  NotchAnchors anchors;
  // Top and bottom both move up by half the bottom inset, which keeps the height. On a 1000 x 2000
  // screen with a safe area from 100 to 1900, the inset is 0.05 and the anchors run from 0.025 to
  // 0.925, pixels 50 to 1850.
  anchors.min = {safeArea.x / screen.x, safeArea.y / screen.y - bottomInset / 2};
  anchors.max = {(safeArea.x + safeArea.w) / screen.x, 1 - bottomInset * 1.5f};
  // A home bar under a screen without a notch would lift the panel's top off the screen.
  anchors.min.y = std::max(anchors.min.y, 0.0f);
  return anchors;
}

NotchHandler::Shared& NotchHandler::State(engine::World& world) { return world.Service<Shared>(); }

engine::Vec2 NotchHandler::GetCanvasSize(engine::World& world) {
  const Shared& shared = State(world);
  // Only the front handler is asked: if it has no rectangle the answer is zero, even when a later
  // handler has one.
  if (shared.instances.empty() || !shared.instances.front()->rectTransform) return {0, 0};
  const engine::Rect r = shared.instances.front()->rectTransform->ScreenRect();
  return {r.w, r.h};
}

engine::Vec2 NotchHandler::GetSafeAreaSize(engine::World& world) {
  for (const NotchHandler* handler : State(world).instances)
    if (handler->safeAreaTransform) {
      const engine::Rect r = handler->safeAreaTransform->ScreenRect();
      return {r.w, r.h};
    }
  return GetCanvasSize(world);
}

void NotchHandler::OnCreated() {
  Shared& shared = State(GetWorld());
  shared.instances.push_back(this);
  if (!rectTransform) rectTransform = GetNode().GetComponent<engine::UiRect>();
  if (!canvas) canvas = GetNode().GetComponentInParent<engine::Canvas>();
  // One baseline serves the world. A later handler must not record it again, or a change the front
  // handler has yet to notice would be lost.
  if (!shared.taken && canvas) {
    shared.taken = true;
    shared.orientation = shared.deviceOrientation;
    shared.resolution = canvas->Screen();
    shared.safeArea = canvas->SafeArea();
  }
  RegisterUpdate(engine::UpdateOrder::SafeAreaWatch);
}

void NotchHandler::OnStarted() { ApplySafeArea(); }

// Leaving the list hands the watch to the next handler, which goes on from the same shared
// baseline.
void NotchHandler::OnDestroyed() { std::erase(State(GetWorld()).instances, this); }

void NotchHandler::ApplySafeArea() {
  if (!safeAreaTransform || !canvas) return;
  const engine::Vec2 screen = canvas->Screen();
  const engine::Rect safe = canvas->SafeArea();
  const NotchAnchors anchors = FitNotchAnchors(safe, screen);
  safeAreaTransform->anchorMin = anchors.min;
  safeAreaTransform->anchorMax = anchors.max;
  for (engine::UiRect* rect : upperNotchObjects) {
    if (!rect) continue;
    rect->anchorMin = anchors.min;
    rect->anchorMax = anchors.max;
  }
  // Only the height counts here: a safe area that is narrower but as tall as the screen is not
  // inset.
  const bool inset = safe.h < screen.y;
  if (notchBg) notchBg->SetActive(inset);
  if (!inset || !bottomSafePosition) return;
  // The moves below measure screen rectangles, so the anchors just written have to be laid out
  // first.
  canvas->Layout();
  if (bottomSafeArea) MoveToBottomPosition(*bottomSafeArea);
  for (engine::UiRect* rect : bottomNotchObjects)
    if (rect) MoveToBottomPosition(*rect);
}

// Needs bottomSafePosition set, which ApplySafeArea checks before it calls.
void NotchHandler::MoveToBottomPosition(engine::UiRect& rect) const {
  const engine::Vec2 unit = rect.UnitScale();
  if (unit.x == 0 || unit.y == 0) return;
  const engine::Vec2 move = PivotPoint(*bottomSafePosition) - PivotPoint(rect);
  // The distance on the screen is divided by the scale: 50 pixels at a scale of 2 add 25 to the
  // position.
  rect.anchoredPosition += move / unit;
}

void NotchHandler::Update(float) {
  Shared& shared = State(GetWorld());
  if (shared.instances.empty() || shared.instances.front() != this || !canvas) return;
  const engine::Vec2 resolution = canvas->Screen();
  if (shared.mobilePlatform) {
    if (shared.deviceOrientation != shared.orientation) {
      shared.orientation = shared.deviceOrientation;
      shared.resolution = resolution;
      shared.isLandscape = Landscape(shared.orientation);
      // Raised before the safe area is compared below, so listeners run before this frame's refit.
      shared.onOrientationChange.Raise();
    }
  } else if (resolution != shared.resolution) {
    shared.resolution = resolution;
    shared.isLandscape = resolution.y < resolution.x;
    shared.onResolutionChange.Raise();
  }
  // A desktop watches its safe area too: it is where a phone's notch is simulated.
  const engine::Rect safe = canvas->SafeArea();
  if (SameRect(safe, shared.safeArea)) return;
  shared.safeArea = safe;
  // A copy is walked, so a handler that joins or leaves the shared list during a refit does not
  // invalidate the loop.
  const std::vector<NotchHandler*> handlers = shared.instances;
  for (NotchHandler* handler : handlers) handler->ApplySafeArea();
}

}  // namespace carpool
