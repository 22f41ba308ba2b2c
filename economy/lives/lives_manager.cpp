/*
 * Keeps the player's lives, gives them back over time and sells refills for coins. Recovery
 * follows the UTC clock: Update adds a life once the due time is reached, while a routine
 * refreshes the countdown every second. The count lives in currentLives and is mirrored in the
 * save record, from which StartLifeRecoveryTimer reloads it, so a change must reach the record
 * before that call. Screens learn of changes through LivesChanged and then read the texts and
 * heart fills.
 */
#include "economy/lives/lives_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "economy/coins/currency_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/screen_requests.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/sound/sound.h"

namespace carpool {
namespace {

// Fractions are cut off and two digits are a minimum, so 5 and 7.9 read "05:07" and 75 minutes
// stay "75".
std::string Clock(double minutes, double seconds) { return fmt::format("{:02}:{:02}", static_cast<int>(minutes), static_cast<int>(seconds)); }

}  // namespace

LivesManager* LivesManager::Instance(engine::World& world) { return world.Instance<LivesManager>(); }

bool LivesManager::InfinityLives(engine::World& world) {
  return world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::InfinityLives) != 0;
}

void LivesManager::SetInfinityLives(engine::World& world, bool on) {
  world.Service<engine::Storage>().Prefs().SetInt(PrefKeys::InfinityLives, on ? 1 : 0);
  world.GetLog().Info(std::string("Infinite lives: ") + (on ? "True" : "False"));
}

void LivesManager::OnCreated() {
  // The first manager stays the registered one; a later one does not replace it.
  if (!GetWorld().Instance<LivesManager>()) GetWorld().RegisterInstance<LivesManager>(this);
  RegisterUpdate(engine::UpdateOrder::LivesTick);
  // One fill per heart, all full until StartLifeRecoveryTimer sets them from the record.
  heartFills.assign(static_cast<size_t>(maxLives), 1.0f);
}

void LivesManager::Changed() { GetWorld().Service<StateEvents>().LivesChanged.Raise(); }

ScreenRequests& LivesManager::Screens() { return GetWorld().Service<ScreenRequests>(); }

void LivesManager::OnDestroyed() { GetWorld().ClearInstance<LivesManager>(this); }

// Asks the record, not currentLives, and opens the refill panel as a side effect when no life is
// left.
bool LivesManager::CheckCurrentLives() {
  const bool any = SaveData::Instance(GetWorld()).CurrentLives > 0;
  if (!any) OpenMoreLivesPanel();
  return any;
}

void LivesManager::Update(float) {
  engine::World& world = GetWorld();
  if (InfinityLives(world)) {
    auto& timers = world.Require<TimeManager>();
    if (timers.IsTimerIsFinished(InfinityTimerKey)) {
      // The flag goes off first because UpdateInfinityLives reads it back to set the look.
      SetInfinityLives(world, false);
      UpdateInfinityLives();
    } else {
      const engine::TimeSpan left = timers.GetTimer(InfinityTimerKey);
      const std::string text = Clock(left.Minutes(), left.Seconds());
      // Update runs far more often than the text changes, so the event is raised only for a new
      // text.
      if (text != countDownInfinity) {
        countDownInfinity = text;
        Changed();
      }
    }
  }
  if (currentLives < maxLives && world.Clock().UtcNow() >= nextLifeRecoveryTime) {
    currentLives = std::min(maxLives, currentLives + 1);
    // Moves the due time a full interval past now; without it the next update would add another
    // life.
    ResetLifeRecoveryTimer();
    UpdateUI();
    // The routine must end here, or its next pass would overwrite "Full" with a countdown.
    if (currentLives >= maxLives) StopTick();
  }
}

void LivesManager::ResetLifeRecoveryTimer() {
  nextLifeRecoveryTime = GetWorld().Clock().UtcNow() + engine::TimeSpan::FromSeconds(lifeRecoveryTime);
  SaveLivesAndTime();
}

void LivesManager::SaveLivesAndTime() {
  SaveData::Instance(GetWorld()).CurrentLives = currentLives;
  GetWorld().Service<engine::Storage>().Prefs().SetString(PrefKeys::NextLifeRecoveryTime,
                                                          std::to_string(nextLifeRecoveryTime.ticks));
  // Saving a full count also closes the refill screen, so every path that fills the lives closes
  // it.
  if (currentLives >= maxLives) Screens().ShowScreen(ScreenId::MoreLives, false);
}

// The handle can outlast its routine, so both are tested.
bool LivesManager::IsTicking() const { return tick_ && GetWorld().Routines().IsRunning(tick_); }

void LivesManager::StopTick() {
  if (IsTicking()) GetWorld().Routines().Stop(tick_);
  tick_ = {};
}

engine::Routine LivesManager::Tick() {
  for (;;) {
    // Waits before the first refresh, which is why StartLifeRecoveryTimer writes the text itself
    // before starting this. The loop has no end of its own; StopTick ends it.
    co_await engine::WaitSeconds{1.0f};
    UpdateTimer();
  }
}

void LivesManager::StartLifeRecoveryTimer() {
  currentLives = SaveData::Instance(GetWorld()).CurrentLives;
  // The owned hearts first, so the countdown can fill the one coming back at once.
  for (size_t i = 0; i < heartFills.size(); ++i) heartFills[i] = static_cast<int>(i) < currentLives ? 1.0f : 0.0f;
  if (currentLives < maxLives) {
    UpdateTimerText(nextLifeRecoveryTime - GetWorld().Clock().UtcNow());
    // The panel can be opened repeatedly; the test keeps a second routine from running beside the
    // first.
    if (!IsTicking()) tick_ = GetWorld().Routines().Start(this, Tick());
  }
  moreLivesTitle = currentLives >= 1 ? "More Lives!" : "No More Lives!";
  UpdateUI();
}

void LivesManager::UpdateTimer() {
  const engine::DateTime now = GetWorld().Clock().UtcNow();
  const engine::TimeSpan t = nextLifeRecoveryTime - now;
  UpdateTimerText(t);
  // While time is left, the text and the filling heart are all that change.
  if (t.ticks > 0) return;
  if (currentLives >= maxLives) StopTick();
  const double elapsed = (now - nextLifeRecoveryTime).TotalSeconds();
  currentLives = std::min(maxLives, currentLives + static_cast<int>(std::floor(elapsed / lifeRecoveryTime)));
  nextLifeRecoveryTime = now + t;
  UpdateUI();
}

void LivesManager::UpdateTimerText(engine::TimeSpan remaining) {
  const float total = static_cast<float>(remaining.TotalSeconds());
  countDown = Clock(std::floor(total / 60.0f), std::floor(std::fmod(total, 60.0f)));
  // currentLives is also the index of the first missing heart, the one that fills; the bounds keep
  // it inside heartFills.
  if (currentLives < maxLives && currentLives >= 0 && currentLives < static_cast<int>(heartFills.size())) {
    float fill = 1.0f - total / 1500.0f;
    // Holds the heart at 0.9 so it doesn't look full too early. With 600 seconds left the fill is
    // 0.6; with 90 it would be 0.94 and shows 0.9; below 7.5 seconds the computed value shows
    // again.
    if (fill > 0.89f && fill < 0.995f) fill = 0.9f;
    heartFills[currentLives] = fill;
  }
  Changed();
}

// The screens read the count, the refill price and the countdown ("Full" at the maximum).
void LivesManager::UpdateUI() {
  if (IsFull()) {
    countDown = "Full";
    // Keeps pushing the due time ahead while the lives are full, so a life lost later starts with
    // a fresh wait. This also saves the count.
    ResetLifeRecoveryTimer();
  }
  Changed();
}

// With 2 of 5 lives and a price of 100 each, the refill costs 300.
int LivesManager::CalculateCoinsRequired() const {
  return coinsRequiredPerLife * (maxLives - SaveData::Instance(GetWorld()).CurrentLives);
}

void LivesManager::AddLives(int lives) {
  currentLives = std::min(maxLives, currentLives + lives);
  // StartLifeRecoveryTimer reloads the count from the record, so without this line the new lives
  // would be lost there.
  SaveData::Instance(GetWorld()).CurrentLives = currentLives;
  UpdateUI();
  if (currentLives < maxLives)
    StartLifeRecoveryTimer();
  else
    StopTick();
}

void LivesManager::OpenMoreLivesPanel() {
  Screens().ShowScreen(ScreenId::MoreLives, true);
  StartLifeRecoveryTimer();
  UpdateUI();
}

bool LivesManager::RefillLivesWithCoins() {
  engine::World& world = GetWorld();
  // Taken before AddLives, since the price falls as lives are added.
  const int price = CalculateCoinsRequired();
  // The wallet's whole balance: a reward still counting up on screen is the player's already.
  auto& wallet = world.Require<CurrencyManager>();
  if (wallet.Balance().ToInt() < price) return false;
  // RemoveCash doesn't check the balance itself, so the test above has to come first.
  wallet.RemoveCash(Money(price));
  // AddLives caps the sum at maxLives.
  AddLives(5);
  // Where the popup was opened decides how play goes on; the failed level takes precedence over
  // the menu.
  if (livesPopupAtFail) {
    world.Require<LevelManager>().PlayLevelOnCoinsPurchased();
  } else if (livesPopupAtMenu) {
    world.Require<GameManager>().LevelButtonPressed();
    livesPopupAtMenu = false;
  }
  return true;
}

void LivesManager::CloseLivesPanelAtLevelFail() {
  Screens().ShowScreen(ScreenId::MoreLives, false);
  // Closed without buying: back to the failed panel, once.
  if (livesPopupAtFail) {
    // Cleared before the event, so a listener that closes the panel again doesn't raise it twice.
    livesPopupAtFail = false;
    GetWorld().Service<Actions>().ShowLevelFailByLives.Raise();
  }
  GetWorld().Service<Sound>().Play(SoundName::Button);
}

void LivesManager::RefillLives() {
  Screens().ShowScreen(ScreenId::MoreLives, false);
  UpdateUI();
}

void LivesManager::ExitLevelFromSetting() {
  GetWorld().Require<LevelManager>().ExitGameFromLevel();
  Screens().ShowScreen(ScreenId::Settings, false);
  GetWorld().Service<Sound>().Play(SoundName::Button);
}

void LivesManager::UpdateInfinityLives() {
  infinityLook = InfinityLives(GetWorld());
  Changed();
}

void LivesManager::SaveOnLeaving() {
  engine::World& world = GetWorld();
  // The count has to be in the record before SaveProgress writes it.
  SaveData::Instance(world).CurrentLives = currentLives;
  world.Service<engine::Storage>().Prefs().SetString(PrefKeys::LastQuitTime, std::to_string(world.Clock().UtcNow().ticks));
  SaveSystem::SaveProgress(world);
}

void LivesManager::OnPaused(bool paused) {
  // Only entering the pause saves; coming back leaves the stored leaving time alone.
  if (paused) SaveOnLeaving();
}

void LivesManager::OnQuit() { SaveOnLeaving(); }

}  // namespace carpool
