// The booster bar in the whole game: it comes with a level from level 2 on, shows the stock
// of the player's record, and its offer sells with the player's coins.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "boosters/boosters_system.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "support/shell_fixture.h"
#include "ui/screens/boosters_bar.h"
#include "ui/screens/shop.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::ShellWorld;
using testing_support::TempDir;

namespace {

struct BarGame : ShellWorld {
  BarGame(const TempDir& dir, int level, std::array<int, 3> stock, int coins)
      : ShellWorld(dir, [=](SaveData& save) {
          save.CurrentMajorLevel = level;
          save.BoostersAmount = stock;
          save.Coins = Money(static_cast<float>(coins));
        }) {}
  BottomBoostersUi& Bar() const { return Screen<BottomBoostersUi>(*world); }
  BoostersUiView& View(BoosterType type) const { return Bar().view->boostersUiViews[static_cast<size_t>(type)]; }
  // Into the level: level 1 starts by itself, later ones from the menu's play button.
  void StartLevel(int level) {
    if (level > 1) {
      ASSERT_TRUE(player->StepUntil([&] { return player->Reachable(Menu().playButton) && !Menu().isLevelButtonPressed; }, 10));
      ASSERT_TRUE(player->Press(Menu().playButton));
    }
    ASSERT_TRUE(player->WaitForBoard());
    player->Wait(0.6);  // the bar's entrance
  }
  std::string Toast() const {
    const ToastLine* line = world->Require<carpool::Toast>().Current();
    return line ? line->text : "";
  }
};

}  // namespace

// Level 1 keeps the bar out of the way; from level 2 it rises in with the level.
// Level 1 and the taught level 2 keep the bottom of the screen for the guide's bubble.
TEST(BoosterBar, ComesWithTheLevelButNotInLevelOneNorATaughtLevel) {
  for (const int level : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(level));
    TempDir dir;
    BarGame game(dir, level, {1, 0, 0}, 0);
    game.StartLevel(level);
    const bool shown = level > 2;
    EXPECT_EQ(game.Bar().bottomBoosters->PlayCount("BoostersAppear"), shown ? 1 : 0);
    EXPECT_EQ(game.Bar().popupView->ActiveInHierarchy(), shown);
    EXPECT_EQ(game.player->Reachable(game.View(BoosterType::BusShuffle).boosterButton), shown);
    game.Ui().HideBottomBoosters();
    EXPECT_EQ(game.Bar().bottomBoosters->PlayCount("BoostersDisappear"), shown ? 1 : 0);
  }
}

// The badges show the record's stock and a buy tag for an empty one; a press from stock
// takes one off the record; an empty stock opens the offer, which the coins pay for.
TEST(BoosterBar, BadgesShowTheRecordsStockAndTheOfferSellsForTheWalletsCoins) {
  TempDir dir;
  BarGame game(dir, 3, {2, 0, 0}, 100);
  game.StartLevel(3);
  BoostersUiView& shuffle = game.View(BoosterType::BusShuffle);
  BoostersUiView& vip = game.View(BoosterType::VipSpace);
  BoostersUiView& sort = game.View(BoosterType::PassengerSort);
  EXPECT_TRUE(shuffle.amountBadge->ActiveSelf());
  EXPECT_EQ(shuffle.boosterAmountText->Text(), "2");
  EXPECT_FALSE(shuffle.buyObject->ActiveSelf());
  EXPECT_FALSE(vip.amountBadge->ActiveSelf());
  EXPECT_TRUE(vip.buyObject->ActiveSelf());

  ASSERT_TRUE(game.player->Press(shuffle.boosterButton));
  EXPECT_EQ(SaveData::Instance(*game.world).BoostersAmount[0], 1);
  game.player->Wait(0.1);
  EXPECT_EQ(shuffle.boosterAmountText->Text(), "1");
  ASSERT_TRUE(game.player->StepUntil([&] { return !game.world->Require<BoostersSystem>().IsBoosterRunning(); }, 5));

  // A daily reward of one VIP space shows on the VIP button at once.
  game.world->Require<BoostersSystem>().RewardBooster(*BoostersSystem::FromRewardName("ExtraSpace"), 1);
  EXPECT_EQ(SaveData::Instance(*game.world).BoostersAmount[1], 1);
  game.player->Wait(0.1);
  EXPECT_EQ(vip.boosterAmountText->Text(), "1");
  EXPECT_TRUE(vip.amountBadge->ActiveSelf());

  ASSERT_TRUE(game.player->Press(sort.boosterButton));
  game.player->Wait(0.5);
  ASSERT_TRUE(sort.popupView->ActiveInHierarchy()) << "no stock: the offer";
  EXPECT_EQ(sort.priceText->Text(), "90");
  EXPECT_FALSE(game.player->Reachable(shuffle.boosterButton)) << "the offer covers the bar";
  ASSERT_TRUE(game.player->Press(sort.coinsButton));
  EXPECT_EQ(game.Currency().Balance().ToInt(), 10);
  EXPECT_EQ(SaveData::Instance(*game.world).BoostersAmount[2], 0) << "bought, not stocked";
  EXPECT_TRUE(game.world->Require<PassengersSort>().IsSorting());
  game.player->Wait(0.1);
  EXPECT_FALSE(sort.popupView->ActiveInHierarchy());
  ASSERT_TRUE(game.player->StepUntil([&] { return !game.world->Require<BoostersSystem>().IsBoosterRunning(); }, 10));

  ASSERT_TRUE(game.player->Press(sort.boosterButton));
  game.player->Wait(0.5);
  ASSERT_TRUE(game.player->Press(sort.coinsButton));
  EXPECT_EQ(game.Toast(), "Not enough coins!");
  game.player->Wait(0.6);
  carpool::Shop& shop = carpool::Screen<carpool::Shop>(*game.world);
  EXPECT_EQ(game.Ui().GetCurrentPanel(), &shop) << "short of coins, the shop opens";
  EXPECT_FALSE(game.player->Reachable(sort.closeButton)) << "over the offer";
  ASSERT_TRUE(game.player->Press(shop.closeButton));
  game.player->Wait(0.3);
  EXPECT_TRUE(sort.popupView->ActiveInHierarchy()) << "the offer stays";
  ASSERT_TRUE(game.player->Press(sort.closeButton));
  game.player->Wait(0.1);
  EXPECT_FALSE(sort.popupView->ActiveInHierarchy());
  EXPECT_TRUE(game.player->Reachable(shuffle.boosterButton));
}

// The bar redraws only what changed, so whatever changes the stock or a price (the shop, the
// record, a new tuning) shows in the next frame; the same counts keep the same look.
TEST(BoosterBar, AStockOrPriceChangedFromOutsideShowsInTheNextFrame) {
  TempDir dir;
  BarGame game(dir, 3, {0, 3, 0}, 0);
  game.StartLevel(3);
  BoostersUiView& shuffle = game.View(BoosterType::BusShuffle);
  BoostersUiView& vip = game.View(BoosterType::VipSpace);
  BoostersUiView& sort = game.View(BoosterType::PassengerSort);
  auto& system = game.world->Require<BoostersSystem>();
  auto& stock = SaveData::Instance(*game.world).BoostersAmount;
  EXPECT_EQ(vip.boosterAmountText->Text(), "3");
  EXPECT_EQ(sort.priceText->Text(), "90");

  const struct {
    std::array<int, 3> stock;
    float sortPrice;
  } steps[] = {{{4, 3, 0}, 90}, {{4, 0, 0}, 90}, {{4, 0, 0}, 75.5f}, {{0, 0, 2}, 75.5f}, {{0, 0, 2}, 200}};
  for (const auto& step : steps) {
    SCOPED_TRACE(::testing::PrintToString(step.stock) + " at " + std::to_string(step.sortPrice));
    stock = step.stock;
    system.purchasePrice[static_cast<size_t>(BoosterType::PassengerSort)] = step.sortPrice;
    game.world->Step(1.0f / 60.0f);
    for (BoostersUiView* ui : {&shuffle, &vip, &sort}) {
      const int amount = step.stock[static_cast<size_t>(ui->boosterType)];
      EXPECT_EQ(ui->boosterAmountText->Text(), std::to_string(amount));
      EXPECT_EQ(ui->amountBadge->ActiveSelf(), amount > 0);
      EXPECT_EQ(ui->buyObject->ActiveSelf(), amount <= 0);
    }
    EXPECT_EQ(sort.priceText->Text(), fmt::format("{:g}", step.sortPrice));
  }
  EXPECT_EQ(shuffle.priceText->Text(), "120") << "an unchanged price keeps its text";
}
