// The VIP space: the helicopter's comings and goings, the vehicle choice, the lift onto
// the VIP point, and that nothing of it outlives the level it was used in.
#include <gtest/gtest.h>

#include "board/input/input_script.h"
#include "boosters/vip_space/vip_space.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/save_data.h"
#include "support/board_fixture.h"

using namespace carpool;
using testing_support::BoardWorld;

namespace {

// Five vehicles in a column in front of the blue one, whose four riders head the queue:
// every way out fills all five holding points before the blue one is free.
std::string VipOnlyBoard() { return testing_support::ReadAll(testing_support::FixturesFolder() / "boards" / "vip_only.json"); }

struct VipBoard : BoardWorld {
  explicit VipBoard(int majorLevel = 2) {
    carpool::SaveData::Instance(*world).CurrentMajorLevel = majorLevel;
    session->Build(VipOnlyBoard());
  }
  VipSpace& Vip() const { return world->Require<VipSpace>(); }
  VipHelicopter& Heli() const { return *Vip().heli; }
  Actions& Hub() const { return world->Service<Actions>(); }
  // Plays the taps, each once the board is idle, then on until the level is decided.
  Outcome Play(std::initializer_list<int> taps) {
    for (int n : taps) {
      session->StepUntilIdle();
      session->Tap(n);
    }
    session->StepUntilIdle();
    StepUntil([&] { return session->GetOutcome() != Outcome::Undecided; }, 60 * 20);
    return session->GetOutcome();
  }
  void Seconds(float s) { Step(static_cast<int>(s * 60)); }
};

}  // namespace

TEST(VipSpace, TheJamIsWonOnlyWithTheVehicleLiftedOntoTheVipPoint) {
  {
    VipBoard without;
    EXPECT_EQ(without.Play({1, 2, 3, 4, 5, 6}), Outcome::Failed);
  }
  VipBoard b;
  b.session->StepUntilIdle();
  BusMovement* blue = b.Bus(6);
  EXPECT_FALSE(blue->IsActivated(false)) << "the blue vehicle is boxed in";
  b.Hub().UseVipSpace.Raise();
  EXPECT_TRUE(b.Vip().IsVipBoosterActive());
  EXPECT_EQ(b.Vip().ChooseVehicle(blue), "lifted to the VIP spot");
  EXPECT_FALSE(b.Vip().IsVipBoosterActive()) << "one choice per use";
  // The path climbs over the vehicle, then flies across and descends onto the VIP point.
  ASSERT_EQ(b.Heli().TargetPoints().size(), 2u);
  EXPECT_NEAR(b.Heli().TargetPoints()[1].y, blue->GetNode().Position().y + VipHelicopter::kHoverHeightAbove, 1e-4);
  EXPECT_TRUE(b.StepUntil([&] { return blue->GetNode().Parent() == &b.Heli().GetNode(); }));
  const engine::Vec3 vip = b.Exit().VipPoint()->GetNode().Position();
  ASSERT_EQ(b.Heli().TargetPoints().size(), 3u);
  EXPECT_NEAR(b.Heli().TargetPoints()[2].x, vip.x, 1e-4);
  EXPECT_NEAR(b.Heli().TargetPoints()[2].y, vip.y + VipHelicopter::kHoverHeightAbove, 1e-4);
  EXPECT_FALSE(b.Maker().IsBoardIdle()) << "a carried vehicle keeps the board busy";
  ASSERT_TRUE(b.StepUntil([&] { return !b.Heli().IsCarrying(); }));
  EXPECT_LT(glm::distance(blue->GetNode().Position(), vip), 1e-3f);
  EXPECT_EQ(blue->RemainingSeats(), 0) << "the four blue riders at the head of the queue board it there";
  EXPECT_EQ(blue->GetNode().Parent(), b.Maker().bussesParent) << "back among the board's vehicles";
  EXPECT_EQ(b.Play({1, 2, 3, 4, 5}), Outcome::Won);
}

TEST(VipSpace, AVehicleOnOrOnItsWayToTheVipSpotCannotBeTappedNorChosenAgain) {
  VipBoard b;
  b.session->StepUntilIdle();
  BusMovement* blue = b.Bus(6);
  b.Hub().UseVipSpace.Raise();
  b.Vip().ChooseVehicle(blue);
  for (int onTheWay : {1, 0}) {
    SCOPED_TRACE(onTheWay ? "carried" : "on the VIP point");
    EXPECT_TRUE(blue->IsAtOrBoundForVipSpot());
    EXPECT_NE(b.session->Tap(6).find("VIP spot; skipped"), std::string::npos);
    blue->Clicked();
    EXPECT_FALSE(blue->IsClicked);
    b.Hub().UseVipSpace.Raise();
    EXPECT_EQ(b.Vip().ChooseVehicle(blue), onTheWay ? "no helicopter waits for a choice" : "not a vehicle on the lot");
    if (onTheWay) b.StepUntil([&] { return !b.Heli().IsCarrying(); });
  }
  EXPECT_FALSE(b.Bus(1)->IsAtOrBoundForVipSpot());
  EXPECT_EQ(b.Vip().ChooseVehicle(nullptr), "not a vehicle on the lot");
}

TEST(VipSpace, TheHelicopterHoversFromLevelTwoOnAndNeverInLevelOne) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    VipBoard b(level);
    b.Seconds(b.Vip().cooldownTime - 0.2f);
    EXPECT_FALSE(b.Heli().IsShown()) << "it waits its cool-down";
    b.Seconds(0.4f + b.Heli().appearDuration);
    EXPECT_EQ(b.Heli().IsHovering(), level > 1);
    EXPECT_EQ(b.Vip().heliState, level > 1 ? HeliState::Stay : HeliState::None);
  }
}

// A won, lost or left level takes the helicopter away and drops a paid choice with it.
TEST(VipSpace, NothingOfTheBoosterOutlivesTheLevel) {
  struct Case {
    const char* name;
    engine::Event<> Actions::*end;
  };
  for (const Case& c : {Case{"won", &Actions::OnLevelComplete}, Case{"left", &Actions::OnExitLevel}}) {
    SCOPED_TRACE(c.name);
    VipBoard b;
    int buttonPresses = 0;
    b.Hub().OnBoosterCalled.Subscribe(&buttonPresses, "count", [&](BoosterType) { ++buttonPresses; });
    b.Seconds(b.Vip().cooldownTime + b.Heli().appearDuration + 0.5f);
    ASSERT_TRUE(b.Heli().IsHovering());
    b.Hub().UseVipSpace.Raise();
    ASSERT_TRUE(b.Vip().IsVipBoosterActive());
    (b.Hub().*c.end).Raise();
    EXPECT_FALSE(b.Vip().IsVipBoosterActive()) << "the paid choice is gone with the level";
    EXPECT_EQ(b.Vip().ChooseVehicle(b.Bus(6)), "no helicopter waits for a choice");
    // Long past its cool-down it has not come back over the panels or the menu, and a tap
    // that reached it would spend nothing.
    b.Seconds(3 * b.Vip().cooldownTime);
    EXPECT_FALSE(b.Heli().IsShown());
    b.Vip().OpenView();
    b.Hub().UseVipSpace.Raise();
    EXPECT_FALSE(b.Vip().IsVipBoosterActive());
    EXPECT_EQ(buttonPresses, 0);
    // The next level starts clean and the helicopter comes again after its cool-down.
    b.session->Build(VipOnlyBoard());
    EXPECT_FALSE(b.Vip().IsVipBoosterActive());
    b.Seconds(b.Vip().cooldownTime + b.Heli().appearDuration + 0.5f);
    EXPECT_TRUE(b.Heli().IsHovering());
    b.Vip().OpenView();
    EXPECT_EQ(buttonPresses, 1) << "in a played level the hovering helicopter is the booster's button";
  }
}

TEST(VipSpace, ALostLevelSendsTheHelicopterAwayUntilAContinue) {
  VipBoard b;
  b.Seconds(b.Vip().cooldownTime + b.Heli().appearDuration + 0.5f);
  ASSERT_TRUE(b.Heli().IsHovering());
  b.Hub().UseVipSpace.Raise();
  EXPECT_EQ(b.Play({1, 2, 3, 4, 5}), Outcome::Failed);
  EXPECT_FALSE(b.Vip().IsVipBoosterActive()) << "the paid choice is gone with the lost level";
  b.Seconds(2 * b.Vip().cooldownTime);
  EXPECT_FALSE(b.Heli().IsShown()) << "not over the fail panels";
  b.Exit().GetVideoSpace();  // the continue opens a video point
  b.Seconds(b.Vip().cooldownTime + b.Heli().appearDuration + 0.5f);
  EXPECT_TRUE(b.Heli().IsHovering());
}

// A player's finger: on the hovering helicopter it presses the booster's button; while the
// booster waits, on a boxed-in vehicle it chooses that vehicle instead of bumping it.
TEST(VipSpace, AFingerOnTheHelicopterOrOnTheChosenVehicle) {
  VipBoard b;
  auto& input = b.world->Service<engine::PointerInput>();
  const engine::Vec2 screen = input.ScreenSize();
  auto& camera = b.world->Require<engine::Camera>();
  auto touch = [&](const engine::Vec3& at) {
    input.InjectPointerDown(*camera.WorldToScreenPoint(at, screen), true);
    b.Step();
    input.InjectPointerUp();
    b.Step();
  };
  int buttonPresses = 0;
  b.Hub().OnBoosterCalled.Subscribe(&buttonPresses, "count", [&](BoosterType type) {
    EXPECT_EQ(type, BoosterType::VipSpace);
    ++buttonPresses;
    b.Hub().UseVipSpace.Raise();  // as the bar does with a booster in stock
  });
  b.Seconds(b.Vip().cooldownTime + b.Heli().appearDuration + 0.5f);
  ASSERT_TRUE(b.Heli().IsHovering());
  touch(b.Heli().colliders.front()->BoundsCenter());
  EXPECT_EQ(buttonPresses, 1);
  ASSERT_TRUE(b.Vip().IsVipBoosterActive());
  touch(b.Heli().colliders.front()->BoundsCenter());
  EXPECT_EQ(buttonPresses, 1) << "a waiting helicopter is no button";
  BusMovement* blue = b.Bus(6);
  touch(blue->RayCollider()->BoundsCenter());
  EXPECT_TRUE(blue->IsAtOrBoundForVipSpot());
  EXPECT_TRUE(b.Heli().IsCarrying());
  EXPECT_FALSE(b.world->Require<InputScript>().Enabled()) << "the board takes no taps during the carry";
  ASSERT_TRUE(b.StepUntil([&] { return !b.Heli().IsCarrying(); }));
  EXPECT_TRUE(b.world->Require<InputScript>().Enabled());
}

// Leaving the level while a vehicle hangs under the helicopter: the vehicle goes with the
// board, the flight ends, and nothing sets it down on a lot that is gone.
TEST(VipSpace, LeavingTheLevelMidLiftTakesTheCarriedVehicleWithTheBoard) {
  VipBoard b;
  b.session->StepUntilIdle();
  engine::Handle<BusMovement> blue(b.Bus(6));
  b.Hub().UseVipSpace.Raise();
  ASSERT_EQ(b.Vip().ChooseVehicle(blue.Get()), "lifted to the VIP spot");
  ASSERT_TRUE(b.StepUntil([&] { return blue && blue->GetNode().Parent() == &b.Heli().GetNode(); }));
  b.Maker().ExitGameFromLevel();
  b.world->FlushDestroyed();
  b.Seconds(3);  // the flight would have reached the VIP point by now
  EXPECT_FALSE(blue) << "the carried vehicle is gone with the board";
  EXPECT_FALSE(b.Heli().IsCarrying());
  // A new level plays as usual.
  b.session->Build(VipOnlyBoard());
  EXPECT_EQ(b.Play({1, 2, 3, 4, 5, 6}), Outcome::Failed);
}
