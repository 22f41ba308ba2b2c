// The boosters on the board: the press of a booster's button (from stock, or the offer
// with coins or a video), credited rewards, the vehicle shuffle and what may not overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board/input/input_script.h"
#include "boosters/boosters_system.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "boosters/vehicle_shuffle/vehicle_shuffle.h"
#include "frame/managers/actions.h"
#include "support/board_fixture.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::BoardWorld;
using testing_support::Passengers;
using testing_support::Vehicle;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// A lot of two four-seaters, three six-seaters and two ten-seaters in three rows facing the
// road; the front row's left four-seater has a free way out.
std::string MixedLot() {
  return Vehicle(0, -6, 6, 0, 3) + "," + Vehicle(1, -1, 6, 0, 2) + "," + Vehicle(2, 5, 6, 0, 4) + "," +  //
         Vehicle(1, -6, 0, 0, 5) + "," + Vehicle(0, -1, 0, 0, 6) + "," + Vehicle(2, 5, 0, 0, 7) + "," +  //
         Vehicle(1, -1, -6, 0, 8);
}

BoostersSystem& Boosters(BoardWorld& b) { return b.world->Require<BoostersSystem>(); }
InputScript& Input(BoardWorld& b) { return b.world->Require<InputScript>(); }

std::string ToastText(BoardWorld& b) {
  const ToastLine* line = b.world->Require<Toast>().Current();
  return line ? line->text : "";
}

struct Pose {
  engine::Vec3 position;
  engine::Quat rotation;
};

std::vector<Pose> Poses(BoardWorld& b) {
  std::vector<Pose> out;
  for (const auto& handle : b.Maker().BoardOrder()) out.push_back({handle->GetNode().Position(), handle->GetNode().Rotation()});
  return out;
}

// The places of each size class, as sorted text (so two sets compare whatever their order).
std::map<int, std::vector<std::string>> PlacesBySize(BoardWorld& b) {
  std::map<int, std::vector<std::string>> out;
  for (const auto& handle : b.Maker().BoardOrder()) {
    const engine::Vec3 p = handle->GetNode().Position();
    const engine::Quat q = handle->GetNode().Rotation();
    char text[128];
    std::snprintf(text, sizeof text, "%.3f,%.3f yaw %.3f,%.3f", p.x, p.z, std::abs(q.y), std::abs(q.w));
    out[handle->TypeIdentity].push_back(text);
  }
  for (auto& [size, places] : out) std::sort(places.begin(), places.end());
  return out;
}

// Steps until no booster runs; returns the game seconds it took.
double RunOut(BoardWorld& b) {
  const double start = b.world->Time().time;
  EXPECT_TRUE(b.StepUntil([&] { return !Boosters(b).IsBoosterRunning(); }, 60 * 20));
  return b.world->Time().time - start;
}

}  // namespace

// The button uses one from stock while there is some; with none it opens the offer and
// spends nothing; coins buy one use and leave the stock alone; too few coins leave the
// offer open with a notice; with no video network the player hears so.
TEST(BoostersSystem, StockFirstThenTheOfferThatSellsOneUseForCoinsOrAVideo) {
  BoardWorld b;
  b.Build(MixedLot(), Passengers(3, 4));
  BoostersSystem& boosters = Boosters(b);
  boosters.UseOwnStock({1, 0, 0}, 130);
  auto& purse = static_cast<LocalPurse&>(*boosters.purse);

  EXPECT_EQ(boosters.BoosterClicked(BoosterType::BusShuffle), BoosterResult::UsedFromStock);
  EXPECT_EQ(boosters.Amount(BoosterType::BusShuffle), 0);
  EXPECT_TRUE(b.world->Require<VehicleShuffle>().IsShuffling());
  RunOut(b);

  EXPECT_EQ(boosters.BoosterClicked(BoosterType::BusShuffle), BoosterResult::OfferOpened);
  EXPECT_EQ(boosters.OpenOffer(), BoosterType::BusShuffle);
  EXPECT_FALSE(boosters.IsBoosterRunning()) << "opening the offer runs nothing";
  EXPECT_FLOAT_EQ(purse.coins, 130);

  EXPECT_EQ(boosters.PurchaseWithCoins(BoosterType::BusShuffle), BoosterResult::Bought);
  EXPECT_FLOAT_EQ(purse.coins, 130 - boosters.Price(BoosterType::BusShuffle));
  EXPECT_EQ(boosters.Amount(BoosterType::BusShuffle), 0) << "buying runs the booster once and adds no stock";
  EXPECT_FALSE(boosters.OpenOffer()) << "the offer closes when the booster runs";
  EXPECT_TRUE(boosters.IsBoosterRunning());
  RunOut(b);

  EXPECT_EQ(boosters.BoosterClicked(BoosterType::PassengerSort), BoosterResult::OfferOpened);
  EXPECT_EQ(boosters.PurchaseWithCoins(BoosterType::PassengerSort), BoosterResult::NotEnoughCoins);
  EXPECT_EQ(ToastText(b), "Not enough coins!");
  EXPECT_EQ(boosters.OpenOffer(), BoosterType::PassengerSort) << "the offer stays open";
  EXPECT_FALSE(boosters.IsBoosterRunning());
  b.Step(200);  // the toast goes
  EXPECT_EQ(boosters.ShowAd(BoosterType::PassengerSort), BoosterResult::VideoUnavailable);
  EXPECT_EQ(ToastText(b), "Ad not available");
  EXPECT_FALSE(boosters.IsBoosterRunning());
  boosters.CloseView();
  EXPECT_FALSE(boosters.OpenOffer());
}

// The VIP booster runs nothing on the board itself: it calls the helicopter through the
// hub, and closing its offer sends the helicopter away.
TEST(BoostersSystem, TheVipBoosterCallsTheHelicopterThroughTheHub) {
  BoardWorld b;
  b.Build(MixedLot(), Passengers(3, 4));
  BoostersSystem& boosters = Boosters(b);
  boosters.UseOwnStock({0, 1, 0}, 0);
  int called = 0, sentAway = 0;
  auto& actions = b.world->Service<Actions>();
  actions.UseVipSpace.Subscribe(&called, "test", [&] { ++called; });
  actions.VipOfferClosed.Subscribe(&sentAway, "test", [&] { ++sentAway; });
  EXPECT_EQ(boosters.BoosterClicked(BoosterType::VipSpace), BoosterResult::UsedFromStock);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(boosters.BoosterClicked(BoosterType::VipSpace), BoosterResult::OfferOpened);
  EXPECT_EQ(called, 1) << "an opened offer calls nobody";
  boosters.CloseView();
  EXPECT_EQ(sentAway, 1);
  boosters.CloseView();
  EXPECT_EQ(sentAway, 1) << "only a VIP offer that was open sends the helicopter away";
}

TEST(BoostersSystem, RewardNamesCreditTheirKindAndAKindWithoutARecordCreditsNothing) {
  const struct {
    const char* name;
    std::optional<BoosterType> kind;
  } names[] = {{"Undo", BoosterType::BusShuffle}, {"ExtraSpace", BoosterType::VipSpace}, {"Shuffle", BoosterType::PassengerSort},
               {"Coins", std::nullopt},           {"undo", std::nullopt},              {"", std::nullopt}};
  for (const auto& n : names) EXPECT_EQ(BoostersSystem::FromRewardName(n.name), n.kind) << n.name;

  BoardWorld b;
  BoostersSystem& boosters = Boosters(b);
  boosters.UseOwnStock({0, 0, 0}, 0);
  boosters.RewardBooster(BoosterType::VipSpace, 1);
  EXPECT_EQ(boosters.Amount(BoosterType::VipSpace), 1);
  boosters.boosters = {{BoosterType::BusShuffle}};
  boosters.RewardBooster(BoosterType::VipSpace, 2);
  boosters.RewardBooster(BoosterType::BusShuffle, 3);
  EXPECT_EQ(boosters.Amount(BoosterType::VipSpace), 1) << "no record for the VIP space: nothing credited";
  EXPECT_EQ(boosters.Amount(BoosterType::BusShuffle), 3);
  boosters.AddBooster(BoosterType::VipSpace, 2);
  EXPECT_EQ(boosters.Amount(BoosterType::VipSpace), 3) << "the shop's packs add through the views, record or not";
}

// Every vehicle still in the lot takes a place of its own size class; the one that left for
// a holding point keeps its place and its colour; colours and seats stay with the vehicles.
TEST(VehicleShuffle, EachSizeClassKeepsItsSetOfPlacesAndTheTappedVehicleStays) {
  int seedsThatMovedSomething = 0;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    BoardWorld b(seed);
    // Blue passengers first: the red four-seater tapped out waits at its holding point.
    b.Build(MixedLot(), Passengers(8, 3) + "," + Passengers(3, 4) + "," + Passengers(2, 6));
    ASSERT_NE(b.session->Tap(1).find("drives out"), std::string::npos);
    ASSERT_TRUE(b.session->StepUntilIdle());
    BusMovement* parked = b.Bus(1);
    ASSERT_TRUE(parked && parked->IsClicked);
    const engine::Vec3 parkedAt = parked->GetNode().Position();
    std::map<BusMovement*, std::pair<int, engine::Vec3>> kept;  // identity and scale
    for (const auto& h : b.Maker().BoardOrder()) kept[h.Get()] = {h->identity, h->GetNode().LocalScale()};
    const auto before = PlacesBySize(b);
    const auto posesBefore = Poses(b);

    Boosters(b).UseOwnStock({1, 0, 0}, 0);
    ASSERT_EQ(Boosters(b).BoosterClicked(BoosterType::BusShuffle), BoosterResult::UsedFromStock);
    RunOut(b);

    const auto after = PlacesBySize(b);
    for (const auto& [size, places] : before) EXPECT_EQ(after.at(size), places) << "size class " << size;
    EXPECT_EQ(parked->GetNode().Position(), parkedAt);
    for (const auto& [bus, was] : kept) {
      EXPECT_EQ(bus->identity, was.first);
      EXPECT_LT(glm::length(bus->GetNode().LocalScale() - was.second), 1e-4f) << "popped back to its size";
    }
    const auto posesAfter = Poses(b);
    for (size_t i = 0; i < posesBefore.size(); ++i)
      if (posesBefore[i].position != posesAfter[i].position) {
        ++seedsThatMovedSomething;
        break;
      }
  }
  EXPECT_GT(seedsThatMovedSomething, 0) << "a shuffle that never moves anything is no shuffle";
}

// One four-seater and two six-seaters: the four-seater stays where it is and the two
// six-seaters keep or exchange their places, each about half the time.
TEST(VehicleShuffle, TwoOfAKindSwapAboutHalfTheTimeAndALoneVehicleStays) {
  BoardWorld b(3);
  b.Build(Vehicle(0, -6, 0, 0, 3) + "," + Vehicle(1, 0, 0, 0, 2) + "," + Vehicle(1, 5, 0, 90, 4), Passengers(3, 4));
  auto& shuffle = b.world->Require<VehicleShuffle>();
  BusMovement* lone = b.Bus(1);
  BusMovement* first = b.Bus(2);
  BusMovement* second = b.Bus(3);
  const engine::Vec3 loneAt = lone->GetNode().Position();
  int swaps = 0;
  constexpr int kRuns = 400;
  for (int run = 0; run < kRuns; ++run) {
    const engine::Vec3 was = first->GetNode().Position();
    const engine::Quat turned = second->GetNode().Rotation();
    shuffle.ShufflePositionsAndRotations({lone});
    shuffle.ShufflePositionsAndRotations({first, second});
    ASSERT_EQ(lone->GetNode().Position(), loneAt);
    if (first->GetNode().Position() != was) {
      ++swaps;
      EXPECT_EQ(first->GetNode().Rotation(), turned) << "a vehicle takes the heading of the place too";
    }
  }
  // Binomial(400, 1/2): 150..250 holds with probability far above 0.9999.
  EXPECT_GT(swaps, 150);
  EXPECT_LT(swaps, 250);
}

// Taps are ignored for the whole pop and flash, 2 s and 0.02 s more, even on an empty lot,
// and the particle plays meanwhile; the same seed gives the same new places.
TEST(VehicleShuffle, HoldsTheBoardForItsLengthAndTheSameSeedDealsTheSame) {
  for (const bool empty : {false, true}) {
    SCOPED_TRACE(empty ? "empty lot" : "mixed lot");
    BoardWorld b;
    if (empty) {
      b.Build(Vehicle(0, -6, 6, 0, 3), Passengers(2, 4));
      ASSERT_NE(b.session->Tap(1).find("drives out"), std::string::npos);
      ASSERT_TRUE(b.session->StepUntilIdle());
    } else {
      b.Build(MixedLot(), Passengers(3, 4));
    }
    auto& shuffle = b.world->Require<VehicleShuffle>();
    const int played = shuffle.boostParticle->PlayCount();
    shuffle.DoSort();
    EXPECT_FALSE(Input(b).TakesTaps());
    EXPECT_EQ(shuffle.boostParticle->PlayCount(), played + 1);
    const double took = RunOut(b);
    EXPECT_GE(took, 2.02 - 1e-6);
    EXPECT_LE(took, 2.02 + 2 * kFrame);
    EXPECT_TRUE(Input(b).TakesTaps());
    EXPECT_FALSE(shuffle.boostParticle->IsPlaying());
  }
  auto dealt = [](uint32_t seed) {
    BoardWorld b(seed);
    b.Build(MixedLot(), Passengers(3, 4));
    b.world->Require<VehicleShuffle>().DoSort();
    RunOut(b);
    std::vector<engine::Vec3> places;
    for (const Pose& pose : Poses(b)) places.push_back(pose.position);
    return places;
  };
  EXPECT_EQ(dealt(11), dealt(11));
}

// A vehicle taken for the VIP spot, or standing on it, is out of the shuffle's reach (no
// pop, no flash, no new place) and takes no tap.
TEST(VehicleShuffle, AVehicleBoundForTheVipSpotIsNeitherShuffledNorTapped) {
  BoardWorld b(2);
  b.Build(MixedLot(), Passengers(3, 4));
  BusMovement* vip = b.Bus(1);
  vip->BindForVipSpot();
  const engine::Vec3 at = vip->GetNode().Position();
  const engine::Vec3 scale = vip->GetNode().LocalScale();
  EXPECT_EQ(b.session->Tap(1), "tap 1: vehicle 1 is taken to the VIP spot; skipped");
  vip->Clicked();
  EXPECT_FALSE(vip->IsClicked) << "the player's tap reaches the vehicle the same way";
  const auto candidates = ShuffleCandidates(b.Maker().ListOfVehicles());
  EXPECT_EQ(std::count(candidates.begin(), candidates.end(), engine::Handle<BusMovement>(vip)), 0);
  b.world->Require<VehicleShuffle>().DoSort();
  b.Step(60);
  EXPECT_EQ(vip->GetNode().LocalScale(), scale) << "no pop";
  RunOut(b);
  EXPECT_EQ(vip->GetNode().Position(), at);
}

// While a shuffle or a sort runs, neither button starts another and nothing is spent; a
// sort that a continue starts meanwhile runs beside it, and the board's taps come back
// only when the last of them ends.
TEST(Boosters, NoSecondShuffleOrSortWhileOneRunsAndTapsComeBackWithTheLast) {
  BoardWorld b;
  b.Build(MixedLot(), Passengers(3, 10) + "," + Passengers(2, 10));
  BoostersSystem& boosters = Boosters(b);
  boosters.UseOwnStock({2, 0, 2}, 1000);
  auto& purse = static_cast<LocalPurse&>(*boosters.purse);
  auto& sort = b.world->Require<PassengersSort>();
  auto& shuffle = b.world->Require<VehicleShuffle>();

  ASSERT_EQ(boosters.BoosterClicked(BoosterType::BusShuffle), BoosterResult::UsedFromStock);
  b.Step(30);
  for (const BoosterType type : {BoosterType::BusShuffle, BoosterType::PassengerSort}) {
    EXPECT_EQ(boosters.BoosterClicked(type), BoosterResult::Busy);
    EXPECT_EQ(boosters.PurchaseWithCoins(type), BoosterResult::Busy);
  }
  EXPECT_EQ(boosters.Amount(BoosterType::BusShuffle), 1);
  EXPECT_EQ(boosters.Amount(BoosterType::PassengerSort), 2);
  EXPECT_FLOAT_EQ(purse.coins, 1000);
  EXPECT_FALSE(sort.IsSorting());

  // The continue after a fail runs the sort without the button.
  sort.DoSort();
  EXPECT_TRUE(sort.IsSorting());
  ASSERT_TRUE(b.StepUntil([&] { return !shuffle.IsShuffling(); }, 60 * 5));
  EXPECT_TRUE(sort.IsSorting());
  EXPECT_FALSE(Input(b).TakesTaps()) << "the shuffle ended, the sort still runs: no taps yet";
  ASSERT_TRUE(b.StepUntil([&] { return !sort.IsSorting(); }, 60 * 10));
  EXPECT_TRUE(Input(b).TakesTaps());

  // A second start of the same booster in the same frame is one run.
  shuffle.DoSort();
  shuffle.DoSort();
  const double took = RunOut(b);
  EXPECT_LE(took, 2.02 + 2 * kFrame);
}

// The VIP tap of a tap list: the booster is paid for, the VIP space is called through the
// hub, the chosen vehicle is its choice, and the line says what the VIP space made of it.
TEST(Boosters, AVipTapPaysCallsTheVipSpaceAndPrintsItsReport) {
  BoardWorld b;
  b.Build(MixedLot(), Passengers(3, 4));
  auto& actions = b.world->Service<Actions>();
  bool called = false;
  int token = 0;
  actions.UseVipSpace.Subscribe(&token, "test", [&] { called = true; });
  Boosters(b).UseOwnStock({0, 1, 0}, 0);
  EXPECT_EQ(b.session->Play({TapToken::Kind::Vip, 1}), "tap vip:1: lifted to the VIP spot");
  EXPECT_TRUE(called);
  EXPECT_EQ(Boosters(b).Amount(BoosterType::VipSpace), 0);
  called = false;
  EXPECT_EQ(b.session->Play({TapToken::Kind::Vip, 2}), "tap vip:2: no stock and not enough coins");
  EXPECT_FALSE(called);
  EXPECT_FALSE(Boosters(b).OpenOffer()) << "the player gave up the offer";
}
