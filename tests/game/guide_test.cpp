// The taught levels: the guide's order and texts, the locks it puts on the other vehicles,
// and the headless runs of the first levels.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "board/emoji/emoji_manager.h"
#include "boosters/guide/guide_system.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "frame/managers/actions.h"
#include "support/board_fixture.h"

namespace {

using carpool::BusMovement;
using carpool::GuideGetInfo;
using carpool::GuideSystem;
using testing_support::BoardWorld;
using testing_support::Vehicle;

// A started scene whose guide teaches level 1 with `texts`; the board is not built yet.
GuideSystem& TeachLevelOne(BoardWorld& b, const std::vector<std::string>& texts) {
  b.Step();  // the managers wake (and the guide takes its list) in the first frame
  GuideSystem& guide = b.world->Require<GuideSystem>();
  guide.playedLevel = 1;
  guide.listOfGuides.clear();
  for (const std::string& text : texts) guide.listOfGuides.push_back({carpool::GuideType::Vehicle, 1, text, 40});
  return guide;
}

std::string RunGame(const std::string& args) {
  testing_support::TempDir dir;
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + dir.Path().string() + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string out;
  std::array<char, 4096> buffer;
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  pclose(pipe);
  return out;
}

}  // namespace

// Four vehicles spawned A, B, C, D are pointed at D, C, A, B; two texts go with the first two steps.
TEST(Guide, PointsFromTheLastSpawnedWithTheLastTwoSwappedAndTextsGoWithTheFirstSteps) {
  BoardWorld b;
  GuideSystem& guide = TeachLevelOne(b, {"first", "second"});
  b.Build(Vehicle(0, -6, 0, 0, 3) + "," + Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 0, 0, 0, 3) + "," + Vehicle(0, 3, 0, 0, 3),
          testing_support::Passengers(3, 16));
  ASSERT_TRUE(b.session->StepUntilIdle());
  const std::vector<int> expected{4, 3, 1, 2};
  const std::vector<std::string> texts{"first", "second", "", ""};
  for (size_t step = 0; step < expected.size(); ++step) {
    BusMovement* pointed = b.Bus(expected[step]);
    ASSERT_EQ(guide.PointedVehicle(), pointed) << "step " << step;
    EXPECT_EQ(guide.ShownInfo() ? guide.ShownInfo()->guideInfo : "", texts[step]) << "step " << step;
    for (int n = 1; n <= 4; ++n) {
      BusMovement* other = b.Bus(n);
      if (!other || other == pointed || other->IsClicked) continue;
      EXPECT_EQ(b.session->Tap(n), "tap " + std::to_string(n) + ": ignored (guide)") << "step " << step;
      EXPECT_FALSE(other->IsClicked);
    }
    EXPECT_NE(b.session->Tap(expected[step]).find("drives out"), std::string::npos) << "step " << step;
    ASSERT_TRUE(b.session->StepUntilIdle());
  }
  EXPECT_EQ(guide.PointedVehicle(), nullptr) << "no hand after the last vehicle";
  EXPECT_FALSE(guide.ShownInfo());
}

// A locked vehicle keeps its collider: the pointed one behind it is blocked, not driven
// through it; and a sort that runs meanwhile leaves the lock on.
TEST(Guide, ALockedVehicleStillBlocksThePointedOneAndASortDoesNotUnlockIt) {
  BoardWorld b;
  GuideSystem& guide = TeachLevelOne(b, {"go"});
  // Vehicle 1 stands behind vehicle 2 on its way out; the guide points at 1 first.
  b.Build(Vehicle(0, 3, -3, 0, 3) + "," + Vehicle(0, 3, 0, 0, 4), "3,3,3,3,4,4,4,4");
  ASSERT_TRUE(b.session->StepUntilIdle());
  ASSERT_EQ(guide.PointedVehicle(), b.Bus(1));
  ASSERT_TRUE(guide.Locks(b.Bus(2)));
  EXPECT_FALSE(b.Bus(1)->IsActivated(false)) << "the locked vehicle stands in the way";
  EXPECT_NE(b.session->Tap(1).find("is blocked"), std::string::npos);
  EXPECT_FALSE(b.Bus(1)->IsClicked);

  auto& sort = b.world->CreateNode("PassengersSort")->AddComponent<carpool::PassengersSort>();
  sort.blinkAmount = 1;
  sort.blinkInterval = 0.1f;
  b.Step();
  sort.DoSort();
  ASSERT_TRUE(b.StepUntil([&] { return !sort.IsSorting(); }));
  ASSERT_TRUE(b.session->StepUntilIdle());
  EXPECT_TRUE(guide.Locks(b.Bus(2))) << "the sort gave the locked vehicle its taps back";
  EXPECT_EQ(b.session->Tap(2), "tap 2: ignored (guide)");
  EXPECT_FALSE(b.Bus(2)->IsClicked);
  EXPECT_EQ(guide.PointedVehicle(), b.Bus(1)) << "the hand stays on the vehicle it pointed at";
}

// Nothing to teach and a player past the taught levels: the guide never comes on in this run.
TEST(Guide, WithNoTextsAndThePlayerPastItsLevelsTheGuideIsOffForGood) {
  const struct {
    int level;
    bool off;
  } cases[] = {{4, true}, {3, false}};
  for (const auto& c : cases) {
    BoardWorld b;
    GuideSystem& guide = b.world->Require<GuideSystem>();
    carpool::GuideData data;
    data.maxLevelsForHandShow = 3;
    guide.guideData = &data;
    guide.playedLevel = c.level;
    b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 3, 0, 0, 3), testing_support::Passengers(3, 8));
    EXPECT_EQ(guide.IsOff(), c.off) << "level " << c.level;
    EXPECT_EQ(guide.GetNode().ActiveSelf(), !c.off) << "level " << c.level;
    // Even a text given later is never shown once the guide is off.
    guide.listOfGuides.push_back({carpool::GuideType::Vehicle, c.level, "late", 40});
    b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 3, 0, 0, 3), testing_support::Passengers(3, 8));
    EXPECT_EQ(guide.PointedVehicle() != nullptr, !c.off) << "level " << c.level;
  }
}

// The first levels headless: taps out of the guide's order are ignored and the guided order wins.
TEST(Guide, HeadlessTapsOutOfOrderAreIgnoredAndTheGuidedOrderWins) {
  const struct {
    const char* args;
    std::vector<std::string> lines;
  } cases[] = {
      {"--level 1 --taps 1,2,3,1,2 --until-outcome",
       {"tap 1: ignored (guide)", "tap 2: ignored (guide)", "tap 3: ", "tap 1: ", "tap 2: ", "outcome: won"}},
      {"--level 2 --taps 1,7,6,5,4,3,1,2 --until-outcome", {"tap 1: ignored (guide)", "tap 7: ", "tap 2: ", "outcome: won"}},
      // An untaught level takes any order.
      {"--level 3 --taps 1 --until-outcome", {"tap 1: "}},
  };
  for (const auto& c : cases) {
    const std::string out = RunGame(c.args);
    size_t at = 0;
    for (const std::string& line : c.lines) {
      const size_t found = out.find(line, at);
      ASSERT_NE(found, std::string::npos) << c.args << ": no \"" << line << "\" in order in\n" << out;
      at = found + line.size();
    }
    if (std::string(c.args).find("--level 3") != std::string::npos) {
      EXPECT_EQ(out.find("ignored (guide)"), std::string::npos) << out;
    }
  }
}

// Emojis: none in the first seconds of a level, none at all when blocked, and a level
// started again right away keeps one pair of routines.
TEST(Emoji, QuietAtTheStartNeverWhenBlockedAndNotDoubledByARestart) {
  auto board = [](BoardWorld& b) {
    b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 3, 0, 0, 4), "3,3,3,3,4,4,4,4");
  };
  {
    BoardWorld b;
    board(b);
    auto& emojis = b.world->Require<carpool::EmojiManager>();
    b.Step(60 * 5 - 5);
    EXPECT_EQ(emojis.SpawnedUnhappy() + emojis.SpawnedHappy(), 0) << "an emoji in the first 5 s";
    b.Step(60 * 4);
    EXPECT_GT(emojis.SpawnedUnhappy(), 0) << "the waiting queue shows how it feels";
    EXPECT_EQ(emojis.SpawnedHappy(), 0) << "nobody is seated yet";
  }
  {
    BoardWorld b;
    auto& emojis = b.world->Require<carpool::EmojiManager>();
    emojis.GetNode().SetActive(false);
    emojis.blockEmojis = true;
    emojis.GetNode().SetActive(true);
    board(b);
    b.Step(60 * 20);
    EXPECT_EQ(emojis.SpawnedUnhappy() + emojis.SpawnedHappy(), 0);
  }
  // The rate over 40 s of one level, and of a level rebuilt at once (as a retry does).
  int counts[2] = {0, 0};
  for (int restart = 0; restart < 2; ++restart) {
    BoardWorld b;
    board(b);
    if (restart) {
      b.Step(60 * 6);
      b.Maker().ResetAll();
      b.world->FlushDestroyed();
      board(b);
    }
    auto& emojis = b.world->Require<carpool::EmojiManager>();
    const int before = emojis.SpawnedUnhappy();
    b.Step(60 * 40);
    counts[restart] = emojis.SpawnedUnhappy() - before;
  }
  EXPECT_GT(counts[0], 8);
  EXPECT_LT(counts[1], counts[0] * 3 / 2) << "the retried level shows emojis faster: " << counts[1] << " against " << counts[0];
}

// The locked video points are named the first time every regular point is taken on a level
// the hand does not teach and the level goes on, for a few seconds, and never again for the
// same player. A full row that loses the level leaves that to the fail offer.
TEST(Guide, TheFirstFullRowOfPointsNamesTheLockedVideoPointsOnce) {
  BoardWorld b;
  GuideSystem& guide = TeachLevelOne(b, {"first"});
  guide.playedLevel = 7;  // a level with no guide
  // Five free red vehicles and a blue one.
  std::string lot;
  for (int k = 0; k < 5; ++k) lot += Vehicle(0, -6.0f + 3.0f * static_cast<float>(k), 0, 0, 3) + ",";
  lot += Vehicle(0, 0, -5, 0, 2);
  const std::string blueFirst = testing_support::Passengers(2, 4) + "," + testing_support::Passengers(3, 20);
  const std::string redFirst = testing_support::Passengers(3, 20) + "," + testing_support::Passengers(2, 4);
  // Taps the five red vehicles; true once every regular point was taken.
  auto fillTheRow = [&](const std::string& queue) {
    if (b.world->Time().frameCount > 0) {
      b.Maker().ResetAll();
      b.world->FlushDestroyed();
      b.Step();
    }
    b.Build(lot, queue);
    EXPECT_TRUE(b.session->StepUntilIdle());
    EXPECT_FALSE(guide.IsGuidedLevel());
    for (int n = 1; n <= 4; ++n) {
      b.session->Tap(n);
      EXPECT_TRUE(b.session->StepUntilIdle());
    }
    EXPECT_FALSE(guide.ShownInfo()) << "a point is still free";
    b.session->Tap(5);
    const bool full = b.StepUntil([&] { return b.Exit().NumOfAvailableSpaces == 0; });
    b.Step(2);
    return full;
  };
  // The blue rider finds no vehicle: the level is lost, and no bubble stays.
  int fails = 0;
  b.world->Service<carpool::Actions>().OnLevelFail.Subscribe(&fails, "count", [&] { ++fails; });
  ASSERT_TRUE(fillTheRow(blueFirst));
  ASSERT_TRUE(b.StepUntil([&] { return fails > 0; }, 60 * 10));
  b.Step(2);
  EXPECT_FALSE(guide.ShownInfo());
  EXPECT_FALSE(guide.VideoPointHintShown());
  // The red riders board while the row is full: the bubble names the locked points.
  ASSERT_TRUE(fillTheRow(redFirst));
  ASSERT_TRUE(guide.ShownInfo());
  EXPECT_NE(guide.ShownInfo()->guideInfo.find("locked spot"), std::string::npos) << guide.ShownInfo()->guideInfo;
  EXPECT_TRUE(guide.VideoPointHintShown());
  b.Step(60 * 5);
  EXPECT_FALSE(guide.ShownInfo()) << "the bubble goes after a few seconds";
  // The same player on a new board: the row fills again, the bubble stays away.
  ASSERT_TRUE(fillTheRow(redFirst));
  EXPECT_FALSE(guide.ShownInfo());
}
