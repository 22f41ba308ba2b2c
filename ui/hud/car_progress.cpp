/*
 * Shows the next car to win as a grey picture with a coloured copy on top, revealed up to the
 * share the queue reports. Build lays out the pill in the HUD's level part but puts the component
 * on the HUD's own node. A level load redraws the pictures and resets them to 0, and each new
 * share sets a target. Update then moves the shown fill to that target over fillDuration.
 */
#include "ui/hud/car_progress.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "ui/hud/level_hud.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;

// One above the level HUD's 950, to come after it in the frame.
constexpr int kHudFollowerOrder = 951;
constexpr engine::Vec2 kPicture{190, 84};

// "P0": a whole percentage.
std::string Percent(float share) { return fmt::format("{}%", static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * 100))); }

}  // namespace

CarProgress& CarProgress::Build(engine::World& world, LevelHud& hud) {
  // Below the middle of the level's bar, between the gear and the passengers still waiting.
  Node* pill = widgets::Box(world, hud.topLevelUi, "CarProgress", {{0.5f, 1}, {0, 18}, {380, 100}, {0.5f, 0}});
  widgets::Shape(pill, {1, 1, 1, 0.95f}, 50);
  auto& progress = hud.GetNode().AddComponent<CarProgress>();  // stays awake while the display hides
  progress.progressObj = pill;
  progress.pictureHolder = widgets::Box(world, pill, "Car", {{0, 0.5f}, {18, 2}, kPicture, {0, 0.5f}});
  Node* text = widgets::Box(world, pill, "Percentage", {{1, 0.5f}, {-14, 0}, {160, 90}, {1, 0.5f}});
  progress.progressionTxt = &widgets::Text(world, text, "Text", Percent(0), 50, widgets::palette::kInk);
  pill->SetActive(false);  // until a board shows the car it plays for
  return progress;
}

void CarProgress::OnCreated() { RegisterUpdate(kHudFollowerOrder); }

void CarProgress::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.Subscribe(this, "car", [this] { SetImageData(); });
  actions.CarPercentage.Subscribe(this, "car", [this](float p) { OnCarPercentage(p); });
}

// The callbacks capture this component, so both subscriptions must go with it.
void CarProgress::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.UnsubscribeAll(this);
  actions.CarPercentage.UnsubscribeAll(this);
}

void CarProgress::SetImageData() {
  auto* cars = CarCollectionManager::Instance(GetWorld());
  const CarsData* next = cars ? cars->NextCar() : nullptr;
  // With every car won there is nothing left to fill.
  progressObj->SetActive(next != nullptr);
  if (!next) return;
  // Clears the last board's pictures. Counting down keeps the remaining indexes valid even if a
  // child leaves the list at once.
  for (size_t i = pictureHolder->ChildCount(); i-- > 0;) pictureHolder->Child(i)->Destroy();
  const Place place{{0.5f, 0.5f}, {0, 0}, kPicture};
  car_pictures::DrawCar(GetWorld(), pictureHolder, "Grey", next->progressSpDisabled, place);
  coloured_ = car_pictures::DrawCar(GetWorld(), pictureHolder, "Coloured", next->progressSpEnabled, place);
  RestProgression();
}

void CarProgress::RestProgression() {
  progressionTxt->SetText(Percent(0));
  from_ = target_ = shown_ = 0;
  // A full elapsed time marks the fill as finished, so Update leaves it at 0.
  elapsed_ = fillDuration;
  if (coloured_) car_pictures::SetFill(*coloured_, 0);
}

void CarProgress::OnCarPercentage(float percentage) {
  progressionTxt->SetText(Percent(percentage));
  // Starts from what is on screen, not the old target, so a share arriving in mid-fill causes no
  // jump. The text does not wait for the fill.
  from_ = shown_;
  target_ = std::clamp(percentage, 0.0f, 1.0f);
  elapsed_ = 0;
}

void CarProgress::Update(float deltaTime) {
  if (elapsed_ >= fillDuration) return;
  elapsed_ = std::min(fillDuration, elapsed_ + deltaTime);
  // Linear: from 0.2 to 0.5 with a duration of 0.3, an elapsed 0.1 gives 0.2 + 0.3 / 3 = 0.3.
  shown_ = from_ + (target_ - from_) * (fillDuration > 0 ? elapsed_ / fillDuration : 1);
  if (coloured_) car_pictures::SetFill(*coloured_, shown_);
}

}  // namespace carpool
