/*
 * Turns the command-line arguments into one AppOptions value, or into a single sentence saying why
 * they can't be used. The arguments are walked once from left to right, with small helpers that
 * share the index and the error text. Combinations of options are checked only after that walk, so
 * those checks don't depend on the order in which the options were typed. The number, inset and
 * tap-list parsers accept a text only if the whole of it fits. Nothing is carried out or printed
 * here: the usage text too is handed back to the caller.
 */
#include "app/options.h"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/net/web_client.h"
#include "services/ads/local_ad_network.h"
#include "services/store/local_store.h"


namespace carpool {
namespace {

// The upper limit of --seconds, itself allowed. The check and its error message both use it, but
// the usage text spells out 3600 by hand and has to be changed along with it.
constexpr double kMostSeconds = 3600;

// Reads a whole text as a number of T's type. Empty text, a leading space or plus sign and a value
// too large for T all fail; an unsigned T takes no minus sign either.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // from_chars is content with a valid beginning: "12abc" gives 12 and no error, with ptr left at
  // the 'a'. Only the comparison with the end of the text turns that down.
  return ec == std::errc() && ptr == text.data() + text.size();
}

// Parses "132,102,0,0" as the top, bottom, left and right insets; false unless four whole
// numbers from 0 to the largest window's 8192.
bool ParseInsets(const std::string& text, WindowInsets& insets) {
  // The order of these pointers is the order of the numbers in the text. They are written as the
  // parsing goes, so after a failure some sides may already be changed.
  int* sides[] = {&insets.top, &insets.bottom, &insets.left, &insets.right};
  size_t start = 0;
  for (size_t i = 0; i < 4; ++i) {
    const size_t comma = text.find(',', start);
    // A comma must follow the first three numbers and none the fourth. "1,2,3" fails at i == 2,
    // where the comma is missing, and "1,2,3,4,5" at i == 3, where there is one too many.
    if ((comma == std::string::npos) != (i == 3)) return false;
    const std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (!ParseNumber(part, *sides[i]) || *sides[i] < 0 || *sides[i] > 8192) return false;
    // After the fourth number comma is npos and this wraps round to 0, which does no harm because
    // the loop ends there.
    start = comma + 1;
  }
  return true;
}

}  // namespace

std::string AppUsage() {
  // The literals join into one string. Defaults and limits in it, such as 540x960, are copies of
  // values kept in AppOptions and in the checks below, so change both together.
  return "usage: carpool [--headless] [--data-dir DIR] [--assets DIR] [--frames N] [--seed S]\n"
         "  --headless      run without a window\n"
         "  --data-dir DIR  keep the player's progress in DIR\n"
         "  --assets DIR    read the shipped data from DIR\n"
         "  --frames N      run N frames of 1/60 s, then quit as the application does\n"
         "  --seed S        seed of the random generator\n"
         "  --now T         hold the game's clock at local time T (2026-12-24T09:30:00)\n"
         "  --level N       play shipped level N\n"
         "  --level-file F  play the level in file F\n"
         "  --taps 3,1,2    tap these vehicles, each once the board is idle (numbered by first\n"
         "                  appearance: lot vehicles in spawn order, then garage vehicles as released)\n"
         "                  shuffle, sort and vip:N press a booster's button (vip:N then chooses vehicle N)\n"
         "  --boosters S,V,P with a level: the starting stock of shuffle, VIP space and sort (default 0,0,0)\n"
         "  --coins C       with a level: the coins to buy boosters with (default 0)\n"
         "  --until-outcome after the taps, play on until the level is won or failed or the board rests\n"
         "  --seconds T     with --screenshot: the game time of the picture, up to 3600 (default: when\n"
         "                  play ends; without a level: 3 s into the whole game)\n"
         "  --screenshot F  write the frame as a PNG picture to F\n"
         "  --size WxH      window size in pixels (default 540x960)\n"
         "  --samples N     smoothing of edges: N samples (2 to 16), 1 for a cheap edge filter,\n"
         "                  0 for none (default: 4 on a GPU, the filter on a software renderer;\n"
         "                  none headless)\n"
         "  --safe-area T,B,L,R  keep the interface clear of a phone's notch and home bar: insets in\n"
         "                  pixels of the window at its top, bottom, left and right\n"
         "  --autoplay N    with --headless: play N levels from the main menu as a player would, then\n"
         "                  print \"level: L coins: C lives: V\"\n"
         "  --screens DIR   with --headless and a new player's --data-dir: play through the game's\n"
         "                  screens and write a picture of each into DIR\n"
         "  --analytics-url URL      send the analytics events to this collector (http or https)\n"
         "  --remote-config-url URL  fetch the remote configuration from here (http or https)\n"
         "  --ads MODE      what the ad network does: available (default), none, failing or\n"
         "                  no-reward-close (each video closes before it pays)\n"
         "  --store MODE    what our own store does with a confirmed purchase: success (default),\n"
         "                  cancel, failure, or missing (it knows none of the game's products)\n"
         "  --lose-level N  with --autoplay: lose level N once on purpose, then continue it by video\n"
         "  --events        print the analytics events waiting in the player's folder, one JSON\n"
         "                  object a line, and end\n"
         "  --verbose       also print the game's log lines here (they always go to carpool.log)\n"
         "  --debug-menu    the team's cheat menu on the main menu and the debug settings, as in a\n"
         "                  debug build\n"
         "  --colour-help   show the colour symbols on the board for this run, whatever the settings say\n"
         "SIGINT or SIGTERM ends any mode as closing the window does: the game is saved first.\n";
}

// Replaces whatever taps held. Empty text is a valid empty list, while an empty item, as in "3,,1"
// or after the last comma of "3,", is refused. On failure taps keeps the steps read before the bad
// one.
bool ParseTapList(const std::string& text, std::vector<TapToken>& taps) {
  taps.clear();
  if (text.empty()) return true;
  size_t start = 0;
  // Left only by a return: each round either finds the last item or moves start past one more
  // comma.
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    TapToken token;
    if (item == "shuffle") {
      token.kind = TapToken::Kind::Shuffle;
    } else if (item == "sort") {
      token.kind = TapToken::Kind::Sort;
    } else {
      // rfind with position 0 looks at the start of the item only, so this is a prefix test.
      const bool vip = item.rfind("vip:", 0) == 0;
      if (vip) token.kind = TapToken::Kind::Vip;
      // "vip:4" is cut to "4" and gives vehicle 4 with the Vip kind; a plain "4" keeps the token's
      // default kind, Vehicle. A bare "vip:" leaves empty text, which fails as a number.
      if (!ParseNumber(vip ? item.substr(4) : item, token.vehicle) || token.vehicle < 1) return false;
    }
    taps.push_back(token);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// Expects the arguments without the program's name, which would be refused as unknown. An option
// given twice keeps its last value. The error text is written only on failure and isn't cleared on
// success, so go by the returned optional.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string& error) {
  AppOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    // Bound to the element, not to the index: arg still names the option after value() has moved i
    // on to its value.
    const std::string& arg = args[i];
    // Takes the next argument and steps i over it, so the loop doesn't read it as an option. It is
    // taken whatever it looks like, which lets "-1" reach the range check and get the message
    // about numbers.
    auto value = [&](const char* name) -> const std::string* {
      if (i + 1 >= args.size()) {
        error = std::string(name) + " needs a value";
        return nullptr;
      }
      return &args[++i];
    };
    // A numeric value of at least `min`; says what was wanted otherwise.
    auto number = [&](const char* name, auto min, const char* wanted, auto& out) {
      const std::string* v = value(name);
      if (!v) return false;
      // The parse has to come first, since out holds the typed number only once it succeeds. A
      // number below min stays in out, but the caller then returns nullopt and drops the options.
      if (!ParseNumber(*v, out) || out < min) {
        error = fmt::format("{} needs {}, not '{}'", name, wanted, *v);
        return false;
      }
      return true;
    };
    // One of the modes `known` accepts, kept as it was given.
    auto mode = [&](const char* name, auto known, const char* wanted, std::string& out) {
      const std::string* v = value(name);
      if (!v) return false;
      if (!known(*v)) {
        error = fmt::format("{} needs {}, not '{}'", name, wanted, *v);
        return false;
      }
      out = *v;
      return true;
    };
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--help" || arg == "-h") {
      // Parsing goes on after this, so a bad argument later on the line still ends in an error
      // instead of the help.
      options.showHelp = true;
    } else if (arg == "--data-dir") {
      const auto* v = value("--data-dir");
      if (!v) return std::nullopt;
      options.dataDir = *v;
    } else if (arg == "--assets") {
      const auto* v = value("--assets");
      if (!v) return std::nullopt;
      options.assetsDir = *v;
    } else if (arg == "--frames") {
      // Read into a plain int because the option is an optional: empty means not given, which
      // differs from a given 0.
      int frames = 0;
      if (!number("--frames", 0, "a whole number of frames", frames)) return std::nullopt;
      options.frames = frames;
    } else if (arg == "--seed") {
      // The limit is 0u so that both sides of the comparison are unsigned. "-1" and 4294967296
      // already fail in the parse, as neither fits the 32-bit seed.
      if (!number("--seed", 0u, "a whole number", options.seed)) return std::nullopt;
    } else if (arg == "--now") {
      const auto* v = value("--now");
      if (!v) return std::nullopt;
      std::string text = *v;
      // Index 10 is the place right after a date such as 2026-12-24. With the T replaced, the
      // spellings with a T and with a space reach ParseExact as the same text; the error below
      // still quotes what was typed.
      if (text.size() > 10 && text[10] == 'T') text[10] = ' ';
      options.now = engine::DateTime::ParseExact(text);
      if (!options.now) {
        error = "--now needs a local time as 2026-12-24T09:30:00, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--level-file") {
      const auto* v = value("--level-file");
      if (!v) return std::nullopt;
      options.levelFile = *v;
    } else if (arg == "--level") {
      int level = 0;
      if (!number("--level", 1, "a level number from 1 on", level)) return std::nullopt;
      options.level = level;
    } else if (arg == "--taps") {
      const auto* v = value("--taps");
      if (!v) return std::nullopt;
      if (!ParseTapList(*v, options.taps)) {
        error = "--taps needs vehicle numbers from 1 on, shuffle, sort or vip:N separated by commas, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--boosters") {
      const auto* v = value("--boosters");
      if (!v) return std::nullopt;
      // Without a first comma b becomes npos as well, so testing b alone covers both. For "2,0,1"
      // a is 1 and b is 3, which cuts out "2", "0" and "1".
      const size_t a = v->find(','), b = a == std::string::npos ? a : v->find(',', a + 1);
      std::array<int, 3> stock{};
      // The test of b stands first because the cuts after it need both commas. A surplus comma
      // lands in the last part: "1,2,3,4" leaves "3,4", which is no number.
      if (b == std::string::npos || !ParseNumber(v->substr(0, a), stock[0]) || !ParseNumber(v->substr(a + 1, b - a - 1), stock[1]) ||
          !ParseNumber(v->substr(b + 1), stock[2]) || stock[0] < 0 || stock[1] < 0 || stock[2] < 0 || stock[0] > 999 ||
          stock[1] > 999 || stock[2] > 999) {
        error = "--boosters needs the stock of shuffle, VIP space and sort as S,V,P (0 to 999 each), not '" + *v + "'";
        return std::nullopt;
      }
      options.boosters = stock;
      // A stock of 0,0,0 equals the default, so only this flag tells the checks after the loop
      // that the option was used.
      options.boostersGiven = true;
    } else if (arg == "--coins") {
      if (!number("--coins", 0, "a whole number of coins", options.coins)) return std::nullopt;
      // number() checks only the lower limit. A value beyond int, such as 3000000000, has already
      // failed there with the other message.
      if (options.coins > 1000000000) {
        error = "--coins needs at most 1000000000 coins";
        return std::nullopt;
      }
      options.coinsGiven = true;
    } else if (arg == "--seconds") {
      const auto* v = value("--seconds");
      if (!v) return std::nullopt;
      char* end = nullptr;
      // For empty text strtod returns 0 with end at the terminator, which would pass as a valid 0;
      // hence the separate test for it below. "2.5s" leaves end at the 's' and is refused.
      const double seconds = std::strtod(v->c_str(), &end);
      // Written so that nan fails too; an hour is far beyond any level.
      if (v->empty() || *end != '\0' || !(seconds >= 0 && seconds <= kMostSeconds)) {
        error = fmt::format("--seconds needs a number of seconds from 0 to {:.0f}, not '{}'", kMostSeconds, *v);
        return std::nullopt;
      }
      options.seconds = seconds;
    } else if (arg == "--screenshot") {
      const auto* v = value("--screenshot");
      if (!v) return std::nullopt;
      options.screenshot = *v;
    } else if (arg == "--size") {
      const auto* v = value("--size");
      if (!v) return std::nullopt;
      const size_t x = v->find('x');
      int w = 0, h = 0;
      // Both sizes go into locals first and are stored together once they pass. In "540x960x2" the
      // second part is "960x2", which fails as a number.
      if (x == std::string::npos || !ParseNumber(v->substr(0, x), w) || !ParseNumber(v->substr(x + 1), h) || w < 64 ||
          h < 64 || w > 8192 || h > 8192) {
        error = "--size needs WIDTHxHEIGHT in pixels (64 to 8192), not '" + *v + "'";
        return std::nullopt;
      }
      options.width = w;
      options.height = h;
    } else if (arg == "--samples") {
      int samples = 0;
      if (!number("--samples", 0, "a sample count from 0 to 16", samples)) return std::nullopt;
      // The upper limit is checked here, as number() knows only a minimum. Without the option
      // samples stays empty, which is not the same as 0.
      if (samples > 16) {
        error = fmt::format("--samples needs a sample count from 0 to 16, not '{}'", samples);
        return std::nullopt;
      }
      options.samples = samples;
    } else if (arg == "--safe-area") {
      const auto* v = value("--safe-area");
      if (!v) return std::nullopt;
      // Only the form and range of each inset are checked here. Whether they fit the window has to
      // wait until the loop is done, since --size may come later.
      if (!ParseInsets(*v, options.safeAreaInsets)) {
        error = "--safe-area needs four insets in pixels, TOP,BOTTOM,LEFT,RIGHT, not '" + *v + "'";
        return std::nullopt;
      }
    } else if (arg == "--analytics-url" || arg == "--remote-config-url") {
      // The argument itself serves as the name in the messages, so one branch can handle both
      // addresses.
      const auto* v = value(arg.c_str());
      if (!v) return std::nullopt;
      // The address is not repeated: it may carry a key.
      if (!engine::IsWebUrl(*v)) {
        error = arg + " needs an http:// or https:// address";
        return std::nullopt;
      }
      (arg == "--analytics-url" ? options.analyticsUrl : options.remoteConfigUrl) = *v;
    } else if (arg == "--ads") {
      if (!mode("--ads", ParseAdNetworkMode, "available, none, failing or no-reward-close", options.ads)) return std::nullopt;
    } else if (arg == "--store") {
      if (!mode("--store", ParseStoreMode, "success, cancel, failure or missing", options.store)) return std::nullopt;
    } else if (arg == "--lose-level") {
      int level = 0;
      if (!number("--lose-level", 1, "a level number from 1 on", level)) return std::nullopt;
      options.loseLevel = level;
    } else if (arg == "--events") {
      options.printEvents = true;
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--debug-menu") {
      options.debugMenu = true;
    } else if (arg == "--colour-help") {
      options.colourHelp = true;
    } else if (arg == "--until-outcome") {
      options.untilOutcome = true;
    } else if (arg == "--autoplay") {
      int levels = 0;
      if (!number("--autoplay", 1, "a number of levels from 1 on", levels)) return std::nullopt;
      options.autoplay = levels;
    } else if (arg == "--screens") {
      const auto* v = value("--screens");
      if (!v) return std::nullopt;
      options.screensDir = *v;
    } else {
      error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  // At least one pixel must remain each way: at the default height of 960, insets of 480 and 480
  // are refused while 480 and 479 pass. The sums can't overflow, as ParseInsets caps each side at
  // 8192.
  if (const WindowInsets& in = options.safeAreaInsets; in.top + in.bottom >= options.height || in.left + in.right >= options.width) {
    error = fmt::format("--safe-area {},{},{},{} leaves nothing of the {}x{} window", in.top, in.bottom, in.left, in.right,
                        options.width, options.height);
    return std::nullopt;
  }
  // From here on the first rule broken supplies the only message, even if several are broken.
  if (!options.levelFile.empty() && options.level) {
    error = "--level and --level-file cannot be given together";
    return std::nullopt;
  }
  if (options.loseLevel && !options.autoplay) {
    error = "--lose-level goes with --autoplay";
    return std::nullopt;
  }
  // Tests the flags and not the amounts, so "--coins 0" without a level is refused too.
  if ((options.boostersGiven || options.coinsGiven) && !options.PlaysALevel()) {
    error = "--boosters and --coins go with --level or --level-file; the whole game takes them from the save";
    return std::nullopt;
  }
  // An empty --taps list counts as none given, because only the parsed steps are looked at.
  if ((options.autoplay || !options.screensDir.empty()) && (options.PlaysALevel() || !options.taps.empty())) {
    error = "--autoplay and --screens play the whole game; they take no --level, --level-file or --taps";
    return std::nullopt;
  }
  if ((options.autoplay || !options.screensDir.empty()) && !options.screenshot.empty()) {
    error = "--autoplay and --screens take no --screenshot (--screens writes its own pictures)";
    return std::nullopt;
  }
  if (options.printEvents && (options.autoplay || !options.screensDir.empty() || options.PlaysALevel() || !options.screenshot.empty())) {
    error = "--events prints the queued events and ends; it plays nothing";
    return std::nullopt;
  }
  if (!options.screenshot.empty() && !options.headless) {
    error = "--screenshot draws its picture headless: add --headless";
    return std::nullopt;
  }
  // Tests whether the option is present, so "--seconds 0" needs a screenshot as well. With the
  // check before it, --seconds therefore also requires --headless.
  if (options.seconds && options.screenshot.empty()) {
    error = "--seconds is the moment of a --screenshot picture; give --screenshot F too";
    return std::nullopt;
  }
  return options;
}

}  // namespace carpool
