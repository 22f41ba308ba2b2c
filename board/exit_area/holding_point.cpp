/*
 * Tracks whether a parking slot is taken and, for a video point, whether it is still locked.
 * Assigning a vehicle marks the slot occupied and BusIsFull releases it, with the exit area
 * recounting its free spaces afterwards. A tap on a locked point leads, through a video or
 * directly when ads are off, to RewardGranted, which opens the point and hands it to the exit
 * area.
 */
#include "board/exit_area/holding_point.h"

#include "board/exit_area/exit_area.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "frame/managers/game_manager.h"
#include "services/ads/ad_placement.h"
#include "services/notices/notices.h"

namespace carpool {

// The enabled collider is itself the lock state, so a point without one is never locked.
bool HoldingPoint::IsLocked() const { return videoCollider && videoCollider->Enabled(); }

void HoldingPoint::AssignBusToHoldingPoint(BusMovement* busMovement, bool isCheckRemainingSpace) {
  currentBus = busMovement;
  isOccupied = true;
  if (isCheckRemainingSpace) CheckRemainingSpace();
}

void HoldingPoint::CheckRemainingSpace() {
  if (!exitArea) return;
  exitArea->SetRemainingSpaces();
  // The area is recounted first, so this number already includes the vehicle just assigned.
  if (exitArea->NumOfAvailableSpaces == 1)
    GetWorld().Service<Notices>().Show("One space left!", true);
}

void HoldingPoint::BusIsFull() {
  currentBus = nullptr;
  // Cleared before the recount below, which would otherwise still count this point as taken.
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
  // A watched video opens the point; without one the player is told and it stays locked.
  ShowRewardVideo(GetWorld(), [this] { RewardGranted(); }, AdPlacement::free_space);
}

void HoldingPoint::RewardGranted() {
  SetOutlineVisual(false);
  // Switching the collider off is what unlocks the point: IsLocked turns false and further taps
  // are ignored.
  if (videoCollider) videoCollider->SetEnabled(false);
  if (exitArea) exitArea->AddSpaceAtRunTime(this);
  // The booster event "exit_space" is reported with the level progression.
}

void HoldingPoint::Reset(bool isEnableCollider) {
  if (videoCollider) {
    // True locks a video point again and false leaves it open; the advertisement outline returns
    // in both cases.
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
