/*
 * Builds the level's HUD canvas and keeps its texts current. Build makes the whole tree, from the
 * top bar with its level label and passenger count to the car progress and the toast, and stores
 * the parts that change later. Events from Actions then set the board's level and the passenger
 * count, while Update rewrites the level label and moves a counter over each garage every frame.
 * The camera is not set by Build, and without it no garage counters are placed.
 */
#include "ui/hud/level_hud.h"

#include <fmt/format.h>

#include "board/construction/level_maker.h"
#include "board/garages/garage_obstacle.h"
#include "board/queue/passenger_controller.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/car_progress.h"
#include "ui/screens/save_failure_notice.h"
#include "ui/screens/toast.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

// The interface follows everything else in the frame.
constexpr int kHudUpdateOrder = 950;

constexpr engine::Color kBar{0.10f, 0.16f, 0.32f, 0.86f};
constexpr engine::Color kPill{1, 1, 1, 0.95f};

// A node with a rect the caller places.
engine::Node* Element(engine::World& world, engine::Node* parent, const char* name, engine::UiRect** rectOut) {
  // The caller gets both the node and its rect, the rect through the out parameter, which must not
  // be null.
  engine::Node* node = world.CreateNode(name, parent);
  *rectOut = &node->AddComponent<engine::UiRect>();
  return node;
}

}  // namespace

LevelHud& LevelHud::Build(engine::World& world) {
  engine::Node* root = world.CreateNode("HudCanvas");
  // The tree stays inactive until it is complete and the HUD's pointers are filled in. It is
  // switched on near the end.
  root->SetActive(false);
  auto& canvas = root->AddComponent<engine::Canvas>();
  auto& hud = root->AddComponent<LevelHud>();
  hud.canvas = &canvas;

  // The top holder, inside the safe area: the menu's and the level's bars share it.
  engine::UiRect* holderRect = nullptr;
  hud.topUi = Element(world, root, "TopUi", &holderRect);
  holderRect->insideSafeArea = true;
  // Anchored to both sides of the top edge, so the size's -40 is a margin: a safe area 1080 wide
  // gives a bar of 1040. The height is a fixed 140, starting 24 below the edge.
  holderRect->anchorMin = {0, 0};
  holderRect->anchorMax = {1, 0};
  holderRect->pivot = {0.5f, 0};
  holderRect->anchoredPosition = {0, 24};
  holderRect->sizeDelta = {-40, 140};
  hud.topUi->AddComponent<engine::Image>(kBar).cornerRadius = 40;

  // The level's part: its number on the left, the passengers still waiting below the bar's right end.
  engine::UiRect* levelRect = nullptr;
  hud.topLevelUi = Element(world, hud.topUi, "TopLevelUi", &levelRect);
  levelRect->Stretch();
  hud.levelLabel = &widgets::Text(world, hud.topLevelUi, "LevelLabel", "", 60, {1, 1, 1, 1}, -1, 44);
  engine::UiRect* levelLabelRect = hud.levelLabel->GetNode().GetComponent<engine::UiRect>();
  // Keeps the label within the left 36 % of the bar, so a long title cannot spread over its whole
  // width.
  levelLabelRect->anchorMax = {0.36f, 1};
  levelLabelRect->SetOffsets({44, 0}, {0, 0});

  engine::UiRect* pillRect = nullptr;
  engine::Node* pill = Element(world, hud.topLevelUi, "PassengerCounter", &pillRect);
  // The pill's top right corner hangs from the bar's bottom right corner, 12 in from the side and
  // 18 below.
  pillRect->anchorMin = pillRect->anchorMax = {1, 1};
  pillRect->pivot = {1, 0};
  pillRect->anchoredPosition = {-12, 18};
  pillRect->sizeDelta = {250, 92};
  // Half the height of 92, for fully rounded ends.
  pill->AddComponent<engine::Image>(kPill).cornerRadius = 46;
  // A little figure: the passengers still waiting.
  engine::UiRect* headRect = nullptr;
  engine::Node* head = Element(world, pill, "Head", &headRect);
  headRect->anchorMin = headRect->anchorMax = {0, 0.5f};
  headRect->anchoredPosition = {52, -16};
  headRect->sizeDelta = {30, 30};
  widgets::Shape(head, widgets::palette::kInk, 15);
  engine::UiRect* bodyRect = nullptr;
  engine::Node* body = Element(world, pill, "Body", &bodyRect);
  bodyRect->anchorMin = bodyRect->anchorMax = {0, 0.5f};
  bodyRect->anchoredPosition = {52, 18};
  bodyRect->sizeDelta = {50, 30};
  widgets::Shape(body, widgets::palette::kInk, 14);
  hud.counterLabel = &widgets::Text(world, pill, "Count", "", 58, widgets::palette::kInk, 1, 90, 28);

  // Needs topLevelUi, which is set above, as the parent of its pill.
  hud.carProgress = &CarProgress::Build(world, hud);

  hud.toast = &Toast::Build(world, root).GetNode();
  hud.toast->AddComponent<SaveFailureNotice>();

  root->SetActive(true);
  canvas.ConnectHitTest(world.Service<engine::PointerInput>());
  return hud;
}

void LevelHud::OnCreated() { RegisterUpdate(kHudUpdateOrder); }

// The bar names the level on the board, also while its won panel shows and the player's level is already the next.
void LevelHud::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  // The level is noted at load, so a later change of the saved level does not reach the bar until
  // the next board.
  actions.OnLevelLoad.Subscribe(this, "hud", [this] { boardLevel_ = SaveData::Instance(GetWorld()).CurrentMajorLevel; });
  // The passengers still waiting, whenever the queue's share changes.
  actions.CarPercentage.Subscribe(this, "hud", [this](float) {
    // The share itself is not used: the count is read from the board's queue. Without a queue the
    // old text stays.
    if (auto* queue = PassengerController::OfBoard(GetWorld()); queue && counterLabel)
      counterLabel->SetText(std::to_string(queue->PassengersLeft()));
  });
}

// Unsubscribes by owner, so the car progress's subscriptions to the same two events are left
// alone.
void LevelHud::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.UnsubscribeAll(this);
  actions.CarPercentage.UnsubscribeAll(this);
}

// Without a given safe area the whole screen counts as one.
void LevelHud::SetScreen(engine::Vec2 screenPixels) { SetScreen(screenPixels, {0, 0, screenPixels.x, screenPixels.y}); }

// The canvas and the pointer input get the same screen size, so that taps and drawing agree on it.
void LevelHud::SetScreen(engine::Vec2 screenPixels, const engine::Rect& safeArea) {
  if (canvas) canvas->SetScreen(screenPixels, safeArea);
  GetWorld().Service<engine::PointerInput>().SetScreenSize(screenPixels);
}

void LevelHud::Update(float) {
  // A positive displayLevel wins, then the level noted at load, then the saved one. With 0, 7 and
  // 8 the bar reads "Level 7". A non-empty displayTitle replaces the whole text.
  const int level = displayLevel > 0 ? displayLevel : (boardLevel_ > 0 ? boardLevel_ : SaveData::Instance(GetWorld()).CurrentMajorLevel);
  if (levelLabel) levelLabel->SetText(displayTitle.empty() ? fmt::format("Level {}", level) : displayTitle);
  UpdateGarageCounters();
}

// Each garage's counter floats over it, following the camera.
void LevelHud::UpdateGarageCounters() {
  auto* maker = LevelMaker::Instance(GetWorld());
  // The garage handle turns false once its garage has gone. This runs before the checks below, so
  // stale counters are removed even without a board or a camera.
  std::erase_if(counters_, [](GarageCounter& c) {
    if (c.garage) return false;
    c.node->Destroy();
    return true;
  });
  if (!maker || !camera || !canvas) return;
  for (const auto& g : maker->Garages()) {
    GarageObstacle* garage = g.Get();
    // A garage with no count point gets no counter.
    if (!garage || !garage->countPoint) continue;
    auto it = std::find_if(counters_.begin(), counters_.end(), [&](const GarageCounter& c) { return c.garage.Get() == garage; });
    if (it == counters_.end()) {
      engine::UiRect* rect = nullptr;
      engine::Node* node = Element(GetWorld(), &canvas->GetNode(), "GarageCounter", &rect);
      node->SetSiblingIndex(0);  // under the bar and the toast
      // Anchored to the canvas's top left corner, so that the position set below can be a plain
      // screen position.
      rect->anchorMin = rect->anchorMax = {0, 0};
      rect->sizeDelta = {72, 72};
      widgets::Shape(node, {0.10f, 0.16f, 0.32f, 0.9f}, 36);
      auto& label = widgets::Text(GetWorld(), node, "Text", "", 46, {1, 1, 1, 1});
      counters_.push_back({garage, node, &label, rect});
      // The push may have moved the elements, so the old iterator cannot be used.
      it = counters_.end() - 1;
    }
    const auto pixel = camera->WorldToScreenPoint(garage->countPoint->Position(), canvas->Screen());
    // A counter whose point is out of view is hidden but kept, and the next visible frame shows it
    // again.
    it->node->SetActive(pixel.has_value());
    if (!pixel) continue;
    // From screen pixels to canvas units: 300 pixels at a scale of 1.5 are 200 units.
    it->rect->anchoredPosition = *pixel / canvas->ScaleFactor();
    it->label->SetText(std::to_string(garage->ShownCount()));
  }
}

}  // namespace carpool
