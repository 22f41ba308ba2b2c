/*
 * Converts the canvas's safe area, trimmed by an offset, into anchors for the rect on its own
 * node. When there is nothing to fit it returns early and leaves the rect and the recorded values
 * alone.
 */
#include "services/screen/safe_area_handler.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"

namespace carpool {

bool SafeAreaHandler::Apply() {
  if (!canvas) canvas = GetNode().GetComponentInParent<engine::Canvas>();
  engine::UiRect* rect = GetNode().GetComponent<engine::UiRect>();
  if (!canvas || !rect) return false;
  const engine::Vec2 screen = canvas->Screen();
  const engine::Rect safe = canvas->SafeArea();
  if (screen.x <= 0 || screen.y <= 0) return false;
  if (safe.x == 0 && safe.y == 0 && safe.w == screen.x && safe.h == screen.y) return false;
  GetWorld().GetLog().Info("it is a NotchDevice");
  // The height loses the offset twice because the top has already moved down by it: 100 to 1900
  // with an offset of 20 becomes 120 to 1880.
  safeArea = {safe.x, safe.y + heightOffset, safe.w, safe.h - 2 * heightOffset};
  // Kept on the screen whatever the offset, with the top above the bottom.
  minAnchor = glm::clamp(engine::Vec2(safeArea.x / screen.x, safeArea.y / screen.y), 0.0f, 1.0f);
  // With minAnchor as the lower bound, an offset too large for the area gives an empty panel, not
  // an inverted one.
  maxAnchor = glm::clamp(engine::Vec2((safeArea.x + safeArea.w) / screen.x, (safeArea.y + safeArea.h) / screen.y), minAnchor, engine::Vec2(1, 1));
  rect->anchorMin = minAnchor;
  rect->anchorMax = maxAnchor;
  return true;
}

}  // namespace carpool
