// The content's wiring pieces: shared variables that follow their default until written,
// game events whose listeners may leave while called, the game-state responders, and the
// settings' shared message, one per world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "frame/managers/game_state_responders.h"
#include "frame/managers/quality_and_state.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/shared_state/game_event.h"
#include "persistence/shared_state/game_manager_static.h"
#include "persistence/shared_state/generic_variable.h"
#include "persistence/shared_state/shared_assets.h"
#include "services/vibration/vibration.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// A vibrator that remembers what it was asked to play.
// Which patterns were asked for: the desktop vibrator logs the success and failure
// patterns alike (both 80 ms), so the test listens at the interface.
struct HeardVibration : Vibration {
  std::vector<VibrationType> played;
  using Vibration::Vibrate;
  // Requests are kept in the order they came, so a test can compare the whole sequence and notice
  // one too many.
  void Vibrate(VibrationType type) override { played.push_back(type); }
  // The timed form is left silent and unrecorded; only requests by type reach the list.
  void Vibrate(int64_t, int, bool) override {}
};

}  // namespace

TEST(SharedVariable, FollowsItsDefaultUntilWrittenAndAgainAfterReloading) {
  IntVariable level(3);
  EXPECT_EQ(level.Value(), 3);
  level._defaultValue = 4;  // content changed the default: an unwritten variable follows it
  EXPECT_EQ(level.Value(), 4);
  EXPECT_TRUE(level.isDefault) << "reading is no write";
  // From here the variable holds a value of its own, so the next change of the default, to 5, does
  // not reach it.
  level.SetValue(9);
  level._defaultValue = 5;
  EXPECT_EQ(level.Value(), 9);
  // Enabling drops the written 9, and the variable shows the default as it is now, 5, not the 3 it
  // was built with.
  level.OnEnable();
  EXPECT_EQ(level.Value(), 5);
}

TEST(SharedVariable, AReferenceUsesItsConstantOrItsVariable) {
  IntVariable shared(7);
  GenericReference<int> ref;
  ref.ConstantValue = 2;
  ref.Variable = &shared;
  // A new reference uses its constant: it reads 2 although a variable holding 7 is attached.
  EXPECT_EQ(ref.Value(), 2);
  ref.SetValue(3);
  EXPECT_EQ(shared.Value(), 7) << "a constant reference writes its own value";
  ref.UseConstant = false;
  EXPECT_EQ(ref.Value(), 7);
  ref.SetValue(8);
  EXPECT_EQ(shared.Value(), 8);
  // The write of 8 went to the variable alone; the constant keeps the 3 from the earlier write and
  // would be read again if UseConstant were set.
  EXPECT_EQ(ref.ConstantValue, 3);
}

TEST(GameEvent, EveryListenerIsCalledOnceWhicheverOneLeavesDuringTheCall) {
  // Components last registered first, then the plain entries in the same way; the one that
  // leaves is each place in turn.
  for (int leaving = 0; leaving < 3; ++leaving) {
    SCOPED_TRACE("listener " + std::to_string(leaving) + " leaves");
    TempDir dir;
    GameEvent event;  // outlives the world, as the shipped events (world parts) outlive the scene
    auto world = MakeWorld(dir.Path());
    std::vector<std::string> calls;
    std::vector<GameEventListener*> listeners;
    for (int i = 0; i < 3; ++i) {
      engine::Node* node = world->CreateNode("listener" + std::to_string(i));
      auto& listener = node->AddComponent<GameEventListener>(&event, EventCallback{});
      // i and node are captured by value because they end with each turn of the loop, while the
      // callback runs later; calls and leaving outlive every raise.
      listener.Response.AddListener([&, i, node](const EventArgs&) {
        calls.push_back("L" + std::to_string(i));
        if (i == leaving) node->SetActive(false);  // disabled: it leaves the event
      });
      listeners.push_back(&listener);
    }
    // Sized before anything is registered: the event is given the addresses of these entries, and
    // a vector that grew would move them.
    std::vector<EventData> entries(3);
    for (int i = 0; i < 3; ++i) {
      entries[i] = {"entry" + std::to_string(i), &event, {}};
      entries[i].response.AddListener([&, i](const EventArgs&) {
        calls.push_back("T" + std::to_string(i));
        if (i == leaving) event.UnregisterListener(&entries[i]);
      });
      event.RegisterListener(&entries[i]);
    }
    event.Raise({GameState::Gameplay});
    // The order is the same whoever leaves. With leaving = 1, L1 and T1 go during their own calls,
    // and L0 and T0 must still follow, once each.
    EXPECT_EQ(calls, (std::vector<std::string>{"L2", "L1", "L0", "T2", "T1", "T0"}));
    // Each round removes one component and one entry, 3 - 1 = 2 of each kind, so the second raise
    // makes 2 + 2 = 4 calls.
    EXPECT_EQ(event.Listeners().size(), 2u);
    EXPECT_EQ(event.Triggers().size(), 2u);
    calls.clear();
    event.Raise({GameState::Gameplay});
    EXPECT_EQ(calls.size(), 4u) << "the two that left are not called again";
  }
}

TEST(GameEvent, AListenerThatTakesOthersOffOnTheWayIsNoCrashAndNobodyIsCalledTwice) {
  GameEvent event;
  std::vector<int> calls;
  std::vector<EventData> entries(4);
  for (int i = 0; i < 4; ++i) {
    entries[i] = {"", &event, {}};
    entries[i].response.AddListener([&, i](const EventArgs&) {
      calls.push_back(i);
      if (i == 3)  // the last one clears everybody else, itself included
        for (auto& e : entries) event.UnregisterListener(&e);
    });
    event.RegisterListener(&entries[i]);
  }
  event.Raise({});
  // Entry 3 was registered last and is called first. It takes off 0, 1 and 2 before their turn, so
  // they must not be called in this same raise.
  EXPECT_EQ(calls, (std::vector<int>{3}));
  EXPECT_TRUE(event.Triggers().empty());
}

TEST(GameEvent, RegisteringTwiceLeavesOneEntryAndAListenerAnswersOnlyWhileEnabled) {
  TempDir dir;
  GameEvent event;  // outlives the world's listeners
  auto world = MakeWorld(dir.Path());
  int heard = 0;
  auto& listener = world->CreateNode("l")->AddComponent<GameEventListener>(&event, EventCallback{});
  listener.Response.AddListener([&](const EventArgs&) { ++heard; });
  event.RegisterListener(&listener);  // already registered when it was enabled
  EventData entry{"once", &event, {}};
  entry.response.AddListener([&](const EventArgs&) { ++heard; });
  event.RegisterListener(&entry);
  event.RegisterListener(&entry);
  EXPECT_EQ(event.Listeners().size(), 1u);
  EXPECT_EQ(event.Triggers().size(), 1u);
  event.Raise({});
  // One call each for the component and the entry; a double registration would have given more.
  // With the component disabled only the entry adds to the count, 2 + 1 = 3, and with it enabled
  // again both do, 3 + 2 = 5.
  EXPECT_EQ(heard, 2);
  listener.SetEnabled(false);
  event.Raise({});
  EXPECT_EQ(heard, 3);
  listener.SetEnabled(true);
  event.Raise({});
  EXPECT_EQ(heard, 5);
}

TEST(GameEvent, ATriggerAnswersFromCreationToDestruction) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  // Declared after the world, these events are destroyed before it. The trigger therefore has to
  // leave them while the test still runs, which the destruction at the end sees to.
  GameEvent first, second;
  std::vector<std::string> calls;
  std::vector<EventData> entries{{"a", &first, {}}, {"b", &second, {}}};
  entries[0].response.AddListener([&](const EventArgs&) { calls.push_back("a"); });
  entries[1].response.AddListener([&](const EventArgs&) { calls.push_back("b"); });
  engine::Node* node = world->CreateNode("trigger");
  // The entries move into the component together with their callbacks, so the local vector must
  // not be used after this.
  node->AddComponent<GameEventTrigger>(std::move(entries));
  node->SetActive(false);  // a trigger stays registered while inactive
  first.Raise({});
  second.Raise({});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  node->Destroy();
  // Destroy alone is not relied on: the flush carries out pending destructions, and only then are
  // the events expected to be empty.
  world->FlushDestroyed();
  EXPECT_TRUE(first.Triggers().empty());
  EXPECT_TRUE(second.Triggers().empty());
}

// The shipped assets wired as content would: the game-state event drives the responders.
TEST(GameStateResponders, AWonLevelMovesTheStartLevelOnStoresItAndBuzzes) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto heard = std::make_shared<HeardVibration>();
  // Provided before any responder exists, so they find this one whenever they look the service up.
  // The shared pointer kept here lets the test read what was played.
  world->Provide<Vibration>(heard);
  const HeardVibration& vibration = *heard;
  auto& assets = world->Service<SharedAssets>();
  GameEvent* event = assets.Event("GameStateEvent");
  GameStateVariable* state = assets.Variable<GameState>("CurrentGameState");
  IntVariable* startLevel = assets.Variable<int>("StartLevel");
  ASSERT_TRUE(event && state && startLevel);
  EXPECT_EQ(assets.Variable<float>("StartLevel"), nullptr) << "a variable is found only as its own type";
  EXPECT_EQ(state->Value(), GameState::MainMenu);
  EXPECT_EQ(startLevel->Value(), 1);

  engine::Node* node = world->CreateNode("responders");
  auto& keeper = node->AddComponent<UpdateGameStateVariable>();
  // The members are UseConstant, the constant and the variable, in that order: false makes the
  // reference read and write the shared variable, as it does for the two start levels below.
  keeper._gameState = {false, {}, state};
  auto& complete = node->AddComponent<LMLevelComplete>();
  complete._startLevel = {false, 0, startLevel};
  auto& fail = node->AddComponent<LMLevelFail>();
  auto& panel = node->AddComponent<UMGameplay>();
  // The same variable that the completion responder moves on, so the panel's text and the stored
  // progress come from one value.
  panel._startLevel = {false, 0, startLevel};
  panel.Panel = world->CreateNode("GameplayPanel");
  panel.levelNumber = &panel.Panel->AddComponent<engine::Label>();
  EventCallback response;
  // One callback gathers all four responders, so a single listener on the event drives them
  // together. The list names the base type because their own types differ.
  for (GameStateResponder* r : std::initializer_list<GameStateResponder*>{&keeper, &complete, &fail, &panel}) response.AddListener(r->Callback());
  world->CreateNode("listener")->AddComponent<GameEventListener>(event, std::move(response));
  auto& raiser = world->CreateNode("gameplay")->AddComponent<gameplay>(event);

  event->Raise({GameState::Gameplay});
  EXPECT_EQ(state->Value(), GameState::Gameplay);
  EXPECT_TRUE(panel.Panel->ActiveSelf());
  EXPECT_EQ(panel.levelNumber->Text(), "Level :1");
  // One raise does it all: the state is kept, the start level goes from 1 to 2 and is stored, the
  // panel hides and the success pattern is asked for.
  raiser.LevelComplete();
  EXPECT_EQ(state->Value(), GameState::LevelComplete);
  EXPECT_EQ(startLevel->Value(), 2);
  EXPECT_FALSE(panel.Panel->ActiveSelf());
  EXPECT_NE(ReadAll(SaveLoad::Of(*world).GetPath()).find("Level"), std::string::npos) << "the start level is written to the store";
  raiser.LevelFail();
  EXPECT_EQ(startLevel->Value(), 2) << "a lost level leaves it";
  // Exactly two requests: entering gameplay asked for none, and the win and the loss for one each.
  EXPECT_EQ(vibration.played, (std::vector<VibrationType>{VibrationType::VibrationSuccess, VibrationType::VibrationFail}));
  // Reloading puts the shared variables back to their defaults: the start level reads 1 again,
  // although the win had moved it to 2 and written it to the store.
  assets.Reload();
  EXPECT_EQ(startLevel->Value(), 1);
  EXPECT_EQ(state->Value(), GameState::MainMenu);
}

TEST(GameManagerStatic, EachWorldHasItsOwn) {
  TempDir dir;
  auto a = MakeWorld(dir.Path());
  // Both worlds use the same folder, so what keeps them apart is the world itself and not where it
  // stores things.
  auto b = MakeWorld(dir.Path());
  engine::Node* bg = a->CreateNode("bg");
  GameManagerStatic::Instance(*a).settingBG = bg;
  // The same address twice shows that a world hands out one lasting object and not a new one at
  // each call.
  EXPECT_EQ(&GameManagerStatic::Instance(*a), &GameManagerStatic::Instance(*a));
  EXPECT_EQ(GameManagerStatic::Instance(*b).settingBG, nullptr);
}
