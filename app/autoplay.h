#pragma once
// Plays the game from the main menu as a player would: presses the play button, taps the
// vehicles in the order the level solver finds, waits for the complete panel and presses
// its continue button, and so on. Interface buttons are pressed by pointer taps on their
// place on screen; vehicles are tapped through their tap handler in the game's numbering.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/board_session.h"
#include "app/options.h"
#include "app/scene.h"

namespace engine {
class Button;
class World;
}  // namespace engine

namespace carpool {

class AutoPlayer {
 public:
  // The world holds the game scene with its shell. Waits (in real time) until analytics has
  // ended its start-up check.
  explicit AutoPlayer(engine::World& world);

  // Steps until `levels` levels were won and the menu has settled; false (with `error`) when
  // play got stuck or a level was lost. `onLevel` gets one line per level won (and one for the
  // level lost on purpose).
  bool Play(int levels, const std::function<void(const std::string&)>& onLevel, std::string* error);

  // The pieces Play is made of, for the picture tour.
  // Steps until the condition holds (false after `seconds` of game time).
  bool StepUntil(const std::function<bool()>& done, double seconds);
  // Steps `seconds` of game time.
  void Wait(double seconds);
  // Taps the middle of a button that shows on screen; false when it is hidden or covered.
  bool Press(engine::Button* button);
  // Steps until a level has been built and has come to rest.
  bool WaitForBoard(double seconds = 20);
  // Taps the solver's next vehicle once the board is idle, until the level is decided;
  // `atHalfway` runs once half the taps are made (the tour takes its picture there).
  bool PlayLevelToTheEnd(std::string* error, const std::function<void()>& atHalfway = {});
  // Plays carelessly (every vehicle but those of the waiting rider's colour first) until the
  // level is lost; false when it was won or never decided.
  bool LoseCurrentLevel();
  // The solver's tap order for the current level; empty with `error` when none is found.
  std::vector<int> SolveCurrentLevel(std::string* error);
  // On a taught level, the vehicles the guide still asks for in its order (numbers as taps).
  std::vector<int> GuidedOrder() const;
  // Loses the level on the board on purpose, then asks for the continue's video: watched to
  // its end, the level goes on and is played to its end (as the queue's head asks). Without a
  // video the continue is paid in coins if the wallet has them; without either, or lost
  // again, the level is given up and tried again from the start. False
  // (with `error`) when play got stuck; `won` tells whether the continued level was won.
  bool LoseAndContinueByVideo(const std::function<void(const std::string&)>& onLevel, bool& won, std::string* error);
  // Closes what comes up over the game between levels: the rate prompt ("Later"), the
  // starter pack's offer, an interstitial once it may be closed. True when it closed one.
  bool DismissInterruptions();
  // Agrees to the first start's privacy screens as a player would, tap by tap: ticks the
  // dialog's box, presses its play button, presses the privacy panel's agree button. True
  // once the interface has started (at once when there was nothing to agree to).
  bool AcceptConsent(double seconds = 30);
  // The next of those taps, when its button shows; true when a tap was made.
  bool TapConsent();
  // A button that shows and takes taps now.
  static bool Pressable(engine::Button* button);
  // Pressable, and nothing drawn over its middle takes the tap first.
  bool Reachable(engine::Button* button) const;

 private:
  // True once a level was won or lost after the counts `won` and `failed`.
  bool DecidedSince(int won, int failed) const;

  // The first vehicle in the game's numbering that has not been sent off and `fits`.
  BusMovement* FirstVehicle(const std::function<bool(BusMovement&)>& fits) const;
  // Plays the queue's head's colour first until the level is decided; false when it never is.
  bool PlayOnByTheQueue();
  // From a lost level's offer: declines it, gives up and tries again; false when stuck.
  bool GiveUpAndTryAgain(std::string* error);

 public:
  // The level lost on purpose once (--lose-level), and whether that has happened.
  std::optional<int> loseLevel;
  bool lostOnPurpose = false;

 private:
  engine::World& world_;
  BoardSession session_;  // counts the levels won and lost, finds vehicles by number
};

// `carpool --headless --autoplay N`: prints a line per level and last
// "level: L coins: C lives: V"; returns the exit code.
int RunAutoplay(engine::World& world, const AppOptions& options, const SceneSetup& setup);
// `carpool --headless --screens DIR`: plays through the game's screens in a data folder of
// its own under DIR and writes a picture of each; returns the exit code.
int RunScreenTour(engine::World& world, const AppOptions& options, const SceneSetup& setup);

}  // namespace carpool
