// Single-instance managers, the initializer, the event hub and the game data assets.
#include <gtest/gtest.h>

#include "frame/managers/actions.h"
#include "frame/managers/game_data.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/quality_and_state.h"
#include "frame/managers/singleton.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::TempDir;
using engine::Node;

namespace {

// The smallest possible manager: it only counts how often its set-up hook ran, which lets a test
// tell one initialization from two.
class SampleManager : public Singleton<SampleManager> {
 public:
  using Singleton::Singleton;
  int setUps = 0;

 protected:
  void OnInit() override { ++setUps; }
};

}  // namespace

TEST(Singleton, SecondInstanceIsDestroyedWithItsObjectAndTheFirstStays) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto& first = world->CreateNode("first")->AddComponent<SampleManager>();
  // Adding the component doesn't register it. Until Init has run, a lookup gives null.
  EXPECT_EQ(SampleManager::Instance(*world), nullptr) << "no instance before Init";
  first.Init();
  auto& second = world->CreateNode("second")->AddComponent<SampleManager>();
  second.Init();
  // The frame lets the removal of the second object take effect before the world is searched for
  // it.
  world->Step(1.0f / 60);

  EXPECT_EQ(SampleManager::Instance(*world), &first);
  // The second instance was turned away without the first being set up again, and its whole node
  // went with it.
  EXPECT_EQ(first.setUps, 1);
  EXPECT_EQ(world->Find("second"), nullptr);
  EXPECT_NE(world->Find("first"), nullptr);
}

TEST(Singleton, InitInAwakeThenInitializerRemovesTheManager) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  Node* node = world->CreateNode("self-starting");
  // With initInAwake the manager registers while it is being added, so the lookup below succeeds
  // without a call to Init.
  auto& manager = node->AddComponent<SampleManager>(SingletonBase::Settings{.initInAwake = true});
  EXPECT_EQ(SampleManager::Instance(*world), &manager);
  // The marked row names a manager that is already initialized. The outcome is that its node is
  // destroyed, and the registry must then give null and not a pointer to the dead object.
  world->CreateNode("init")->AddComponent<Initializer>(std::vector<Initializer::Singleton>{{&manager, true}});
  world->Step(1.0f / 60);
  EXPECT_EQ(world->Find("self-starting"), nullptr);
  EXPECT_EQ(SampleManager::Instance(*world), nullptr) << "a destroyed manager leaves the registry";
}

TEST(Singleton, InitializerFollowsItsListAndSkipsUnmarkedRows) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto& a = world->CreateNode("a")->AddComponent<SampleManager>();
  auto& skipped = world->CreateNode("b")->AddComponent<GameManager>();
  // Three kinds of row: a null entry, which is passed over without stopping the list, an unmarked
  // one, which stays uninitialized, and a marked one, which is set up. The checks follow without a
  // frame, so the work is done while the Initializer is being added.
  world->CreateNode("init")->AddComponent<Initializer>(
      std::vector<Initializer::Singleton>{{nullptr, true}, {&skipped, false}, {&a, true}});
  EXPECT_EQ(SampleManager::Instance(*world), &a);
  EXPECT_FALSE(skipped.Initialized());
}

TEST(Singleton, PersistentManagerMovesToTheTopAndSurvivesSceneLoads) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  Node* holder = world->CreateNode("holder");
  // Starts as a child on purpose. Init has to detach it from its holder, since a node that
  // survives scene loads must not hang under one that doesn't.
  auto& manager = holder->CreateChild("m")->AddComponent<SampleManager>(SingletonBase::Settings{.dontDestroyOnLoad = true});
  manager.Init();
  EXPECT_EQ(manager.GetNode().Parent(), nullptr);
  EXPECT_TRUE(manager.GetNode().SurvivesSceneLoad());
  EXPECT_FALSE(manager.InstanceNotSelf());
}

TEST(Actions, EventsStartEmptyAndRaiseWithoutSubscribersDoesNothing) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  Actions& actions = world->Service<Actions>();
  // There is nothing to check after these raises: the test only needs them to return normally with
  // no subscribers.
  actions.CarPercentage.Raise(0.5f);
  actions.AvatarSelected.Raise(3);
  actions.ObjectIsClicked();
  int clicks = 0;
  actions.OnObjectClicked.Subscribe(&clicks, "count", [&] { ++clicks; });
  // The click before the subscription isn't replayed, so the count is 1 and not 2.
  actions.ObjectIsClicked();
  EXPECT_EQ(clicks, 1);
  TempDir other;
  // The subscription made in the first world must not show up here, or worlds that exist side by
  // side would receive each other's events.
  auto otherWorld = MakeWorld(other.Path());
  EXPECT_EQ(otherWorld->Service<Actions>().OnObjectClicked.Count(), 0u) << "each world has its own hub";
}

TEST(GameData, ShippedAssetReadsAndDragonNamesFollowThePalette) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  const GameData data = GameData::Load(*world);
  EXPECT_EQ(data.LevelCompleteReward().value, 45);
  EXPECT_EQ(data.DailyRewardUnlockLevel(), 7);
  EXPECT_GT(data.PlayOnCost().value, 0);
  EXPECT_EQ(data.dragonTextColors.size(), 10u);
  // Indices 0, 4 and 9 test the first, a middle and the last of the ten palette places, so a
  // shifted or shortened name list is noticed.
  EXPECT_EQ(GameData::GetTargetDragonName(0), "Green");
  EXPECT_EQ(GameData::GetTargetDragonName(4), "DarkBlue");
  EXPECT_EQ(GameData::GetTargetDragonName(9), "Purple");
  // Loading the data also makes the game settings available. The assertion guards the dereference
  // on the next line.
  ASSERT_NE(GameSetting::Instance(*world), nullptr);
  EXPECT_EQ(GameSetting::Instance(*world)->gameName, "Carpool");
}

TEST(GameData, MissingAssetGivesDefaultsAndSaysSo) {
  TempDir dir;
  // The second argument uses the empty temporary directory for the assets as well, so the data
  // file can't be found.
  auto world = MakeWorld(dir.Path(), dir.Path());
  const GameData data = GameData::Load(*world);
  // Loading still returns usable values, here a cost of 45 and a half-transparent colour. Only the
  // log and the absent game settings tell the caller that they are defaults.
  EXPECT_EQ(data.UndoCost().value, 45);
  EXPECT_FLOAT_EQ(data.DisableColor().a, 0.5f);
  EXPECT_EQ(GameSetting::Instance(*world), nullptr);
  EXPECT_TRUE(world->GetLog().AnyContains("GameData.json is missing"));
}

TEST(GameManager, LogsWithTheColourMarkAndTheQualityLevel) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto& gm = world->CreateNode("gm")->AddComponent<GameManager>();
  gm.Init();
  // The quality changes as soon as the component is added, with no frame in between. The 0 in the
  // logged text below is the level set here.
  world->CreateNode("q")->AddComponent<Lowest_Quality_At_Start>();
  EXPECT_EQ(world->Quality().level, 0);
  EXPECT_EQ(world->Quality().maximumLodLevel, 2);
  gm.GetQualitySettings();
  EXPECT_TRUE(world->GetLog().Contains("<color=#20E7B0>Current Quality Settings    0</color>"));
}

TEST(GameState, GameplayRaisesTheSharedEventWithItsState) {
  GameEvent event;
  std::vector<GameState> seen;
  EventData entry{"seen", &event, {}};
  // The cast throws if the event carries any other type, so the test also fixes that the state
  // itself is the first argument.
  entry.response.AddListener([&](const EventArgs& args) { seen.push_back(std::any_cast<GameState>(args.at(0))); });
  event.RegisterListener(&entry);
  TempDir dir;
  // Created after the event, the entry and the list, so it is destroyed before them and its
  // component never holds a pointer to a dead event.
  auto world = MakeWorld(dir.Path());
  auto& g = world->CreateNode("g")->AddComponent<gameplay>(&event);
  g.LevelComplete();
  g.LevelFail();
  EXPECT_EQ(seen, (std::vector<GameState>{GameState::LevelComplete, GameState::LevelFail}));
}

#include "frame/managers/timeline_handler.h"

TEST(TimelineHandler, PlaysOnLevelLoadAndSwitchesItsObjectsOffOnceAtTheEnd) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  Node* node = world->CreateNode("timeline");
  auto& player = node->AddComponent<engine::TimelinePlayer>();
  // Half a second is chosen to fall between the two checks below: after 20 frames the timeline is
  // still running, after 40 it has ended.
  player.duration = 0.5f;
  Node* intro = world->CreateNode("intro");
  auto& handler = node->AddComponent<TimelineHandler>(&player, std::vector<Node*>{intro});
  world->StepFrames(60);
  EXPECT_TRUE(intro->ActiveSelf()) << "nothing plays before a level loads";

  world->Service<Actions>().OnLevelLoad.Raise();
  world->StepFrames(20);
  EXPECT_TRUE(intro->ActiveSelf());
  world->StepFrames(20);
  EXPECT_FALSE(intro->ActiveSelf());
  EXPECT_TRUE(handler.IsTimelineCompleted());
  // Switched on again by hand, so that a second switch-off at the end of the next run would be
  // seen. The single log entry confirms that completion is handled once.
  intro->SetActive(true);
  world->Service<Actions>().OnLevelLoad.Raise();
  world->StepFrames(60);
  EXPECT_TRUE(intro->ActiveSelf()) << "only the first run switches objects off";
  EXPECT_EQ(world->GetLog().Count("Timeline has completed."), 1u);
}
