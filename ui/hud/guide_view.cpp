#include "ui/hud/guide_view.h"

#include <cmath>

#include "board/vehicles/bus_movement.h"
#include "boosters/guide/guide_system.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "ui/hud/emoji_faces.h"
#include "ui/hud/level_hud.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using widgets::Place;
namespace palette = widgets::palette;

constexpr engine::Color kSkin{1.0f, 0.86f, 0.70f, 1};
constexpr engine::Color kCuff{0.16f, 0.47f, 0.93f, 1};

// A rounded piece of the hand with a dark outline, in hand units from its top left.
void Piece(engine::World& world, engine::Node* hand, const char* name, engine::Vec2 at, engine::Vec2 size, float radius,
           engine::Color color) {
  constexpr float kLine = 6;
  widgets::Shape(widgets::Box(world, hand, std::string(name) + "Line", {{0, 0}, at - engine::Vec2(kLine), size + engine::Vec2(2 * kLine), {0, 0}}),
                 palette::kInk, radius + kLine);
  widgets::Shape(widgets::Box(world, hand, name, {{0, 0}, at, size, {0, 0}}), color, radius);
}

// A hand pointing down with its index finger; the rect's pivot is the fingertip.
engine::Node* Hand(engine::World& world, engine::Node* parent) {
  engine::Node* hand = widgets::Box(world, parent, "GuideHand", {{0, 0}, {0, 0}, {150, 210}, {0.3f, 1}});
  // Drawn from the back: the cuff, the palm, the folded fingers, then the pointing finger over all.
  Piece(world, hand, "Cuff", {14, 0}, {122, 44}, 12, kCuff);
  Piece(world, hand, "Palm", {10, 38}, {130, 96}, 40, kSkin);
  for (int i = 0; i < 3; ++i) Piece(world, hand, "Knuckle", {70.0f + 23 * i, 110}, {30, 44}, 15, kSkin);
  Piece(world, hand, "Finger", {28, 90}, {34, 120}, 17, kSkin);
  return hand;
}

}  // namespace

void GuideShowInfo::ShowInfo(const std::string& info, float yPositionOffset) {
  if (guidePositionObject)
    if (auto* rect = guidePositionObject->GetComponent<engine::UiRect>()) rect->anchoredPosition.y = -yPositionOffset;
  if (guideInfoText) guideInfoText->SetText(info);
  if (guideParent) guideParent->SetActive(true);
}

void GuideShowInfo::HideInfo() {
  if (guideParent) guideParent->SetActive(false);
}

GuideView& GuideView::Build(engine::World& world, LevelHud& hud, GuideSystem& guide) {
  engine::Node* root = widgets::Fill(world, &hud.canvas->GetNode(), "Guide");
  root->GetComponent<engine::UiRect>()->insideSafeArea = true;
  root->SetSiblingIndex(1);  // over the board's counters, under the bars, the toast and the panels
  auto& view = root->AddComponent<GuideView>();
  view.guide = &guide;
  view.canvas = hud.canvas;
  view.worldCamera = hud.camera;

  GuideShowInfo& bubble = view.guideShowInfo;
  bubble.guideParent = widgets::Fill(world, root, "GuideBubble");
  // Low on the screen, under the lot, where it hides neither the queue nor the vehicles.
  bubble.guidePositionObject = widgets::Box(world, bubble.guideParent, "GuidePosition", {{0.5f, 1}, {0, -40}, {940, 180}, {0.5f, 1}});
  engine::Node* card = bubble.guidePositionObject;
  widgets::Shape(widgets::Box(world, card, "Shadow", {{0.5f, 0.5f}, {0, 10}, {940, 180}}), {0.05f, 0.08f, 0.18f, 0.35f}, 48);
  widgets::Shape(widgets::Fill(world, card, "Card"), palette::kWhite, 48);
  bubble.dragonHead = EmojiFaceIcon(world, card, "GuideFace", EmojiFace::Smile, {{0, 0.5f}, {95, 0}, {124, 124}});
  engine::Node* textArea = widgets::Box(world, card, "TextArea", {{0, 0.5f}, {175, 0}, {750, 160}, {0, 0.5f}});
  bubble.guideInfoText = &widgets::Text(world, textArea, "GuideText", "", 42, palette::kInk, -1);
  bubble.guideInfoText->verticalAlignment = engine::TextVerticalAlign::Middle;
  bubble.HideInfo();

  view.guideHand = Hand(world, root);
  view.handRect_ = view.guideHand->GetComponent<engine::UiRect>();
  view.guideHand->SetActive(false);
  return view;
}

void GuideView::OnCreated() { RegisterUpdate(945); }

void GuideView::Update(float) {
  if (!guide) return;
  // The bubble follows the guide's step.
  const auto& info = guide->ShownInfo();
  if (!info) {
    if (guideShowInfo.guideParent && guideShowInfo.guideParent->ActiveSelf()) guideShowInfo.HideInfo();
    shownSerial_ = -1;
  } else if (!guideShowInfo.guideParent->ActiveSelf() || guideShowInfo.guideInfoText->Text() != info->guideInfo) {
    guideShowInfo.ShowInfo(info->guideInfo, info->yPositionOffset);
  }
  // The hand rests its fingertip on the pointed vehicle and bobs there.
  BusMovement* bus = guide->PointedVehicle();
  std::optional<engine::Vec2> pixel;
  if (bus && worldCamera && canvas) pixel = worldCamera->WorldToScreenPoint(bus->GetNode().Position(), canvas->Screen());
  guideHand->SetActive(pixel.has_value());
  if (!pixel) return;
  canvas->Layout();
  // Into the hand's parent's space: the safe area's offset from the screen's corner.
  const engine::Rect parent = GetNode().GetComponent<engine::UiRect>()->ScreenRect();
  tip_ = (*pixel - engine::Vec2(parent.x, parent.y)) / canvas->ScaleFactor();
  const float bob = 14 * (0.5f + 0.5f * std::sin(static_cast<float>(GetWorld().Time().time) * 6.0f));
  handRect_->anchoredPosition = tip_ - engine::Vec2(0, bob);
}

}  // namespace carpool
