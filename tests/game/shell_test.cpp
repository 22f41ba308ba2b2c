// The game around the board, played through its screens: the start-up into level 1, the
// play button, the won-level reward, the continue offers, giving up and trying again, the
// lives popup, the splash, and what pausing and quitting keep.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/autoplay.h"
#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/guide/guide_system.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/level_complete.h"
#include "ui/screens/level_fail.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/shop.h"
#include "ui/screens/shop_manager.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// The whole game, counting the levels loaded and the loading panels opened.
struct Game : testing_support::ShellWorld {
  explicit Game(const TempDir& dir, const std::function<void(SaveData&)>& prepare = {},
                const std::filesystem::path& assets = testing_support::ShippedAssets(), carpool::LocalAdSettings ads = {})
      : ShellWorld(dir, prepare, {540, 960}, assets, ads) {
    auto& actions = world->Service<Actions>();
    actions.OnLevelLoad.Subscribe(this, "test", [this] { ++levelLoads; });
    actions.StartLoading.Subscribe(this, "test", [this](bool open) { loadingOpened += open ? 1 : 0; });
  }
  void Seconds(double s) { player->Wait(s); }
  // Up to the menu, with its play button free.
  void ToMenu() {
    ASSERT_TRUE(player->StepUntil([&] {
      return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton) && !Menu().isLevelButtonPressed;
    }, 10));
  }
  // From the menu into a level at rest.
  void StartLevel() {
    ToMenu();
    ASSERT_TRUE(player->Press(Menu().playButton));
    ASSERT_TRUE(player->WaitForBoard());
  }
  // Up to the menu, then no level is taught by hand: a careless game can lose the first levels too.
  void Untaught() {
    ToMenu();
    world->Require<carpool::GuideSystem>().listOfGuides.clear();
  }
  // A level lost by careless play, up to its continue offer.
  void LoseToTheOffer() {
    ASSERT_TRUE(player->LoseCurrentLevel());
    ASSERT_TRUE(player->StepUntil([&] { return Ui().GetCurrentPanel() != nullptr; }, 5));
    Seconds(0.4);  // the offer's entrance
  }
  const std::string& Toast() {
    static const std::string none;
    const auto* toast = world->Require<carpool::Toast>().Current();
    return toast ? toast->text : none;
  }

  int levelLoads = 0;
  int loadingOpened = 0;
};

auto AtLevel(int level, double coins = 0, int lives = 5) {
  return [=](SaveData& save) {
    save.CurrentMajorLevel = level;
    save.LastCompletedLevel = level;
    save.Coins = Money(coins);
    save.CurrentLives = lives;
  };
}

nlohmann::json StoredRecord(const TempDir& dir) { return nlohmann::json::parse(ReadAll(dir / kSaveFileName)); }

}  // namespace

TEST(GameShell, ANewPlayerLandsInLevelOneAndASecondPressWhileItStartsDoesNothing) {
  TempDir dir;
  Game game(dir);
  game.Seconds(0.45);
  EXPECT_FALSE(game.Levels().isInGamePlay) << "the menu shows first";
  EXPECT_EQ(game.Ui().GetCurrentPanel(), &game.Menu());
  game.Seconds(0.1);
  EXPECT_TRUE(game.Levels().isInGamePlay) << "0.5 s after start-up a new player is in level 1";
  EXPECT_EQ(game.loadingOpened, 1);
  EXPECT_TRUE(game.Menu().isLevelButtonPressed);
  game.Menu().LevelButtonPressed();
  game.Seconds(0.2);
  EXPECT_EQ(game.loadingOpened, 1) << "a second press while the level starts loads nothing";
  EXPECT_EQ(game.levelLoads, 1);

  // The menu went off the stack; closing on an empty stack changes nothing.
  ASSERT_TRUE(game.Ui().Panels().empty());
  const bool popupOpen = game.Ui().IsPopupOpen();
  game.Ui().ClosePopup();
  EXPECT_TRUE(game.Ui().Panels().empty());
  EXPECT_EQ(game.Ui().IsPopupOpen(), popupOpen);
  EXPECT_FALSE(game.Menu().popupView->ActiveSelf());
}

TEST(GameShell, TheMenuShowsTheLevelItsHardLookAndSaysComingSoonPastTheLastLevel) {
  struct Case {
    int level;
    bool hard;
  };
  for (const Case c : {Case{7, false}, Case{8, true}}) {
    TempDir dir;
    Game game(dir, AtLevel(c.level));
    game.ToMenu();
    for (engine::Label* label : game.Menu().majorLevelNoTexts) EXPECT_EQ(label->Text(), "Level " + std::to_string(c.level));
    EXPECT_EQ(game.Menu().redButton->ActiveSelf(), c.hard) << "level " << c.level;
    ASSERT_TRUE(game.player->Press(game.Menu().playButton));
    EXPECT_EQ(game.Menu().hardLevelUi->GetNode().ActiveSelf(), c.hard) << "the banner of level " << c.level;
  }
  TempDir dir;
  Game game(dir, AtLevel(999));
  game.ToMenu();
  EXPECT_EQ(game.Menu().playLabel->Text(), "Coming Soon");
  for (engine::Label* label : game.Menu().majorLevelNoTexts) EXPECT_EQ(label->Text(), "All levels played");
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  EXPECT_EQ(game.Toast(), "") << "the button says it; no toast covers it";
  EXPECT_FALSE(game.Menu().isLevelButtonPressed) << "the button stays free";
  EXPECT_FALSE(game.Levels().isInGamePlay);
}

// A damaged install: the shipped file of level 7 breaks a level rule. The menu treats it as
// a level that is not there yet, and nothing starts.
TEST(GameShell, ADamagedLevelFileIsComingSoonAndTheMenuStays) {
  TempDir dir;
  const std::filesystem::path assets = dir / "assets";
  std::filesystem::create_directories(assets / "Levels");
  for (const auto& entry : std::filesystem::directory_iterator(testing_support::ShippedAssets()))
    if (entry.path().filename() != "Levels") std::filesystem::create_directory_symlink(entry.path(), assets / entry.path().filename());
  std::filesystem::copy_file(testing_support::FixturesFolder() / "level_rules" / "colour_11.json", assets / "Levels" / "Level 7.json");
  TempDir data;
  Game game(data, AtLevel(7), assets);
  game.ToMenu();
  EXPECT_FALSE(game.Levels().IfLevelDirectoryAvailable());
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  game.Seconds(0.5);
  EXPECT_EQ(game.Toast(), "Coming Soon");
  EXPECT_EQ(game.Ui().GetCurrentPanel(), &game.Menu());
  EXPECT_FALSE(game.Menu().isLevelButtonPressed) << "the button stays free";
  EXPECT_FALSE(game.Levels().isInGamePlay);
  EXPECT_EQ(game.loadingOpened, 0);
  EXPECT_EQ(game.levelLoads, 0);
  EXPECT_TRUE(game.world->GetLog().AnyContains("Level 7: VD[0].c[0]: colour 11 is not a colour (1 to 10)"));
}

// However soon the player presses continue, a won level pays its reward exactly once.
TEST(GameShell, WinningLevelSevenStoresEightAndPaysTheRewardOnce) {
  for (const bool pressAtOnce : {false, true}) {
    TempDir dir;
    {
      Game game(dir, AtLevel(7, 10));
      game.StartLevel();
      std::string error;
      ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
      if (pressAtOnce) {
        ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Complete().continueButton); }, 5));
        EXPECT_FALSE(game.Complete().RewardPaid()) << "the star has not paid yet";
      } else {
        ASSERT_TRUE(game.player->StepUntil([&] { return game.Complete().RewardPaid(); }, 5));
      }
      ASSERT_TRUE(game.player->Press(game.Complete().continueButton));
      game.Seconds(4);
      EXPECT_DOUBLE_EQ(game.Currency().totalCoins.value, 55) << (pressAtOnce ? "pressed at once" : "after the star");
      EXPECT_EQ(game.Ui().GetCurrentPanel(), &game.Menu());
      EXPECT_FALSE(game.Menu().isLevelButtonPressed) << "the count-up freed the play button";
      EXPECT_EQ(game.Menu().majorLevelNoTexts.back()->Text(), "Level 8");
    }
    const auto record = StoredRecord(dir);
    EXPECT_EQ(record["CurrentMajorLevel"], 8);
    EXPECT_EQ(record["LastCompletedLevel"], 8);
    EXPECT_DOUBLE_EQ(record["Coins"]["value"].get<double>(), 55);
  }
}

TEST(GameShell, AContinueForExactlyThePriceLeavesNothingOpensAVideoPointAndSorts) {
  TempDir dir;
  Game game(dir, AtLevel(2, 100));
  game.Untaught();
  game.StartLevel();
  game.LoseToTheOffer();
  LevelFail& fail = game.Fail();
  ASSERT_EQ(game.Ui().GetCurrentPanel(), fail.continueWithParkingSpace) << "a locked video point is offered";
  EXPECT_EQ(fail.playOnCoinsTexts.front()->Text(), "100");
  const size_t points = game.world->Require<carpool::ExitArea>().points.size();
  ASSERT_TRUE(game.player->Press(game.Fail().offers[0].forCoins));
  EXPECT_DOUBLE_EQ(game.Currency().totalCoins.value, 0);
  EXPECT_EQ(game.world->Require<carpool::ExitArea>().points.size(), points + 1);
  EXPECT_TRUE(game.Sort().IsSorting());
  EXPECT_TRUE(game.Ui().Panels().empty()) << "back to the board";
  EXPECT_TRUE(game.Levels().isInGamePlay);
  game.Seconds(5.5);
  EXPECT_FALSE(game.Sort().IsSorting()) << "the sort ends after its flashes";
}

TEST(GameShell, TooFewCoinsKeepTheOfferAndAVideoAnswersAdNotAvailable) {
  TempDir dir;
  // A level of many colours, which careless play loses even with seven points.
  Game game(dir, AtLevel(45, 99), testing_support::ShippedAssets(), {.mode = carpool::AdNetworkMode::None});
  // Every video point already open: the sort offer.
  game.StartLevel();
  game.world->Require<carpool::ExitArea>().GetVideoSpace();
  game.world->Require<carpool::ExitArea>().GetVideoSpace();
  ASSERT_FALSE(game.world->Require<carpool::ExitArea>().IsVideoSpaceAvailable());
  game.LoseToTheOffer();
  LevelFail& fail = game.Fail();
  ASSERT_EQ(game.Ui().GetCurrentPanel(), fail.continueWithSortView);
  ASSERT_TRUE(game.player->Press(game.Fail().offers[1].forCoins));
  EXPECT_DOUBLE_EQ(game.Currency().totalCoins.value, 99);
  auto& shop = carpool::Screen<carpool::Shop>(*game.world);
  EXPECT_EQ(game.Ui().GetCurrentPanel(), &shop) << "the shop opens over the offer";
  game.Seconds(0.5);
  ASSERT_TRUE(game.player->Press(shop.closeButton));
  EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.continueWithSortView) << "the offer stays";

  ASSERT_TRUE(game.player->Press(game.Fail().offers[1].forVideo));
  EXPECT_EQ(game.Toast(), "Ad not available");
  EXPECT_FALSE(fail.isAdPlaying) << "no video is running, so a new ask is not ignored";
  EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.continueWithSortView);
  try {
    fail.FreeOnPLay("revive_everything");
    FAIL() << "an unknown placement is an error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid enum string: revive_everything");
  }
}

TEST(GameShell, GivingUpOnLevelTwelveTitlesThePanelAndANewTryNeedsALife) {
  TempDir dir;
  Game game(dir, AtLevel(12));
  // A run may offer the starter pack once a second of the device clock has passed; on a busy
  // machine that second passed mid-test and put the offer over the panels this test presses.
  game.world->Require<carpool::TimeManager>().AddTimerInSeconds(carpool::ShopManager::Instance(*game.world)->startPackTimeKey, 3600);
  game.StartLevel();
  game.LoseToTheOffer();
  LevelFail& fail = game.Fail();
  ASSERT_TRUE(game.player->Press(game.Fail().offers[0].decline));
  EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.LoseDragonsProgress);
  ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
  EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.failedView);
  EXPECT_EQ(fail.failLevelNoText->Text(), "Level 12 Failed!");

  // No life left: the lives popup instead of a new board.
  SaveData::Instance(*game.world).CurrentLives = 0;
  const int loads = game.levelLoads;
  ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
  EXPECT_TRUE(game.MoreLivesPopup().popupView->ActiveSelf());
  EXPECT_TRUE(game.Lives().livesPopupAtFail);
  game.Seconds(0.5);
  EXPECT_EQ(game.levelLoads, loads) << "the level is not rebuilt";
  // Closing the popup without buying brings the failed panel back, so the player is never stuck.
  ASSERT_TRUE(game.player->Press(game.MoreLivesPopup().closeButton));
  EXPECT_FALSE(game.MoreLivesPopup().popupView->ActiveSelf());
  EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.failedView);

  // With a life the same level starts again.
  SaveData::Instance(*game.world).CurrentLives = 1;
  ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  EXPECT_EQ(game.levelLoads, loads + 1);
  EXPECT_TRUE(game.Ui().Panels().empty());
  EXPECT_EQ(game.Levels().currentMajorLevel, 12);
}

// The warning's two ways to the failed panel: "Give Up" counts a long level as a hard one for
// the difficulty tuning, the cross does not; both lose the level's dragons and end its play.
TEST(GameShell, TheWarningsCrossLeadsToTheFailedPanelWithoutCountingTheLevelAsHard) {
  for (const bool cross : {true, false}) {
    SCOPED_TRACE(cross ? "the cross" : "Give Up");
    TempDir dir;
    Game game(dir, AtLevel(12));
    game.StartLevel();
    game.Seconds(61);  // long enough for a failure to count as a hard level
    game.LoseToTheOffer();
    LevelFail& fail = game.Fail();
    ASSERT_TRUE(game.player->Press(fail.OpenOffer()->decline));
    ASSERT_EQ(game.Ui().GetCurrentPanel(), fail.LoseDragonsProgress);
    const int hardBefore = SaveData::Instance(*game.world).BigFailIndex;
    ASSERT_TRUE(game.player->Press(cross ? fail.warningClose : fail.giveUpButton));
    EXPECT_EQ(game.Ui().GetCurrentPanel(), fail.failedView);
    EXPECT_EQ(fail.failLevelNoText->Text(), "Level 12 Failed!");
    EXPECT_EQ(SaveData::Instance(*game.world).BigFailIndex, hardBefore + (cross ? 0 : 1));
    if (cross) {
      EXPECT_FALSE(game.Levels().isInGamePlay);
    }
    // Either way a new try starts the level again.
    ASSERT_TRUE(game.player->Press(fail.tryAgainButton));
    ASSERT_TRUE(game.player->WaitForBoard());
    EXPECT_EQ(game.Levels().currentMajorLevel, 12);
  }
}

// A tap on a panel's button is the panel's, even when the board it reveals has a vehicle under the finger.
TEST(GameShell, TheTapOnTryAgainDoesNotAlsoTapTheNewBoard) {
  TempDir dir;
  Game game(dir, AtLevel(2));
  game.Untaught();
  game.StartLevel();
  game.LoseToTheOffer();
  ASSERT_TRUE(game.player->Press(game.Fail().offers[0].decline));
  ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
  ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
  ASSERT_FALSE(game.world->Require<carpool::LevelMaker>().BoardOrder().empty()) << "the level was built again";
  for (const auto& vehicle : game.world->Require<carpool::LevelMaker>().BoardOrder())
    EXPECT_FALSE(vehicle && vehicle->IsClicked) << "a vehicle of the new board drove off under the Try Again tap";
}

// The record keeps a reward that is still counting up, and spending meanwhile is not undone by the count.
TEST(GameShell, ARewardStillCountingIsSavedAndSpendingDuringItStays) {
  TempDir dir;
  Game game(dir, AtLevel(7, 1000));
  game.StartLevel();
  std::string error;
  ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Complete().RewardPaid(); }, 5));
  CurrencyManager& wallet = game.Currency();
  EXPECT_DOUBLE_EQ(wallet.Balance().value, 1045);
  game.world->NotifyPause(true);
  EXPECT_DOUBLE_EQ(StoredRecord(dir)["Coins"]["value"].get<double>(), 1045) << "paused before the count-up began";
  game.world->NotifyPause(false);
  game.Seconds(1.4);  // counting now
  ASSERT_TRUE(wallet.IsCounting());
  wallet.RemoveCash(Money(180));
  game.Seconds(2);
  EXPECT_DOUBLE_EQ(wallet.totalCoins.value, 865);
  EXPECT_DOUBLE_EQ(wallet.Balance().value, 865);
}

TEST(GameShell, PausingAndQuittingDuringALevelKeepCoinsLevelAndLives) {
  TempDir dir;
  {
    Game game(dir, AtLevel(3, 250));
    game.StartLevel();
    game.world->NotifyPause(true);
    auto& prefs = game.world->Service<engine::Storage>().Prefs();
    EXPECT_EQ(prefs.GetInt(PrefKeys::DeductLifeFromGame), 1) << "the level was interrupted";
    const auto record = StoredRecord(dir);
    EXPECT_EQ(record["CurrentMajorLevel"], 3);
    EXPECT_DOUBLE_EQ(record["Coins"]["value"].get<double>(), 250);
    game.world->NotifyPause(false);
    EXPECT_EQ(prefs.GetInt(PrefKeys::DeductLifeFromGame), 0) << "and taken up again";
    game.world->Quit();
    EXPECT_EQ(prefs.GetInt(PrefKeys::DeductLifeFromGame), 1) << "the game ended during a level";
  }
  Game again(dir);
  again.ToMenu();
  EXPECT_EQ(again.Bar().coinsText->Text(), "250");
  EXPECT_EQ(again.Menu().majorLevelNoTexts.back()->Text(), "Level 3");
  EXPECT_EQ(again.Bar().livesTextTopUi->Text(), "5");
}

TEST(LoadingScreen, TheSplashWaitsForTheInterfaceOrFadesOnItsOwn) {
  {
    TempDir dir;
    Game game(dir, AtLevel(5));
    game.Seconds(0.45);
    EXPECT_FLOAT_EQ(game.Loading().SplashAlpha(), 1) << "up until the interface has started";
    game.Seconds(0.1 + 0.75);
    EXPECT_NEAR(game.Loading().SplashAlpha(), 0.5f, 0.05f) << "half way through its 1.5 s fade";
    game.Seconds(0.8);
    EXPECT_FALSE(game.Loading().SplashShown());
    EXPECT_FALSE(game.Loading().splash->ActiveSelf());
  }
  TempDir dir;
  Game game(dir, AtLevel(5));
  game.Loading().isLoadScreenAfterSplash = true;
  game.Seconds(2.4);
  EXPECT_FLOAT_EQ(game.Loading().SplashAlpha(), 1);
  game.Seconds(1.65);
  EXPECT_FALSE(game.Loading().SplashShown()) << "fully transparent 4 s after start";
  EXPECT_FALSE(game.Loading().popupView->ActiveSelf()) << "the loading panel it opened closed with the interface";
}
