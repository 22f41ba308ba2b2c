#pragma once
// Plays a level by taps, headless: builds the board, makes each tap once the board is
// idle, and reports how the level ended. Vehicles are numbered by first appearance on
// the board: the lot's vehicles in spawn order, then garage vehicles as released.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/options.h"
#include "frame/shared_types/booster_type.h"

namespace engine {
class World;
}

namespace carpool {

class BusMovement;
struct LevelLayout;

enum class Outcome { Undecided, Won, Failed };
const char* OutcomeName(Outcome outcome);

class BoardSession {
 public:
  static constexpr int kMaxIdleWaitFrames = 60 * 120;

  // The world must hold the game scene (BuildGameScene).
  explicit BoardSession(engine::World& world);
  ~BoardSession();
  BoardSession(const BoardSession&) = delete;
  BoardSession& operator=(const BoardSession&) = delete;

  // Builds the board; a text that breaks a level rule throws LevelFormatError.
  void Build(std::string_view levelText);
  // Builds the board of a layout without asking the level rules (LevelMaker::GenerateLevel).
  void Build(const LevelLayout& layout);
  // Steps frames until the board is idle or the level is decided; false if it never settled.
  bool StepUntilIdle(int maxFrames = kMaxIdleWaitFrames);
  // Taps vehicle `number` (1-based); returns a line saying what happened.
  std::string Tap(int number);
  BusMovement* Vehicle(int number) const;
  // Presses a booster's button as a player would: one from stock, or with none the offer's
  // coin button (the offer is closed again when the coins fall short). Returns the line.
  std::string PressBooster(BoosterType type, const std::string& name);
  // Calls the VIP space and chooses vehicle `number` for it; says what the VIP space did.
  std::string TapVip(int number);
  // One step of a --taps list.
  std::string Play(const TapToken& token);
  // Nothing moves on the board and no booster is at work: the next tap may come.
  bool IsIdle() const;

  Outcome GetOutcome() const { return outcome_; }
  int FailCount() const { return fails_; }
  int CompleteCount() const { return completes_; }
  int64_t Frames() const;

 private:
  engine::World& world_;
  Outcome outcome_ = Outcome::Undecided;
  int fails_ = 0;
  int completes_ = 0;
  int64_t startFrame_ = 0;
};

}  // namespace carpool
