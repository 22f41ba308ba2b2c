// The rate prompt: it comes to the menu after a rate level is won, until the player has
// been sent to the store; low ratings are thanked, high ones open the store page.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "services/store/link_opener.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/screens/rate_us.h"
#include "ui/screens/toast.h"
#include "ui/widgets/widgets.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

struct RateGame : testing_support::ShellWorld {
  explicit RateGame(const TempDir& dir, int level, bool rated = false)
      : ShellWorld(dir, [=](SaveData& save) {
          save.CurrentMajorLevel = level;
          save.LastCompletedLevel = level;
          save.RateClicked = rated;
        }) {}
  RateUs& Rate() const { return Screen<RateUs>(*world); }
  bool Shown() const { return Rate().popupView->ActiveSelf(); }
  // Wins the level on the menu's play button and comes back to the menu.
  void WinAndReturn() {
    ASSERT_TRUE(player->StepUntil([&] { return player->Reachable(Menu().playButton); }, 10));
    ASSERT_TRUE(player->Press(Menu().playButton));
    ASSERT_TRUE(player->WaitForBoard());
    std::string error;
    ASSERT_TRUE(player->PlayLevelToTheEnd(&error)) << error;
    ASSERT_TRUE(player->StepUntil([&] { return player->Reachable(Complete().continueButton) && Complete().RewardPaid(); }, 20));
    player->Wait(1.5);
    ASSERT_TRUE(player->Press(Complete().continueButton));
    player->Wait(2.0);
  }
  std::string Opened() const { return dynamic_cast<LoggedLinks&>(world->Service<LinkOpener>()).last; }
};

}  // namespace

TEST(RatePrompt, ComesToTheMenuAfterARateLevelOnlyUntilRated) {
  struct Case {
    int level;
    bool rated;
    bool shown;
  };
  for (const Case c : {Case{5, false, true}, Case{6, false, false}, Case{5, true, false}}) {
    TempDir dir;
    RateGame game(dir, c.level, c.rated);
    game.WinAndReturn();
    EXPECT_EQ(game.Shown(), c.shown) << "won level " << c.level << (c.rated ? ", rated" : "");
  }
}

TEST(RatePrompt, ThreeStarsAreThankedAndFourOpenTheStorePageForGood) {
  TempDir dir;
  RateGame game(dir, 2);
  game.WinAndReturn();
  ASSERT_TRUE(game.Shown());
  ASSERT_TRUE(game.player->Press(game.Rate().buttons[2].btn));
  // A second tap inside the answer's 0.25 s does nothing.
  game.Rate().buttons[4].btn->onClick();
  EXPECT_EQ(game.Rate().buttons[2].img->color, widgets::palette::kGold);
  EXPECT_NE(game.Rate().buttons[3].img->color, widgets::palette::kGold) << "the fourth star stays dark";
  game.player->Wait(0.4);
  EXPECT_FALSE(game.Shown());
  EXPECT_EQ(game.world->Require<Toast>().Current()->text, "Thank you");
  EXPECT_EQ(game.Opened(), "");
  EXPECT_FALSE(SaveData::Instance(*game.world).RateClicked);

  // The next rate level asks again, with every star dark.
  game.Levels().SetCurrentLevel(5);
  game.WinAndReturn();
  ASSERT_TRUE(game.Shown());
  for (const Starbutton& star : game.Rate().buttons) EXPECT_NE(star.img->color, widgets::palette::kGold);
  ASSERT_TRUE(game.player->Press(game.Rate().buttons[3].btn));
  game.player->Wait(0.4);
  EXPECT_FALSE(game.Shown());
  EXPECT_EQ(game.Opened(), RateUs::StoreUrl("games.carpool.puzzle"));
  EXPECT_NE(game.Opened().find("/store/apps/details?id=games.carpool.puzzle&hl=en_AU"), std::string::npos);
  EXPECT_TRUE(SaveData::Instance(*game.world).RateClicked);

  // Never again, also at level 10.
  game.Levels().SetCurrentLevel(10);
  game.WinAndReturn();
  EXPECT_FALSE(game.Shown());
}
