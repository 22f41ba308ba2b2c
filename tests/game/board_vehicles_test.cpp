// Vehicles: taps, path checks, bumps, driving out of the lot, holding points.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "frame/pooling/pooling_handler.h"
#include "ui/screens/toast.h"
#include "support/board_fixture.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::Passengers;
using testing_support::Vehicle;

namespace {

// Compares axis by axis, so a failure names the axis that is off.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float tolerance = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// A red four-seater with a blue six-seater across its way.
const std::string kBlockedPair = Vehicle(0, 0, 0, 0, 3) + "," + Vehicle(1, 0, 3, 90, 2);

}  // namespace

// A tap on a blocked vehicle must have no lasting effect: it lurches forward and returns, takes no
// holding point and can be tapped again. What it hits plays a collision clip, and one effect is
// shown.
TEST(Vehicles, ABlockedVehicleLurchesTowardTheHitAndComesBackUnchanged) {
  BoardWorld b;
  b.Build(kBlockedPair, Passengers(3, 4) + "," + Passengers(2, 6));
  b.session->StepUntilIdle();
  BusMovement* red = b.Bus(1);
  BusMovement* blue = b.Bus(2);
  const engine::Vec3 start = red->GetNode().Position();

  EXPECT_EQ(b.session->Tap(1).find("is blocked") != std::string::npos, true);
  b.Step(5);
  // Projecting the shift onto the vehicle's own forward direction gives a signed distance, so a
  // move backwards or sideways would not pass.
  const float toward = glm::dot(red->GetNode().Position() - start, red->GetNode().Forward());
  EXPECT_GT(toward, 0.05f) << "it moves toward what blocks it";
  b.Step(30);
  ExpectNear(red->GetNode().Position(), start);
  EXPECT_FALSE(red->IsClicked);
  EXPECT_EQ(red->busState, BusState::None);
  EXPECT_TRUE(red->RayCollider()->Enabled());
  EXPECT_EQ(blue->hitAnimation->CurrentClip(), "Sides Collide");
  EXPECT_EQ((&b.world->Require<carpool::PoolingHandler>())->Effects().front()->PlayCount(), 1);
  EXPECT_FALSE(b.Exit().points.front()->isOccupied);
}

// The second tap comes six frames into the first bump, while the vehicle is out of place. If the
// return point were read again at that moment, the vehicle would end up shifted.
TEST(Vehicles, TwoTapsDuringABumpStillReturnToTheOriginalPlace) {
  BoardWorld b;
  b.Build(kBlockedPair, Passengers(3, 4) + "," + Passengers(2, 6));
  b.session->StepUntilIdle();
  const engine::Vec3 start = b.Bus(1)->GetNode().Position();
  b.Bus(1)->Clicked();
  b.Step(6);
  b.Bus(1)->Clicked();
  b.Step(60);
  ExpectNear(b.Bus(1)->GetNode().Position(), start);
}

// No frame runs between the taps, so the blue vehicle is still physically in the way. A vehicle
// that has been tapped must stop counting as a blocker straight away, not once it has driven off.
TEST(Vehicles, AVehicleWhoseBlockerWasJustTappedIsFreeAtOnce) {
  BoardWorld b;
  b.Build(kBlockedPair, Passengers(3, 4) + "," + Passengers(2, 6));
  b.session->StepUntilIdle();
  b.Bus(2)->Clicked();
  ASSERT_TRUE(b.Bus(2)->IsClicked);
  EXPECT_TRUE(b.Bus(1)->IsActivated(false)) << "the blocker still stands there but no longer counts";
  b.Bus(1)->Clicked();
  EXPECT_TRUE(b.Bus(1)->IsClicked);
  b.Bus(1)->Clicked();  // a second tap on a vehicle that has left does nothing
  // Blue took the first point and red the second. The repeated tap on red must not claim a third.
  EXPECT_EQ(b.Exit().points[1]->currentBus.Get(), b.Bus(1));
  EXPECT_FALSE(b.Exit().points[2]->isOccupied);
}

// The yaw is given in the lot's frame, which is turned by -45 degrees: 225 becomes 180 and faces
// -z, while -45 becomes -90 and faces -x. From there the vehicle follows the edges of the lot
// until it faces +z, toward the road.
TEST(Vehicles, DrivingOutFollowsTheLotBoundaries) {
  const struct {
    const char* name;
    float localYaw;  // the lot is turned by -45 degrees
    std::vector<engine::Vec3> headings;
  } cases[] = {
      {"away from the road", 225, {{0, 0, -1}, {1, 0, 0}, {0, 0, 1}}},
      {"sideways", -45, {{-1, 0, 0}, {0, 0, 1}}},
  };
  for (const auto& c : cases) {
    BoardWorld b;
    b.Build(Vehicle(0, 0, 0, c.localYaw, 3), Passengers(3, 4));
    b.session->StepUntilIdle();
    BusMovement* bus = b.Bus(1);
    ASSERT_FALSE(bus->underRoofParts.empty());
    EXPECT_FALSE(bus->underRoofParts.front()->ActiveSelf()) << "the seats are shut in under the roof in the lot";
    bus->Clicked();
    std::vector<engine::Vec3> seen;
    while (bus->IsMovingWithBoundary()) {
      const engine::Vec3 f = bus->GetNode().Forward();
      // Stores a heading only when it differs from the last one, so a straight stretch of many
      // frames gives one entry. A turn spread over several frames would add entries and fail the
      // size check.
      if (seen.empty() || glm::distance(seen.back(), f) > 1e-3f) seen.push_back(f);
      b.Step();
      // Bounds the loop, so a vehicle that does not get out fails the test instead of hanging it.
      ASSERT_LT(b.world->Time().frameCount, 2000) << c.name;
    }
    ASSERT_EQ(seen.size(), c.headings.size()) << c.name;
    for (size_t i = 0; i < seen.size(); ++i) ExpectNear(seen[i], c.headings[i]);
    EXPECT_EQ(bus->busState, BusState::MoveToPickPoint) << c.name;
    EXPECT_GE(bus->GetNode().Position().z, b.Maker().TopRight().z);
    EXPECT_FALSE(bus->roofParts.front()->ActiveSelf()) << "the roof hides on the road";
    EXPECT_TRUE(bus->underRoofParts.front()->ActiveSelf()) << "and the seats show";
  }
}

// There are five holding points. Three taps leave two free and give no message, the fourth leaves
// one and warns, the fifth takes it silently, and the sixth is refused.
TEST(Vehicles, HoldingPointsWarnOfTheLastSpaceAndRefuseWhenFull) {
  BoardWorld b;
  std::string records;
  // Spaces the six vehicles 3 apart, from x = -7.5 to 7.5, so that none stands in another's way.
  for (int i = 0; i < 6; ++i) records += (i ? "," : "") + Vehicle(0, -7.5f + 3.0f * i, 0, 0, 3);
  b.Build(records, Passengers(2, 4));  // nobody boards: the queue wants blue
  b.session->StepUntilIdle();
  auto* cars = &b.world->Require<carpool::Toast>();
  for (int i = 1; i <= 3; ++i) b.Bus(i)->Clicked();
  EXPECT_EQ(cars->Count(), 0);
  b.Bus(4)->Clicked();
  ASSERT_EQ(cars->Count(), 1);
  EXPECT_EQ(cars->Current()->text, "One space left!");
  b.Bus(5)->Clicked();
  EXPECT_EQ(cars->Count(), 1);
  b.session->StepUntilIdle();

  const engine::Vec3 before = b.Bus(6)->GetNode().Position();
  EXPECT_NE(b.session->Tap(6).find("every holding point is taken"), std::string::npos);
  EXPECT_EQ(cars->Current()->text, "Space is full!");
  EXPECT_TRUE(cars->Current()->inMiddleOfScreen);
  b.Step(10);
  EXPECT_EQ(b.Bus(6)->GetNode().Position(), before) << "a free way with no space does not bump";
  EXPECT_FALSE(b.Bus(6)->IsClicked);
}

// Vehicles are placed on the points by hand, which fixes their seats and states exactly and tests
// the choice of vehicle without any driving.
TEST(Vehicles, TheHeadBoardsTheWaitingVehicleOfItsColourWithFewestFreeSeats) {
  BoardWorld b;
  b.Build(Vehicle(1, -6, 0, 0, 3) + "," + Vehicle(1, -2, 0, 0, 3) + "," + Vehicle(1, 2, 0, 0, 3) + "," +
              Vehicle(1, 6, 0, 0, 2),
          Passengers(3, 4));
  b.session->StepUntilIdle();
  auto& exit = b.Exit();
  // Park by hand: three red six-seaters with 3, 1 and 1 free seats, and a blue one.
  const int taken[] = {3, 5, 5, 0};
  for (int i = 0; i < 4; ++i) {
    BusMovement* bus = b.Bus(i + 1);
    exit.points[i]->AssignBusToHoldingPoint(bus, false);
    bus->SetState(BusState::WaitingForPassengers);
    // Plain nodes under the passengers' parent are enough to fill seats, because free seats follow
    // from the number of children: 6 - 5 = 1.
    for (int s = 0; s < taken[i]; ++s) b.world->CreateNode("sitting", bus->PassengersParent());
  }
  // Identities, one less than the colours 3 and 2 in the file.
  const int red = 2, blue = 1;
  EXPECT_EQ(exit.GetPassengerBus(red), b.Bus(2)) << "fewest free seats, earlier point on a tie";
  EXPECT_EQ(exit.GetPassengerBus(blue), b.Bus(4));
  // With vehicle 2 out of the waiting state, vehicle 3 wins with 1 free seat over vehicle 1 with
  // 3.
  b.Bus(2)->SetState(BusState::MoveToPickPoint);
  EXPECT_EQ(exit.GetPassengerBus(red), b.Bus(3)) << "only vehicles that wait";
  EXPECT_EQ(exit.GetPassengerBus(3), nullptr);
}

// Separates two moments that are easy to confuse. A seat is taken when a passenger sets off, and
// that frees the holding point for the next vehicle; the departure waits until the last passenger
// has sat down.
TEST(Vehicles, ASixSeaterFreesItsPointOnTheSixthSeatAndLeavesWhenThatPassengerSits) {
  BoardWorld b;
  b.Build(Vehicle(1, 0, 0, 0, 3), Passengers(3, 6));
  b.session->StepUntilIdle();
  BusMovement* bus = b.Bus(1);
  HoldingPoint* point = b.Exit().points.front();
  bus->Clicked();
  ASSERT_TRUE(b.StepUntil([&] { return bus->busState == BusState::WaitingForPassengers; }));
  ASSERT_TRUE(b.StepUntil([&] { return !point->isOccupied; }));
  EXPECT_EQ(bus->RemainingSeats(), 0);
  // Between those two moments the vehicle is in state None, so it is no longer picked as a waiting
  // vehicle.
  EXPECT_EQ(bus->busState, BusState::None);
  std::vector<Passenger*> riders;
  // Passengers hang under the vehicle as soon as they set off, so the sixth is found here while
  // still walking.
  bus->PassengersParent()->GetComponentsInChildren(riders);
  ASSERT_EQ(riders.size(), 6u);
  EXPECT_TRUE(riders.back()->IsWalking()) << "the point is free before the sixth passenger arrives";

  ASSERT_TRUE(b.StepUntil([&] { return bus->busState == BusState::MoveToExitPoint; }));
  for (Passenger* p : riders) EXPECT_FALSE(p->IsWalking());
  EXPECT_TRUE(riders.back()->animator->GetBool(Passenger::Sit));
}

// The queue starts with file colour 2 and the vehicles have colour 3, so nobody can board. Five
// parked vehicles are then a dead end, but four parked and one on its way are not yet.
TEST(Vehicles, TheLevelFailsOnlyWhenEveryPointHoldsAParkedNonMatchingVehicle) {
  BoardWorld b;
  std::string records;
  for (int i = 0; i < 5; ++i) records += (i ? "," : "") + Vehicle(0, -6 + 3.0f * i, 0, 0, 3);
  b.Build(records, Passengers(2, 4) + "," + Passengers(3, 20));
  b.session->StepUntilIdle();
  for (int i = 1; i <= 4; ++i) b.Bus(i)->Clicked();
  b.session->StepUntilIdle();
  EXPECT_EQ(b.session->FailCount(), 0) << "one point is still free";
  b.Bus(5)->Clicked();
  ASSERT_TRUE(b.StepUntil([&] { return b.Bus(5)->busState == BusState::MoveToPickPoint; }));
  // Asks for the check by hand while the fifth point is taken but its vehicle has not arrived;
  // counting occupied points alone would fail the level too early.
  b.Queue().CheckQueue();
  EXPECT_EQ(b.session->FailCount(), 0) << "not while the last vehicle is still driving in";
  ASSERT_TRUE(b.StepUntil([&] { return b.session->FailCount() > 0; }));
  EXPECT_EQ(b.Bus(5)->busState, BusState::WaitingForPassengers);
  b.Step(120);
  // A repeated check on the same dead end must not announce the failure a second time.
  b.Queue().CheckQueue();
  EXPECT_EQ(b.session->FailCount(), 1) << "one announcement for one dead end";
  EXPECT_TRUE(b.world->GetLog().Contains("Level is Failed"));
}

// The win comes neither with the last passenger nor with the start of the last departure, but when
// that vehicle is gone.
TEST(Vehicles, TheLevelCompletesWhenTheLastVehicleFinishesItsExitPath) {
  BoardWorld b;
  b.Build(Vehicle(0, -2, 0, 0, 3) + "," + Vehicle(0, 2, 0, 0, 4), Passengers(3, 4) + "," + Passengers(4, 4));
  b.session->StepUntilIdle();
  b.Bus(1)->Clicked();
  b.Bus(2)->Clicked();
  // The vehicle is destroyed at the end of its path. The handle then tests false, where a plain
  // pointer would dangle and could not be checked.
  engine::Handle<BusMovement> last(b.Bus(2));
  ASSERT_TRUE(b.StepUntil([&] { return last && last->busState == BusState::MoveToExitPoint; }));
  EXPECT_EQ(b.session->GetOutcome(), Outcome::Undecided) << "every passenger sits, the vehicle still drives";
  ASSERT_TRUE(b.StepUntil([&] { return !last; }));
  EXPECT_EQ(b.session->GetOutcome(), Outcome::Won);
  // Runs on for sixty frames so that a second completion announcement would show up in the count.
  b.Step(60);
  EXPECT_EQ(b.session->CompleteCount(), 1);
  EXPECT_TRUE(b.Maker().IsLevelComplete());
}
