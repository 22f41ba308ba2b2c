/*
 * Keeps one dragon picture on the canvas for each board vehicle of the day's colour while the
 * challenge is running in play. Every frame Update lists the vehicles that qualify, drops the
 * riders that no longer match, then adds the missing ones and moves them all to their vehicles'
 * screen positions.
 */
#include "ui/hud/dragon_riders.h"

#include <algorithm>

#include "board/construction/level_maker.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "ui/screens/event_pictures.h"

namespace carpool {

// After the vehicles and the camera have moved, with the emojis.
void DragonRiders::OnCreated() { RegisterUpdate(940); }

// Riders whose vehicle is out of the camera's view are inactive and not counted.
int DragonRiders::ShownCount() const {
  return static_cast<int>(std::count_if(riders_.begin(), riders_.end(), [](const Rider& r) { return r.node->ActiveSelf(); }));
}

void DragonRiders::Update(float) {
  engine::World& world = GetWorld();
  DragonChallengeUI* challenge = DragonChallengeUI::Instance(world);
  LevelMaker* maker = world.Instance<LevelMaker>();
  LevelManager* levels = world.Instance<LevelManager>();
  const bool running = challenge && !challenge->IsLocked() && challenge->isEventStarted() && maker && levels && levels->isInGamePlay;
  // When nothing runs the list stays empty, so the clean-up below removes every rider.
  const int today = running ? IdentityOf(challenge->TodaysColor()) : -1;
  std::vector<const BusMovement*> riding;
  if (running)
    for (const auto& handle : maker->BoardOrder())
      if (const BusMovement* bus = handle.Get(); bus && bus->identity == today && bus->GetNode().ActiveInHierarchy() &&
                                                  bus->busState != BusState::MoveToExitPoint)
        riding.push_back(bus);
  // The stored vehicle pointer is only compared here, never followed, so it may outlive its
  // vehicle. A rider drawn for another colour goes too, as its picture is not redrawn.
  std::erase_if(riders_, [&](const Rider& rider) {
    if (rider.color == today && std::find(riding.begin(), riding.end(), rider.vehicle) != riding.end()) return false;
    rider.node->Destroy();
    return true;
  });
  if (!camera || !canvas) return;
  for (const BusMovement* bus : riding) {
    auto it = std::find_if(riders_.begin(), riders_.end(), [&](const Rider& r) { return r.vehicle == bus; });
    if (it == riders_.end()) {
      engine::Node* node = widgets::Box(world, &canvas->GetNode(), "DragonRider", {{0, 0}, {0, 0}, {size, size}, {0.5f, 1}});
      node->SetSiblingIndex(0);  // under the bars and the panels
      pictures::DrawnDragon(world, node, "Dragon", {{0.5f, 0.5f}, {0, 0}, {size, size}}, pictures::DragonColor(world, challenge->TodaysColor()));
      riders_.push_back({bus, node, node->GetComponent<engine::UiRect>(), today});
      // Adding may move the vector's storage, so the iterator is taken afresh.
      it = riders_.end() - 1;
    }
    const auto pixel = camera->WorldToScreenPoint(bus->GetNode().Position() + engine::Vec3(0, rideHeight, 0), canvas->Screen());
    it->node->SetActive(pixel.has_value());
    // The rect hangs from the canvas's top left corner in canvas units: pixel 400 at a scale of 2
    // becomes 200.
    if (pixel) it->rect->anchoredPosition = *pixel / canvas->ScaleFactor();
  }
}

}  // namespace carpool
