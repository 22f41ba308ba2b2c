#pragma once
// What level progression needs of the layers above it: the board that builds and tears
// down levels, the sort a continue runs, and the lives a retry needs. The scene hands
// them to the level manager.
#include <string>
#include <string_view>

namespace carpool {

class LevelBoard {
 public:
  virtual ~LevelBoard() = default;
  virtual bool HasLevelFile(int level) const = 0;
  // The level's text (logged), or empty with the error line.
  virtual std::string LevelFileText(int level) const = 0;
  virtual void GenerateLevel(std::string_view text) = 0;
  virtual void ResetAll() = 0;
  virtual void LevelCompleted() = 0;
  virtual void ExitGameFromLevel() = 0;
  // The running attempt went to the background: a long one counts as a big fail.
  virtual void RemapCheck() = 0;
  // Opens the next locked video holding point for free, if one is left.
  virtual void OpenNextVideoSpace() = 0;
};

class QueueSorter {
 public:
  virtual ~QueueSorter() = default;
  virtual void DoSort() = 0;
};

class LevelLives {
 public:
  virtual ~LevelLives() = default;
  // True when a life is stored; with none the lives popup opens.
  virtual bool CheckCurrentLives() = 0;
  // Whether the lives popup was opened from the failed level.
  virtual void SetLivesPopupAtFail(bool atFail) = 0;
};

}  // namespace carpool
