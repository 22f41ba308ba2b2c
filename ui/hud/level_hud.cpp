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

  engine::UiRect* levelRect = nullptr;
  engine::Node* level = Element(world, bar, "LevelLabel", &levelRect);
  levelRect->Stretch(48, 0, 0, 0);
  hud.levelLabel = &level->AddComponent<engine::Label>("Level 1");
  hud.levelLabel->fontSize = 64;
  hud.levelLabel->bold = true;
  hud.levelLabel->color = {1, 1, 1, 1};
  hud.levelLabel->verticalAlignment = engine::TextVerticalAlign::Middle;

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
  auto& headImage = head->AddComponent<engine::Image>(kInk);
  headImage.cornerRadius = 17;
  headImage.raycastTarget = false;
  engine::UiRect* bodyRect = nullptr;
  engine::Node* body = Element(world, pill, "Body", &bodyRect);
  bodyRect->anchorMin = bodyRect->anchorMax = {0, 0.5f};
  bodyRect->anchoredPosition = {62, 20};
  bodyRect->sizeDelta = {56, 34};
  auto& bodyImage = body->AddComponent<engine::Image>(kInk);
  bodyImage.cornerRadius = 16;
  bodyImage.raycastTarget = false;
  engine::UiRect* countRect = nullptr;
  engine::Node* count = Element(world, pill, "Count", &countRect);
  countRect->Stretch(100, 0, 30, 0);
  hud.counterLabel = &count->AddComponent<engine::Label>("0");
  hud.counterLabel->fontSize = 66;
  hud.counterLabel->bold = true;
  hud.counterLabel->color = kInk;
  hud.counterLabel->alignment = engine::TextAlign::Right;
  hud.counterLabel->verticalAlignment = engine::TextVerticalAlign::Middle;

  // The toast: one line in the middle of the screen (or lower down).
  hud.toast = Element(world, root, "Toast", &hud.toastRect);
  hud.toastRect->anchorMin = hud.toastRect->anchorMax = {0.5f, 0.45f};
  hud.toastRect->sizeDelta = {820, 140};
  auto& toastImage = hud.toast->AddComponent<engine::Image>(engine::Color{0.05f, 0.06f, 0.12f, 0.82f});
  toastImage.cornerRadius = 70;
  toastImage.raycastTarget = false;
  engine::UiRect* toastTextRect = nullptr;
  engine::Node* toastText = Element(world, hud.toast, "Text", &toastTextRect);
  toastTextRect->Stretch();
  hud.toastLabel = &toastText->AddComponent<engine::Label>("");
  hud.toastLabel->fontSize = 58;
  hud.toastLabel->bold = true;
  hud.toastLabel->color = {1, 1, 1, 1};
  hud.toastLabel->alignment = engine::TextAlign::Center;
  hud.toastLabel->verticalAlignment = engine::TextVerticalAlign::Middle;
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
      rect->sizeDelta = {96, 96};
      auto& badge = node->AddComponent<engine::Image>(engine::Color{0.10f, 0.16f, 0.32f, 0.9f});
      badge.cornerRadius = 48;
      badge.raycastTarget = false;
      engine::UiRect* textRect = nullptr;
      engine::Node* text = Element(GetWorld(), node, "Text", &textRect);
      textRect->Stretch();
      auto& label = text->AddComponent<engine::Label>("0");
      label.fontSize = 60;
      label.bold = true;
      label.color = {1, 1, 1, 1};
      label.alignment = engine::TextAlign::Center;
      label.verticalAlignment = engine::TextVerticalAlign::Middle;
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
