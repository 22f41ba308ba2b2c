#pragma once
// The Dragon Challenge's rules: unlock, the day's window and target colour, counting the
// dragons of a level, banking them into the ladder of stages, and the stage rewards. The
// challenge's screen listens to `changed` and plays the flight through `playFlight`.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "meta/dragon_challenge/dragon_event.h"

namespace carpool {

class DragonChallengeUI : public engine::Component {
 public:
  explicit DragonChallengeUI(DragonEventDatabase database);

  static DragonChallengeUI* Instance(engine::World& world);

  DragonEventDatabase eventDatabase;
  DragonEventInfo currentEvent;
  engine::DateTime eventStartTime, eventEndTime;
  bool isInitilised = false;
  bool isDragonEventInProgress = false;
  int dragonCountTemp = 0;  // dragons of the level being played, not yet banked
  const char* doubleDragonTimerKey = "DoubleDragonsTimer";
  const char* UnlockKey = "IsUnlockedDC";

  // The screen plays the flight of the level's dragons and calls `landed` when the last one
  // lands; without a screen the dragons are banked at once.
  std::function<void(std::function<void()> landed)> playFlight;
  // The stage-up look: the new stage's index.
  engine::Event<int> stageUp;
  // Something the bar shows changed (counts, stage, running or not).
  engine::Event<> changed;

  bool IsLocked() const { return _isLocked; }
  void CheckEventUpdate();
  void Initilise();
  void MergeDragon(int index);
  void SettleCollectedDragons();
  // The stage routine: the bank fills the stages one after another, paying each reward.
  void UpdateDragonEventProgress();
  void ClaimReward(DGRewardType type, int duration_quantity);
  void StopEvent();
  void TestDragons(int count);

  // The stored records.
  int DragonCount() const;
  void SetDragonCount(int count);
  int dCount() const;
  void SetDCount(int count);
  bool isEventStarted() const;
  bool isStageCompleted() const;
  static bool IsDoubleDragon(engine::World& world);
  int DragonIndex() const;
  int StageIndex() const;
  const StageRequirements& CurrentStage() const;
  Colors TodaysColor() const { return currentEvent.dragonColor[static_cast<size_t>(DragonIndex())]; }
  engine::TimeSpan TimeLeft() const;
  std::string CountdownText() const { return FormatTimeRemaining(TimeLeft()); }
  // True between the window's start and end (the stored running flag aside).
  bool InsideWindow() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  void Update(float dt) override;

 private:
  void OnVehicleLeftFull(int colorIdentity);
  void OnLevelLoad();
  void StageStep();
  void SendEvent(const std::string& outcome);
  engine::DateTime Now() const;
  int Pref(const char* key) const;
  void SetPref(const char* key, int value);

  bool _isLocked = true;
};

}  // namespace carpool
