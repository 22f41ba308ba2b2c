#pragma once
// The event hub through which the parts of the game announce level events to each
// other. One per world.
#include <string>

#include "frame/shared_types/booster_type.h"
#include "engine/core/event.h"
#include "engine/core/world_part.h"

namespace carpool {

class BusMovement;
class Container;
class Passenger;

struct Actions : engine::WorldPart {
  engine::Event<> OnObjectClicked;
  engine::Event<> OnLevelLoad;
  engine::Event<> OnLevelComplete;
  engine::Event<> RateUsPanelCheck;
  engine::Event<> OnLevelFail;
  engine::Event<> OnExitLevel;
  engine::Event<bool> StartLoading;
  engine::Event<BoosterType> OnBoosterCalled;
  engine::Event<bool> OpenMainMenu;
  engine::Event<Container*> OnCartLeaveStopPoint;
  engine::Event<> ShowLevelFailByLives;
  engine::Event<int> AvatarSelected;
  engine::Event<> CheckDragonChallengeEvent;
  engine::Event<int> MergeDragons;
  // A full vehicle drives off: its colour identity (the Dragon Challenge collects its dragon).
  engine::Event<int> OnVehicleLeftFull;
  engine::Event<float> CarPercentage;
  // A passenger leaves the queue for a seat of this vehicle (raised before it walks there).
  engine::Event<BusMovement*, Passenger*> OnPassengerBoarding;
  // The VIP booster was paid for (stock, coins or a video): the helicopter comes and waits
  // for the player to choose a vehicle.
  engine::Event<> UseVipSpace;
  // The VIP purchase popup was closed without buying: the helicopter leaves for its cool-down.
  engine::Event<> VipOfferClosed;

  // A vehicle that a tap sent off announces it.
  void ObjectIsClicked() { OnObjectClicked.Raise(); }
};

}  // namespace carpool
