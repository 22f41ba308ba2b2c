#pragma once
// While a level runs, passengers now and then show a small emoji over their heads: those
// waiting in the queue look unhappy, those seated in parked vehicles happy. Decoration
// only: the manager keeps the emojis showing and their age; the HUD's emoji view draws them.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/routines/routine.h"

namespace carpool {

// The faces an emoji can show.
enum class EmojiFace { Smile, Love, StarStruck, Sad, Angry, Worried };

// One kind of emoji effect: its face and how long it plays.
struct EmojiModel {
  EmojiFace face = EmojiFace::Smile;
  float duration = 1.4f;  // seconds
};

// An emoji on show, at a fixed place in the world.
struct ShownEmoji {
  EmojiFace face = EmojiFace::Smile;
  bool happy = true;
  engine::Vec3 position{0, 0, 0};
  float age = 0;       // seconds since it appeared
  float duration = 1;  // seconds it plays
  int serial = 0;      // counts up with every emoji shown
};

class EmojiManager : public engine::Component {
 public:
  bool blockEmojis = false;
  std::vector<EmojiModel> happyEmojiParticles{{EmojiFace::Smile, 1.4f}, {EmojiFace::Love, 1.4f}, {EmojiFace::StarStruck, 1.4f}};
  std::vector<EmojiModel> unhappyEmojiParticles{{EmojiFace::Sad, 1.4f}, {EmojiFace::Angry, 1.4f}, {EmojiFace::Worried, 1.4f}};
  int maxQueuePassengers = 20;
  float delayAtLevelStart = 5;
  float yOffset = 2;
  float minUnhappyInterval = 1, maxUnhappyInterval = 3;
  float minHappyInterval = 1, maxHappyInterval = 3;
  bool isRunning = false;

  void OnLevelLoad();
  void OnLevelExit();
  void SpawnEmoji(bool isHappyEmoji, const engine::Vec3& pos);
  const std::vector<ShownEmoji>& Shown() const { return shown_; }
  // How many emojis have appeared since the scene was built (happy and unhappy).
  int SpawnedHappy() const { return spawnedHappy_; }
  int SpawnedUnhappy() const { return spawnedUnhappy_; }

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  engine::Routine PlayQueueEmojis();
  engine::Routine PlayVehicleEmojis();

  std::vector<ShownEmoji> shown_;
  engine::Random rand_;
  int spawnedHappy_ = 0;
  int spawnedUnhappy_ = 0;
};

}  // namespace carpool
