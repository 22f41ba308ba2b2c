#include "board/exit_area/holding_point.h"

#include "board/exit_area/exit_area.h"
#include "board/vehicles/bus_movement.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "frame/managers/game_manager.h"

namespace carpool {

bool HoldingPoint::IsLocked() const { return videoCollider && videoCollider->Enabled(); }

void HoldingPoint::AssignBusToHoldingPoint(BusMovement* busMovement, bool isCheckRemainingSpace) {
  currentBus = busMovement;
  isOccupied = true;
  if (isCheckRemainingSpace) CheckRemainingSpace();
}

void HoldingPoint::CheckRemainingSpace() {
  if (!exitArea) return;
  exitArea->SetRemainingSpaces();
  if (exitArea->NumOfAvailableSpaces == 1)
    if (auto* cars = CarCollectionManager::Instance(GetWorld())) cars->ShowPopup("One space left!", true);
}

void HoldingPoint::BusIsFull() {
  currentBus = nullptr;
  isOccupied = false;
  if (exitArea && exitArea->VipPoint() == this) exitArea->RemoveVipPoint();
  if (exitArea) exitArea->SetRemainingSpaces();
}

void HoldingPoint::OnMousePress() {
  if (!IsLocked()) return;
  auto* game = GameManager::Instance(GetWorld());
  if (game && game->isWithoutAd) {
    RewardGranted();
    return;
  }
  // The rewarded advertisement arrives with the advertising service; until then the
  // player is told that none is available and the point stays locked.
  if (auto* cars = CarCollectionManager::Instance(GetWorld())) cars->ShowPopup("Ad not available", true);
}

void HoldingPoint::RewardGranted() {
  SetOutlineVisual(false);
  if (videoCollider) videoCollider->SetEnabled(false);
  if (exitArea) exitArea->AddSpaceAtRunTime(this);
  // The booster event "exit_space" is reported with the level progression.
}

void HoldingPoint::Reset(bool isEnableCollider) {
  if (videoCollider) {
    videoCollider->SetEnabled(isEnableCollider);
    SetOutlineVisual(true);
  }
  isOccupied = false;
}

void HoldingPoint::SetOutlineVisual(bool isAdVisual) {
  if (outlineAds) outlineAds->SetActive(isAdVisual);
  if (outlineNormal) outlineNormal->SetActive(!isAdVisual);
}

}  // namespace carpool
