// Rewarded-video placements: their reported names, reading them back from text, and
// asking for a video while no advertising service is in the game.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "services/ads/ad_placement.h"
#include "ui/screens/toast.h"
#include "support/board_fixture.h"

using carpool::AdPlacement;
using carpool::AdPlacementName;
using carpool::ParseAdPlacement;

TEST(AdPlacement, NamesAreTheReportedPlacementTextsAndReadBackIgnoringCase) {
  struct Case {
    AdPlacement placement;
    std::string name;
    std::string shouted;  // the same name in other letter cases
  };
  const std::vector<Case> cases = {
      {AdPlacement::None, "None", "NONE"},
      {AdPlacement::RefillLives, "RefillLives", "refilllives"},
      {AdPlacement::ContinueLevel, "ContinueLevel", "CONTINUElevel"},
      {AdPlacement::revive_space, "revive_space", "REVIVE_SPACE"},
      {AdPlacement::FreeCoins, "FreeCoins", "freeCOINS"},
      {AdPlacement::revive_sort, "revive_sort", "Revive_Sort"},
      {AdPlacement::free_space, "free_space", "FREE_space"},
      {AdPlacement::booster_sort, "booster_sort", "BOOSTER_SORT"},
      {AdPlacement::booster_vip, "booster_vip", "Booster_VIP"},
      {AdPlacement::booster_shuffle, "booster_shuffle", "booster_SHUFFLE"},
  };
  // Parsing accepts both spellings, while AdPlacementName gives back only the exact one.
  for (const Case& c : cases) {
    EXPECT_EQ(AdPlacementName(c.placement), c.name);
    EXPECT_EQ(ParseAdPlacement(c.name), c.placement) << c.name;
    EXPECT_EQ(ParseAdPlacement(c.shouted), c.placement) << c.shouted;
  }
  // The cast makes a value with no enumerator; the answer is an empty string, not an exception.
  EXPECT_EQ(AdPlacementName(static_cast<AdPlacement>(42)), "") << "no name for a value outside the list";
}

TEST(AdPlacement, AnUnknownNameThrowsInvalidArgumentNamingTheText) {
  // Each text is a near miss: empty, a dash for the underscore, a space after or before, a bare
  // prefix, a missing underscore, one letter too many. So the parser trims nothing and matches
  // whole names only.
  for (const std::string text : {"", "revive-space", "revive_space ", " None", "booster", "ReviveSpace", "booster_sorts"}) {
    try {
      ParseAdPlacement(text);
      // Reached only when nothing was thrown; an exception of another type escapes the catch and
      // fails the test too.
      ADD_FAILURE() << "'" << text << "' was accepted";
    } catch (const std::invalid_argument& e) {
      // The refused text is quoted unchanged, its spaces included.
      EXPECT_EQ(std::string(e.what()), "Invalid enum string: " + text);
    }
  }
}

TEST(AdPlacement, WithoutAnAdServiceTheVideoIsRefusedWithAToastAndNoReward) {
  testing_support::BoardWorld b;
  b.Step();
  auto* cars = &b.world->Require<carpool::Toast>();
  ASSERT_NE(cars, nullptr);
  // Counted beforehand, so a toast raised while the board was set up does not matter.
  const int toasts = cars->Count();
  int rewards = 0;
  EXPECT_FALSE(carpool::ShowRewardVideo(*b.world, [&] { ++rewards; }, AdPlacement::booster_sort));
  EXPECT_EQ(cars->Count(), toasts + 1);
  ASSERT_NE(cars->Current(), nullptr);
  EXPECT_EQ(cars->Current()->text, "Ad not available");
  EXPECT_TRUE(cars->Current()->inMiddleOfScreen);
  // Runs on for 120 steps so that a reward paid late would still be caught.
  b.Step(120);
  EXPECT_EQ(rewards, 0) << "the reward never comes";
  // The log has to name the placement that was refused.
  EXPECT_TRUE(b.world->GetLog().AnyContains("booster_sort"));
}
