#pragma once
// The daily reward: from a configured level on, the main menu offers a free egg game each
// time its cool-down has run out. The first time, a hand points at the entry and the rules
// show before the game. The screen listens to `changed` and shows what `Entry()` says.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "economy/timers/time_manager.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "meta/rewards/reward_type.h"

namespace engine {
class Random;
}

namespace carpool {

// The kinds hidden in the eggs, in the order they are placed (RewardType).
inline constexpr int kRewardTypeCount = 4;

// The egg game's rules: twelve eggs hide three of each kind; taps reveal eggs until three
// of a kind show, and that kind is won.
class MiniGameEggs {
 public:
  static constexpr int kEggCount = 12;
  static constexpr int kCopies = 3;

  // A fresh game with the kinds dealt over the eggs by `random`.
  explicit MiniGameEggs(engine::Random& random, int eggCount = kEggCount);

  // Reveals an egg; a revealed egg, an egg out of range or a finished game takes no tap.
  // True when the tap counted.
  bool EggIsPressed(int egg);
  bool IsComplete() const { return won.has_value(); }
  std::optional<RewardType> Won() const { return won; }
  // The eggs of the winning three, in tap order.
  const std::vector<int>& WinningEggs() const { return winningEggs; }
  // What egg i hides (empty when no reward was placed there).
  std::optional<RewardType> Hidden(int egg) const;
  bool Revealed(int egg) const;
  int EggCount() const { return static_cast<int>(layout.size()); }
  const std::vector<int>& ShownInOrder() const { return shown; }
  // One letter per egg in order: C, U, E, S ("-" for none).
  std::string LayoutText() const;
  // Lines for kinds that ran out of eggs.
  const std::vector<std::string>& Shortages() const { return shortages; }

 private:
  std::vector<std::optional<RewardType>> layout;
  std::vector<bool> revealed;
  std::vector<int> shown;
  std::vector<int> winningEggs;
  std::optional<RewardType> won;
  std::vector<std::string> shortages;
};

class DailyReward : public engine::Component {
 public:
  enum class Entry { Hidden, Locked, Claimable, Guide };

  DailyReward() = default;
  static DailyReward* Instance(engine::World& world);

  int unlockLevel = 7;
  TimerValues timerValues{"DailyRewardTimer", 24.0f};
  const char* UnlockKey = "IsUnlockedDR";
  const char* firstTimeKey = "isFirstTimeDR";

  bool IsLocked() const;
  bool IsFirstReward() const;
  Entry EntryState() const { return entry; }
  bool RulesShown() const { return rulesShown; }
  // The first reward's guide waits for the won level's coins to land (the screen tells it).
  bool GuideWaitsForCoins() const { return guideWaitsForCoins; }
  // The game being played, if the panel is open.
  MiniGameEggs* Game() { return game ? &*game : nullptr; }

  void Init();
  void OpenMainMenu(bool flag);
  void ShowGuide();
  void OpenDailyRewardPanel();
  void InfoTapToContinue();
  void InfoPressed();
  void CloseMiniGame();
  // Restarts the cool-down and grants the kind named.
  void DailyRewardIsClaimed(const std::string& rewardName);

  engine::Event<> changed;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void ShowDailyButton();
  void OpenMiniGame();
  void Send(const std::string& outcome);

  Entry entry = Entry::Hidden;
  bool rulesShown = false;
  bool guideWaitsForCoins = false;
  std::optional<MiniGameEggs> game;
};

}  // namespace carpool
