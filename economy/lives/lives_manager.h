#pragma once
// The player's lives: a count up to a maximum, a timer that gives one back at a time,
// the infinite-lives period, and buying the missing ones with coins. The manager keeps
// what the lives screens show (the countdown, the hearts' fills, the popup's title) and
// announces every change as LivesChanged; the screens draw it.
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/routines/routine.h"
#include "frame/level_progression/level_board.h"

namespace engine {
class World;
}  // namespace engine

namespace carpool {

class ScreenRequests;

class LivesManager : public engine::Component, public LevelLives {
 public:
  static constexpr const char* LastQuitTimeKey = "LastQuitTime";
  static constexpr const char* InfinityTimerKey = "InfinityLivesTimer";

  // The world's lives manager: the first one created.
  static LivesManager* Instance(engine::World& world);
  // Infinite lives are on (a preference; setting it logs the new value).
  static bool InfinityLives(engine::World& world);
  static void SetInfinityLives(engine::World& world, bool on);

  int maxLives = 5;
  int currentLives = 5;
  float lifeRecoveryTime = 1500;
  int coinsRequiredPerLife = 180;
  engine::DateTime nextLifeRecoveryTime{};
  bool livesPopupAtFail = false;
  bool livesPopupAtMenu = false;

  // What the screens show.
  std::string countDown = "Full";    // the time to the next life, or "Full"
  std::string countDownInfinity;     // the infinite lives' time left
  std::vector<float> heartFills;     // one per life: 1 owned, between: coming back
  bool infinityLook = false;         // the hearts wear the infinity look
  std::string moreLivesTitle = "More Lives!";

  // True when a life is stored; with none the more-lives popup opens.
  bool CheckCurrentLives() override;
  void SetLivesPopupAtFail(bool atFail) override { livesPopupAtFail = atFail; }
  void AddLives(int lives);
  // Failing or leaving a level costs no life.
  void DeductLife() {}
  void UpdateInfinityLives();
  void OpenMoreLivesPanel();
  // Buys the missing lives; false (and nothing changes) when the coins do not reach.
  bool RefillLivesWithCoins();
  // Coins for the lives missing from the stored count.
  int CalculateCoinsRequired() const;
  void CloseLivesPanelAtLevelFail();
  // Hides the popup and refreshes; it adds no life.
  void RefillLives();
  void ExitLevelFromSetting();
  void StartLifeRecoveryTimer();
  void UpdateTimer();
  void UpdateTimerText(engine::TimeSpan remaining);
  void UpdateUI();
  bool IsTicking() const;
  bool IsFull() const { return currentLives >= maxLives; }

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnDestroyed() override;
  void OnPaused(bool paused) override;
  void OnQuit() override;

 private:
  void ResetLifeRecoveryTimer();
  void SaveLivesAndTime();
  void StopTick();
  void SaveOnLeaving();
  void Changed();
  ScreenRequests& Screens();
  engine::Routine Tick();

  engine::RoutineId tick_{};
};

}  // namespace carpool
