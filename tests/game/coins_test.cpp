// The coin wallet: starting balance, spending, granting with a count-up, the save points.
#include <gtest/gtest.h>

#include "frame/managers/state_events.h"

#include "economy/coins/currency_manager.h"
#include "frame/level_progression/level_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::TempDir;

namespace {

// Each Wallet has its own folder and world. The stored balance goes into the save record before
// Init runs, because Init is where the wallet takes it over. The folder is declared ahead of the
// world, so it is destroyed after it.
struct Wallet {
  TempDir dir;
  std::unique_ptr<engine::World> world;
  CurrencyManager* coins = nullptr;
  explicit Wallet(double stored) {
    world = MakeWorld(dir.Path());
    SaveData::Instance(*world).Coins = Money(stored);
    coins = &world->CreateNode("coins")->AddComponent<CurrencyManager>();
    coins->Init();
  }
};

}  // namespace

TEST(Coins, TheWalletStartsFromTheRecordButNeverBelowZero) {
  // The temporary Wallet lives until the end of the full expression, so `coins` still points into
  // a living world while the value is read.
  EXPECT_EQ(Wallet(135).coins->totalCoins.value, 135);
  EXPECT_EQ(Wallet(-20).coins->totalCoins.value, 0);
  Wallet w(100);
  EXPECT_TRUE(w.coins->HasCash(Money(100)));
  w.coins->RemoveCash(Money(100));
  EXPECT_EQ(SaveData::Instance(*w.world).Coins.value, 0) << "the record follows the balance";
  EXPECT_FALSE(w.coins->HasCash(0.5f));
  w.coins->RemoveCash(5.0f);
  EXPECT_EQ(w.coins->Coins(), "-5") << "the wallet never refuses";
}

TEST(Coins, AnimatedGrantsCountUpAndAnInterruptedOneIsStillCreditedInFull) {
  Wallet w(10);
  int updates = 0;
  w.world->Service<StateEvents>().CoinsChanged.Subscribe(&updates, "n", [&] { ++updates; });
  w.coins->GiveCoinsWithAnimation(Money(45));
  w.world->StepFrames(30);
  // This second grant arrives while the first is still waiting to count. Neither may swallow the
  // other: the final balance has to be 10 + 45 + 45 = 100.
  w.coins->GiveCoinsWithAnimation(Money(45));
  EXPECT_EQ(w.coins->totalCoins.value, 10) << "nothing before a second has passed";
  w.world->StepFrames(60 + 6);
  EXPECT_TRUE(w.coins->IsCounting());
  EXPECT_GT(w.coins->totalCoins.value, 10);
  EXPECT_LT(w.coins->totalCoins.value, 100);
  w.world->StepFrames(120);
  EXPECT_DOUBLE_EQ(w.coins->totalCoins.value, 100);
  EXPECT_GT(updates, 30) << "the labels see every step";
  EXPECT_EQ(SaveData::Instance(*w.world).Coins.value, 10) << "a count-up alone does not touch the record";
  w.world->NotifyPause(true);
  EXPECT_EQ(SaveData::Instance(*w.world).Coins.value, 100) << "the save point does";
}

TEST(Coins, ACountUpShowsItsFractionsInTheShortForm) {
  Wallet w(0);
  w.coins->AddCoinsIncrementally(1000);
  double seen = 0;
  // Steps of 1/600 second sample the count finely, so `seen` ends as the last balance below 999.5.
  // A value above 990 shows that the count climbs to its end instead of jumping there.
  while (w.coins->IsCounting() && w.coins->totalCoins.value < 999.5) {
    seen = w.coins->totalCoins.value;
    w.world->Step(1.0f / 600);
  }
  EXPECT_GT(seen, 990);
  w.coins->totalCoins = Money(999.6);
  EXPECT_EQ(w.coins->Coins(), "1000");
}

TEST(Coins, QuittingDuringALevelMarksIt) {
  Wallet w(0);
  // The quit only asks whether a level is running.
  auto& levels = w.world->CreateNode("levels")->AddComponent<LevelManager>();
  w.world->RegisterInstance(&levels);
  levels.isInGamePlay = true;
  w.coins->GiveCoinsWithoutAnimation(Money(20));
  w.world->Quit();
  EXPECT_EQ(w.world->Service<engine::Storage>().Prefs().GetInt(PrefKeys::DeductLifeFromGame), 1);
  // A second world on the same folder has only the stored record to go by, so finding 20 there
  // shows that Quit saved it.
  auto again = MakeWorld(w.dir.Path());
  EXPECT_EQ(SaveData::Instance(*again).Coins.value, 20) << "the quit wrote the balance";
}
