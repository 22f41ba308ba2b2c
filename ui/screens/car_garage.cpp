#include "ui/screens/car_garage.h"

#include <algorithm>

#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "frame/managers/state_events.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec2;
using widgets::Place;
namespace palette = widgets::palette;

// The garage stands on the far side of the menu's road, below the Dragon Challenge's bar and
// clear of the daily gift on its left.
// (The canvas is 978 units wide on the tallest phones.)
constexpr Vec2 kGarageSize{700, 310};
const Place kArea{{0.5f, 0.68f}, {118, -75}, kGarageSize, {0.5f, 1}};
constexpr int kDecks = 2;
constexpr engine::Vec2 kFloors{kGarageSize.x - 2 * car_pictures::kFloorsSide,
                               kGarageSize.y - car_pictures::kFloorsTop - car_pictures::kFloorsBottom};

int BaysOf(int cars) { return std::max(1, (cars + kDecks - 1) / kDecks); }

engine::UiClip Fade(const char* name, float from, float to, float length, bool hidesAtEnd) {
  engine::UiClip clip;
  clip.name = name;
  clip.length = length;
  clip.deactivateAtEnd = hidesAtEnd;
  clip.tracks.push_back({engine::UiTrackKind::Alpha, {{0, {from, from}}, {length, {to, to}, engine::Ease::InOutQuad}}});
  return clip;
}

// A won car grows in with a little overshoot.
engine::UiClip PopUp() {
  engine::UiClip clip;
  clip.name = "PopUp";
  clip.length = 0.45f;
  clip.tracks.push_back({engine::UiTrackKind::Scale, {{0, {0, 0}}, {0.28f, {1.15f, 1.15f}, engine::Ease::OutQuad}, {0.45f, {1, 1}, engine::Ease::InOutQuad}}});
  clip.tracks.push_back({engine::UiTrackKind::Alpha, {{0, {0, 0}}, {0.1f, {1, 1}}}});
  return clip;
}

// The celebration's banner pops in.
engine::UiClip BannerPop() {
  engine::UiClip clip;
  clip.name = "BannerPop";
  clip.length = 0.35f;
  clip.tracks.push_back({engine::UiTrackKind::Scale, {{0, {0.6f, 0.6f}}, {0.22f, {1.08f, 1.08f}, engine::Ease::OutQuad}, {0.35f, {1, 1}}}});
  clip.tracks.push_back({engine::UiTrackKind::Alpha, {{0, {0, 0}}, {0.12f, {1, 1}}}});
  return clip;
}

engine::UiParticles& Sparks(engine::World& world, Node* parent, const char* name, const Place& place, engine::Color color, int count) {
  auto& sparks = widgets::Box(world, parent, name, place)->AddComponent<engine::UiParticles>(color);
  sparks.count = count;
  sparks.duration = 1.0f;
  sparks.reach = 1.8f;
  sparks.sparkSize = 30;
  return sparks;
}

engine::Button& BrowseButton(engine::World& world, Node* parent, const char* name, float anchorX, char32_t arrow,
                             std::function<void()> onClick) {
  engine::Button& button =
      widgets::MakeButton(world, parent, name, {{anchorX, 0}, {anchorX < 0.5f ? 8.0f : -8.0f, -4}, {88, 76}, {anchorX, 0}},
                          palette::kRibbon, "", 0, std::move(onClick));
  widgets::Glyph(world, &button.GetNode(), "Arrow", arrow, palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {44, 44}}).raycastTarget = false;
  return button;
}

}  // namespace

void CarGarage::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* root = world.CreateNode("CarGarage", context.layer);
  auto& garage = root->AddComponent<CarGarage>();
  context.ui.Register(ScreenId::CarGarage, garage);

  // The garage lives in the menu's backdrop, behind the road and the vehicles on it, and
  // comes and goes with the menu.
  Node* backdrop = context.ui.Find<MainMenuUI>().habitateBg;
  garage.area = widgets::Box(world, backdrop, "CarCollection", kArea);
  for (size_t i = 0; i < backdrop->ChildCount(); ++i)
    if (backdrop->Child(i)->Name() == "Road") garage.area->SetSiblingIndex(static_cast<int>(i) + 1);
  garage.popupView = garage.area;
  widgets::Fill(world, garage.area, "Garages");
  Node* controls = widgets::Fill(world, garage.area, "Controls");
  garage.leftBtn = &BrowseButton(world, controls, "LeftButton", 0, U'\u25C0', [&garage] { garage.Cars()->OnLeftButton(); });
  garage.rightBtn = &BrowseButton(world, controls, "RightButton", 1, U'\u25B6', [&garage] { garage.Cars()->OnRightButton(); });
  garage.hideableUI = {garage.leftBtn->GetNode().Parent(), garage.rightBtn->GetNode().Parent()};
  garage.finishPS = {&Sparks(world, controls, "FinishLeft", {{0.2f, 0.55f}, {0, 0}, {160, 160}}, palette::kGold, 22),
                     &Sparks(world, controls, "FinishMiddle", {{0.5f, 0.45f}, {0, 0}, {200, 200}}, {1, 1, 1, 1}, 26),
                     &Sparks(world, controls, "FinishRight", {{0.8f, 0.55f}, {0, 0}, {160, 160}}, palette::kHeart, 22)};
  garage.fullBanner = widgets::Box(world, controls, "FullBanner", {{0.5f, 0.58f}, {0, 0}, {560, 120}});
  widgets::Shape(widgets::Box(world, garage.fullBanner, "Shadow", {{0.5f, 0.5f}, {0, 10}, {560, 120}}), {0, 0, 0, 0.25f}, 50);
  widgets::Shape(widgets::Fill(world, garage.fullBanner, "Ribbon"), palette::kOrange, 50);
  garage.fullText = &widgets::Text(world, garage.fullBanner, "Text", "Garage full!", 64, palette::kWhite);
  widgets::Animated(garage.fullBanner, {BannerPop()});
  garage.fullBanner->SetActive(false);
}

CarCollectionManager* CarGarage::Cars() const { return CarCollectionManager::Instance(GetWorld()); }

void CarGarage::OnEnabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.GarageShown.Subscribe(this, "garage", [this] {
    if (!celebrating_) ChangeGarage();
  });
  events.CarUnlocked.Subscribe(this, "garage", [this](int garage, int car) {
    if (!celebrating_ && garage == shownGarage_) SwapItemImage(car, garage, true);
  });
  events.GarageFilled.Subscribe(this, "garage", [this](int full, int next) { Celebrate(full, next); });
  // The menu shows the collection as it stands (it may have moved while the menu was away).
  GetWorld().Service<Actions>().OpenMainMenu.Subscribe(this, "garage", [this](bool open) {
    if (open && !celebrating_ && Cars() && (!garageRoot_ || shownGarage_ != Cars()->CurrentGarageIndex())) ChangeGarage();
  });
}

void CarGarage::OnDisabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.GarageShown.UnsubscribeAll(this);
  events.CarUnlocked.UnsubscribeAll(this);
  events.GarageFilled.UnsubscribeAll(this);
  GetWorld().Service<Actions>().OpenMainMenu.UnsubscribeAll(this);
}

std::vector<std::string> CarGarage::ShownPictures() const {
  std::vector<std::string> pictures;
  for (const Shown& shown : _spawnImages) pictures.push_back(shown.picture);
  return pictures;
}

engine::UiAnimation* CarGarage::CarAnimation(int index) const {
  if (index < 0 || index >= ShownCarCount()) return nullptr;
  return _spawnImages[static_cast<size_t>(index)].animation;
}

void CarGarage::ChangeGarage() {
  if (CarCollectionManager* cars = Cars()) ShowGarage(cars->CurrentGarageIndex());
}

void CarGarage::ShowGarage(int garage) {
  CarCollectionManager* cars = Cars();
  if (!cars) return;
  SetBg(garage);
  for (int i = 0; i < cars->ShownCars(garage); ++i) SwapItemImage(i, garage, false);
  UpdateButtons();
}

void CarGarage::UpdateButtons() {
  CarCollectionManager* cars = Cars();
  leftBtn->GetNode().Parent()->SetActive(cars && cars->LeftButtonShown());
  rightBtn->GetNode().Parent()->SetActive(cars && cars->RightButtonShown());
}

// A fresh background for `garage`: the one shown before goes, with its cars, unless kept
// (to fade away on its own).
void CarGarage::SetBg(int garage, bool keepShown) {
  // Every garage still standing goes, a full one left fading when the menu closed too.
  Node* garages = area->Child(0);
  for (size_t i = keepShown ? 0 : garages->ChildCount(); i-- > 0;) {
    Node* shown = garages->Child(i);
    if (shown->IsBeingDestroyed()) continue;
    shown->SetActive(false);
    shown->Destroy();
  }
  _spawnImages.clear();
  shownGarage_ = garage;
  const Garages* data = Cars() ? Cars()->GarageAt(garage) : nullptr;
  garageRoot_ = widgets::Fill(GetWorld(), area->Child(0), "Garage");
  if (!data) {
    floors_ = nullptr;
    return;
  }
  floors_ = car_pictures::DrawGarage(GetWorld(), garageRoot_, data->garageBg, kDecks, BaysOf(static_cast<int>(data->carsData.size())));
}

void CarGarage::SwapItemImage(int car, int garage, bool isAnimation) {
  const Garages* data = Cars() ? Cars()->GarageAt(garage) : nullptr;
  if (!data || !floors_ || car < 0 || car >= static_cast<int>(data->carsData.size())) return;
  const int bays = BaysOf(static_cast<int>(data->carsData.size()));
  const int deck = car / bays, bay = car % bays;
  const Vec2 bayBox{kFloors.x / static_cast<float>(bays), kFloors.y / kDecks};
  const Vec2 size{bayBox.x * 0.88f, bayBox.y * 0.76f};
  const Place place{{(static_cast<float>(bay) + 0.5f) / static_cast<float>(bays), static_cast<float>(deck + 1) / kDecks}, {0, -14}, size, {0.5f, 1}};
  const std::string& picture = data->carsData[static_cast<size_t>(car)].carImage;
  Node* holder = widgets::Box(GetWorld(), floors_, "Car " + std::to_string(car), place);
  const car_pictures::CarPicture drawn = car_pictures::DrawCar(GetWorld(), holder, "Picture", picture, {{0.5f, 0.5f}, {0, 0}, size});
  // The car turns and grows about the middle of what is drawn, not of its box.
  auto* rect = holder->GetComponent<engine::UiRect>();
  const Vec2 pivot = drawn.VisibleCentre();
  rect->anchoredPosition += (pivot - rect->pivot) * size;
  rect->pivot = pivot;
  auto& animation = widgets::Animated(holder, {PopUp()});
  _spawnImages.push_back({holder, picture, &animation});
  ReorderImages();
  if (!isAnimation) return;
  animation.Play("PopUp");
  // Sparks where the car shows up.
  Node* sparks = widgets::Box(GetWorld(), floors_, "UpgradePS", {place.anchor, {0, -14 - size.y * 0.5f}, {size.y, size.y}});
  auto& effect = sparks->AddComponent<engine::UiParticles>(palette::kGold);
  effect.count = 16;
  effect.Play();
  // Owned by the effect: a garage rebuilt meanwhile takes the sparks with it, and the call.
  GetWorld().Routines().Delay(&effect, 1.2f, [sparks] { sparks->Destroy(); }, engine::TimeBase::Real);
}

// The earliest car is drawn on top, each newer one beneath the older ones.
void CarGarage::ReorderImages() {
  for (auto it = _spawnImages.rbegin(); it != _spawnImages.rend(); ++it)
    it->holder->SetSiblingIndex(static_cast<int>(it->holder->Parent()->ChildCount()) - 1);
}

void CarGarage::Celebrate(int full, int next) {
  engine::World& world = GetWorld();
  auto& routines = world.Routines();
  // A garage filled while another still celebrates: that one is cut short, and this one
  // starts from its own full garage.
  if (celebrating_) {
    routines.CancelOwner(this);
    for (engine::UiParticles* sparks : finishPS) sparks->Stop();
    ShowGarage(full);
  }
  celebrating_ = true;
  for (Node* node : hideableUI) node->SetActive(false);
  const bool last = full == next;
  fullText->SetText(last ? "Collection complete!" : "Garage full!");
  const float sparksAt = waitBeforePSAndGarageAppear;
  const float fadeAt = sparksAt + durationForFinishPS + waitBeforeGarageDisappear;
  routines.Delay(this, sparksAt, [this] {
    for (engine::UiParticles* sparks : finishPS) sparks->Play();
    fullBanner->SetActive(true);
    fullBanner->GetComponent<engine::UiAnimation>()->Play("BannerPop");
  }, engine::TimeBase::Real);
  routines.Delay(this, sparksAt + durationForFinishPS, [this] {
    for (engine::UiParticles* sparks : finishPS) sparks->Stop();
  }, engine::TimeBase::Real);
  auto done = [this] {
    fullBanner->SetActive(false);
    for (Node* node : hideableUI) node->SetActive(true);
    celebrating_ = false;
    ChangeGarage();
  };
  if (last) {
    // The whole collection is won: the garage keeps its cars, nothing moves on.
    routines.Delay(this, fadeAt, done, engine::TimeBase::Real);
    return;
  }
  routines.Delay(this, fadeAt, [this, next] {
    fullBanner->SetActive(false);
    // The full garage fades away with its cars while the next one fades in, empty.
    Node* old = garageRoot_;
    auto& fade = old->AddComponent<engine::UiAnimation>();
    fade.AddClip(Fade("GarageDisappear", 1, 0, durationForGarageDisappear, true));
    fade.Play("GarageDisappear");
    garageRoot_ = nullptr;
    SetBg(next, true);
    garageRoot_->AddComponent<engine::UiGroup>(0.0f);
    widgets::Animated(garageRoot_, {Fade("GarageAppear", 0, 1, durationForGarageDisappear, false)}).Play("GarageAppear");
    GetWorld().Routines().Delay(&fade, durationForGarageDisappear + 0.05f, [old] { old->Destroy(); }, engine::TimeBase::Real);
  }, engine::TimeBase::Real);
  routines.Delay(this, fadeAt + durationForGarageDisappear + 0.05f, done, engine::TimeBase::Real);
}

}  // namespace carpool
