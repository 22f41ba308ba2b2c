// Building and tearing down boards; garages; the collision-effect ring; taps through the camera.
#include <gtest/gtest.h>

#include <functional>

#include "board/garages/garage_obstacle.h"
#include "board/input/input_script.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "frame/managers/actions.h"
#include "frame/pooling/pooling_handler.h"
#include "frame/pooling/pooling_system.h"
#include "persistence/save_record/save_data.h"
#include "support/board_fixture.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::Passengers;
using testing_support::Vehicle;

namespace {

// Builds one record for the "VD" array by pasting its arguments into the text unchecked, so types
// and colors must already be comma-separated numbers without brackets. The two lists pair up by
// position and the first pair is on top: "0,2" with "3,4" releases type 0 in file colour 3 first,
// then type 2 in file colour 4.
std::string Garage(float x, float z, float yaw, const std::string& types, const std::string& colors) {
  return R"({"t":[)" + types + R"(],"p":")" + std::to_string(x) + ",0," + std::to_string(z) + R"(","r":")" +
         testing_support::Yaw(yaw) + R"(","c":[)" + colors + R"(],"g":true})";
}

}  // namespace

// Checks a build and its teardown from outside, through the events, the pose of the board and what
// stays in the scene. The marker checks tie the pose together: the lot shrinks to 0.85 and moves
// to z -8.5, yet its top edge must still lie at z 3.
TEST(Construction, BuildsTheBoardInItsViewingPoseAndTearsItDownCompletely) {
  BoardWorld b;
  // The handlers are attached before Build because the load event is raised during it; attached
  // afterwards, the count of 1 would be missed.
  int loads = 0, exits = 0;
  b.world->Service<Actions>().OnLevelLoad.Subscribe(&loads, "n", [&] { ++loads; });
  b.world->Service<Actions>().OnExitLevel.Subscribe(&exits, "n", [&] { ++exits; });
  b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(1, 0, 0, 0, 3) + "," + Vehicle(2, 3, 0, 0, 3) + "," +
              Garage(0, -5, 180, "0", "3"),
          Passengers(3, 24));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(b.Bus(3)->GetNode().Name(), "3 TenSeater");
  engine::Node* level = b.Maker().levelParent;
  EXPECT_NEAR(level->Position().z, -8.5f, 1e-5);
  EXPECT_NEAR(level->LocalScale().x, 0.85f, 1e-6);
  EXPECT_NEAR(b.Maker().TopLeft().z, 3.0f, 1e-5) << "the road edge stays on its line";
  EXPECT_NEAR(b.Maker().TopLeft().x, -10.0f, 1e-5);
  EXPECT_NEAR(b.Maker().BottomLeft().z, -18.5f, 1e-5);
  EXPECT_EQ(b.Maker().Garages().size(), 1u);
  EXPECT_EQ(b.Bus(1)->TypeIdentity, 0);
  EXPECT_EQ(b.Bus(3)->TypeIdentity, 2);

  // A frame runs between the reset and the checks, so they look at the board as the next frame
  // leaves it.
  b.Maker().ResetAll();
  b.Step();
  EXPECT_EQ(exits, 1);
  // Reporting a failure per child, instead of comparing a count with zero, puts the names of the
  // leftovers in the test output.
  for (auto& child : b.Maker().spawnedParent->Children()) ADD_FAILURE() << "left behind: " << child->Name();
  EXPECT_EQ(b.Queue().PassengersLeft(), 0);
  EXPECT_EQ(b.Queue().spawnedParent->ChildCount(), 0u);
  // Comparing with the number of video points instead of zero catches a vehicle or garage collider
  // that outlives the reset, while allowing for the tap areas that belong to the exit side.
  EXPECT_EQ(b.world->Service<engine::PhysicsWorld>().ActiveColliderCount(), b.Exit().videoPoints.size())
      << "only the tap areas of the locked video points are left";
}

// Builds the same one-vehicle level twice in one world and compares the colour table after both
// builds. The save record carries the difference: once the first build is done it holds 0, and the
// second build then counts as a retry.
TEST(Construction, TheFirstStartOfAReachedLevelShowsDefaultColoursARetryANewPermutation) {
  BoardWorld b;
  const std::string level = Vehicle(0, 0, 0, 0, 3);
  b.Build(level, Passengers(3, 4));
  // Held by reference, so the checks after the second build read the new table without fetching it
  // again.
  const GameplayData& gameplay = b.world->Service<SceneAssets>().gameplayData;
  EXPECT_EQ(gameplay.remappedColors, gameplay.colors) << "a new record holds LastCompletedLevel 1";
  EXPECT_EQ(SaveData::Instance(*b.world).LastCompletedLevel, 0);
  b.Maker().ResetAll();
  b.Step();
  b.session->Build(R"({"VD":[)" + level + R"(],"pc":[3,3,3,3]})");
  EXPECT_NE(gameplay.remappedColors, gameplay.colors);
  // Takes its list by value, so sorting does not disturb the real table. Two tables that are equal
  // once sorted by red, green and blue hold the same colours in a different order, with none lost
  // or doubled.
  auto sorted = [](std::vector<engine::Color> c) {
    std::sort(c.begin(), c.end(), [](auto& x, auto& y) { return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b); });
    return c;
  };
  EXPECT_EQ(sorted(gameplay.remappedColors), sorted(gameplay.colors)) << "a permutation";
  // Colours in the file count from 1 and identities from 0, so file colour 3 is identity 2. The
  // vehicle must be painted through the permuted table, not the default one.
  EXPECT_EQ(b.Bus(1)->meshRenderer.front()->MaterialColor(), gameplay.GetTargetColor(2));
}

// Asks for enough free vehicles to cover a number of seats, layer by layer, where a layer holds
// those that become free once the earlier layers are gone.
TEST(Construction, LayersOfFreeVehiclesForTheSortLeaveEveryColliderOn) {
  BoardWorld b;
  // A column of three, each blocked by the one in front; and a vehicle boxed in on its own.
  b.Build(Vehicle(0, 0, 0, 0, 3) + "," + Vehicle(0, 0, -3, 0, 3) + "," + Vehicle(0, 0, -6, 0, 3) + "," +
              Vehicle(0, 6, 0, 0, 2) + "," + Vehicle(1, 6, 2.5f, 90, 2),
          Passengers(3, 12) + "," + Passengers(2, 10));
  b.session->StepUntilIdle();
  // Vehicles 1 and 5 are free at once and offer 4 + 6 = 10 seats, one short of 11, so a second
  // layer is needed. Vehicles 2 and 4 add 8 and make 18, which is enough, so vehicle 3 behind
  // vehicle 2 is not listed.
  const auto layers = b.Maker().GetLayeredBuses(11);  // the first layer gives 10 seats
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].layer, (std::vector<BusMovement*>{b.Bus(1), b.Bus(5)}));
  EXPECT_EQ(layers[1].layer, (std::vector<BusMovement*>{b.Bus(2), b.Bus(4)}));
  // Working out the layers must leave no trace on the board: a collider left off would let other
  // vehicles drive through and would take no taps.
  for (int i = 1; i <= 5; ++i) EXPECT_TRUE(b.Bus(i)->RayCollider()->Enabled());
  // A need of zero seats gives no layers, although two vehicles stand free.
  EXPECT_TRUE(b.Maker().GetLayeredBuses(0).empty());
}

// The second text is valid except for a position with two numbers instead of three. The build must
// throw while reading, with the path of the bad field in the message, and leave the standing
// vehicle in place.
TEST(Construction, AMalformedTextStopsTheBuildBeforeTheOldBoardIsTouched) {
  BoardWorld b;
  b.session->Build(R"({"VD":[)" + Vehicle(0, 0, 0, 0, 3) + R"(],"pc":[3,3,3,3]})");
  BusMovement* before = b.Bus(1);
  try {
    b.session->Build(R"({"VD":[{"t":[0],"p":"1,2","r":"0,0,0,1","c":[3]}],"pc":[3,3,3,3]})");
    // Reached only when Build returns without throwing; otherwise a build that accepted the bad
    // text would pass unnoticed.
    ADD_FAILURE() << "built";
  } catch (const LevelFormatError& e) {
    EXPECT_STREQ(e.what(), "VD[0].p: Invalid string format for Vector3.");
  }
  ASSERT_EQ(b.Maker().ListOfVehicles().size(), 1u);
  // Comparing the pointer shows that the vehicle was not torn down and rebuilt from the old text,
  // which a count of one could not tell.
  EXPECT_EQ(b.Bus(1), before) << "the board that stood stays";
}

// Follows a garage with two vehicles from blocked to empty. Numbers go to vehicles on the lot, so
// the blue one is 1 although the garage comes first in the text, and the stored ones become 2 and
// 3 as they come out.
TEST(Garages, ReleaseOnlyWhenTheMouthIsClearWithTheTopVehiclesSweep) {
  BoardWorld b;
  // The garage faces +z; a blue vehicle stands across its mouth.
  b.Build(Garage(0, -4, 0, "0,2", "3,4") + "," + Vehicle(1, 0, -1.5f, 90, 2), Passengers(3, 4) + "," +
                                                                                   Passengers(4, 10) + "," + Passengers(2, 6));
  auto* garage = b.Maker().Garages().front().Get();
  EXPECT_EQ(garage->ShownCount(), 2);
  // The sweep is as long as the vehicle on top needs: 3 for the four-seater, then 4 once the
  // ten-seater is next.
  EXPECT_FLOAT_EQ(garage->currentRayDistance, 3.0f) << "the four-seater on top";
  b.Step(60);
  EXPECT_EQ(garage->StackOfBusses().size(), 2u) << "nothing comes out while the mouth is blocked";
  EXPECT_EQ(garage->poleAnimation->TriggerCount("Open"), 0);

  b.Bus(1)->Clicked();  // the blue vehicle leaves
  // Waits for the release to begin and then to end, because the pole opens at the start while the
  // shown counter falls at the end.
  ASSERT_TRUE(b.StepUntil([&] { return garage->IsReleasing(); }));
  EXPECT_EQ(garage->poleAnimation->TriggerCount("Open"), 1);
  EXPECT_EQ(garage->ShownCount(), 2) << "the counter drops when the push-out ends";
  ASSERT_TRUE(b.StepUntil([&] { return !garage->IsReleasing(); }));
  EXPECT_EQ(garage->ShownCount(), 1);
  EXPECT_FLOAT_EQ(garage->currentRayDistance, 4.0f) << "now the ten-seater's sweep";
  BusMovement* released = b.Bus(2);
  ASSERT_NE(released, nullptr);
  EXPECT_EQ(released->identity, 2) << "red came out first";
  b.Step(60);
  EXPECT_EQ(garage->StackOfBusses().size(), 1u) << "the released vehicle blocks the next one";
  // Vehicle 3 does not exist until the garage lets it out, so waiting for a non-null pointer is
  // waiting for the second release.
  released->Clicked();
  ASSERT_TRUE(b.StepUntil([&] { return b.Bus(3) != nullptr; }));
  EXPECT_EQ(b.Bus(3)->identity, 3);
  EXPECT_TRUE(b.session->StepUntilIdle());
  EXPECT_EQ(garage->ShownCount(), 0);
}

// A garage standing blocked does not sweep again until something changes, so every way its
// blocker can stop blocking must be noticed in the next frames, and a change that still blocks must not.
TEST(Garages, ABlockedGarageNoticesEveryWayItsBlockerStopsBlocking) {
  using Change = std::function<void(BoardWorld&, engine::BoxCollider&, GarageObstacle&, float hitDistance)>;
  // Along the lot's x, across the garage's mouth.
  auto shift = [](engine::BoxCollider& c, float dx) { c.GetNode().SetLocalPosition(c.GetNode().LocalPosition() + engine::Vec3(dx, 0, 0)); };
  // The vehicle's end still reaches into the mouth's path; the garage sees it there and stays shut.
  auto toTheSide = [&](BoardWorld& b, engine::BoxCollider& c, GarageObstacle& g) {
    // Two units are not enough to clear the mouth. The two frames let the garage see the vehicle
    // in its new place and settle again, so that the turn or shrink which follows is tested alone
    // and not together with the move.
    shift(c, 2.0f);
    b.Step(2);
    EXPECT_EQ(g.StackOfBusses().size(), 2u) << "the end of the vehicle is still in the way";
  };
  // One row of the table: a label for failure messages, the change made to the blocker or the
  // garage, and whether the mouth is clear afterwards.
  struct Way {
    const char* name;
    Change change;
    bool clears;
  };
  // The first two rows change the blocker but leave it in the way. They catch a garage that opens
  // on any change without sweeping again.
  const Way ways[] = {
      {"nudged along the mouth", [&](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { shift(c, 0.05f); }, false},
      {"shrunk to a point still in the way",
       [](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { c.GetNode().SetLocalScale(engine::Vec3(0.01f)); }, false},
      {"driven out of the way", [&](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { shift(c, 20); }, true},
      {"to the side, then turned out of the way",
       [&](BoardWorld& b, engine::BoxCollider& c, GarageObstacle& g, float) {
         toTheSide(b, c, g);
         // At yaw 90 the vehicle lies lengthwise across the mouth. Without rotation its long side
         // runs along the garage's direction, and two units to the side its narrow width no longer
         // reaches the path.
         c.GetNode().SetLocalRotation(engine::IdentityQuat());
       },
       true},
      {"to the side, then shrunk out of the way",
       [&](BoardWorld& b, engine::BoxCollider& c, GarageObstacle& g, float) {
         toTheSide(b, c, g);
         // Halving the box pulls in the end that still reached the path; the node itself keeps its
         // place and scale.
         c.SetSize(c.Size() * 0.5f);
       },
       true},
      {"collider switched off", [](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { c.SetEnabled(false); }, true},
      {"vehicle hidden", [](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { c.GetNode().SetActive(false); }, true},
      {"vehicle destroyed", [](BoardWorld&, engine::BoxCollider& c, GarageObstacle&, float) { c.GetNode().Destroy(); }, true},
      {"moved to a layer the mouth does not see",
       [](BoardWorld& b, engine::BoxCollider& c, GarageObstacle&, float) {
         // Finds the lowest layer whose bit is not in the mask. With bits 0 and 1 set, for
         // example, the loop stops at layer 2, so the collider stays enabled and in place but the
         // sweep ignores it.
         const engine::LayerMask mask = b.Maker().gameplayData->layerMask;
         int layer = 0;
         while (mask & engine::LayerBit(layer)) ++layer;
         c.SetLayer(layer);
       },
       true},
      {"the garage's sweep shortened",
       [](BoardWorld&, engine::BoxCollider&, GarageObstacle& g, float hitDistance) { g.currentRayDistance = hitDistance / 2; },
       true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    // A new board per row, because a change such as destroying the vehicle cannot be undone for
    // the next one.
    BoardWorld b;
    // The garage faces +z; a blue six-seater stands across its mouth.
    b.Build(Garage(0, -4, 0, "0,2", "3,4") + "," + Vehicle(1, 0, -1.5f, 90, 2),
            Passengers(3, 4) + "," + Passengers(4, 10) + "," + Passengers(2, 6));
    GarageObstacle& garage = *b.Maker().Garages().front().Get();
    // Gives the garage time to sweep and settle as blocked, so that the change has to wake it.
    b.Step(30);
    ASSERT_EQ(garage.StackOfBusses().size(), 2u);
    // Repeats the garage's own sweep to find the collider that really blocks it, and how far away
    // that is. The changes act on this collider, and the last row halves this distance so that the
    // sweep ends short of it.
    const auto hit = Cast(b.world->Service<engine::PhysicsWorld>(), garage.ClearanceSweep(garage.currentRayDistance),
                          b.Maker().gameplayData->layerMask);
    ASSERT_TRUE(hit.has_value());
    ASSERT_GT(hit->distance, 0.02f);
    way.change(b, *hit->collider, garage, hit->distance);
    // Two frames is the whole allowance for noticing. The stack is checked, not the shown counter,
    // since the vehicle leaves the stack when the release begins.
    b.Step(2);
    EXPECT_EQ(garage.StackOfBusses().size(), way.clears ? 1u : 2u);
    if (!way.clears) {
      // A release that came late would slip past the two-frame check, so the garage must stay shut
      // for another thirty.
      b.Step(30);
      EXPECT_EQ(garage.StackOfBusses().size(), 2u);
    }
  }
}

// The first call and the nine in the loop use up the ten effects, so the next call has to come
// round to the first one again and move it to the new place.
TEST(Pooling, TheRingOfEffectsIsReusedInOrder) {
  BoardWorld b;
  b.Step();
  auto* pooling = (&b.world->Require<carpool::PoolingHandler>());
  ASSERT_EQ(pooling->Effects().size(), 10u);
  engine::ParticleEffect* first = pooling->PoolCollideEffect({1, 0, 1});
  for (int i = 0; i < 9; ++i) pooling->PoolCollideEffect({0, 0, 0});
  EXPECT_EQ(pooling->PoolCollideEffect({5, 0, 5}), first) << "the eleventh reuses the first";
  EXPECT_EQ(first->GetNode().Position(), engine::Vec3(5, 0, 5));
}

namespace {

// The smallest poolable component: it stores the ID the pool gives it, so a test can see which
// pool it came from.
class Token : public engine::Component, public IPoolable {
 public:
  void SetID(int id) override { poolId = id; }
  engine::Node& transform() override { return GetNode(); }
  void Init() override { ++inits; }
  void Reset() override { ++resets; }
  int poolId = 0, inits = 0, resets = 0;
};

}  // namespace

// Drives one pool of two tokens through handing out, growing, giving back and requests for IDs
// that have no pool.
TEST(Pooling, PoolsHandOutGrowByTenAndIgnoreASecondGiveBack) {
  testing_support::TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  engine::Node* node = world->CreateNode("pools");
  // The node is inactive while the component is added and its pool list filled, so the component
  // does not go live with an empty list.
  node->SetActive(false);
  auto& system = node->AddComponent<PoolingSystem>();
  Pool pool;
  pool.ID = 7;
  pool.PoolSize = 2;
  pool.templateObject = {"Token", [](engine::World&, engine::Node& root) { root.AddComponent<Token>(); }};
  system._pools.push_back(pool);
  node->SetActive(true);
  system.Init();
  Token* a = system.GetObjectOfType<Token>(7);
  Token* b = system.GetObjectOfType<Token>(7);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->poolId, 7);
  // An ID without a pool gives null; it does not create a pool.
  EXPECT_EQ(system.GetObjectOfType<Token>(8), nullptr);
  // The first two requests emptied the pool, so this one makes it grow by ten and takes one of
  // them, which leaves 9.
  Token* c = system.GetObjectOfType<Token>(7);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(system._pools[0].pool.size(), 9u) << "an empty pool grows by ten";
  // The first call brings the pool from 9 to 10 and the second must change nothing. A token stored
  // twice could later be handed to two users at once.
  system.BackToPool(7, a);
  system.BackToPool(7, a);
  EXPECT_EQ(system._pools[0].pool.size(), 10u);
  // An unknown ID on give-back is reported in the log and does not throw.
  system.BackToPool(9, b);
  EXPECT_TRUE(world->GetLog().Contains("Type T or 9 not found in Pool!"));
}

// Sends pointer events at real screen positions, so the camera, the interface test and the board
// input are checked together.
TEST(BoardInput, APointerDownOnAVehicleTapsItUnlessTheInterfaceIsOnTop) {
  BoardWorld b;
  b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 3, 0, 0, 3), Passengers(3, 8));
  b.session->StepUntilIdle();
  auto& input = b.world->Service<engine::PointerInput>();
  const engine::Vec2 screen = input.ScreenSize();
  // Projects the middle of the vehicle's collider to a pixel. The result is dereferenced
  // unchecked, so the vehicle must be in the camera's view.
  auto pixelOf = [&](BusMovement* bus) { return *b.world->Require<engine::Camera>().WorldToScreenPoint(bus->RayCollider()->BoundsCenter(), screen); };

  const engine::Vec2 under = pixelOf(b.Bus(1));
  // Pretends that the interface covers a spot one pixel in radius around the first vehicle's
  // pixel.
  input.SetInterfaceHitTest([under](engine::Vec2 p) { return glm::distance(p, under) < 1; });
  for (bool touch : {true, false}) {
    input.InjectPointerDown(under, touch);
    b.Step();
    EXPECT_FALSE(b.Bus(1)->IsClicked) << (touch ? "a finger" : "the mouse") << " on the interface does not reach the board";
  }
  // With the interface gone, the same pixel now reaches the vehicle, which shows that the hit test
  // alone held back the earlier taps.
  input.SetInterfaceHitTest(nullptr);
  input.InjectPointerDown(under, /*isTouch=*/false);
  b.Step();
  EXPECT_TRUE(b.Bus(1)->IsClicked);

  b.world->Require<carpool::InputScript>().SetEnabled(false);
  input.InjectPointerDown(pixelOf(b.Bus(2)), false);
  b.Step();
  EXPECT_FALSE(b.Bus(2)->IsClicked) << "taps wait while the input is switched off";
  b.world->Require<carpool::InputScript>().SetEnabled(true);
  // This tap lands in a screen corner, away from the vehicles. Vehicle 2 must stay untapped, which
  // also shows that the tap made while input was off is not delivered now.
  input.InjectPointerDown({1, 1}, false);
  b.Step();
  EXPECT_FALSE(b.Bus(2)->IsClicked);
}

#include "board/configuration/custom_level.h"

// A custom level works in two ways, tried here in separate worlds. With placed vehicles it
// replaces the board in the file; with a list of colours and types alone it keeps the file's
// positions and changes what stands there.
TEST(Construction, TheHandPlacedFirstLevelReplacesOrOverridesTheFile) {
  const std::string file = R"({"VD":[)" + Vehicle(0, 2, 1, 0, 3) + R"(],"pc":[3,3,3,3]})";
  {
    BoardWorld b;
    engine::Node* holder = b.world->CreateNode("CustomLevel");
    auto& custom = holder->AddComponent<CustomLevelData>();
    for (float x : {-2.0f, 2.0f}) {
      engine::Node* n = b.world->CreateNode("EditorVehicle", holder);
      n->SetPosition({x, 0, -5});
      auto& v = n->AddComponent<EditorVehicle>();
      v.vehicleType = VehicleType::SixSeater;
      v.vehicleColor = Colors::Purple;
    }
    // Called after the loop, when both vehicles hang under the holder with their type and colour
    // set.
    custom.AddVehicles();
    // Twelve passengers fill the two six-seaters exactly.
    custom.passengers.assign(12, Colors::Purple);
    b.world->Service<SceneAssets>().gameplayData.customLevel = &custom;
    const engine::Vec3 markerBefore = b.Maker().BottomLeft();
    b.session->Build(file);
    ASSERT_EQ(b.Maker().ListOfVehicles().size(), 2u);
    EXPECT_TRUE(b.Maker().isEditorLevel);
    // The file has a single four-seater, so two vehicles with 6 seats must come from the placed
    // ones.
    EXPECT_EQ(b.Bus(1)->TotalSeats(), 6);
    EXPECT_EQ(b.Bus(1)->identity, 9);
    EXPECT_NEAR(b.Bus(1)->GetNode().Position().x, -2.0f, 1e-5);
    EXPECT_EQ(b.Maker().levelParent->Position(), engine::Vec3(0)) << "the board stays at its default pose";
    EXPECT_EQ(b.Maker().BottomLeft(), markerBefore) << "and the markers stay";
    EXPECT_EQ(b.Queue().PassengersLeft(), 12);
  }
  BoardWorld b;
  auto& custom = b.world->CreateNode("CustomLevel")->AddComponent<CustomLevelData>();
  // One entry for the one vehicle in the file, which turns from a red four-seater into a purple
  // ten-seater.
  custom.vehicleColorType = {{Colors::Purple, VehicleType::TenSeater}};
  custom.passengers.assign(10, Colors::Purple);
  b.world->Service<SceneAssets>().gameplayData.customLevel = &custom;
  b.session->Build(file);
  ASSERT_EQ(b.Maker().ListOfVehicles().size(), 1u);
  EXPECT_FALSE(b.Maker().isEditorLevel);
  EXPECT_EQ(b.Bus(1)->TotalSeats(), 10) << "type and colour from the custom level";
  EXPECT_EQ(b.Bus(1)->identity, 9);
  EXPECT_EQ(b.Queue().PassengersLeft(), 10) << "and its passengers";
  EXPECT_NEAR(b.Maker().levelParent->Position().z, -8.5f, 1e-5) << "positions from the file, board in its viewing pose";
}

#include "board/construction/camera_controller.h"
#include "engine/render/renderer.h"

// The list has two themes and level 1 takes theme 0, so level 5 comes round to theme 0 again: (5 -
// 1) mod 2 = 0.
TEST(Construction, TheThemeFollowsTheLevelNumberRoundTheList) {
  for (int level : {1, 5}) {
    testing_support::TempDir dir;
    auto world = testing_support::MakeWorld(dir.Path());
    int startLevel = level;
    auto& theme = world->CreateNode("theme")->AddComponent<ThemeManager>();
    // The first colour of a theme ends up as the ambient sky colour and the fourth as the fog
    // colour. The second theme differs in both, so a wrong pick shows.
    theme._themeColor = {{{1, 0, 0, 1}, {}, {}, {0, 0, 1, 1}}, {{0, 1, 0, 1}, {}, {}, {}}};
    // The theme reads the level through a pointer, which has to be set before the first step.
    theme._startLevel = &startLevel;
    world->Step(1.0f / 60);
    const auto& settings = world->Service<engine::RenderSettings>();
    EXPECT_EQ(settings.ambientSkyColor, (engine::Color{1, 0, 0, 1})) << "level " << level << " uses theme 0";
    EXPECT_EQ(settings.fogColor, (engine::Color{0, 0, 1, 1}));
  }
}
