#pragma once
// The player's lives: a count up to a maximum, a timer that gives one back at a time,
// the infinite-lives period, and buying the missing ones with coins. The interface parts
// are optional; the screens wire them.
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/routines/routine.h"

namespace engine {
class Button;
class Image;
class Label;
class Node;
class UiAnimation;
class World;
}  // namespace engine

namespace carpool {

class LivesManager : public engine::Component {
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

  // Interface parts, set by the screens.
  engine::Node* moreLivesPopup = nullptr;
  engine::Label* livesTextTopUi = nullptr;
  std::vector<engine::Label*> countDownTxt;
  std::vector<engine::Label*> countDownInfinityTxt;
  engine::Label* moreLivesTxt = nullptr;
  engine::Button* livesOpenButton = nullptr;
  engine::Node* plusIconLivesButton = nullptr;
  std::vector<engine::Image*> heartFills;
  std::vector<engine::Image*> heartImages;
  engine::Color infinityHeart{1, 0.35f, 0.55f, 1};
  std::vector<engine::Node*> objectToTurnOffWithInfinity;
  engine::Label* refillLivesTxt = nullptr;
  engine::Label* refillButtonCoinTxt = nullptr;
  engine::Node* notEnoughCoinsTxt = nullptr;
  engine::Node* coinsImg = nullptr;
  engine::Node* settingPanel = nullptr;
  engine::UiAnimation* viewsPopUpAnimation = nullptr;

  // True when a life is stored; with none the more-lives popup opens.
  bool CheckCurrentLives();
  void AddLives(int lives);
  // Failing or leaving a level costs no life.
  void DeductLife() {}
  void UpdateInfinityLives();
  void OpenMoreLivesPanel();
  void RefillLivesWithCoins();
  // Coins for the lives missing from the stored count.
  int CalculateCoinsRequired() const;
  void CloseLivesPanelAtLevelFail();
  void ShowCoins();
  // Hides the popup and refreshes; it adds no life.
  void RefillLives();
  void ExitLevelFromSetting();
  void StartLifeRecoveryTimer();
  void UpdateTimer();
  void UpdateTimerText(engine::TimeSpan remaining);
  void UpdateUI();
  bool IsTicking() const;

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
  engine::Routine Tick();

  std::vector<engine::Color> originalSps;
  engine::RoutineId tick_{};
  engine::RoutineId notEnough_{};
  engine::Vec3 notEnoughScale_{1, 1, 1};
};

}  // namespace carpool
