// The difficulty tuning from the studio's server: its text, the fetch once analytics is ready,
// the fall-back to the saved record, the fetches after won levels. The server is the in-process
// backend that answers from a text, finishing each fetch and activation a frame later.
#include <gtest/gtest.h>

#include "frame/managers/actions.h"
#include "frame/managers/remote_config_manager.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/remote_config/game_difficulty.h"
#include "services/remote_config/text_remote_config.h"
#include "support/board_fixture.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

std::string Served(const std::string& difficultyText) {
  engine::Json j;
  j["GameDifficulty"] = difficultyText;
  return engine::CompactJson(j);
}

// A world with the manager alone, its tuning served by `server`, and readiness as handed in.
struct RemoteWorld {
  explicit RemoteWorld(const TempDir& dir, std::optional<std::string> answer, std::function<bool()> ready = {}) {
    world = testing_support::MakeWorld(dir.Path());
    auto backend = std::make_shared<TextRemoteConfig>(*world, std::move(answer));
    server = backend.get();
    world->Provide<RemoteConfig>(backend);
    manager = &world->CreateNode("RemoteConfigManager")->AddComponent<RemoteConfigManager>();
    manager->dataFetchLevels = {7};
    manager->analyticsReady = std::move(ready);
    manager->Init();
  }
  // A won level as the game announces it: the board of `level` built, then the win.
  void Win(int level) {
    SaveData::Instance(*world).CurrentMajorLevel = level;
    auto& actions = world->Service<Actions>();
    actions.OnLevelLoad.Raise();
    SaveData::Instance(*world).CurrentMajorLevel = level + 1;  // the level manager moves on first
    actions.OnLevelComplete.Raise();
  }
  size_t Said(const std::string& line) const { return world->GetLog().Count(line); }

  std::unique_ptr<engine::World> world;
  TextRemoteConfig* server = nullptr;
  RemoteConfigManager* manager = nullptr;
};

GameDifficulty WithTries(int tries) {
  GameDifficulty d;
  d.bigFailTries = tries;
  return d;
}

}  // namespace

TEST(GameDifficulty, TextIsCompactInRecordOrderAndReadsBack) {
  EXPECT_EQ(GameDifficultyText(GameDifficulty{}),
            R"({"useEasyPossibility":true,"timeThreshold":60.0,"remapOneColorChance":4.0,"remapTwoColorChance":3.0,)"
            R"("remapThreeColorChance":3.0,"bigFailTries":10,"bigFailRemapColorsAmount":3})");
  GameDifficulty d{false, 12.5f, 0.1f, 99.9f, 0, 0, 10};
  EXPECT_EQ(ParseGameDifficulty(GameDifficultyText(d)), d);
  EXPECT_EQ(ParseGameDifficulty(R"({"bigFailTries": 4, "somethingNew": [1]})"), WithTries(4)) << "left out: defaults; unknown: ignored";
  EXPECT_EQ(ParseGameDifficulty(R"({"bigFailTries": 4.0})"), WithTries(4)) << "a whole number written as a float";
}

TEST(GameDifficulty, ValuesOutOfRangeOrOfTheWrongKindRefuseTheWholeRecord) {
  const struct {
    const char* text;
    const char* named;
  } refused[] = {
      {R"({"bigFailRemapColorsAmount": -1})", "bigFailRemapColorsAmount"},
      {R"({"bigFailRemapColorsAmount": 11})", "bigFailRemapColorsAmount"},
      {R"({"timeThreshold": -1})", "timeThreshold"},
      {R"({"timeThreshold": 1e300})", "timeThreshold"},
      {R"({"remapOneColorChance": 101})", "remapOneColorChance"},
      {R"({"remapTwoColorChance": -0.5})", "remapTwoColorChance"},
      {R"({"bigFailTries": -3})", "bigFailTries"},
      {R"({"bigFailTries": 2.5})", "bigFailTries"},
      {R"({"bigFailTries": 1e12})", "bigFailTries"},
      {R"({"bigFailTries": "four"})", "bigFailTries"},
      {R"({"useEasyPossibility": 1})", "useEasyPossibility"},
      {R"({"bigFailTries": 4, "timeThreshold": null})", "timeThreshold"},
      {R"([1, 2])", "object"},
      {R"("{\"bigFailTries\": 4}")", "object"},
      {"bigFailTries: 4", "JSON"},
      {"", "JSON"},
      {R"({"bigFailTries": 4)", "JSON"},
  };
  for (const auto& r : refused) {
    std::string why;
    EXPECT_FALSE(ParseGameDifficulty(r.text, &why)) << r.text;
    EXPECT_NE(why.find(r.named), std::string::npos) << r.text << ": " << why;
  }
}

TEST(RemoteConfig, AServedValueIsUsedOnceActivatedAndKeptInTheSaveRecord) {
  TempDir dir;
  GameDifficulty served = WithTries(4);
  served.timeThreshold = 45;
  RemoteWorld r(dir, Served(GameDifficultyText(served)));
  r.world->StepUntil([&] { return r.Said("Fetch completed successfully!") > 0; }, 10);
  // Fetched but not yet active: the value read now would be the one before.
  EXPECT_EQ(r.manager->gameDifficulty, GameDifficulty{});
  EXPECT_FALSE(r.manager->AbLoaded());
  r.world->StepFrames(1);
  EXPECT_EQ(r.manager->gameDifficulty, served);
  EXPECT_TRUE(r.manager->AbLoaded());
  EXPECT_TRUE(r.world->GetLog().Contains("remoteData: GetAllTimeData   4"));
  EXPECT_TRUE(r.world->GetLog().AnyContains("Remote data loaded and ready (last fetch time "));
  EXPECT_EQ(SaveData::Instance(*r.world).GameDifficulty, GameDifficultyText(served));
  EXPECT_EQ(r.Said("Get Default Data"), 0u);
  EXPECT_EQ(r.manager->FetchCount(), 1);
  // It reaches the disk at the next save point.
  SaveSystem::SaveProgress(*r.world);
  const auto saved = engine::ParseJson(testing_support::ReadAll(dir / "SavedGame.json"));
  EXPECT_EQ(ParseGameDifficulty((*saved)["GameDifficulty"].get<std::string>()), served);
}

TEST(RemoteConfig, ALevelBuildLogsTheServedTuning) {
  TempDir dir;
  auto world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .logToStderr = false});
  BuildGameScene(*world, {testing_support::ShippedAssets(), dir.Path()});
  world->Provide<RemoteConfig>(std::make_shared<TextRemoteConfig>(*world, Served(R"({"bigFailTries": 4})")));
  world->StepFrames(5);
  ASSERT_EQ(world->Require<RemoteConfigManager>().gameDifficulty.bigFailTries, 4);
  SaveData::Instance(*world).CurrentMajorLevel = 3;
  world->Require<LevelMaker>().GenerateLevel(testing_support::ReadAll(testing_support::ShippedAssets() / "Levels" / "Level 3.json"));
  EXPECT_TRUE(world->GetLog().Contains("bigFailTries     4"));
  EXPECT_EQ(world->Require<LevelMaker>().remapLevel.bigFailTries, 4);
}

TEST(RemoteConfig, NothingIsFetchedBeforeAnalyticsIsReady) {
  TempDir dir;
  bool ready = false;
  RemoteWorld r(dir, Served(R"({"bigFailTries": 4})"), [&] { return ready; });
  r.world->StepFrames(30);
  EXPECT_FALSE(r.manager->RemoteConfigInitialized());
  EXPECT_EQ(r.manager->FetchCount(), 0);
  r.Win(5);
  EXPECT_EQ(r.manager->FetchCount(), 0) << "no fetch after a win before the first";
  ready = true;
  r.world->StepFrames(4);
  EXPECT_EQ(r.manager->FetchCount(), 1);
  EXPECT_EQ(r.manager->gameDifficulty.bigFailTries, 4);
  EXPECT_EQ(r.Said("remoteData: FetchDataAsync Start!"), 1u);
  r.manager->InitializeRemoteConfig();
  EXPECT_EQ(r.manager->FetchCount(), 1) << "initialised once a run";
}

TEST(RemoteConfig, AFirstRunWithoutTheServerStoresTheStartingRecordOnce) {
  TempDir dir;
  RemoteWorld r(dir, std::nullopt);
  r.world->StepFrames(4);
  EXPECT_EQ(r.Said("Fetch encountered an error."), 1u);
  EXPECT_EQ(r.Said("Get Default Data"), 1u);
  EXPECT_TRUE(r.manager->AbLoaded());
  EXPECT_EQ(SaveData::Instance(*r.world).GameDifficulty, GameDifficultyText(GameDifficulty{}));
  // A second failed fetch in the same run: the fall-back does not run again.
  SaveData::Instance(*r.world).GameDifficulty.clear();
  r.Win(5);
  r.world->StepFrames(4);
  EXPECT_EQ(r.Said("Fetch encountered an error."), 2u);
  EXPECT_EQ(r.Said("Get Default Data"), 1u);
  // The server answers again later in the run: its value is taken.
  r.server->SetAnswer(Served(R"({"bigFailTries": 6})"));
  r.Win(10);
  r.world->StepFrames(4);
  EXPECT_EQ(r.manager->gameDifficulty.bigFailTries, 6);
}

TEST(RemoteConfig, WithoutTheServerTheSavedRecordHolds) {
  TempDir dir;
  {
    RemoteWorld r(dir, Served(R"({"bigFailTries": 4})"));
    r.world->StepFrames(4);
    ASSERT_EQ(r.manager->gameDifficulty.bigFailTries, 4);
    SaveSystem::SaveProgress(*r.world);
  }
  RemoteWorld r(dir, R"(not an answer)");
  r.world->StepFrames(4);
  EXPECT_EQ(r.manager->gameDifficulty.bigFailTries, 4);
  EXPECT_EQ(r.Said("Get Default Data"), 0u);
  EXPECT_TRUE(r.manager->FailOverValuesSet());
}

// Values that cannot be used, from the wire or from the save file: a line says why, and the
// defaults hold (on the wire: the record in force, which on a first fetch is the defaults).
TEST(RemoteConfig, UnusableValuesFallBackToTheDefaultsWithALogLine) {
  const char* bad[] = {R"({"bigFailRemapColorsAmount": -2})", R"({"timeThreshold": -1})", "{bigFailTries: 4", "[]"};
  for (const char* text : bad) {
    TempDir dir;
    RemoteWorld r(dir, Served(text));
    r.world->StepFrames(4);
    EXPECT_EQ(r.manager->gameDifficulty, GameDifficulty{}) << text;
    EXPECT_TRUE(r.world->GetLog().Contains("remoteData: GetAllTimeData Null")) << text;
    EXPECT_TRUE(r.world->GetLog().AnyContains("The server's difficulty tuning cannot be used")) << text;
    EXPECT_EQ(SaveData::Instance(*r.world).GameDifficulty, GameDifficultyText(GameDifficulty{})) << text;
  }
  for (const char* text : bad) {
    TempDir dir;
    {
      auto world = testing_support::MakeWorld(dir.Path());
      SaveData::Instance(*world).GameDifficulty = text;
      SaveSystem::SaveProgress(*world);
    }
    RemoteWorld r(dir, std::nullopt);
    r.world->StepFrames(4);
    EXPECT_EQ(r.manager->gameDifficulty, GameDifficulty{}) << text;
    EXPECT_TRUE(r.world->GetLog().AnyContains("The saved difficulty tuning cannot be used")) << text;
    EXPECT_EQ(SaveData::Instance(*r.world).GameDifficulty, GameDifficultyText(GameDifficulty{})) << "mended: " << text;
  }
  // A served value that cannot be used after a good one leaves the good one in force.
  TempDir dir;
  RemoteWorld r(dir, Served(R"({"bigFailTries": 4})"));
  r.world->StepFrames(4);
  r.server->SetAnswer(Served(R"({"bigFailTries": -4})"));
  r.Win(5);
  r.world->StepFrames(4);
  EXPECT_EQ(r.manager->FetchCount(), 2);
  EXPECT_EQ(r.manager->gameDifficulty.bigFailTries, 4);
}

TEST(RemoteConfig, WinsOfEveryFifthLevelAndOfTheListedOnesFetchAgain) {
  TempDir dir;
  RemoteWorld r(dir, Served(R"({"bigFailTries": 4})"));
  r.world->StepFrames(4);
  std::vector<int> fetchedAfter;
  for (int level = 1; level <= 20; ++level) {
    const int before = r.manager->FetchCount();
    r.Win(level);
    r.world->StepFrames(3);
    if (r.manager->FetchCount() > before) fetchedAfter.push_back(level);
  }
  EXPECT_EQ(fetchedAfter, (std::vector<int>{5, 7, 10, 15, 20}));
}

TEST(RemoteConfig, TheManagerWritesItsRecordWhenDisabledAndAFetchAnsweredLateFindsItGone) {
  TempDir dir;
  RemoteWorld r(dir, Served(R"({"bigFailTries": 4})"));
  r.world->StepFrames(1);  // the fetch is asked for; its answer comes next frame
  r.manager->gameDifficulty.bigFailTries = 9;
  r.manager->GetNode().SetActive(false);
  EXPECT_EQ(ParseGameDifficulty(SaveData::Instance(*r.world).GameDifficulty), WithTries(9));
  r.manager->GetNode().Destroy();
  r.world->FlushDestroyed();
  r.world->StepFrames(4);  // the answer arrives for a manager that is gone
  EXPECT_EQ(r.Said("Fetch completed successfully!"), 0u);
}
