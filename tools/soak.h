#pragma once
// `carpool-levels soak --games N --seed S`: plays N games of random taps on shipped levels
// in the real-time headless game, as `carpool --headless --level L --taps ... --until-outcome`
// plays them, and checks what every game must keep: each passenger boards once at most, a
// vehicle of its colour, no vehicle takes more than its seats, the level is won or failed at
// most once and never both, the board comes to rest after each tap. A broken game is named
// with the command line that replays it.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace carpool::tools {

// One game: a shipped level, the world's seed and the taps to make, all drawn from the
// soak's seed and the game's index, so that a game replays alone.
struct SoakGame {
  int index = 0;
  int level = 0;
  uint32_t seed = 0;
  std::vector<int> taps;
};

// A shipped level as the planner sees it.
struct SoakLevel {
  int number = 0;
  int vehicles = 0;  // the lot's and the garages' together
};

// What one game showed, as the checks read it.
struct SoakRecord {
  struct Boarding {
    int passenger = -1;  // place in the queue at the start (0 is the head); -1: never in the queue
    int passengerColour = 0;
    int vehicle = 0;  // number on the board (as taps name it); 0: not on the board
    int vehicleColour = 0;
    int seats = 0;
  };
  int passengers = 0;  // in the queue at the start
  std::vector<Boarding> boardings;
  int wins = 0;   // level-complete announcements heard
  int fails = 0;  // level-fail announcements heard
  std::vector<int> taps;      // the taps made: the game stops tapping once it is decided
  std::vector<int> restless;  // after which taps (1-based; 0: the build) the board did not rest in time
  int longestRest = 0;        // frames the board took to rest after its slowest tap
  std::string outcome;        // "won", "failed" or "undecided", as the game reports it
  int passengersLeft = 0;     // in the queue at the end
  std::string error;          // what the game threw, if it did
};

// Frames a board may take to come to rest after a tap (a minute of game time).
inline constexpr int kSoakRestFrames = 60 * 60;

// The shipped levels: "Level N.json" in the assets' Levels folder, by number.
std::vector<SoakLevel> ShippedSoakLevels();
SoakGame PlanSoakGame(uint32_t soakSeed, int index, const std::vector<SoakLevel>& levels);
// Plays a game in a world of its own with an empty player's folder, as the game's command does.
SoakRecord PlaySoakGame(const SoakGame& game, int restFrames = kSoakRestFrames);
// What a game broke, one line each; empty for a sound game.
std::vector<std::string> CheckSoakGame(const SoakRecord& record);
// The game's own command that plays it again.
std::string SoakReplayCommand(const SoakGame& game, const SoakRecord& record);

using SoakCheck = std::function<std::vector<std::string>(const SoakRecord&)>;
// Plays `games` games, prints a line per broken game and last "soak: N games, K broken";
// returns K. How the games ended goes to stderr.
int Soak(int games, uint32_t soakSeed, std::FILE* out, const SoakCheck& check = CheckSoakGame);
int RunSoak(int argc, char** argv);

}  // namespace carpool::tools
