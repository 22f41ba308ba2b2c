#pragma once
// The lost-level flow: "Out of Space!" flashes over the board, then a continue is offered
// (for coins or for a rewarded video); declining warns once, giving up shows the failed
// panel "Level {0} Failed!" with a new try or the way back to the menu.
#include <string>
#include <vector>

#include "persistence/save_record/money.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class UiManager;

class LevelFail : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  // A continue offer and its buttons.
  struct Offer {
    BasePanel* panel = nullptr;
    engine::Button* forCoins = nullptr;
    engine::Button* forVideo = nullptr;
    engine::Button* decline = nullptr;
  };
  Offer offers[2];  // the parking-space offer, the sort offer
  engine::Button* warningContinue = nullptr;
  engine::Button* giveUpButton = nullptr;
  engine::Button* warningClose = nullptr;  // the warning's cross
  engine::Button* tryAgainButton = nullptr;
  engine::Button* menuButton = nullptr;
  // The offer on top of the stack, or nullptr.
  const Offer* OpenOffer() const;

  engine::UiAnimation* outOfSpaceAnimation = nullptr;
  float outOfMoveAnimSpeed = 2;
  std::vector<engine::Label*> playOnCoinsTexts;
  BasePanel* continueWithParkingSpace = nullptr;
  BasePanel* continueWithSortView = nullptr;
  BasePanel* LoseDragonsProgress = nullptr;
  BasePanel* failedView = nullptr;
  engine::Label* failLevelNoText = nullptr;
  engine::UiAnimation* viewsPopUpAnimation = nullptr;

  Money coinsForPlayOn;
  int currentPlayOnTries = 1;
  bool isAdPlaying = false;

  void ShowLevelFail();
  void ShowContinueWithMoveView();
  // Button operations.
  void PlayOnWithCoins(const std::string& GaEventDesc);
  void FreeOnPLay(const std::string& placemet);
  void CloseContinueWithMoveView();
  void CloseContinueWithLoosDragons();
  void CloseLifeWarningView();
  void CloseLevelFailToMenu();
  void TryAgainPressed();
  void ResetPlayOnTry() { currentPlayOnTries = 1; }
  // The lives popup of a new try was closed without buying: the failed panel comes back.
  void ShowFailedAgain();

 protected:
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void PlayOnCall();
  void PlayOnPaid();
  void ShowFailedView();
  void PanelPop();

  UiManager* _uiManager = nullptr;
};

}  // namespace carpool
