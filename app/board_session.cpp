/*
 * Runs a level through simulated taps and turns each one into a line of text saying what came of
 * it. The outcome is not polled from the board: two level actions, subscribed to in the
 * constructor, write it while frames are stepped or a tap is handled. Build has to come before the
 * taps, because vehicle numbers index the level maker's board order. Play hands a token to Tap,
 * TapVip or PressBooster, and StepUntilIdle lets its effects play out before the next one.
 */
#include "app/board_session.h"

#include <fmt/format.h>

#include "app/scene.h"
#include "boosters/boosters_system.h"
#include "boosters/vip_space/vip_space.h"
#include "board/construction/level_maker.h"
#include "frame/shared_types/board_types.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/guide/guide_system.h"
#include "engine/core/world.h"
#include "frame/managers/actions.h"

namespace carpool {

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Won: return "won";
    case Outcome::Failed: return "failed";
    // Leaves the switch so that the return below also covers a value outside the enum.
    case Outcome::Undecided: break;
  }
  return "undecided";
}

BoardSession::BoardSession(engine::World& world) : world_(world) {
  auto& actions = world_.Service<Actions>();
  actions.OnLevelComplete.Subscribe(this, "session", [this] {
    ++completes_;
    // A win replaces any earlier outcome, while a fail counts only when nothing is decided yet:
    // fail then complete ends as Won, and so does complete then fail. Both counters go up either
    // way.
    outcome_ = Outcome::Won;
  });
  actions.OnLevelFail.Subscribe(this, "session", [this] {
    ++fails_;
    if (outcome_ == Outcome::Undecided) outcome_ = Outcome::Failed;
  });
}

BoardSession::~BoardSession() {
  if (auto* actions = world_.FindService<Actions>()) {
    actions->OnLevelComplete.UnsubscribeAll(this);
    actions->OnLevelFail.UnsubscribeAll(this);
  }
}

void BoardSession::Build(std::string_view levelText) { Build(ReadLevelText(levelText)); }

void BoardSession::Build(const LevelLayout& layout) {
  // Managers wake in the first frame; the board is built on a started scene.
  if (world_.Time().frameCount == 0) world_.Step(1.0f / 60.0f);
  // Taken after the waking step, so Frames() leaves that frame out.
  startFrame_ = world_.Time().frameCount;
  world_.Require<LevelMaker>().GenerateLevel(layout);
}

int64_t BoardSession::Frames() const { return world_.Time().frameCount - startFrame_; }

bool BoardSession::StepUntilIdle(int maxFrames) {
  // One frame at least, so what a tap started is under way before idleness is judged.
  world_.Step(1.0f / 60.0f);
  // The step above comes on top of maxFrames. A decided level ends the wait even if something
  // still moves.
  return world_.StepUntil([&] { return outcome_ != Outcome::Undecided || IsIdle(); }, maxFrames);
}

bool BoardSession::IsIdle() const {
  const BoostersSystem* boosters = world_.Instance<BoostersSystem>();
  return world_.Require<LevelMaker>().IsBoardIdle() && !(boosters && boosters->IsBoosterRunning());
}

std::string BoardSession::PressBooster(BoosterType type, const std::string& name) {
  BoostersSystem& boosters = world_.Require<BoostersSystem>();
  switch (boosters.BoosterClicked(type)) {
    case BoosterResult::UsedFromStock: return fmt::format("{}used from stock (left {})", name, boosters.Amount(type));
    case BoosterResult::Busy: return name + "another booster is still at work; skipped";
    default: break;
  }
  // No stock: the purchase offer is open and the player pays with coins.
  if (boosters.PurchaseWithCoins(type) == BoosterResult::Bought)
    return fmt::format("{}bought for {:g} coins", name, boosters.Price(type));
  // Without this the offer would stay open after a purchase that failed.
  boosters.CloseView();
  return name + "no stock and not enough coins";
}

std::string BoardSession::TapVip(int number) {
  const std::string name = "tap vip:" + std::to_string(number) + ": ";
  Actions& actions = world_.Service<Actions>();
  if (!actions.UseVipSpace.HasSubscriber()) return name + "no VIP space in this game; skipped";
  BusMovement* bus = Vehicle(number);
  if (!bus) return name + "vehicle " + std::to_string(number) + " is not on the board; skipped";
  const std::string paid = PressBooster(BoosterType::VipSpace, "");
  // The empty prefix passed above lets these tests look at the very start of the line. They depend
  // on PressBooster's wording, so a change to "no stock" or "another" there must be made here too.
  if (paid.rfind("no stock", 0) == 0 || paid.rfind("another", 0) == 0) return name + paid;
  // The helicopter waits for the choice as soon as the booster runs; the VIP space says what it made of it.
  VipSpace* vip = world_.Instance<VipSpace>();
  if (!vip) return name + "no VIP space in this game; skipped";
  return name + vip->ChooseVehicle(bus);
}

std::string BoardSession::Play(const TapToken& token) {
  switch (token.kind) {
    case TapToken::Kind::Shuffle: return PressBooster(BoosterType::BusShuffle, "tap shuffle: ");
    case TapToken::Kind::Sort: return PressBooster(BoosterType::PassengerSort, "tap sort: ");
    case TapToken::Kind::Vip: return TapVip(token.vehicle);
    case TapToken::Kind::Vehicle: break;
  }
  return Tap(token.vehicle);
}

BusMovement* BoardSession::Vehicle(int number) const {
  const auto& order = world_.Require<LevelMaker>().BoardOrder();
  // Numbers start at 1: with three vehicles, 1 gives order[0], 3 gives order[2], and 0 or 4 gives
  // null.
  if (number < 1 || number > static_cast<int>(order.size())) return nullptr;
  return order[number - 1].Get();
}

std::string BoardSession::Tap(int number) {
  const std::string name = "tap " + std::to_string(number) + ": ";
  BusMovement* bus = Vehicle(number);
  if (!bus) return name + "vehicle " + std::to_string(number) + " is not on the board; skipped";
  if (bus->IsAtOrBoundForVipSpot()) return name + "vehicle " + std::to_string(number) + " is taken to the VIP spot; skipped";
  if (bus->IsClicked) return name + "vehicle " + std::to_string(number) + " has already left; skipped";
  // A taught level takes only the vehicle the hand points at.
  if (const auto* guide = world_.Instance<GuideSystem>(); guide && guide->Locks(bus)) return name + "ignored (guide)";
  // Read before the click, which can change the vehicle's state; it only serves to explain a click
  // that did not set the vehicle off.
  const bool freeWay = bus->IsActivated(false);
  bus->Clicked();
  const std::string what = std::string(ColorName(ColorOfIdentity(bus->identity))) + " " + std::to_string(bus->TotalSeats()) + "-seater";
  // Asked again because the answer above dates from before the click.
  if (bus->IsAtOrBoundForVipSpot()) return name + "vehicle " + std::to_string(number) + " is taken to the VIP spot; skipped";
  if (bus->IsClicked) return name + what + " drives out";
  if (freeWay) return name + what + " has a free way but every holding point is taken";
  return name + what + " is blocked";
}

}  // namespace carpool
