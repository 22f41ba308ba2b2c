/*
 * Deals and scores an egg-matching game and decides when the main menu may offer it. The
 * OpenMainMenu action sets entry from the player's level, the guide flag and the cool-down timer.
 * OpenDailyRewardPanel accepts a press only while entry is Claimable or Guide, and leads to a
 * newly dealt game. DailyRewardIsClaimed ends that game, restarts the timer and grants the reward
 * by name.
 */
#include "meta/daily_reward/daily_reward.h"

#include "boosters/boosters_system.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"

namespace carpool {

// Each copy draws from the eggs still free, so no egg gets two rewards. With 12 eggs the 4 × 3
// copies fill the layout; with 10, the last kind places one copy, records one shortage and stops.
// revealed can take its size from layout because layout is declared first.
MiniGameEggs::MiniGameEggs(engine::Random& random, int eggCount)
    : layout(static_cast<size_t>(std::max(0, eggCount))), revealed(layout.size(), false) {
  std::vector<int> free;
  for (int i = 0; i < eggCount; ++i) free.push_back(i);
  for (int kind = 0; kind < kRewardTypeCount; ++kind) {
    for (int copy = 0; copy < kCopies; ++copy) {
      if (free.empty()) {
        shortages.push_back(std::string("No available eggs to spawn reward: ") + RewardName(static_cast<RewardType>(kind)));
        break;
      }
      const int pick = random.Range(0, static_cast<int>(free.size()));
      layout[static_cast<size_t>(free[static_cast<size_t>(pick)])] = static_cast<RewardType>(kind);
      free.erase(free.begin() + pick);
    }
  }
}

std::optional<RewardType> MiniGameEggs::Hidden(int egg) const {
  if (egg < 0 || egg >= EggCount()) return std::nullopt;
  return layout[static_cast<size_t>(egg)];
}

bool MiniGameEggs::Revealed(int egg) const { return egg >= 0 && egg < EggCount() && revealed[static_cast<size_t>(egg)]; }

bool MiniGameEggs::EggIsPressed(int egg) {
  // A hatched egg is gone: tapping its place again must not count its reward twice.
  if (IsComplete() || !Hidden(egg) || Revealed(egg)) return false;
  revealed[static_cast<size_t>(egg)] = true;
  shown.push_back(egg);
  const RewardType kind = *layout[static_cast<size_t>(egg)];
  // Rebuilt from shown on each counted tap, which keeps tap order: if eggs 4, 7, 2 and 9 hide C,
  // U, C and C, the fourth tap collects 4, 2, 9 and wins.
  std::vector<int> same;
  for (int e : shown)
    if (layout[static_cast<size_t>(e)] == kind && same.size() < kCopies) same.push_back(e);
  if (same.size() == kCopies) {
    won = kind;
    winningEggs = same;
  }
  return true;
}

std::string MiniGameEggs::LayoutText() const {
  std::string text;
  for (const auto& reward : layout) text += reward ? RewardName(*reward)[0] : '-';
  return text;
}

DailyReward* DailyReward::Instance(engine::World& world) { return world.Instance<DailyReward>(); }

void DailyReward::OnCreated() {
  if (!GetWorld().Instance<DailyReward>()) GetWorld().RegisterInstance<DailyReward>(this);
}

void DailyReward::OnDestroyed() {
  GetWorld().Routines().CancelOwner(this);
  GetWorld().ClearInstance<DailyReward>(this);
}

bool DailyReward::IsLocked() const { return SaveData::Instance(GetWorld()).CurrentMajorLevel < unlockLevel; }

// The level must match exactly: with unlockLevel 7, a player at level 8 gets the ordinary button
// even if the guide never ran.
bool DailyReward::IsFirstReward() const {
  const SaveData& save = SaveData::Instance(GetWorld());
  return save.CurrentMajorLevel == unlockLevel && !save.IsDailyGuideIsDone;
}

void DailyReward::Init() {
  auto& actions = GetWorld().Service<Actions>();
  // Dropping the handler first keeps a repeated Init from subscribing it twice.
  actions.OpenMainMenu.Unsubscribe(this, &DailyReward::OpenMainMenu);
  actions.OpenMainMenu.Subscribe(this, &DailyReward::OpenMainMenu);
  if (auto* manager = GetWorld().Instance<GameManager>(); manager && manager->GetGameData())
    unlockLevel = manager->GetGameData()->DailyRewardUnlockLevel();
  if (IsLocked()) entry = Entry::Locked;
  changed.Raise();
}

void DailyReward::OnEnabled() { Init(); }

void DailyReward::OnDisabled() { GetWorld().Service<Actions>().OpenMainMenu.Unsubscribe(this, &DailyReward::OpenMainMenu); }

void DailyReward::OnStarted() {
  // The test runs when the half second ends, so it sees the level and save as they are then.
  GetWorld().Routines().Delay(this, 0.5f, [this] {
    if (IsFirstReward()) ShowGuide();
  });
}

void DailyReward::OpenMainMenu(bool flag) {
  if (entry == Entry::Guide) {
    // The hand stays on the entry until it is pressed.
  } else if (!flag) {
    entry = Entry::Hidden;
  } else if (IsLocked()) {
    entry = Entry::Locked;
  } else if (!IsFirstReward()) {
    ShowDailyButton();
  } else {
    // OpenDailyRewardPanel refuses a Locked entry, so the first reward can't be opened until
    // ShowGuide sets Guide and clears the waiting flag.
    entry = Entry::Locked;
    guideWaitsForCoins = true;
  }
  changed.Raise();
}

void DailyReward::ShowDailyButton() {
  engine::World& world = GetWorld();
  auto& prefs = world.Service<engine::Storage>().Prefs();
  if (world.Require<TimeManager>().IsTimerIsFinished(timerValues.Key())) {
    world.GetLog().Info("Daily TimerIsFinished");
    entry = Entry::Claimable;
    // The stored key limits "Start" to one per cool-down: 0 sends it and becomes 1, reopening the
    // menu sends nothing more, and a menu opened while the timer runs sets it back to 0.
    if (prefs.GetInt(firstTimeKey) == 0) {
      Send("Start");
      prefs.SetInt(firstTimeKey, 1);
    }
  } else {
    entry = Entry::Hidden;
    if (prefs.GetInt(firstTimeKey) == 1) prefs.SetInt(firstTimeKey, 0);
  }
}

void DailyReward::ShowGuide() {
  guideWaitsForCoins = false;
  entry = Entry::Guide;
  Send("Unlock");
  SaveData::Instance(GetWorld()).IsDailyGuideIsDone = true;
  SaveSystem::SaveProgress(GetWorld());
  changed.Raise();
}

void DailyReward::OpenDailyRewardPanel() {
  if (entry != Entry::Claimable && entry != Entry::Guide) return;
  GetWorld().GetLog().Info("OpenDailyRewardPanel");
  // Read before entry is overwritten. After the guide no game is dealt yet; InfoTapToContinue does
  // that once the rules are dismissed.
  const bool guided = entry == Entry::Guide;
  entry = Entry::Hidden;
  if (guided)
    rulesShown = true;
  else
    OpenMiniGame();
  Send("OpenPanel");
  changed.Raise();
}

void DailyReward::InfoTapToContinue() {
  rulesShown = false;
  // Rules opened with InfoPressed during a game must not deal again, or the eggs already revealed
  // would be lost.
  if (!game) OpenMiniGame();
  changed.Raise();
}

void DailyReward::InfoPressed() {
  rulesShown = true;
  changed.Raise();
}

void DailyReward::OpenMiniGame() {
  game.emplace(GetWorld().Rand());
  for (const std::string& line : game->Shortages()) GetWorld().GetLog().Info(line);
}

void DailyReward::CloseMiniGame() {
  game.reset();
  changed.Raise();
}

void DailyReward::DailyRewardIsClaimed(const std::string& rewardName) {
  engine::World& world = GetWorld();
  // The cool-down is restarted and saved before anything is granted. A name that is neither
  // "Coins" nor a booster grants nothing; without game data the amounts are 50 coins or 1 booster.
  world.Require<TimeManager>().AddTimer(timerValues.Key(), timerValues.DurationInHours());
  world.Require<TimeManager>().SaveTimers();
  world.GetLog().Info("rewardName   " + rewardName);
  const GameData* data = world.Instance<GameManager>() ? world.Instance<GameManager>()->GetGameData() : nullptr;
  if (rewardName == "Coins") {
    world.Require<CurrencyManager>().GiveCoinsWithAnimation(data ? data->DailyRewardCoins() : Money(50));
  } else if (const auto booster = BoostersSystem::FromRewardName(rewardName)) {
    world.Require<BoostersSystem>().RewardBooster(*booster, data ? data->DailyRewardBoostersAmount() : 1);
  }
  Send("GetReward_" + rewardName);
  game.reset();
  changed.Raise();
}

void DailyReward::Send(const std::string& outcome) {
  if (auto* levels = GetWorld().Instance<LevelManager>()) levels->CreatDailyRewardEvent("Daily Rewards", outcome);
}

}  // namespace carpool
