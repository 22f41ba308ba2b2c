#include "ui/hud/level_hud.h"

#include <fmt/format.h>

#include "board/construction/level_maker.h"
#include "board/garages/garage_obstacle.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "persistence/save_record/save_data.h"

namespace carpool {
namespace {

// The interface follows everything else in the frame.
constexpr int kHudUpdateOrder = 950;

constexpr engine::Color kBar{0.10f, 0.16f, 0.32f, 0.86f};
constexpr engine::Color kPill{1, 1, 1, 0.95f};
constexpr engine::Color kInk{0.10f, 0.13f, 0.24f, 1};

engine::Node* Element(engine::World& world, engine::Node* parent, const char* name, engine::UiRect** rectOut = nullptr) {
  engine::Node* node = world.CreateNode(name, parent);
  auto& rect = node->AddComponent<engine::UiRect>();
  if (rectOut) *rectOut = &rect;
  return node;
}

// A bold label filling its parent, aligned as asked.
engine::Label& TextIn(engine::World& world, engine::Node* parent, const char* name, float fontSize, engine::Color color,
                      engine::TextAlign align, float left = 0, float right = 0) {
  engine::UiRect* rect = nullptr;
  engine::Node* node = Element(world, parent, name, &rect);
  rect->Stretch(left, 0, right, 0);
  auto& label = node->AddComponent<engine::Label>("");
  label.fontSize = fontSize;
  label.bold = true;
  label.color = color;
  label.alignment = align;
  label.verticalAlignment = engine::TextVerticalAlign::Middle;
  return label;
}

// A rounded shape that lets taps through.
engine::Image& Decoration(engine::Node* node, engine::Color color, float cornerRadius) {
  auto& image = node->AddComponent<engine::Image>(color);
  image.cornerRadius = cornerRadius;
  image.raycastTarget = false;
  return image;
}

}  // namespace

LevelHud& LevelHud::Build(engine::World& world) {
  engine::Node* root = world.CreateNode("HudCanvas");
  root->SetActive(false);
  auto& canvas = root->AddComponent<engine::Canvas>();
  auto& hud = root->AddComponent<LevelHud>();
  hud.canvas = &canvas;

  // The top bar, inside the safe area.
  engine::UiRect* barRect = nullptr;
  engine::Node* bar = Element(world, root, "TopBar", &barRect);
  barRect->insideSafeArea = true;
  barRect->anchorMin = {0, 0};
  barRect->anchorMax = {1, 0};
  barRect->pivot = {0.5f, 0};
  barRect->anchoredPosition = {0, 24};
  barRect->sizeDelta = {-48, 150};
  bar->AddComponent<engine::Image>(kBar).cornerRadius = 40;

  hud.levelLabel = &TextIn(world, bar, "LevelLabel", 64, {1, 1, 1, 1}, engine::TextAlign::Left, 48);

  engine::UiRect* pillRect = nullptr;
  engine::Node* pill = Element(world, bar, "PassengerCounter", &pillRect);
  pillRect->anchorMin = pillRect->anchorMax = {1, 0.5f};
  pillRect->pivot = {1, 0.5f};
  pillRect->anchoredPosition = {-28, 0};
  pillRect->sizeDelta = {300, 104};
  pill->AddComponent<engine::Image>(kPill).cornerRadius = 52;
  // A little figure: the passengers still waiting.
  engine::UiRect* headRect = nullptr;
  engine::Node* head = Element(world, pill, "Head", &headRect);
  headRect->anchorMin = headRect->anchorMax = {0, 0.5f};
  headRect->anchoredPosition = {62, -18};
  headRect->sizeDelta = {34, 34};
  Decoration(head, kInk, 17);
  engine::UiRect* bodyRect = nullptr;
  engine::Node* body = Element(world, pill, "Body", &bodyRect);
  bodyRect->anchorMin = bodyRect->anchorMax = {0, 0.5f};
  bodyRect->anchoredPosition = {62, 20};
  bodyRect->sizeDelta = {56, 34};
  Decoration(body, kInk, 16);
  hud.counterLabel = &TextIn(world, pill, "Count", 66, kInk, engine::TextAlign::Right, 100, 30);

  // The toast: one line in the middle of the screen (or lower down).
  hud.toast = Element(world, root, "Toast", &hud.toastRect);
  hud.toastRect->anchorMin = hud.toastRect->anchorMax = {0.5f, 0.45f};
  hud.toastRect->sizeDelta = {820, 140};
  Decoration(hud.toast, {0.05f, 0.06f, 0.12f, 0.82f}, 70);
  hud.toastLabel = &TextIn(world, hud.toast, "Text", 58, {1, 1, 1, 1}, engine::TextAlign::Center);
  hud.toast->SetActive(false);

  root->SetActive(true);
  canvas.ConnectHitTest(world.Service<engine::PointerInput>());
  return hud;
}

void LevelHud::OnCreated() { RegisterUpdate(kHudUpdateOrder); }

void LevelHud::SetScreen(engine::Vec2 screenPixels) {
  if (canvas) canvas->SetScreen(screenPixels);
  GetWorld().Service<engine::PointerInput>().SetScreenSize(screenPixels);
}

void LevelHud::Update(float) {
  const int level = displayLevel > 0 ? displayLevel : SaveData::Instance(GetWorld()).CurrentMajorLevel;
  if (levelLabel) levelLabel->SetText(fmt::format("Level {}", level));
  const auto* cars = CarCollectionManager::Instance(GetWorld());
  const Toast* shown = cars ? cars->CurrentToast() : nullptr;
  if (toast) {
    toast->SetActive(shown != nullptr);
    if (shown) {
      toastLabel->SetText(shown->text);
      toastRect->anchorMin = toastRect->anchorMax = {0.5f, shown->inMiddleOfScreen ? 0.45f : 0.8f};
    }
  }
  UpdateGarageCounters();
}

// Each garage's counter floats over it, following the camera.
void LevelHud::UpdateGarageCounters() {
  auto* maker = LevelMaker::Instance(GetWorld());
  std::erase_if(counters_, [](GarageCounter& c) {
    if (c.garage) return false;
    c.node->Destroy();
    return true;
  });
  if (!maker || !camera || !canvas) return;
  for (const auto& g : maker->Garages()) {
    GarageObstacle* garage = g.Get();
    if (!garage || !garage->countText) continue;
    auto it = std::find_if(counters_.begin(), counters_.end(), [&](const GarageCounter& c) { return c.garage.Get() == garage; });
    if (it == counters_.end()) {
      engine::UiRect* rect = nullptr;
      engine::Node* node = Element(GetWorld(), &canvas->GetNode(), "GarageCounter", &rect);
      node->SetSiblingIndex(0);  // under the bar and the toast
      rect->anchorMin = rect->anchorMax = {0, 0};
      rect->sizeDelta = {72, 72};
      Decoration(node, {0.10f, 0.16f, 0.32f, 0.9f}, 36);
      auto& label = TextIn(GetWorld(), node, "Text", 46, {1, 1, 1, 1}, engine::TextAlign::Center);
      counters_.push_back({garage, node, &label, rect});
      it = counters_.end() - 1;
    }
    const auto pixel = camera->WorldToScreenPoint(garage->countText->GetNode().Position(), canvas->Screen());
    it->node->SetActive(pixel.has_value());
    if (!pixel) continue;
    it->rect->anchoredPosition = *pixel / canvas->ScaleFactor();
    it->label->SetText(garage->countText->Text());
  }
}

}  // namespace carpool
