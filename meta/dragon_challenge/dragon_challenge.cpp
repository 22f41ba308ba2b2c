/*
 * Runs a daily contest in which full vehicles of the day's colour earn dragons that fill a ladder
 * of rewarded stages. A dragon passes through three counts: dragonCountTemp in memory for the
 * current level, the stored bank (DragonCount), and the stored fill of the current stage (dCount).
 * SettleCollectedDragons starts the move into the bank, and StageStep then pours the bank into
 * stages through delayed calls until it is empty. Initilise advances the colour on a new day,
 * while CheckEventUpdate switches the stored running flag on and off.
 */
#include "meta/dragon_challenge/dragon_challenge.h"

#include <fmt/format.h>

#include <algorithm>

#include "boosters/boosters_system.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace carpool {
namespace {
constexpr float kSettleWait = 0.3f;     // before the bank starts filling
constexpr float kFillWait = 0.25f;      // the bar fills
constexpr float kStageUpWait = 0.65f;   // the reward picture swaps
}  // namespace

DragonChallengeUI::DragonChallengeUI(DragonEventDatabase database) : eventDatabase(std::move(database)) {
  if (!eventDatabase.dragonEvents.empty()) currentEvent = eventDatabase.dragonEvents.front();
}

DragonChallengeUI* DragonChallengeUI::Instance(engine::World& world) { return world.Instance<DragonChallengeUI>(); }

engine::DateTime DragonChallengeUI::Now() const { return GetWorld().Clock().LocalNow(); }
int DragonChallengeUI::Pref(const char* key) const { return GetWorld().Service<engine::Storage>().Prefs().GetInt(key); }
void DragonChallengeUI::SetPref(const char* key, int value) { GetWorld().Service<engine::Storage>().Prefs().SetInt(key, value); }

int DragonChallengeUI::DragonCount() const { return Pref(PrefKeys::DGDragonCount); }
void DragonChallengeUI::SetDragonCount(int count) { SetPref(PrefKeys::DGDragonCount, count); }
// The stored fill of the current stage. Its key resembles dragonCountTemp, but that member is the
// level's unbanked count and isn't stored.
int DragonChallengeUI::dCount() const { return Pref(PrefKeys::DGDragonCountTemp); }
void DragonChallengeUI::SetDCount(int count) { SetPref(PrefKeys::DGDragonCountTemp, count); }
bool DragonChallengeUI::isEventStarted() const { return Pref(PrefKeys::IsEventStarted) == 1; }
bool DragonChallengeUI::isStageCompleted() const { return Pref(PrefKeys::IsStageCompleted) == 1; }
bool DragonChallengeUI::IsDoubleDragon(engine::World& world) {
  return world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::DoubleDragon) == 1;
}

// A damaged record never points past the lists.
int DragonChallengeUI::DragonIndex() const {
  // With 3 colours a stored 5 reads as 2 and a stored -1 as 0. The upper bound is held at 0 or
  // more because std::clamp requires low not above high; an empty list therefore gives 0, which is
  // no usable index.
  const int n = static_cast<int>(currentEvent.dragonColor.size());
  return std::clamp(SaveData::Instance(GetWorld()).DG_DragonIndex, 0, std::max(0, n - 1));
}
int DragonChallengeUI::StageIndex() const {
  const int n = static_cast<int>(currentEvent.dragonStageRequirements.size());
  return std::clamp(SaveData::Instance(GetWorld()).DG_StageIndex, 0, std::max(0, n - 1));
}
const StageRequirements& DragonChallengeUI::CurrentStage() const {
  return currentEvent.dragonStageRequirements[static_cast<size_t>(StageIndex())];
}
engine::TimeSpan DragonChallengeUI::TimeLeft() const { return eventEndTime - Now(); }
bool DragonChallengeUI::InsideWindow() const { const auto now = Now(); return now >= eventStartTime && now < eventEndTime; }

void DragonChallengeUI::OnCreated() {
  if (!GetWorld().Instance<DragonChallengeUI>()) GetWorld().RegisterInstance<DragonChallengeUI>(this);
  if (currentEvent.dragonColor.empty() || currentEvent.dragonStageRequirements.empty()) {
    GetWorld().GetLog().Error("The Dragon Challenge has no event to run");
    _isLocked = true;
    return;
  }
  _isLocked = SaveData::Instance(GetWorld()).CurrentMajorLevel < currentEvent.unlockLevelNumber;
  RegisterUpdate(engine::UpdateOrder::LivesTick);
}

void DragonChallengeUI::OnDestroyed() {
  // The stage loop's delayed calls capture this, so pending ones must not outlive the component.
  GetWorld().Routines().CancelOwner(this);
  GetWorld().ClearInstance<DragonChallengeUI>(this);
}

void DragonChallengeUI::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.CheckDragonChallengeEvent.Subscribe(this, &DragonChallengeUI::CheckEventUpdate);
  actions.MergeDragons.Subscribe(this, &DragonChallengeUI::MergeDragon);
  actions.OnVehicleLeftFull.Subscribe(this, &DragonChallengeUI::OnVehicleLeftFull);
  actions.OnLevelLoad.Subscribe(this, &DragonChallengeUI::OnLevelLoad);
}

void DragonChallengeUI::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.CheckDragonChallengeEvent.Unsubscribe(this, &DragonChallengeUI::CheckEventUpdate);
  actions.MergeDragons.Unsubscribe(this, &DragonChallengeUI::MergeDragon);
  actions.OnVehicleLeftFull.Unsubscribe(this, &DragonChallengeUI::OnVehicleLeftFull);
  actions.OnLevelLoad.Unsubscribe(this, &DragonChallengeUI::OnLevelLoad);
}

void DragonChallengeUI::OnStarted() {
  if (currentEvent.dragonColor.empty()) return;
  _isLocked = SaveData::Instance(GetWorld()).CurrentMajorLevel < currentEvent.unlockLevelNumber;
  if (_isLocked) return;
  Initilise();
  CheckEventUpdate();
}

void DragonChallengeUI::Initilise() {
  if (isInitilised || currentEvent.dragonColor.empty()) return;
  // Set before the work starts because CheckEventUpdate, called at the end, calls Initilise again;
  // this flag stops the recursion.
  isInitilised = true;
  engine::World& world = GetWorld();
  auto& prefs = world.Service<engine::Storage>().Prefs();
  SaveData& save = SaveData::Instance(world);
  const engine::DateTime today = StartOfDay(Now());
  // A new day is the day after the one on which the stored window opened, so a window
  // that runs past midnight does not hold the colour back for a player who plays daily.
  const std::string stored = prefs.GetString(PrefKeys::EventEndTime);
  try {
    size_t used = 0;
    // Text without leading digits, or a number out of range, makes stoll throw and ends in the
    // warning below. For "123x" it stops with used 3 against a size of 4, and the text is passed
    // over silently. Neither case advances the colour.
    const long long ticks = stored.empty() ? 0 : std::stoll(stored, &used);
    if (!stored.empty() && used == stored.size()) {
      const engine::DateTime end{ticks};
      world.GetLog().Info(end.ToString() + "  day   " + today.ToString());
      if (currentEvent.WindowDayOfEnd(end) < today) {
        // One step is taken however many days have passed. With 4 colours, index 3 becomes 4 and
        // wraps to 0 below.
        save.DG_DragonIndex += 1;
        save.DG_StageIndex = 0;
        if (save.DG_DragonIndex >= static_cast<int>(currentEvent.dragonColor.size())) save.DG_DragonIndex = 0;
        SetDragonCount(0);
        SetDCount(0);  // the new day's first stage starts empty
        SetPref(PrefKeys::IsStageCompleted, 0);
        SaveSystem::SaveProgress(world);
        SendEvent("Start");
      }
    }
  } catch (const std::exception&) {
    world.GetLog().Warning("The stored end of the Dragon Challenge's window is unreadable: " + stored);
  }
  SetPref(PrefKeys::IsEventStarted, InsideWindow() ? 1 : 0);
  eventStartTime = currentEvent.WindowStart(Now());
  eventEndTime = currentEvent.WindowEnd(Now());
  prefs.SetString(PrefKeys::EventEndTime, std::to_string(eventEndTime.ticks));
  world.GetLog().Info(eventEndTime.ToString() + "  day   " + today.ToString());
  CheckEventUpdate();
  changed.Raise();
}

void DragonChallengeUI::CheckEventUpdate() {
  if (currentEvent.dragonColor.empty()) return;
  // The level is read again only while locked, so a player who reaches the unlock level during a
  // session gets Initilise from here instead of from OnStarted.
  if (_isLocked) {
    _isLocked = SaveData::Instance(GetWorld()).CurrentMajorLevel < currentEvent.unlockLevelNumber;
    if (_isLocked) return;
  }
  Initilise();
  if (Pref(UnlockKey) == 0) {
    SendEvent("Unlock");
    SetPref(UnlockKey, 1);
  }
  if (!isEventStarted()) {
    if (InsideWindow() && !isStageCompleted()) SetPref(PrefKeys::IsEventStarted, 1);
  } else if (!InsideWindow() || isStageCompleted()) {
    // Stopping drops the unspent bank, but the current stage's partial fill and the stage index
    // stay stored.
    SetPref(PrefKeys::IsEventStarted, 0);
    SetDragonCount(0);
  }
  changed.Raise();
}

void DragonChallengeUI::OnVehicleLeftFull(int colorIdentity) {
  const auto& colors = currentEvent.dragonColor;
  const auto it = std::find(colors.begin(), colors.end(), ColorOfIdentity(colorIdentity));
  // Only today's colour carries a dragon; the index is checked against the day's anyway.
  if (it == colors.end() || ColorOfIdentity(colorIdentity) != TodaysColor()) return;
  GetWorld().Service<Actions>().MergeDragons.Raise(static_cast<int>(it - colors.begin()));
}

// Dragons of the previous level that were never banked are dropped here.
void DragonChallengeUI::OnLevelLoad() { dragonCountTemp = 0; }

void DragonChallengeUI::MergeDragon(int index) {
  if (_isLocked || !isEventStarted() || index != DragonIndex()) return;
  // The boost is tested at each merge, so dragons counted before it began stay single.
  dragonCountTemp += IsDoubleDragon(GetWorld()) ? 2 : 1;
}

void DragonChallengeUI::SettleCollectedDragons() {
  if (!isEventStarted() || dragonCountTemp <= 0) return;
  if (playFlight)
    playFlight([this] { UpdateDragonEventProgress(); });
  else
    UpdateDragonEventProgress();
}

void DragonChallengeUI::TestDragons(int count) {
  SetDragonCount(count);
  UpdateDragonEventProgress();
}

void DragonChallengeUI::UpdateDragonEventProgress() {
  if (isDragonEventInProgress) {
    changed.Raise();
    return;
  }
  // Stays set until StageStep finds the bank empty. A call in between starts no second loop and
  // leaves dragonCountTemp unbanked.
  isDragonEventInProgress = true;
  SetDragonCount(DragonCount() + dragonCountTemp);
  dragonCountTemp = 0;
  GetWorld().Routines().Delay(this, kSettleWait, [this] { StageStep(); });
}

// One turn of the stage loop; waits are delayed calls on the game clock.
void DragonChallengeUI::StageStep() {
  engine::World& world = GetWorld();
  if (DragonCount() <= 0) {
    isDragonEventInProgress = false;
    changed.Raise();
    return;
  }
  const int s = StageIndex();
  const int need = currentEvent.dragonStageRequirements[static_cast<size_t>(s)].dragonCount;
  const int have = dCount();
  const int bank = DragonCount();
  // The stage takes only what it lacks. With need 10, have 7 and bank 5, it fills to 10 and the
  // bank keeps 2. With bank 3 the other branch also reaches 10 and leaves 0, and the stage still
  // pays because the later test is only for a fill below need.
  if (need - have < bank) {
    SetDCount(need);
    SetDragonCount(bank - (need - have));
  } else {
    SetDCount(have + bank);
    SetDragonCount(0);
  }
  world.GetLog().Info(fmt::format("Dragons: bank {} stage {} of {} at stage {}", DragonCount(), dCount(), need, s));
  changed.Raise();
  // s and need are captured by value so the delayed half finishes the same stage even though the
  // stored index moves on.
  world.Routines().Delay(this, kFillWait, [this, s, need] {
    engine::World& w = GetWorld();
    SaveData& save = SaveData::Instance(w);
    const int stages = static_cast<int>(currentEvent.dragonStageRequirements.size());
    // If the event stopped during a wait, emptying the bank makes the following StageStep end the
    // loop and clear the progress flag. The stage-up delay takes a copy of next, since this local
    // is gone by the time it runs.
    const auto next = [this] {
      if (!isEventStarted()) {
        StopEvent();
        SetDragonCount(0);
      }
      StageStep();
    };
    if (dCount() < need) {
      next();
      return;
    }
    const StageReward& reward = currentEvent.dragonStageRequirements[static_cast<size_t>(s)].stageRewards;
    // Paid before the stage index moves, because ClaimReward puts StageIndex() into the event it
    // sends.
    ClaimReward(reward.rewardType, reward.duration_quantity);
    if (s < stages - 1) {
      save.DG_StageIndex = s + 1;
      SaveSystem::SaveProgress(w);
      stageUp.Raise(s + 1);
      w.Routines().Delay(this, kStageUpWait, [this, next] {
        // The full count stays visible during the stage-up wait; it must be cleared before next(),
        // or the new stage would start already filled.
        SetDCount(0);
        changed.Raise();
        next();
      });
    } else {
      // After the last stage any leftover bank is dropped. IsStageCompleted keeps CheckEventUpdate
      // from starting the event again in the same window, until Initilise clears it on a new day.
      // next() then sees the event stopped and ends the loop.
      SetPref(PrefKeys::IsEventStarted, 0);
      SetPref(PrefKeys::IsStageCompleted, 1);
      SetDragonCount(0);
      SetDCount(0);
      next();
    }
  });
}

void DragonChallengeUI::ClaimReward(DGRewardType type, int amount) {
  engine::World& world = GetWorld();
  // amount is a quantity for coins and boosters but a number of seconds for the two timed rewards.
  // Reward and booster names differ: Undo pays BusShuffle, while Shuffle pays PassengerSort.
  switch (type) {
    case DGRewardType::Coins: world.Require<CurrencyManager>().GiveCoinsWithoutAnimation(Money(amount)); break;
    case DGRewardType::Undo: world.Require<BoostersSystem>().RewardBooster(BoosterType::BusShuffle, amount); break;
    case DGRewardType::ExtraSpace: world.Require<BoostersSystem>().RewardBooster(BoosterType::VipSpace, amount); break;
    case DGRewardType::Shuffle: world.Require<BoostersSystem>().RewardBooster(BoosterType::PassengerSort, amount); break;
    case DGRewardType::InfiniteLives:
      LivesManager::SetInfinityLives(world, true);
      world.Require<TimeManager>().AddTimerInSeconds(LivesManager::InfinityTimerKey, static_cast<float>(amount));
      if (auto* lives = world.Instance<LivesManager>()) lives->UpdateInfinityLives();
      break;
    case DGRewardType::DoubleDragons:
      SetPref(PrefKeys::DoubleDragon, 1);
      world.Require<TimeManager>().AddTimerInSeconds(doubleDragonTimerKey, static_cast<float>(amount));
      break;
  }
  SendEvent(fmt::format("GetReward_{}_{}", DragonIndex(), StageIndex()));
}

void DragonChallengeUI::StopEvent() {
  SetPref(PrefKeys::IsEventStarted, 0);
  GetWorld().GetLog().Info(std::string("   is  ") + (isEventStarted() ? "True" : "False"));
  changed.Raise();
}

void DragonChallengeUI::Update(float) {
  // MergeDragon looks only at the stored flag, not the timer, so doubling lasts until this check
  // sees the timer finished and the flag is cleared.
  if (IsDoubleDragon(GetWorld()) && GetWorld().Require<TimeManager>().IsTimerIsFinished(doubleDragonTimerKey)) {
    SetDragonCount(DragonCount() + 1);
    SetPref(PrefKeys::DoubleDragon, 0);
  }
}

void DragonChallengeUI::SendEvent(const std::string& outcome) {
  if (auto* levels = GetWorld().Instance<LevelManager>()) levels->CreatDailyRewardEvent("Dragon Challenge", outcome);
}

}  // namespace carpool
