#pragma once
// The bookkeeping of the colour merge for players who keep failing a level: how long the
// current attempt has lasted, when a failed attempt counts as a big fail, and how many
// colours the next board merges. The tuning comes from the studio's difficulty record
// before every level build; the counts live in the save record.
#include <cstdint>

#include "engine/core/random.h"

namespace engine {
class World;
}

namespace carpool {

struct GameDifficulty;

class RemapLevel {
 public:
  // The tuning; InitData overwrites it before every level build.
  bool useEasyPossibility = true;
  float timeThreshold = 60;
  float remapOneColorChance = 4;
  float remapTwoColorChance = 3;
  float remapThreeColorChance = 3;
  int bigFailTries = 10;
  int bigFailRemapColorsAmount = 3;

  // The chance roll draws its own numbers, seeded from the world's seed, so the game's other
  // draws (palettes) stay as they are whether or not a roll happened.
  void Seed(uint32_t seed) { _random.Seed(seed); }

  // Takes the tuning from the difficulty record and logs it.
  void InitData(engine::World& world, const GameDifficulty& record);
  // How many colours the board just built merges (0 to 3, or bigFailRemapColorsAmount); starts
  // timing the attempt unless the merge is switched off.
  int OnLevelLoad(engine::World& world);
  // A win: the next load may roll a merge, and the big fails start again from none.
  void OnLevelCompleted(engine::World& world);
  // An attempt that fails, is left or goes to the background: a big fail once it has lasted
  // timeThreshold. Counting re-starts the attempt's clock, so more trips to the background
  // add another only after as long again. Nothing is timed on level 1, with the merge switched
  // off, or after the board is gone.
  void RemapCheck(engine::World& world);
  void AddBigFail(engine::World& world);
  // The board is gone: no attempt is timed until the next load.
  void ForgetAttempt() { timing_ = false; }

  bool TimesAttempt() const { return timing_; }
  double LevelEnterSaveTime() const { return _levelEnterSaveTime; }

 private:
  engine::Random _random;
  double _levelEnterSaveTime = 0;  // game time at the start of the timed attempt
  bool timing_ = false;
};

}  // namespace carpool
