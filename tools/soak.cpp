/*
 * Plays many random games of the shipped levels in the real-time game and looks for broken rules,
 * such as a passenger in a vehicle of another colour. The soak's seed and a game's index give that
 * game's own seed, which decides its level and taps and also seeds its world. Each game runs in a
 * fresh world, and what the game announces is gathered in a SoakRecord. The check sees nothing but
 * that record, so whatever a rule needs must be recorded during play. A broken game is printed
 * with a command that plays it again.
 */
#include "tools/soak.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <map>
#include <string_view>

#include "app/board_session.h"
#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "board/level_file/level_data.h"
#include "board/level_file/level_lookup.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/storage/files.h"
#include "engine/storage/scratch_folder.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "frame/shared_types/board_types.h"
#include "ui/hud/level_hud.h"

namespace carpool::tools {
namespace {

// SplitMix64: neighbouring indices give unrelated seeds.
uint32_t GameSeed(uint32_t soakSeed, int index) {
  // The soak's seed fills the upper 32 bits and the index the lower, so no two pairs start from
  // the same value: seed 1 and index 2 give 0x100000002 before the constant is added.
  uint64_t z = (static_cast<uint64_t>(soakSeed) << 32 | static_cast<uint32_t>(index)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return static_cast<uint32_t>(z ^ (z >> 31));
}

// Gives the form that --taps takes: 3, 1 and 2 become "3,1,2", and no taps an empty string.
std::string TapList(const std::vector<int>& taps) {
  std::string list;
  for (size_t i = 0; i < taps.size(); ++i) list += (i ? "," : "") + std::to_string(taps[i]);
  return list;
}

std::string Colour(int identity) { return ColorName(ColorOfIdentity(identity)); }

// The vehicle's number on the board, as taps name it; 0 when it is not there.
int BoardNumber(const LevelMaker& maker, const BusMovement* bus) {
  const auto& order = maker.BoardOrder();
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i].Get() == bus) return static_cast<int>(i) + 1;
  return 0;
}

// The whole text must be a number in range: "12x", an empty text and an overflowing value all
// fail. A minus sign is accepted, so the caller checks the limits.
bool Number(std::string_view text, long long& out) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

std::vector<SoakLevel> ShippedSoakLevels() {
  std::vector<SoakLevel> levels;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(ResolveAssetsFolder({}) / kLevelsFolder, ec)) {
    const std::string stem = entry.path().stem().string();
    const auto number = LevelNumberFromName(stem);
    // The name must be spelt just as the game spells it for that number; other files that merely
    // contain a number are passed over.
    if (!number || stem != LevelPartialName(*number) || entry.path().extension() != ".json") continue;
    const auto text = engine::ReadFile(entry.path());
    if (!text) continue;
    // The count starts at 0 and stays there if the text cannot be parsed. A garage adds its whole
    // stack: ten lot vehicles and a garage of three make 13.
    SoakLevel level{*number, 0};
    try {
      for (const LevelPiece& piece : ReadLevelText(*text).pieces)
        level.vehicles += piece.isGarage ? static_cast<int>(piece.garageTypes.size()) : 1;
    } catch (const std::exception&) {
      // A level the game cannot read is still played: the soak reports what the game does with it.
    }
    levels.push_back(level);
  }
  // PlanSoakGame picks a level by its place in this list, so without a fixed order the same seed
  // could name another level on another machine.
  std::sort(levels.begin(), levels.end(), [](const SoakLevel& a, const SoakLevel& b) { return a.number < b.number; });
  return levels;
}

// The plan follows from the seed, the index and the level list alone. The draws come from one
// generator, so adding or reordering one changes the plans of all seeds.
SoakGame PlanSoakGame(uint32_t soakSeed, int index, const std::vector<SoakLevel>& levels) {
  SoakGame game;
  game.index = index;
  game.seed = GameSeed(soakSeed, index);
  if (levels.empty()) return game;
  engine::Random random(game.seed);
  const SoakLevel& level = levels[random.Range(0, static_cast<int>(levels.size()))];
  game.level = level.number;
  // A level that could not be parsed has 0 vehicles; taking 1 keeps the ranges below from being
  // empty.
  const int vehicles = std::max(level.vehicles, 1);
  // Range leaves out its upper end, as the pick from the list above shows. With 10 vehicles there
  // are 10 to 47 taps, naming 1 to 10 or, past the board, 11 to 13.
  const int count = random.Range(vehicles, 4 * vehicles + 8);
  for (int i = 0; i < count; ++i) {
    // One tap in eight names a number past the board's vehicles.
    if (random.Range(0, 8) == 0)
      game.taps.push_back(vehicles + random.Range(1, 4));
    else
      game.taps.push_back(random.Range(1, vehicles + 1));
  }
  return game;
}

SoakRecord PlaySoakGame(const SoakGame& game, int restFrames) {
  SoakRecord record;
  engine::ScratchFolder folder{"carpool-soak-", engine::ScratchFolder::Place::Memory};  // first in, last out: the world is gone before its folder
  engine::World world(engine::WorldOptions{.seed = game.seed, .logToStderr = false});
  const SceneSetup setup{ResolveAssetsFolder({}), folder.Path()};
  // Storage is set to the scratch folder before the scene is built, so that the scene finds the
  // empty folder from the start.
  world.Service<engine::Storage>().Configure(setup.assets, setup.persistent, engine::Durability::Scratch);
  BuildGameScene(world, setup);
  world.Require<LevelHud>().displayLevel = game.level;
  LevelMaker& maker = world.Require<LevelMaker>();
  Actions& hub = world.Service<Actions>();

  std::map<const Passenger*, int> queuePlaces;
  // The listeners are in place before the board is built, so no announcement is missed. They write
  // into the local record and must be removed before it is returned.
  hub.OnLevelComplete.Subscribe(&record, "soak", [&record] { ++record.wins; });
  hub.OnLevelFail.Subscribe(&record, "soak", [&record] { ++record.fails; });
  hub.OnPassengerBoarding.Subscribe(&record, "soak", [&](BusMovement* bus, Passenger* passenger) {
    SoakRecord::Boarding boarding;
    const auto place = queuePlaces.find(passenger);
    // A passenger who was not in the queue when the board was built gets -1, which the check
    // reports.
    boarding.passenger = place == queuePlaces.end() ? -1 : place->second;
    boarding.passengerColour = passenger->identity;
    boarding.vehicle = BoardNumber(maker, bus);
    boarding.vehicleColour = bus->identity;
    boarding.seats = bus->TotalSeats();
    record.boardings.push_back(boarding);
  });

  BoardSession session(world);
  try {
    session.Build(LoadLevelText(world, game.level));
    if (PassengerController* queue = PassengerController::OfBoard(world)) {
      const std::vector<Passenger*> all = queue->AllPassengers();
      // Places are noted right after the build and before the first step, while the queue is still
      // whole.
      for (size_t i = 0; i < all.size(); ++i) queuePlaces[all[i]] = static_cast<int>(i);
      record.passengers = static_cast<int>(all.size());
    }
    // 0 stands for the new board; later entries are the 1-based count of taps played, so 3 means
    // after the third tap.
    if (!session.StepUntilIdle(restFrames)) record.restless.push_back(0);
    for (int tap : game.taps) {
      // Taps left over once the game is decided are not played and do not reach the record.
      if (session.GetOutcome() != Outcome::Undecided) break;
      (void)session.Tap(tap);
      // Recorded whatever Tap returned, so that a replay repeats the taps that did nothing as
      // well.
      record.taps.push_back(tap);
      const int64_t tapped = world.Time().frameCount;
      if (!session.StepUntilIdle(restFrames)) record.restless.push_back(static_cast<int>(record.taps.size()));
      record.longestRest = std::max(record.longestRest, static_cast<int>(world.Time().frameCount - tapped));
    }
    // Past the outcome, until the board rests, so that a late second announcement is heard.
    if (!world.StepUntil([&] { return maker.IsBoardIdle(); }, restFrames) && record.restless.empty())
      record.restless.push_back(static_cast<int>(record.taps.size()));
  } catch (const std::exception& e) {
    // A throw ends the game but not the soak: what was recorded so far is kept and the outcome is
    // still read below.
    record.error = e.what();
  }
  record.outcome = OutcomeName(session.GetOutcome());
  if (PassengerController* queue = PassengerController::OfBoard(world)) record.passengersLeft = queue->PassengersLeft();
  // The listeners go before the world quits, so that nothing announced while it shuts down is
  // counted.
  hub.OnLevelComplete.UnsubscribeAll(&record);
  hub.OnLevelFail.UnsubscribeAll(&record);
  hub.OnPassengerBoarding.UnsubscribeAll(&record);
  world.Quit();
  return record;
}

std::vector<std::string> CheckSoakGame(const SoakRecord& r) {
  std::vector<std::string> broken;
  if (!r.error.empty()) broken.push_back("the game threw: " + r.error);
  std::map<int, int> boardedTimes, vehicleTaken;
  std::map<int, int> vehicleSeats;
  for (const SoakRecord::Boarding& b : r.boardings) {
    const std::string who = b.passenger < 0 ? std::string("a passenger who was never in the queue")
                                            : fmt::format("passenger {}", b.passenger + 1);
    if (b.vehicle == 0) {
      broken.push_back(who + " boarded a vehicle that is not on the board");
      // Number 0 is no vehicle, so there are no seats to count against it and the other checks of
      // this boarding are skipped.
      continue;
    }
    if (b.passengerColour != b.vehicleColour)
      broken.push_back(fmt::format("{} ({}) boarded vehicle {} ({})", who, Colour(b.passengerColour), b.vehicle,
                                   Colour(b.vehicleColour)));
    if (b.passenger < 0) broken.push_back(fmt::format("{} boarded vehicle {}", who, b.vehicle));
    else ++boardedTimes[b.passenger];
    ++vehicleTaken[b.vehicle];
    vehicleSeats[b.vehicle] = b.seats;
  }
  for (const auto& [passenger, times] : boardedTimes)
    if (times > 1) broken.push_back(fmt::format("passenger {} boarded {} times", passenger + 1, times));
  for (const auto& [vehicle, taken] : vehicleTaken)
    if (taken > vehicleSeats[vehicle])
      broken.push_back(fmt::format("vehicle {} took {} passengers into {} seats", vehicle, taken, vehicleSeats[vehicle]));
  // One game may be announced won once or failed once, and never both.
  if (r.wins > 1 || r.fails > 1 || (r.wins > 0 && r.fails > 0))
    broken.push_back(fmt::format("the level was announced won {} times and failed {} times", r.wins, r.fails));
  // A win outranks a fail: "won" needs a win announced, "failed" needs a fail and no win, and
  // "undecided" needs neither. So "undecided" with one win is reported.
  const bool known = r.outcome == "won" || r.outcome == "failed" || r.outcome == "undecided";
  if (!known) broken.push_back("the outcome is '" + r.outcome + "'");
  else if ((r.outcome == "won") != (r.wins > 0) || (r.outcome == "failed") != (r.fails > 0 && r.wins == 0))
    broken.push_back(fmt::format("the outcome '{}' disagrees with {} win and {} fail announcements", r.outcome, r.wins, r.fails));
  // boardedTimes has one entry per passenger, so someone who boarded twice cannot make up for one
  // who never did.
  if (r.outcome == "won" && (static_cast<int>(boardedTimes.size()) != r.passengers || r.passengersLeft != 0))
    broken.push_back(fmt::format("the level was won with {} of {} passengers boarded and {} left in the queue",
                                 boardedTimes.size(), r.passengers, r.passengersLeft));
  for (int tap : r.restless)
    broken.push_back(tap == 0 ? std::string("the new board did not come to rest")
                              : fmt::format("the board did not come to rest after tap {} (vehicle {})", tap,
                                            tap <= static_cast<int>(r.taps.size()) ? r.taps[tap - 1] : 0));
  return broken;
}

// Uses the taps that were played, not those planned, and leaves the option out when there were
// none.
std::string SoakReplayCommand(const SoakGame& game, const SoakRecord& record) {
  // An empty player's folder: the soak plays every game as a new player.
  return fmt::format("carpool --headless --data-dir \"$(mktemp -d)\" --seed {} --level {}{} --until-outcome", game.seed,
                     game.level, record.taps.empty() ? "" : " --taps " + TapList(record.taps));
}

int Soak(int games, uint32_t soakSeed, std::FILE* out, const SoakCheck& check) {
  const std::vector<SoakLevel> levels = ShippedSoakLevels();
  int broken = 0;
  if (levels.empty()) {
    std::fprintf(out, "soak: no shipped levels in %s\n", (ResolveAssetsFolder({}) / kLevelsFolder).string().c_str());
    // With no levels every game counts as broken, so that a soak that played nothing does not
    // pass.
    return games;
  }
  std::map<std::string, int> outcomes;
  long long taps = 0, boardings = 0;
  int longestRest = 0;
  for (int i = 0; i < games; ++i) {
    const SoakGame game = PlanSoakGame(soakSeed, i, levels);
    const SoakRecord record = PlaySoakGame(game);
    ++outcomes[record.outcome];
    taps += static_cast<long long>(record.taps.size());
    boardings += static_cast<long long>(record.boardings.size());
    longestRest = std::max(longestRest, record.longestRest);
    const std::vector<std::string> problems = check(record);
    if (problems.empty()) continue;
    ++broken;
    // The first few say what broke; a game that breaks a rule often breaks it many times.
    constexpr size_t kShown = 5;
    std::string what;
    // Seven problems print as the first five, joined by semicolons, and "and 2 more".
    for (size_t k = 0; k < problems.size() && k < kShown; ++k) what += (k ? "; " : "") + problems[k];
    if (problems.size() > kShown) what += fmt::format("; and {} more", problems.size() - kShown);
    std::fprintf(out, "broken: game %d: level %d, seed %u, taps %s, outcome %s: %s\n  replay: %s\n", i, game.level,
                 game.seed, TapList(record.taps).c_str(), record.outcome.c_str(), what.c_str(),
                 SoakReplayCommand(game, record).c_str());
  }
  // The statistics go to standard error, while the broken games and the closing count go to out.
  // Reading an outcome that never came up gives 0.
  std::fprintf(stderr, "soak: %d won, %d failed, %d undecided; %lld taps, %lld boardings; the slowest rest after a tap took %d frames\n",
               outcomes["won"], outcomes["failed"], outcomes["undecided"], taps, boardings, longestRest);
  std::fprintf(out, "soak: %d games, %d broken\n", games, broken);
  return broken;
}

int RunSoak(int argc, char** argv) {
  // Minus one marks a missing count, so a call without --games ends in the usage text; the seed
  // may be left out. The loop sets it again on a bad option.
  long long games = -1, seed = 1;
  // Options come in pairs: a name and its number.
  for (int i = 2; i < argc; i += 2) {
    const std::string_view arg = argv[i];
    long long* target = arg == "--games" ? &games : arg == "--seed" ? &seed : nullptr;
    if (!target || i + 1 >= argc || !Number(argv[i + 1], *target)) {
      games = -1;
      break;
    }
  }
  // The limits make the casts below exact: the count fits an int and the seed 32 bits.
  if (games < 0 || games > 100'000'000 || seed < 0 || seed > 0xFFFFFFFFll) {
    std::fprintf(stderr, "usage: carpool-levels soak --games N --seed S\n");
    return 2;
  }
  // Exit code 0 means no broken game, 1 at least one, and 2 above a wrong command line.
  return Soak(static_cast<int>(games), static_cast<uint32_t>(seed), stdout) > 0 ? 1 : 0;
}

}  // namespace carpool::tools
