/*
 * Runs two routines while a level is loaded, one picking queue passengers for unhappy emojis and
 * one picking seated passengers for happy ones. Both wait out a start delay, then loop over a
 * random pause and a pick. SpawnEmoji records the result in a list, and Update ages the entries
 * and drops those that have played out. Loading a level starts the routines; leaving it or
 * disabling the component cancels them and empties the list.
 */
#include "board/emoji/emoji_manager.h"

#include <algorithm>

#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "frame/managers/actions.h"

namespace carpool {

void EmojiManager::OnCreated() {
  RegisterUpdate(engine::UpdateOrder::VehicleMovement);
  // Emojis draw from a stream of their own: decoration must not change what the game's seed deals.
  rand_.Seed(0xE3071u);
}

void EmojiManager::OnEnabled() {
  // The block is read only when the component is enabled, so setting it later does not stop emojis
  // already running.
  if (blockEmojis) return;
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.Subscribe(this, "emoji", [this] { OnLevelLoad(); });
  actions.OnExitLevel.Subscribe(this, "emoji", [this] { OnLevelExit(); });
}

void EmojiManager::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelLoad.UnsubscribeAll(this);
  actions.OnExitLevel.UnsubscribeAll(this);
  // Unsubscribing alone would leave the routines going, so disabling also ends the level's emojis.
  OnLevelExit();
}

void EmojiManager::OnLevelLoad() {
  // A board built over a running one keeps a single pair of routines.
  GetWorld().Routines().CancelOwner(this);
  isRunning = true;
  GetWorld().Routines().Start(this, PlayQueueEmojis());
  GetWorld().Routines().Start(this, PlayVehicleEmojis());
}

void EmojiManager::OnLevelExit() {
  isRunning = false;
  GetWorld().Routines().CancelOwner(this);
  // Only the list is emptied. The spawn counters carry on, so serials keep rising from one level
  // to the next.
  shown_.clear();
}

void EmojiManager::SpawnEmoji(bool isHappyEmoji, const engine::Vec3& pos) {
  const auto& models = isHappyEmoji ? happyEmojiParticles : unhappyEmojiParticles;
  if (models.empty()) return;
  const EmojiModel& model = models[rand_.Range(0, static_cast<int>(models.size()))];
  // With the default yOffset of 2, a happy emoji sits 1 unit above the passenger and an unhappy
  // one 2.
  const float lift = isHappyEmoji ? yOffset * 0.5f : yOffset;
  // The serial is the total shown so far plus one, so it has to be taken before the counter below
  // goes up. The position is a copy: the emoji stays put if the passenger moves on.
  shown_.push_back({model.face, isHappyEmoji, {pos.x, pos.y + lift, pos.z}, 0, model.duration, spawnedHappy_ + spawnedUnhappy_ + 1});
  ++(isHappyEmoji ? spawnedHappy_ : spawnedUnhappy_);
}

void EmojiManager::Update(float deltaTime) {
  for (ShownEmoji& emoji : shown_) emoji.age += deltaTime;
  std::erase_if(shown_, [](const ShownEmoji& e) { return e.age >= e.duration; });
}

engine::Routine EmojiManager::PlayQueueEmojis() {
  // With the default delay of 5 and a pause of 1 to 3 seconds, the first unhappy emoji comes 6 to
  // 8 seconds after the load.
  co_await engine::WaitSeconds{delayAtLevelStart};
  while (isRunning) {
    co_await engine::WaitSeconds{rand_.Range(minUnhappyInterval, maxUnhappyInterval)};
    if (!isRunning) break;
    // The queue is looked up afresh after each pause, so no pointer is held across a wait. Without
    // a queue the round is skipped and the loop goes on.
    PassengerController* queue = PassengerController::OfBoard(GetWorld());
    if (!queue) continue;
    const auto& visible = queue->AllVisiblePassengers();
    // Only the first maxQueuePassengers entries of the visible list can be picked.
    const int count = std::min(maxQueuePassengers, static_cast<int>(visible.size()));
    if (count < 1) continue;
    if (Passenger* pick = visible[rand_.Range(0, count)]) SpawnEmoji(false, pick->GetNode().Position());
  }
}

engine::Routine EmojiManager::PlayVehicleEmojis() {
  co_await engine::WaitSeconds{delayAtLevelStart};
  while (isRunning) {
    co_await engine::WaitSeconds{rand_.Range(minHappyInterval, maxHappyInterval)};
    if (!isRunning) break;
    PassengerController* queue = PassengerController::OfBoard(GetWorld());
    if (!queue) continue;
    const std::vector<engine::Node*> seated = queue->AllVehiclePassengers();
    if (seated.empty()) continue;
    if (engine::Node* pick = seated[rand_.Range(0, static_cast<int>(seated.size()))]) SpawnEmoji(true, pick->Position());
  }
}

}  // namespace carpool
