#pragma once
// The command line of the game executable.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.h"

namespace carpool {

// Bands of the window kept clear as a phone's notch and home bar would, in window pixels.
struct WindowInsets {
  int top = 0, bottom = 0, left = 0, right = 0;
};

// One step of a --taps list: a vehicle by its number, or a booster's button.
struct TapToken {
  enum class Kind { Vehicle, Shuffle, Sort, Vip };
  Kind kind = Kind::Vehicle;
  int vehicle = 0;  // the vehicle tapped (for Vip: the one chosen for the VIP spot)
  bool operator==(const TapToken&) const = default;
};

struct AppOptions {
  bool headless = false;
  std::string dataDir;  // empty: the default persistent folder
  std::string assetsDir;  // empty: the shipped data found beside the game
  std::optional<int> frames;
  uint32_t seed = 1;
  // The game's clock held at this local moment (UTC the same), for tests and pictures.
  std::optional<engine::DateTime> now;
  bool showHelp = false;
  bool verbose = false;  // the log's informational lines on stderr too
  bool debugMenu = false;  // the cheat menu and the debug settings, as in a debug build
  bool colourHelp = false;  // the colour symbols on the board for this run
  // Playing a level by taps.
  std::string levelFile;
  std::optional<int> level;
  std::vector<TapToken> taps;
  // A level played on its own: the starting stock of shuffle, VIP space and sort, and coins.
  std::array<int, 3> boosters{0, 0, 0};
  int coins = 0;
  bool boostersGiven = false, coinsGiven = false;
  bool untilOutcome = false;
  // After the taps, tap what a taught level's hand points at (the demo without a display).
  bool followGuide = false;
  // Pictures.
  std::optional<double> seconds;
  std::string screenshot;
  int width = 540, height = 960;
  WindowInsets safeAreaInsets;
  // Samples per pixel (1: the edge filter); empty: what the renderer affords in a window, none headless.
  std::optional<int> samples;
  // The whole game played by itself, and the tour of its screens.
  std::optional<int> autoplay;
  std::string screensDir;
  // The outside services' addresses (http or https only), and the queued events printed.
  std::string analyticsUrl;
  std::string remoteConfigUrl;
  bool printEvents = false;
  // What our own ad network does: "available", "none", "failing" or "no-reward-close".
  std::string ads = "available";
  // What our own store does with a confirmed purchase: "success", "cancel", "failure" or "missing".
  std::string store = "success";
  // Autoplay loses this level once on purpose and continues it by video.
  std::optional<int> loseLevel;
  bool PlaysALevel() const { return !levelFile.empty() || level.has_value(); }
};

// Parses argv; on a bad argument returns empty and puts the reason in `error`.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error);
std::string AppUsage();
// Parses "3,shuffle,1,vip:4,sort"; false on anything else.
bool ParseTapList(const std::string& text, std::vector<TapToken>& taps);

}  // namespace carpool
