// The level tools: the abstract model against the real-time board, the solver, and the checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>

#include "board/garages/garage_obstacle.h"
#include "board/level_file/level_lookup.h"
#include "boosters/guide/guide_system.h"
#include "board/level_file/level_data.h"
#include "board/level_file/level_rules.h"
#include "support/board_fixture.h"
#include "support/test_world.h"
#include "tools/level_check.h"
#include "tools/level_model.h"
#include "tools/solver.h"

using carpool::tools::BuildLevelModel;
using carpool::tools::LevelModel;
using carpool::tools::ModelState;
using testing_support::FixturesFolder;
using testing_support::TempDir;

namespace {

std::filesystem::path ToolFixture(const std::string& name) { return FixturesFolder() / "levels_tools" / name; }

std::string FixtureText(const std::string& name) { return testing_support::ReadAll(ToolFixture(name)); }

// The expectation on the error is not fatal, so a text that cannot be built marks the calling test
// as failed but still returns a model to it.
LevelModel ModelOf(const std::string& text) {
  std::string error;
  LevelModel model = BuildLevelModel(text, &error);
  EXPECT_EQ(error, "");
  return model;
}

// Taps are the numbers of vehicles counted from 1, joined as the command line wants them: {3, 1}
// becomes "3,1".
std::string TapList(const std::vector<int>& taps) {
  std::string list;
  for (size_t i = 0; i < taps.size(); ++i) list += (i ? "," : "") + std::to_string(taps[i]);
  return list;
}

// The last line the headless game prints after playing `taps` on `file`.
std::string PlayedOutcome(const std::filesystem::path& file, const std::vector<int>& taps) {
  // Each play gets a fresh data folder, so nothing saved by one run can change the next.
  TempDir dir;
  // Error output is thrown away here, since only the last line of standard output is wanted and a
  // late warning must not take its place. The file name is quoted because level names contain
  // spaces.
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + dir.Path().string() +
                              " --level-file \"" + file.string() + "\" --taps " + TapList(taps) +
                              " --until-outcome 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  pclose(pipe);
  // Trailing line breaks are skipped before looking for the start of the last line. For
  // "a\noutcome: won\n" the end is index 13 and the break before it is index 1, so 12 characters
  // are taken from index 2. A single line has no break before it and starts at 0.
  const size_t end = out.find_last_not_of('\n');
  if (end == std::string::npos) return "";
  const size_t start = out.rfind('\n', end);
  return out.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::vector<int> Sorted(std::vector<int> v) {
  std::sort(v.begin(), v.end());
  return v;
}

}  // namespace

TEST(LevelModel, ARowOneBehindTheOtherIsBlockedByEveryoneInFront) {
  const LevelModel model = ModelOf(FixtureText("row.json"));
  ASSERT_EQ(model.vehicles.size(), 3u);
  // The order of blockers is not part of the contract, so they are sorted before comparing.
  EXPECT_EQ(Sorted(model.vehicles[0].blockers), (std::vector<int>{1, 2}));
  EXPECT_EQ(model.vehicles[1].blockers, (std::vector<int>{2}));
  EXPECT_TRUE(model.vehicles[2].blockers.empty());
  EXPECT_EQ(model.vehicles[0].seats, 4);

  ModelState state = model.InitialState();
  // Taps count from 1 while the vehicles vector counts from 0, so tap 3 is vehicles[2], the only
  // one with nothing in front.
  EXPECT_EQ(model.LegalTaps(state), (std::vector<int>{3}));
  // A refused tap gives an empty optional. Elsewhere the result is dereferenced directly, which is
  // valid only because those taps are legal.
  EXPECT_FALSE(model.Apply(state, 1)) << "the back vehicle is blocked";
  EXPECT_FALSE(model.Apply(state, 4)) << "no such vehicle";
  state = *model.Apply(state, 3);
  EXPECT_EQ(model.LegalTaps(state), (std::vector<int>{2}));
  EXPECT_EQ(state.queuePosition, 4) << "the head's four board the front vehicle at once";
  // There are five points in all. The front vehicle fills at once and leaves, so all five are free
  // again.
  EXPECT_EQ(model.FreePoints(state), 5) << "a full vehicle frees its point";
}

// Plays the solver's winning line in the model and on the real board side by side, comparing them
// before the first tap and after each one. This is what allows the solver, which sees only the
// model, to speak for the game.
TEST(LevelModel, WhoCanBeTappedAgreesWithTheGameAfterEveryTap) {
  for (const char* name : {"row.json", "two_garages.json", "careless.json"}) {
    SCOPED_TRACE(name);
    const std::string text = FixtureText(name);
    const LevelModel model = ModelOf(text);
    const auto solved = carpool::tools::Solve(model);
    ASSERT_TRUE(solved.solvable);
    testing_support::BoardWorld game;
    game.session->Build(text);
    ASSERT_TRUE(game.session->StepUntilIdle());
    ModelState state = model.InitialState();
    // One round more than there are taps, so the board is also compared after the last tap. The
    // break below ends that extra round before it reads past the list.
    for (size_t step = 0; step <= solved.taps.size(); ++step) {
      const auto& order = game.Maker().BoardOrder();
      // Both lists grow when a garage releases a vehicle, so equal sizes mean the releases
      // happened after the same tap. Position n in either list is tap number n + 1.
      ASSERT_EQ(order.size(), state.numbering.size()) << "after " << step << " taps";
      for (size_t n = 0; n < order.size(); ++n) {
        carpool::BusMovement* bus = order[n].Get();
        const auto& v = model.vehicles[state.numbering[n]];
        // A vehicle that is gone from the board keeps its place in the order, so the later numbers
        // do not shift.
        if (!bus) continue;
        EXPECT_EQ(bus->identity, v.colour) << "vehicle " << n + 1;
        EXPECT_EQ(bus->TotalSeats(), v.seats) << "vehicle " << n + 1;
        // Being free to drive off is a question only for a vehicle that has not been tapped yet.
        if (!bus->IsClicked) {
          EXPECT_EQ(bus->IsActivated(false), model.IsFree(state, state.numbering[n])) << "vehicle " << n + 1 << " step " << step;
        }
      }
      if (step == solved.taps.size()) break;
      game.session->Tap(solved.taps[step]);
      // The model applies a tap in one go, so the game has to come to rest before the two can be
      // compared.
      ASSERT_TRUE(game.session->StepUntilIdle());
      state = *model.Apply(state, solved.taps[step]);
    }
    EXPECT_TRUE(model.IsWon(state));
    EXPECT_EQ(game.session->GetOutcome(), carpool::Outcome::Won);
  }
}

// A vehicle in a garage has no number until it is released, and then it takes the next free one.
// Tap 2 clears the second garage, so its colour 7 becomes number 3. Tap 1 clears the first, whose
// colour 5 becomes number 4. Driving number 4 away lets colour 6 out as number 5. Tapping 1 before
// 2 would swap the numbers 3 and 4.
TEST(LevelModel, GaragesReleaseInTheOrderTheTapsClearThem) {
  const LevelModel model = ModelOf(FixtureText("two_garages.json"));
  ASSERT_EQ(model.garages.size(), 2u);
  ASSERT_EQ(model.lotVehicleCount, 2);
  // The first garage's mouth is blocked by vehicle 1, the second's by vehicle 2.
  ModelState state = model.InitialState();
  EXPECT_EQ(state.numbering.size(), 2u) << "both garages are blocked at the start";
  state = *model.Apply(state, 2);
  ASSERT_EQ(state.numbering.size(), 3u);
  EXPECT_EQ(model.vehicles[state.numbering[2]].colour, carpool::IdentityOf(carpool::Colors(7)));
  state = *model.Apply(state, 1);
  ASSERT_EQ(state.numbering.size(), 4u);
  EXPECT_EQ(model.vehicles[state.numbering[3]].colour, carpool::IdentityOf(carpool::Colors(5)));
  // The stack is not emptied from its front: this garage has already released a vehicle, and
  // stack[0] is still inside.
  EXPECT_FALSE(model.IsFree(state, model.garages[0].stack[0])) << "still inside the garage";
  state = *model.Apply(state, 4);
  ASSERT_EQ(state.numbering.size(), 5u) << "the garage's next vehicle comes once the mouth is clear";
  EXPECT_EQ(model.vehicles[state.numbering[4]].colour, carpool::IdentityOf(carpool::Colors(6)));
}

// Two red four-seaters and four red passengers: the first vehicle takes them all and the
// second is never filled. The game does not call that won, so neither does the model.
TEST(LevelModel, AVehicleLeftOverWhenTheQueueIsEmptyIsNoWin) {
  const std::string records = testing_support::Vehicle(0, -3, 0, 0, 3) + "," + testing_support::Vehicle(0, 3, 0, 0, 3);
  const std::string text = R"({"VD":[)" + records + R"(],"pc":[3,3,3,3]})";
  // The level rules refuse this text, 4 passengers for 8 seats, so the model is built below from
  // ParseLevelText and ReadLevel, which do not apply that rule.
  EXPECT_EQ(carpool::CheckLevelRules(text).front().Text(), "pc: colour 3 has 4 passengers and 8 seats");

  carpool::tools::ModelWorld world;
  std::string error;
  const LevelModel model = BuildLevelModel(world.Get(), carpool::ReadLevel(carpool::ParseLevelText(text)), &error);
  ASSERT_EQ(error, "");
  const auto state = model.Apply(model.InitialState(), 1);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->queuePosition, 4) << "every passenger has boarded";
  EXPECT_FALSE(model.IsWon(*state));
  EXPECT_TRUE(model.IsLost(*state)) << "nobody is left to fill vehicle 2";
  const auto solved = carpool::tools::Solve(model);
  EXPECT_FALSE(solved.solvable);
  // Not solvable and not given up together mean that the search ran to its end and found no win,
  // rather than stopping early.
  EXPECT_FALSE(solved.gaveUp);

  testing_support::BoardWorld game;
  game.Build(records, "3,3,3,3");
  ASSERT_TRUE(game.session->StepUntilIdle());
  game.session->Tap(1);
  ASSERT_TRUE(game.session->StepUntilIdle());
  EXPECT_EQ(game.Queue().PassengersLeft(), 0);
  // The game itself reports neither a win nor a loss here, while the model calls the state lost.
  // The two agree only in that it is not won.
  EXPECT_EQ(game.session->GetOutcome(), carpool::Outcome::Undecided);
}

TEST(Solver, FacingVehiclesAreUnsolvable) {
  const auto result = carpool::tools::Solve(ModelOf(FixtureText("facing.json")));
  EXPECT_FALSE(result.solvable);
  EXPECT_FALSE(result.gaveUp);
  EXPECT_TRUE(result.taps.empty());
}

TEST(Solver, WinsWhereTapsInFileOrderFillThePoints) {
  const LevelModel model = ModelOf(FixtureText("careless.json"));
  ModelState state = model.InitialState();
  // None of the first five vehicles matches the head of the queue, so each keeps its point. After
  // the fifth no point is left for vehicle 6, the one that would have matched.
  for (int tap = 1; tap <= 5; ++tap) state = *model.Apply(state, tap);
  EXPECT_TRUE(model.IsLost(state));
  EXPECT_TRUE(model.LegalTaps(state).empty());
  EXPECT_FALSE(model.Apply(state, 6));

  const auto result = carpool::tools::Solve(model);
  ASSERT_TRUE(result.solvable);
  EXPECT_EQ(result.taps.front(), 6) << "the only colour the head wants";
  EXPECT_EQ(result.taps.size(), 6u);
  EXPECT_GE(result.winningFirstMoves, 1);
  EXPECT_LE(result.winningFirstMoves, 6);
  EXPECT_GE(result.deadEndShare, 0.0);
  EXPECT_LT(result.deadEndShare, 1.0);

  // The same two orders are run through the headless game, so a loss and a win in the model are
  // both confirmed outside it.
  EXPECT_EQ(PlayedOutcome(ToolFixture("careless.json"), {1, 2, 3, 4, 5, 6}), "outcome: failed");
  EXPECT_EQ(PlayedOutcome(ToolFixture("careless.json"), result.taps), "outcome: won");
}

TEST(Solver, DifficultyFiguresFollowTheLine) {
  // Four non-matching vehicles first leave one point: the fifth wrong one loses.
  const LevelModel model = ModelOf(FixtureText("careless.json"));
  ModelState state = model.InitialState();
  // Four waiting vehicles hold four of the five points, so one is left.
  for (int tap = 1; tap <= 4; ++tap) state = *model.Apply(state, tap);
  EXPECT_EQ(model.FreePoints(state), 1);
  const auto lost = model.Apply(state, 5);
  ASSERT_TRUE(lost);
  EXPECT_TRUE(model.IsLost(*lost));
  const auto result = carpool::tools::Solve(model);
  // Each vehicle on the found line fills on arrival and frees its point again, so the count of
  // free points never drops below the full five.
  EXPECT_EQ(result.freePointSlackMin, 5) << "the found line boards every vehicle as it arrives";
  EXPECT_EQ(result.deadEndShare, 0.0) << "no single move along the line loses at once";
  // Any of the six vehicles can go first and the level can still be won. One wrong vehicle costs a
  // single point, and four remain.
  EXPECT_EQ(result.winningFirstMoves, 6);
}

namespace {

std::vector<std::string> ShippedLevels() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::ShippedAssets() / "Levels"))
    if (e.path().extension() == ".json") names.push_back(e.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted to keep the order of the
  // tests the same on each machine.
  std::sort(names.begin(), names.end());
  return names;
}

class ShippedLevel : public testing::TestWithParam<std::string> {};

}  // namespace

// A level taught by hand takes only the taps its guide points at; that order must win too.
TEST_P(ShippedLevel, IsSolvedAndTheSolverTapsWinTheRealGame) {
  const std::filesystem::path file = testing_support::ShippedAssets() / "Levels" / GetParam();
  const LevelModel model = ModelOf(testing_support::ReadAll(file));
  const auto result = carpool::tools::Solve(model);
  ASSERT_TRUE(result.solvable) << GetParam();
  carpool::GuideData guides;
  ASSERT_TRUE(carpool::GuideData::Parse(testing_support::ReadAll(testing_support::ShippedAssets() / "data" / "GuideData.json"), guides, nullptr));
  // A file name may carry no level number. Such a level cannot have a guide, so it is judged by
  // the solver's taps alone.
  const auto number = carpool::LevelNumberFromName(file.stem().string());
  if (!number || guides.GuidesOfLevel(*number).empty()) {
    EXPECT_EQ(PlayedOutcome(file, result.taps), "outcome: won") << TapList(result.taps);
    return;
  }
  // The guided order is worked out from the number of vehicles in the lot alone. That is enough
  // only if nothing comes out of a garage later, which the next check makes sure of.
  const std::vector<int> guided = carpool::GuidedTapOrder(model.lotVehicleCount);
  ASSERT_EQ(model.vehicles.size(), static_cast<size_t>(model.lotVehicleCount)) << "a taught level has no garages";
  // The optional turns empty at the first tap the model refuses, and the loop then skips the rest.
  // A blocked guide tap is so reported as a lost order instead of dereferencing nothing.
  auto state = std::optional(model.InitialState());
  for (int tap : guided)
    if (state) state = model.Apply(*state, tap);
  EXPECT_TRUE(state && model.IsWon(*state)) << "the guided order " << TapList(guided) << " loses in the model";
  EXPECT_EQ(PlayedOutcome(file, guided), "outcome: won") << TapList(guided);
  // Any other order stops at the first tap the guide does not ask for.
  if (result.taps != guided) {
    EXPECT_NE(PlayedOutcome(file, result.taps), "outcome: won") << TapList(result.taps);
  }
}

// Test names may hold only letters, digits and underscores, so the rest is dropped: "Level
// 12.json" becomes "Level12json". Two files whose names differ only in dropped characters would
// clash.
INSTANTIATE_TEST_SUITE_P(LevelToolShipped, ShippedLevel, testing::ValuesIn(ShippedLevels()), [](const auto& level) {
  std::string name;
  for (char c : level.param)
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
  return name;
});

TEST(LevelToolCheck, GivesOnePreciseMessagePerBrokenFile) {
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"check_colour.json", "check_colour.json: VD[0].c[0]: colour 11 is not a colour (1 to 10)"},
      {"check_type.json", "check_type.json: VD[0].t[0]: type 5 is not a vehicle type (0 to 2)"},
      {"check_garage_lists.json", "check_garage_lists.json: VD[0]: a garage needs as many types as colours (2 and 1)"},
      {"check_empty_type.json", "check_empty_type.json: VD[0].t: no vehicle type"},
      {"check_seats.json", "check_seats.json: pc: colour 3 has 3 passengers and 4 seats"},
      {"check_overlap.json", "check_overlap.json: VD[0]: overlaps VD[1]"},
      {"check_outside.json", "check_outside.json: VD[0]: stands outside the lot"},
      {"facing.json", "facing.json: level: unsolvable"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines;
    EXPECT_EQ(carpool::tools::CheckLevels({ToolFixture(c.file)}, lines), 1) << c.file;
    // The whole list is compared, so a second message for the same file fails as well. facing.json
    // is the case that gets past the rules and is caught only by solving it.
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
  std::vector<std::string> lines;
  EXPECT_EQ(carpool::tools::CheckLevels({ToolFixture("check_bad_json.json")}, lines), 1);
  ASSERT_EQ(lines.size(), 1u);
  // Only the start is compared, because the JSON parser's own detail follows.
  EXPECT_EQ(lines[0].rfind("check_bad_json.json: level: the level text is not valid JSON", 0), 0u) << lines[0];
}

TEST(LevelToolCheck, ShippedLevelsAndSoundFixturesPass) {
  std::vector<std::string> lines;
  EXPECT_EQ(carpool::tools::CheckLevels({testing_support::ShippedAssets() / "Levels"}, lines), 0);
  EXPECT_EQ(carpool::tools::CheckLevels({ToolFixture("row.json"), ToolFixture("two_garages.json"), ToolFixture("careless.json")}, lines), 0);
  // front() is evaluated only when the check fails, which means the list has an entry to show.
  EXPECT_TRUE(lines.empty()) << lines.front();
  // A file that does not exist counts as one problem. The same list is used for all three calls,
  // so its size of 1 also shows that the first two added nothing.
  EXPECT_EQ(carpool::tools::CheckLevels({ToolFixture("no_such_level.json")}, lines), 1);
  EXPECT_EQ(lines.size(), 1u);
}
