// The passenger sort booster: colour flashes, then the head of the queue becomes the
// passengers the parked vehicles wait for, then those of vehicles free to leave the lot.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board/input/input_script.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "frame/managers/game_manager.h"
#include "support/board_fixture.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::Vehicle;

namespace {

std::vector<int> Identities(const std::vector<Passenger*>& passengers) {
  std::vector<int> out;
  for (const Passenger* p : passengers) out.push_back(p->identity);
  return out;
}

std::string Describe(const std::vector<int>& identities) {
  std::string out;
  for (int id : identities) out += (out.empty() ? "" : ",") + std::to_string(id);
  return out;
}

InputScript& BoardInput(BoardWorld& b) {
  GameManager* game = GameManager::Instance(*b.world);
  EXPECT_NE(game, nullptr);
  EXPECT_NE(game->GetInputScript(), nullptr);
  return *game->GetInputScript();
}

PassengersSort& AddSort(BoardWorld& b, int sortAmount) {
  auto& sort = b.world->CreateNode("PassengersSort")->AddComponent<PassengersSort>();
  sort.sortAmount = sortAmount;
  sort.blinkAmount = 2;
  sort.blinkInterval = 0.5f;
  return sort;
}

// Starts the sort, checks that the board is held while the colours flash, and steps
// until it is done; returns the game seconds it took.
double RunSort(BoardWorld& b, PassengersSort& sort, const std::string& where) {
  const std::vector<int> before = Identities(b.Queue().AllVisiblePassengers());
  const double start = b.world->Time().time;
  sort.DoSort();
  EXPECT_TRUE(sort.IsSorting()) << where;
  EXPECT_FALSE(BoardInput(b).TakesTaps()) << where << ": taps are off as soon as it starts";
  int frames = 0;
  while (sort.IsSorting() && frames < 600) {
    EXPECT_FALSE(BoardInput(b).TakesTaps()) << where << " at frame " << frames;
    EXPECT_EQ(Identities(b.Queue().AllVisiblePassengers()), before) << where << ": only colours flash at frame " << frames;
    b.Step();
    ++frames;
  }
  EXPECT_FALSE(sort.IsSorting()) << where;
  EXPECT_TRUE(BoardInput(b).TakesTaps()) << where << ": taps are back on";
  return b.world->Time().time - start;
}

}  // namespace

// Two vehicles parked and waiting, a red four-seater with one passenger aboard (3 free
// seats) and a green four-seater (4 free), while the head of the queue is yellow. In the
// lot stand three four-seaters in a column, each free only once the one ahead is gone:
// blue (free now), yellow behind it, then a second red. So more reds wait than the parked
// red has seats for.
TEST(PassengersSort, TheHeadBecomesBlocksForTheParkedVehiclesThenForVehiclesThatCanLeave) {
  enum Colour { Blue = 2, Red = 3, Green = 4, Yellow = 5 };
  struct Case {
    std::string name;
    int sortAmount;
    std::vector<Colour> expected;  // the queue right after the sort, head first
  };
  const std::vector<Case> cases = {
      {"the sort amount cuts the second parked vehicle's block short",
       5,
       {Red, Red, Red, Green, Green, Yellow, Blue, Yellow, Blue, Red, Red, Yellow, Blue, Green, Red, Red, Yellow, Blue,
        Green}},
      {"enough for the first layer of the lot",
       11,
       {Red, Red, Red, Green, Green, Green, Green, Blue, Blue, Blue, Blue, Yellow, Yellow, Red, Red, Yellow, Red, Red,
        Yellow}},
      {"layer after layer, as each frees the next",
       26,
       {Red, Red, Red, Green, Green, Green, Green, Blue, Blue, Blue, Blue, Yellow, Yellow, Yellow, Yellow, Red, Red,
        Red, Red}},
  };
  for (const Case& c : cases) {
    BoardWorld b;
    b.Build(Vehicle(0, -6, 0, 0, Red) + "," + Vehicle(0, -3, 0, 0, Green) + "," + Vehicle(0, 3, 0, 0, Blue) + "," +
                Vehicle(0, 3, -3, 0, Yellow) + "," + Vehicle(0, 3, -6, 0, Red),
            "3,5,2,3,4,3,5,2,3,4,3,3,5,2,4,3,3,5,2,4");
    ASSERT_TRUE(b.session->StepUntilIdle()) << c.name;
    BusMovement* red = b.Bus(1);
    BusMovement* green = b.Bus(2);
    red->Clicked();
    green->Clicked();
    ASSERT_TRUE(b.session->StepUntilIdle()) << c.name;
    ASSERT_EQ(red->busState, BusState::WaitingForPassengers) << c.name;
    ASSERT_EQ(green->busState, BusState::WaitingForPassengers) << c.name;
    ASSERT_EQ(red->RemainingSeats(), 3) << c.name << ": the red head boarded";
    ASSERT_EQ(green->RemainingSeats(), 4) << c.name;
    ASSERT_FALSE(b.Bus(3)->IsClicked) << c.name;
    ASSERT_TRUE(b.Bus(3)->IsActivated(false)) << c.name << ": blue is free to leave";
    ASSERT_FALSE(b.Bus(4)->IsActivated(false)) << c.name << ": yellow waits behind blue";
    ASSERT_EQ(b.Queue().AllVisiblePassengers().size(), 19u) << c.name;
    ASSERT_EQ(b.session->FailCount(), 0) << c.name << ": three points are still free";

    ASSERT_EQ(b.Bus(5)->identity, red->identity) << c.name;
    // Passengers carry their vehicle's identity.
    const std::map<Colour, int> identity = {
        {Blue, b.Bus(3)->identity}, {Red, red->identity}, {Green, green->identity}, {Yellow, b.Bus(4)->identity}};

    PassengersSort& sort = AddSort(b, c.sortAmount);
    const double took = RunSort(b, sort, c.name);
    EXPECT_NEAR(took, 2 * 0.5, 2.5 / 60) << c.name << ": blinkAmount flashes of blinkInterval each";

    // The new head boards at once; put whoever has just boarded back in front.
    std::vector<int> queue;
    for (int i = red->RemainingSeats(); i < 3; ++i) queue.push_back(red->identity);
    for (int i = green->RemainingSeats(); i < 4; ++i) queue.push_back(green->identity);
    EXPECT_EQ(queue.size(), 1u) << c.name << ": one passenger boards in the frame the sort ends";
    for (int id : Identities(b.Queue().AllVisiblePassengers())) queue.push_back(id);
    std::vector<int> expected;
    for (Colour colour : c.expected) expected.push_back(identity.at(colour));
    EXPECT_EQ(queue, expected) << c.name << "\n  queue:    " << Describe(queue) << "\n  expected: " << Describe(expected);

    // Red then fills from the new head and drives off.
    const engine::Handle<BusMovement> redHandle(red);
    ASSERT_TRUE(b.session->StepUntilIdle()) << c.name;
    EXPECT_FALSE(redHandle) << c.name << ": red filled up and left";
    EXPECT_EQ(b.session->FailCount(), 0) << c.name;
  }
}

TEST(PassengersSort, NothingIsInsertedWithoutAParkedVehicleOrOneThatCanLeave) {
  BoardWorld b;
  // Two four-seaters nose to nose: neither can move.
  b.Build(Vehicle(0, 0, 0, 0, 3) + "," + Vehicle(0, 0, 3, 180, 4), "4,3,4,3,3,4,3,4");
  ASSERT_TRUE(b.session->StepUntilIdle());
  ASSERT_FALSE(b.Bus(1)->IsActivated(false));
  ASSERT_FALSE(b.Bus(2)->IsActivated(false));
  const std::vector<Passenger*> before = b.Queue().AllVisiblePassengers();
  ASSERT_EQ(before.size(), 8u);

  PassengersSort& sort = AddSort(b, 26);
  const double took = RunSort(b, sort, "stuck board");
  EXPECT_NEAR(took, 1.0, 2.5 / 60);
  EXPECT_EQ(b.Queue().AllVisiblePassengers(), before) << "the same passengers in the same places";
  EXPECT_EQ(b.Queue().PassengersLeft(), 8);
  EXPECT_EQ(b.session->FailCount(), 0);

  // The sort can be used again on the same board.
  const double again = RunSort(b, sort, "second sort");
  EXPECT_NEAR(again, 1.0, 2.5 / 60);
  EXPECT_EQ(b.Queue().AllVisiblePassengers(), before);
}
