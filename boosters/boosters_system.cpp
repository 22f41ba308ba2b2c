/*
 * Takes a booster request through payment to its effect. A button press spends one from stock or,
 * with none left, opens the offer, where coins or a rewarded video pay for a single use. The paid
 * paths all end in RewardGranted, which starts the effect and closes the offer. Stock and purse
 * are reached through pointers, so the same code serves the player's record and a level with its
 * own supplies.
 */
#include "boosters/boosters_system.h"

#include <string>

#include "boosters/passenger_sort/passengers_sort.h"
#include "boosters/vehicle_shuffle/vehicle_shuffle.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "services/notices/notices.h"

namespace carpool {

AdPlacement BoostersSystem::Placement(BoosterType type) {
  switch (type) {
    case BoosterType::BusShuffle: return AdPlacement::booster_shuffle;
    case BoosterType::VipSpace: return AdPlacement::booster_vip;
    case BoosterType::PassengerSort: return AdPlacement::booster_sort;
  }
  return AdPlacement::None;
}

const char* BoostersSystem::ReportText(BoosterType type) {
  switch (type) {
    case BoosterType::BusShuffle: return "vehicle_shuffle";
    case BoosterType::VipSpace: return "vip_space";
    case BoosterType::PassengerSort: return "passenger_sort";
  }
  return "";
}

std::optional<BoosterType> BoostersSystem::FromRewardName(std::string_view name) {
  // Reward names do not follow the kinds: "Shuffle" credits the passenger sort, while the vehicle
  // shuffle goes by "Undo". Matching them by likeness would credit the wrong booster.
  if (name == "Undo") return BoosterType::BusShuffle;
  if (name == "ExtraSpace") return BoosterType::VipSpace;
  if (name == "Shuffle") return BoosterType::PassengerSort;
  return std::nullopt;
}

void BoostersSystem::OnStarted() {
  if (!passengersSort) passengersSort = GetNode().GetComponent<PassengersSort>();
  if (!vehicleShuffle) vehicleShuffle = GetNode().GetComponent<VehicleShuffle>();
  // A video-free grant is a tester's shortcut; a player's build never has it.
  if (!debugBuild) playWithoutAd = false;
}

std::array<int, kBoosterKinds>& BoostersSystem::Stock() {
  // Bound on first use, so a stock set beforehand is kept and the player's record is not touched.
  if (!stock) stock = &SaveData::Instance(GetWorld()).BoostersAmount;
  return *stock;
}

// Stock() may have to bind the pointer first and so is not const; the cast lets this reader share
// that step.
int BoostersSystem::Amount(BoosterType type) const { return const_cast<BoostersSystem*>(this)->Stock()[Index(type)]; }

bool BoostersSystem::IsBoosterRunning() const {
  // A component that is not there counts as idle.
  return (vehicleShuffle && vehicleShuffle->IsShuffling()) || (passengersSort && passengersSort->IsSorting());
}

void BoostersSystem::OnEnabled() {
  GetWorld().Service<Actions>().OnBoosterCalled.Subscribe(this, "boosters", [this](BoosterType type) { BoosterClicked(type); });
}

void BoostersSystem::OnDisabled() { GetWorld().Service<Actions>().OnBoosterCalled.UnsubscribeAll(this); }

BoosterResult BoostersSystem::BoosterClicked(BoosterType type) {
  // Checked before anything is spent, so a refused press costs nothing. The VIP space is exempt:
  // Runs is false for it, and it can be used during a shuffle or sort.
  if (Runs(type) && IsBoosterRunning()) return BoosterResult::Busy;
  int& amount = Stock()[Index(type)];
  if (amount <= 0) {
    ShowView(type);
    return BoosterResult::OfferOpened;
  }
  --amount;
  RewardGranted(type);
  return BoosterResult::UsedFromStock;
}

BoosterResult BoostersSystem::PurchaseWithCoins(BoosterType type) {
  if (Runs(type) && IsBoosterRunning()) return BoosterResult::Busy;
  const float price = Price(type);
  // Having no purse at all is answered like having too few coins.
  if (!purse || !purse->HasCash(price)) {
    // A notice, and the offer stays; the booster bar opens the shop over it.
    if (auto* notices = GetWorld().FindService<Notices>()) notices->Show("Not enough coins!", true);
    return BoosterResult::NotEnoughCoins;
  }
  purse->RemoveCash(price);
  RewardGranted(type);
  return BoosterResult::Bought;
}

BoosterResult BoostersSystem::ShowAd(BoosterType type) {
  if (Runs(type) && IsBoosterRunning()) return BoosterResult::Busy;
  if (playWithoutAd) {
    RewardGranted(type);
    return BoosterResult::Bought;
  }
  if (adPlaying_) return BoosterResult::VideoStarted;
  // Set before the video is asked for, so that a callback that runs during the call has the last
  // word. While it is set, further presses report VideoStarted without asking for a second video.
  adPlaying_ = true;
  const bool started = ShowRewardVideo(GetWorld(), [this, type] {
    adPlaying_ = false;
    RewardGranted(type);
  }, Placement(type), [this] { adPlaying_ = false; });
  if (!started) adPlaying_ = false;
  return started ? BoosterResult::VideoStarted : BoosterResult::VideoUnavailable;
}

void BoostersSystem::CloseView() {
  // The offer is copied and cleared before the event goes out, so listeners already find it
  // closed. With no offer open the comparison is false and nothing is raised.
  const std::optional<BoosterType> closed = openOffer_;
  openOffer_.reset();
  if (closed == BoosterType::VipSpace) GetWorld().Service<Actions>().VipOfferClosed.Raise();
}

void BoostersSystem::RewardGranted(BoosterType type) {
  switch (type) {
    case BoosterType::PassengerSort:
      if (passengersSort) passengersSort->DoSort();
      break;
    case BoosterType::VipSpace: GetWorld().Service<Actions>().UseVipSpace.Raise(); break;
    case BoosterType::BusShuffle:
      if (vehicleShuffle) vehicleShuffle->DoSort();
      break;
  }
  // Cleared here and not through CloseView, so a VIP space that was granted does not also raise
  // VipOfferClosed.
  openOffer_.reset();
  GetWorld().GetLog().Info(std::string("RewardGranted ") + ReportText(type));
}

void BoostersSystem::AddBooster(BoosterType type, int amount) { Stock()[Index(type)] += amount; }

void BoostersSystem::RewardBooster(BoosterType type, int amount) {
  for (const Booster& booster : boosters)
    if (booster.boosterType == type) {
      Stock()[Index(type)] += amount;
      // Stops at the first match, so a kind listed twice is still credited once.
      return;
    }
}

void BoostersSystem::UseOwnStock(std::array<int, kBoosterKinds> amounts, float coins) {
  ownStock_ = amounts;
  stock = &ownStock_;
  ownPurse_.emplace(coins);
  // Points into the optional, so the purse has to be in place before its address is taken.
  purse = &*ownPurse_;
}

}  // namespace carpool
