#include "ui/hud/emoji_view.h"

#include <algorithm>

#include "board/emoji/emoji_manager.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "ui/hud/emoji_faces.h"

namespace carpool {

// After the vehicles and the camera have moved, before the HUD's own bar (drawn over it).
void EmojiView::OnCreated() { RegisterUpdate(940); }

void EmojiView::Update(float) {
  if (!emojis || !camera || !canvas) return;
  const auto& shown = emojis->Shown();
  std::erase_if(slots_, [&](const Slot& slot) {
    if (std::any_of(shown.begin(), shown.end(), [&](const ShownEmoji& e) { return e.serial == slot.serial; })) return false;
    slot.node->Destroy();
    return true;
  });
  for (const ShownEmoji& emoji : shown) {
    auto it = std::find_if(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.serial == emoji.serial; });
    if (it == slots_.end()) {
      engine::Node* node = widgets::Box(GetWorld(), &canvas->GetNode(), "Emoji", {{0, 0}, {0, 0}, {size, size}, {0.5f, 0.5f}});
      node->SetSiblingIndex(0);  // under the bars, the toast and the panels
      EmojiFaceIcon(GetWorld(), node, "Face", emoji.face, {{0.5f, 0.5f}, {0, 0}, {size, size}});
      auto& group = node->AddComponent<engine::UiGroup>();
      group.blocksRaycasts = false;
      slots_.push_back({emoji.serial, node, node->GetComponent<engine::UiRect>(), &group});
      it = slots_.end() - 1;
    }
    const auto pixel = camera->WorldToScreenPoint(emoji.position, canvas->Screen());
    it->node->SetActive(pixel.has_value());
    if (!pixel) continue;
    const float t = emoji.duration > 0 ? emoji.age / emoji.duration : 1;
    // Pop in with a little overshoot, drift up, fade over the last quarter.
    const float pop = t < 0.12f ? 1.2f * t / 0.12f : (t < 0.2f ? 1.2f - 0.2f * (t - 0.12f) / 0.08f : 1.0f);
    it->rect->anchoredPosition = *pixel / canvas->ScaleFactor() - engine::Vec2(0, 50 * t);
    it->node->SetLocalScale({pop, pop, 1});
    it->group->alpha = t > 0.75f ? std::max(0.0f, 1 - (t - 0.75f) / 0.25f) : 1;
  }
}

}  // namespace carpool
