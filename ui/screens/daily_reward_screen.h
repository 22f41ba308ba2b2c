#pragma once
// The daily reward on screen: the menu's entry (locked with its level, or a gift to open,
// with the first time's hand), the rules, and the egg game with its merge and claim.
#include <vector>

#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class DailyReward;
class MiniGameEggs;

class DailyRewardScreen : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* dailyRewardLockState = nullptr;
  engine::Button* dailyRewardUnlockState = nullptr;
  engine::Label* dailyUnlockText = nullptr;
  engine::Node* hand = nullptr;
  engine::Node* infoPanel = nullptr;
  engine::Button* infoContinueButton = nullptr;
  engine::Node* miniGamePanel = nullptr;
  std::vector<engine::Button*> eggs;
  engine::Node* rewardsParent = nullptr;
  engine::Node* rewardsMergeTarget = nullptr;
  engine::Node* blackBg = nullptr;
  engine::Button* tapToClaimButton = nullptr;
  engine::Label* claimText = nullptr;

  void EggPressed(int egg);
  void ClaimReward();
  bool EntryLocked() const;
  bool EntryClaimable() const;
  bool GameShown() const;
  bool RulesShown() const;
  bool ClaimShown() const;

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  DailyReward* Reward() const;
  void Refresh();
  void StartGame(MiniGameEggs& game);
  void MiniGameIsComplete();
  void ResetGame();

  std::vector<engine::Node*> shownRewards_;  // by egg, null until revealed
  const MiniGameEggs* game_ = nullptr;
};

}  // namespace carpool
