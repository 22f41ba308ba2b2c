// The passenger queue: the visible part, the counter, boarding one at a time, the VIP routine.
#include <gtest/gtest.h>

#include "engine/ui/label.h"
#include "frame/managers/actions.h"
#include "ui/hud/level_hud.h"
#include "support/board_fixture.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::Passengers;
using testing_support::Vehicle;

// Three ten-seaters match the thirty passengers. The queue has twenty places to stand, so the
// other ten exist but stay hidden, while the counter covers them too.
TEST(Queue, ThirtyPassengersShowTwentyCountThirtyThenTwentyNine) {
  BoardWorld b;
  std::vector<float> progress;
  // Keeps the values in order of arrival, so the last one can be checked after the first boarding.
  b.world->Service<Actions>().CarPercentage.Subscribe(&progress, "p", [&](float v) { progress.push_back(v); });
  b.Build(Vehicle(2, 0, 0, 0, 3) + "," + Vehicle(2, 3, 0, 0, 3) + "," + Vehicle(2, -3, 0, 0, 3), Passengers(3, 30));
  b.Step(3);
  EXPECT_LT(b.Queue().AllVisiblePassengers().size(), 3u) << "the queue fills one passenger every 0.2 s";
  b.session->StepUntilIdle();
  auto& queue = b.Queue();
  EXPECT_EQ(queue.AllVisiblePassengers().size(), 20u);
  EXPECT_EQ(b.world->Require<carpool::LevelHud>().counterLabel->Text(), "30");
  // Index 20 is the twenty-first passenger, the first one beyond the visible places.
  Passenger* twentyFirst = queue.AllPassengers().at(20);
  EXPECT_FALSE(twentyFirst->GetNode().ActiveSelf()) << "hidden until it moves up";
  for (size_t i = 0; i < 20; ++i)
    EXPECT_LT(glm::distance(queue.AllVisiblePassengers()[i]->GetNode().Position(), queue.Points()[i]), 0.02f);

  b.Bus(1)->Clicked();
  // Stops on the frame in which the count reaches 29, while the passenger who fills the gap is
  // still walking in.
  ASSERT_TRUE(b.StepUntil([&] { return queue.PassengersLeft() == 29; }));
  EXPECT_EQ(b.world->Require<carpool::LevelHud>().counterLabel->Text(), "29");
  EXPECT_TRUE(twentyFirst->GetNode().ActiveSelf());
  EXPECT_TRUE(twentyFirst->IsWalking());
  EXPECT_EQ(twentyFirst->TargetPositions().front(), queue.Points().back()) << "it walks in from the far end";
  // One of thirty passengers has boarded, so the progress is 1/30.
  EXPECT_NEAR(progress.back(), 1.0f / 30.0f, 1e-6f);
}

// The head wants file colour 2, but the vehicles tapped first have colours 3 and 4. They park and
// nobody boards, yet the level stays undecided because a holding point is still free for the third
// vehicle.
TEST(Queue, AHeadWithoutItsVehicleWaitsWhileAPointIsFree) {
  BoardWorld b;
  b.Build(Vehicle(0, -3, 0, 0, 3) + "," + Vehicle(0, 0, 0, 0, 4) + "," + Vehicle(0, 3, 0, 0, 2),
          Passengers(2, 4) + "," + Passengers(3, 4) + "," + Passengers(4, 4));
  b.session->StepUntilIdle();
  b.Bus(1)->Clicked();
  b.Bus(2)->Clicked();
  b.session->StepUntilIdle();
  EXPECT_EQ(b.session->GetOutcome(), Outcome::Undecided);
  EXPECT_EQ(b.Queue().PassengersLeft(), 12);
  EXPECT_FALSE(b.Queue().GetPeekPassenger()->IsWalking());
  EXPECT_FALSE(b.Queue().GetPeekPassenger()->animator->GetBool(Passenger::Walk)) << "idle";
  b.Bus(3)->Clicked();
  b.session->StepUntilIdle();
  b.session->StepUntilIdle();
  EXPECT_EQ(b.session->GetOutcome(), Outcome::Won);
}

// The queue reads 2,2,3,3,2,2,3,3. The VIP vehicle takes passengers of its colour from anywhere in
// it, so the two blue ones at the head do not stop the four red ones behind them.
TEST(Queue, TheVipRoutineSeatsWhatTheQueueHasAndLeavesTheVehicleWaiting) {
  BoardWorld b;
  b.Build(Vehicle(2, 0, 0, 0, 3) + "," + Vehicle(0, 4, 0, 0, 2), Passengers(2, 2) + ",3,3,2,2,3,3");
  b.session->StepUntilIdle();
  b.Exit().ShowVipPoint();
  BusMovement* vip = b.Bus(1);
  // Called directly, so the test starts at the moment of the drop and needs no flight to the
  // point.
  vip->BusIsDroppedOnVipPoint();
  EXPECT_EQ(vip->busState, BusState::WaitingForPassengers);
  b.session->StepUntilIdle();
  // Ten seats less the six still free gives the four who boarded. With seats left over and no red
  // passenger remaining, the vehicle has no reason to leave.
  EXPECT_EQ(vip->TotalSeats() - vip->RemainingSeats(), 4) << "the four red passengers board";
  EXPECT_EQ(b.Queue().PassengersLeft(), 4);
  EXPECT_EQ(vip->busState, BusState::WaitingForPassengers);
  EXPECT_TRUE(b.Exit().VipPoint()->GetNode().ActiveSelf());
}

// Asks for 2 passengers of identity 2, which is file colour 3, from place 1 on. Red stands at
// places 0, 2, 4, 7, 8 and 9, so places 2 and 4 are taken and eight of ten remain.
TEST(Queue, SortSupportTakesPassengersOfAColourFromTheGivenPlaceOn) {
  BoardWorld b;
  b.Build(Vehicle(2, 0, 0, 0, 3), "3,2,3,2,3,2,2,3,3,3");
  b.session->StepUntilIdle();
  auto& queue = b.Queue();
  // A copy, because the call below removes passengers from the visible list and shifts the places.
  const std::vector<Passenger*> before = queue.AllVisiblePassengers();
  const auto taken = queue.GetRequiredPassengers(2, /*red*/ 2, 1);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0], before[2]);
  EXPECT_EQ(taken[1], before[4]) << "the red head at place 0 stays, as it stands before the insert place";
  EXPECT_EQ(queue.AllVisiblePassengers().size(), 8u);
}
