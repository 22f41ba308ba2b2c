/*
 * Leads the player through a taught level one vehicle at a time, and once hints at locked spots
 * when the row is full. Loading a guided level stops all its vehicles from taking taps and queues
 * them; each click then unlocks the next one and brings up the next text, until the queue is empty
 * or the level is left. The hint shares the bubble `shown_` with these texts, so it keeps away
 * while a level is guided. Vehicles are held by handles because they can leave the board while
 * still queued.
 */
#include "boosters/guide/guide_system.h"

#include <algorithm>

#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"

namespace carpool {

// Numbers count from 1, last vehicle first, with the final two swapped: 4 vehicles give 4, 3, 1, 2
// and 2 give 1, 2. A count of 0 gives an empty order.
std::vector<int> GuidedTapOrder(int count) {
  std::vector<int> order;
  for (int n = count; n >= 1; --n) order.push_back(n);
  if (order.size() >= 2) std::swap(order[order.size() - 2], order.back());
  return order;
}

int GuideSystem::LevelOnBoard() const {
  // A negative `playedLevel` means none was set, and the saved level counts.
  return playedLevel >= 0 ? playedLevel : SaveData::Instance(GetWorld()).CurrentMajorLevel;
}

void GuideSystem::OnStarted() {
  if (guideData) listOfGuides = guideData->listOfGuides;
  const int max = guideData ? guideData->MAXLevelsForHandShow() : 0;
  // Nothing to teach and the player is past the taught levels: the guide is never needed again.
  if (listOfGuides.empty() && max < LevelOnBoard()) {
    off_ = true;
    GetNode().SetActive(false);
  }
}

namespace {

constexpr double kVideoPointHintSeconds = 4;
constexpr const char* kVideoPointHintText = "Every spot is taken!\nTap a locked spot to open it.";

}  // namespace

bool GuideSystem::VideoPointHintShown() const {
  return GetWorld().Service<engine::Storage>().Prefs().GetInt(PrefKeys::VideoPointHintShown) == 1;
}

void GuideSystem::Update(float) {
  const double now = GetWorld().Time().time;
  // A running hint is dealt with first: until its time is up nothing else is looked at, and the
  // frame that ends it starts no new one.
  if (hintUntil_ >= 0) {
    if (now < hintUntil_) return;
    hintUntil_ = -1;
    // The text is compared so that only the hint is taken down, not a guide text that has replaced
    // it.
    if (shown_ && shown_->guideInfo == kVideoPointHintText) shown_.reset();
    return;
  }
  if (guided_ || shown_ || failed_) return;
  auto* area = GetWorld().Instance<ExitArea>();
  auto* maker = GetWorld().Instance<LevelMaker>();
  // An empty list of vehicles or points means there is no board to judge yet, and its count of
  // free spaces would mislead.
  if (!area || !maker || maker->ListOfVehicles().empty() || area->points.empty()) return;
  // The hint needs a full row, a spot that a video can still open, and a player who has not had it
  // before.
  if (area->NumOfAvailableSpaces > 0 || !area->IsVideoSpaceAvailable() || VideoPointHintShown()) return;
  GuideGetInfo hint;
  hint.levelNo = LevelOnBoard();
  hint.yPositionOffset = 40;
  hint.guideInfo = kVideoPointHintText;
  shown_ = hint;
  hintUntil_ = now + kVideoPointHintSeconds;
  // Noted as soon as the hint appears, so it is not given again even if the game closes while it
  // is up.
  GetWorld().Service<engine::Storage>().Prefs().SetInt(PrefKeys::VideoPointHintShown, 1);
}

void GuideSystem::OnCreated() { RegisterUpdate(940); }

void GuideSystem::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.Subscribe(this, "guide", [this] { OnLevelLoad(); });
  // A full row that ends the level: the fail offer speaks of the extra point itself, and the
  // bubble waits for a row that fills while the level goes on.
  actions.OnLevelFail.Subscribe(this, "guide", [this] {
    failed_ = true;
    if (hintUntil_ < 0) return;
    hintUntil_ = -1;
    shown_.reset();
    // The failure cut the hint short, so it counts as not yet given and can come back in a later
    // level.
    GetWorld().Service<engine::Storage>().Prefs().SetInt(PrefKeys::VideoPointHintShown, 0);
  });
}

void GuideSystem::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.UnsubscribeAll(this);
  actions.OnLevelFail.UnsubscribeAll(this);
  // These two are subscribed only while a level is guided, but must go as well if the guide is
  // disabled in the middle of one.
  actions.OnObjectClicked.UnsubscribeAll(this);
  actions.OnExitLevel.UnsubscribeAll(this);
}

bool GuideSystem::Locks(const BusMovement* bus) const {
  // A handle whose vehicle is gone also yields null, so without this check a null `bus` could pass
  // as locked.
  if (!bus) return false;
  return std::any_of(listOfClickableObjects.begin(), listOfClickableObjects.end(),
                     [bus](const engine::Handle<BusMovement>& h) { return h.Get() == bus; });
}

std::vector<BusMovement*> GuideSystem::RemainingOrder() const {
  std::vector<BusMovement*> order;
  // The pointed vehicle has already left the queue, so it is put back in front unless it has been
  // clicked.
  if (BusMovement* bus = pointed_.Get(); bus && !bus->IsClicked) order.push_back(bus);
  for (const auto& h : listOfClickableObjects)
    if (BusMovement* bus = h.Get()) order.push_back(bus);
  return order;
}

bool GuideSystem::Guides(int level) const {
  return std::any_of(listOfGuides.begin(), listOfGuides.end(), [level](const GuideGetInfo& g) { return g.levelNo == level; });
}

void GuideSystem::OnLevelLoad() {
  // Reset here because OnExitLevel, which clears the rest, leaves it alone.
  failed_ = false;
  // A board built over a guided one starts from nothing.
  OnExitLevel();
  for (const GuideGetInfo& guide : listOfGuides)
    if (guide.levelNo == LevelOnBoard()) _currentLevelGuides.push_back(guide);
  if (_currentLevelGuides.empty()) return;
  auto* maker = LevelMaker::Instance(GetWorld());
  if (!maker) return;
  // Stays set until the level is left, even once the queue is empty, and so keeps the hint away
  // for the whole level.
  guided_ = true;
  const auto& vehicles = maker->ListOfVehicles();
  listOfClickableObjects.clear();
  // The order counts from 1 and the list from 0: three vehicles give 3, 1, 2 and so the entries 2,
  // 0, 1.
  for (int n : GuidedTapOrder(static_cast<int>(vehicles.size()))) listOfClickableObjects.push_back(vehicles[n - 1]);
  // Locked vehicles only stop taking taps: their colliders stay on, so they still stand in
  // the way of the pointed vehicle's sweep.
  for (auto& h : listOfClickableObjects)
    if (BusMovement* bus = h.Get()) bus->SetTapInput(false);
  auto& actions = GetWorld().Service<Actions>();
  actions.OnObjectClicked.UnsubscribeAll(this);
  actions.OnObjectClicked.Subscribe(this, "guide", [this] { OnObjectClicked(); });
  actions.OnExitLevel.UnsubscribeAll(this);
  actions.OnExitLevel.Subscribe(this, "guide", [this] { OnExitLevel(); });
  AssignTargetDragonToHand();
}

void GuideSystem::AssignTargetDragonToHand() {
  // Vehicles that left the board some other way are passed over.
  std::erase_if(listOfClickableObjects, [](const engine::Handle<BusMovement>& h) { return !h.Get() || h->IsClicked; });
  if (listOfClickableObjects.empty()) {
    GetWorld().Service<Actions>().OnObjectClicked.UnsubscribeAll(this);
    return;
  }
  // There may be fewer texts than vehicles: with 2 texts and 4 vehicles the last two are pointed
  // at without a bubble.
  if (!_currentLevelGuides.empty()) {
    shown_ = _currentLevelGuides.front();
    _currentLevelGuides.erase(_currentLevelGuides.begin());
  }
  // Not null, as the vehicles that are gone were erased above. It is unlocked before it leaves the
  // queue, because OnExitLevel gives taps back only to those still in it.
  BusMovement* next = listOfClickableObjects.front().Get();
  next->SetTapInput(true);
  listOfClickableObjects.erase(listOfClickableObjects.begin());
  pointed_ = next;
}

void GuideSystem::OnObjectClicked() {
  // The old text goes first, so no bubble is left standing when the next step has no words or no
  // vehicle.
  shown_.reset();
  pointed_ = nullptr;
  AssignTargetDragonToHand();
}

void GuideSystem::OnExitLevel() {
  shown_.reset();
  hintUntil_ = -1;
  pointed_ = nullptr;
  guided_ = false;
  auto& actions = GetWorld().Service<Actions>();
  actions.OnObjectClicked.UnsubscribeAll(this);
  actions.OnExitLevel.UnsubscribeAll(this);
  // Vehicles still queued get their taps back before the list is cleared; afterwards nothing would
  // remember that they were locked.
  for (auto& h : listOfClickableObjects)
    if (BusMovement* bus = h.Get()) bus->SetTapInput(true);
  listOfClickableObjects.clear();
  _currentLevelGuides.clear();
}

}  // namespace carpool
