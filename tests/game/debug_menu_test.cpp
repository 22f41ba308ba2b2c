// The team's cheat menu and the debug variant of the settings, as the team uses them: what the
// buttons give reaches the player's record and its file, a wipe starts a new game that nothing
// of the old player writes over, the fields take only numbers the game can use, and the play
// build has neither the menu nor its button.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "app/front_end.h"
#include "app/scene.h"
#include "engine/platform/image_file.h"
#include "engine/input/text_input.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/files.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "frame/managers/scene_reload.h"
#include "frame/sound/sound_manager.h"
#include "meta/habitats/habitat_manager.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/save_record/save_system.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "frame/managers/ads_manager.h"
#include "ui/screens/advertisement.h"
#include "ui/screens/cheat_menu.h"
#include "ui/screens/settings.h"
#include "ui/screens/toast.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

// A player on level 7 with coins, few lives, stars, boosters and a habitat of their own.
void Veteran(SaveData& save) {
  // The level, coins, lives, stars and boosters all differ from a new game's (level 1, 0 coins, 5
  // lives, 0 stars, no boosters), so a single number tells a test whether it is reading this
  // player or a wiped one.
  save.CurrentMajorLevel = 7;
  save.Coins = Money(900);
  save.CurrentLives = 2;
  save.TotalStars = 30;
  save.BoostersAmount = {3, 1, 2};
  save.IsHabitatGuideIsDone = true;
}

// The steps below return void because a failed ASSERT leaves only the function it stands in. A
// test must wrap them in ASSERT_NO_FATAL_FAILURE, or it would run on from a screen that was never
// reached.
struct DebugGame : testing_support::ShellWorld {
  // Only the path is kept here. Each test declares its TempDir before the game, so the game, with
  // the saves of its quit, is destroyed first and the folder last.
  explicit DebugGame(const TempDir& dir, bool debugMenu = true, const std::function<void(SaveData&)>& prepare = Veteran, LocalAdSettings ads = {})
      : ShellWorld(dir, prepare, {540, 960}, testing_support::ShippedAssets(), ads, {}, debugMenu), folder(dir.Path()) {}

  // The screens are looked up on each call and not cached, because a scene reload builds new ones;
  // a reference taken before it belongs to the old scene.
  CheatMenuHandler& Cheats() const { return Screen<CheatMenuHandler>(*world); }
  Settings& SettingsScreen() const { return Screen<Settings>(*world); }
  bool MenuShows() const { return Cheats().popupView->ActiveInHierarchy(); }
  std::filesystem::path SaveFile() const { return folder / kSaveFileName; }
  // The save file as the next start would read it; empty when there is none.
  std::optional<SaveData> OnDisk() const {
    // No file gives nullopt, which a test can tell from a file that holds a new game.
    const auto text = engine::ReadFile(SaveFile());
    if (!text) return std::nullopt;
    const SaveRecordRead read = ReadSaveRecord(*text);
    // A file that is there but does not read, or whose digest is wrong, fails the test in
    // whichever test asks. It is an EXPECT because a function that returns a value cannot hold a
    // fatal ASSERT.
    EXPECT_TRUE(read.readable && read.digestMatches) << *text;
    return read.record;
  }
  // Null while no notice is up, so callers check before they read it. The cast is to a reference
  // and throws if the service is anything but a Toast.
  const ToastLine* Notice() const { return dynamic_cast<Toast&>(world->Service<Notices>()).Current(); }

  void ToMenu() {
    ASSERT_TRUE(player->StepUntil([&] {
      // Being the current panel is not enough: the play button must also take a tap, with no level
      // start under way, or the next press could miss.
      return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton) && !Menu().isLevelButtonPressed;
    }, 15));
  }
  void OpenCheats() {
    ASSERT_NO_FATAL_FAILURE(ToMenu());
    ASSERT_TRUE(player->Press(Ui().cheatMenuButton)) << "the menu's debug button";
    // The popup gets a moment to come up before it is asked for.
    player->Wait(0.4);
    ASSERT_TRUE(MenuShows());
  }
  // Types into a field as a player does: a tap on it, then the keys.
  void Type(TypedField* field, const std::string& text) {
    // The text goes to the world's input service, which is not told of a field. The tap is what
    // points the keys at this one, so it has to come first.
    ASSERT_TRUE(player->Press(field->button));
    world->Service<engine::TextInput>().InjectText(text);
    player->Wait(0.05);
    // The whole content is compared, not just its end, so text left over from an earlier entry
    // would fail here.
    ASSERT_EQ(field->text, text);
  }
  void ClearField(TypedField* field) { field->SetText(""); }
  // Closes the menu after a wipe: the game loads again and comes to its first screen.
  void CloseAndReload() {
    // Counted from the number before the press, so the helper works however often the scene was
    // loaded already, and a second reload for one press fails as well.
    const int before = world->Service<SceneReload>().Reloads();
    ASSERT_TRUE(player->Press(Cheats().closeButton));
    player->Wait(0.1);
    ASSERT_EQ(world->Service<SceneReload>().Reloads(), before + 1) << "the scene was loaded again";
  }

  std::filesystem::path folder;
};

}  // namespace

TEST(DebugMenu, WhatItGivesIsThePlayersAndReachesTheSaveFileAtTheNextSavePoint) {
  TempDir dir;
  DebugGame game(dir);
  ASSERT_NO_FATAL_FAILURE(game.OpenCheats());
  ASSERT_TRUE(game.player->Press(game.Cheats().addCoinsButton));
  ASSERT_TRUE(game.player->Press(game.Cheats().addStarsButton));
  ASSERT_TRUE(game.player->Press(game.Cheats().addLivesButton));
  EXPECT_EQ(game.Currency().totalCoins.ToInt(), 900 + CheatMenuHandler::kCoinsLarge);
  EXPECT_EQ(game.world->Require<HabitatManager>().TotalStars(), 30 + CheatMenuHandler::kStars);
  EXPECT_EQ(game.Lives().currentLives, 5) << "two lives and five more, up to the most a player holds";
  // The pause is the save point here. Up to this line the gifts are checked in the managers, after
  // it in the file, so the two halves show memory and disk apart.
  game.world->NotifyPause(true);
  const auto disk = game.OnDisk();
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->Coins.ToInt(), 900 + CheatMenuHandler::kCoinsLarge);
  EXPECT_EQ(disk->TotalStars, 30 + CheatMenuHandler::kStars);
  EXPECT_EQ(disk->CurrentLives, 5);
  EXPECT_FALSE(game.world->Service<SceneReload>().Pending()) << "gifts need no new scene";
}

TEST(DebugMenu, AWipeThenCloseStartsANewGameThatNoSavePointOfTheOldPlayerWritesOver) {
  TempDir dir;
  {
    DebugGame game(dir);
    SaveLoad& store = SaveLoad::Of(*game.world);
    // A player's progress lies in three places: the save file, this store's own file and the
    // preferences. Store and preferences are filled by hand so that the wipe has something to
    // remove in each.
    store.Save("Level", 7);
    store.SaveProgress();
    // The reference is used again after the reload, which works because the storage service
    // belongs to the world and not to the scene.
    auto& prefs = game.world->Service<engine::Storage>().Prefs();
    prefs.SetInt("CurrentHabitatCompleted", 1);
    ASSERT_NO_FATAL_FAILURE(game.OpenCheats());
    ASSERT_TRUE(game.player->Press(game.Cheats().resetButton));
    // The file goes with the press itself; closing the menu only brings the reload.
    EXPECT_FALSE(std::filesystem::exists(game.SaveFile()));
    // The whole record is compared with a default one, so a field the wipe forgets fails here
    // without being named.
    EXPECT_EQ(SaveData::Instance(*game.world), SaveData{}) << "the record in memory is a new game at once";
    // The old scene's managers still hold 900 coins and two lives; a pause is a save point.
    game.world->NotifyPause(true);
    game.world->NotifyPause(false);
    // This is the heart of the test: the record in memory is already new while the managers are
    // still old, and a save point in between must not copy the managers' numbers back to disk.
    EXPECT_FALSE(std::filesystem::exists(game.SaveFile())) << "nothing wrote the wiped player back";
    EXPECT_FALSE(std::filesystem::exists(store.GetPath()));

    ASSERT_NO_FATAL_FAILURE(game.CloseAndReload());
    // A new player: level 1 starts by itself once the splash has gone, with no coins and all lives.
    const auto disk = game.OnDisk();
    ASSERT_TRUE(disk) << "the new game is written as it starts";
    EXPECT_EQ(disk->Coins.ToInt(), 0);
    EXPECT_EQ(disk->CurrentMajorLevel, 1);
    EXPECT_EQ(disk->CurrentLives, 5);
    EXPECT_EQ(disk->TotalStars, 0);
    EXPECT_EQ(disk->BoostersAmount, (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(prefs.HasKey("CurrentHabitatCompleted"));
    // The file was checked above; the managers and the menu's label hold the same facts on their
    // own and could still show the old player after a load.
    EXPECT_EQ(game.Currency().totalCoins.ToInt(), 0);
    EXPECT_EQ(game.Lives().currentLives, 5);
    EXPECT_EQ(game.Levels().currentMajorLevel, 1);
    EXPECT_EQ(game.Menu().majorLevelNoTexts.front()->Text(), "Level 1");
    // What survives a scene load is there once, and is what the world reaches.
    auto roots = [&](const std::string& name) {
      int n = 0;
      // Each comparison adds 0 or 1. A node that outlives the load and is then built a second time
      // would give 2.
      for (size_t i = 0; i < game.world->Root().ChildCount(); ++i) n += game.world->Root().Child(i)->Name() == name;
      return n;
    };
    EXPECT_EQ(roots("SoundManager"), 1);
    EXPECT_EQ(roots("AnalyticsInit"), 1);
    EXPECT_EQ(roots("Managers"), 1);
    ASSERT_NE(SoundManager::Instance(*game.world), nullptr);
    // With two copies the lookup by name could find one and the instance pointer the other, so
    // both must lead to the same node.
    EXPECT_EQ(game.world->Find("SoundManager"), &SoundManager::Instance(*game.world)->GetNode());
    // The wipe took the privacy answer too: the new player is asked first, then goes
    // straight into level 1.
    EXPECT_TRUE(game.player->AcceptConsent()) << "the new player is asked for the privacy terms";
    EXPECT_TRUE(game.player->WaitForBoard()) << "a new player goes straight into level 1";
    EXPECT_FALSE(game.Cheats().hasToReload);
  }
  // The quit of the new scene wrote the new player, and the next start is theirs.
  DebugGame again(dir, true, {});
  EXPECT_EQ(SaveData::Instance(*again.world).CurrentMajorLevel, 1);
  EXPECT_EQ(SaveData::Instance(*again.world).Coins.ToInt(), 0);
}

// Unlike the test above, nothing presses close, so no reload replaces the old managers. They still
// hold the veteran's 900 coins and two lives when the game is destroyed, and the quit must not
// save them.
TEST(DebugMenu, AWipeLeftWithoutClosingTheMenuStillLeavesANewPlayerForTheNextStart) {
  TempDir dir;
  {
    DebugGame game(dir);
    ASSERT_NO_FATAL_FAILURE(game.OpenCheats());
    ASSERT_TRUE(game.player->Press(game.Cheats().resetButton));
  }  // the app quits with the menu open: every quit save point runs
  DebugGame again(dir, true, {});
  // Only the loaded record is asked, so it does not matter here whether the quit left a new
  // player's file or none.
  const SaveData& save = SaveData::Instance(*again.world);
  EXPECT_EQ(save.CurrentMajorLevel, 1);
  EXPECT_EQ(save.Coins.ToInt(), 0);
  EXPECT_EQ(save.CurrentLives, 5);
}

TEST(DebugMenu, TheFieldsTakeOnlyNumbersTheGameCanUse) {
  TempDir dir;
  DebugGame game(dir);
  ASSERT_NO_FATAL_FAILURE(game.OpenCheats());
  CheatMenuHandler& menu = game.Cheats();
  HabitatManager& habitats = game.world->Require<HabitatManager>();
  const int count = static_cast<int>(habitats.habitatData.size());
  // The first case types 2 and expects the second habitat, so fewer than two would make the table
  // meaningless.
  ASSERT_GE(count, 2);
  // The cases run in order on one game, and a refused entry is expected to leave the index where
  // the case before it put it.
  struct Case {
    std::string typed;
    bool wrong;   // "Wrong Input Format"
    int habitat;  // the index on show after it, from 0
  };
  // The field counts from 1 and the index from 0: "2" shows index 1, and the count itself shows
  // count - 1. "0" is taken too and shows index 0. Numbers out of range raise the notice, while
  // text that is no whole number, "1x" included, changes nothing and stays silent.
  const std::vector<Case> habitatCases{
      {"2", false, 1}, {"0", false, 0}, {std::to_string(count), false, count - 1}, {std::to_string(count + 1), true, count - 1},
      {"-1", true, count - 1}, {"two", false, count - 1}, {"1x", false, count - 1},
  };
  for (const Case& c : habitatCases) {
    // Without the wait the notice raised by "-1" could still be up when "two" is checked, which
    // expects none.
    game.player->Wait(2);  // the last notice has gone
    menu._habitatInputField->SetText(c.typed);
    ASSERT_TRUE(game.player->Press(menu.habitatButton));
    EXPECT_EQ(habitats.CurrentHabitatIndex(), c.habitat) << c.typed;
    const ToastLine* notice = game.Notice();
    // No notice at all counts as not wrong, so the null check is part of the comparison.
    EXPECT_EQ(notice && notice->text == "Wrong Input Format", c.wrong) << c.typed;
    if (notice) {
      EXPECT_FALSE(notice->inMiddleOfScreen);
    }
  }
  // Counts up from level 1 to the first number without a file, so the limits below follow the
  // levels that are there instead of a fixed number.
  const int last = [&] {
    int n = 1;
    while (game.world->Require<LevelManager>().levelBoard->HasLevelFile(n + 1)) ++n;
    return n;
  }();
  // "0", one past the last, a negative number and a word all keep the last level, which the second
  // case has just set. Spaces around a number are ignored, so " 3 " gives 3.
  const std::vector<std::pair<std::string, int>> levelCases{
      {"5", 5}, {std::to_string(last), last}, {"0", last}, {std::to_string(last + 1), last}, {"-3", last}, {"level", last}, {" 3 ", 3}};
  for (const auto& [typed, level] : levelCases) {
    menu._levelInputField->SetText(typed);
    ASSERT_TRUE(game.player->Press(menu.levelButton));
    EXPECT_EQ(game.Levels().currentMajorLevel, level) << typed;
    EXPECT_EQ(SaveData::Instance(*game.world).CurrentMajorLevel, level) << typed;
  }
  // Typed: a backspace takes back a whole character, and return ends the typing.
  menu._levelInputField->SetText("");
  // The second character takes two bytes in UTF-8, so the field holds three bytes. A backspace
  // that took one byte would leave "8" and half a character, and the comparison with "8" would
  // fail.
  ASSERT_NO_FATAL_FAILURE(game.Type(menu._levelInputField, "8\u00e9"));
  game.world->Service<engine::TextInput>().InjectBackspace();
  game.world->Service<engine::TextInput>().InjectReturn();
  game.player->Wait(0.05);
  EXPECT_EQ(menu._levelInputField->text, "8");
  EXPECT_FALSE(menu._levelInputField->focused);
  ASSERT_TRUE(game.player->Press(menu.levelButton));
  EXPECT_EQ(game.Levels().currentMajorLevel, 8);
  menu._levelInputField->SetText("3");
  ASSERT_TRUE(game.player->Press(menu.levelButton));
  EXPECT_TRUE(menu._islevelChanged);
  // Read while the cheat menu is still open: the label behind it follows the press and needs no
  // reload.
  EXPECT_EQ(game.Menu().majorLevelNoTexts.front()->Text(), "Level 3");

  ASSERT_NO_FATAL_FAILURE(game.Type(menu._qualityInputField, "0"));
  ASSERT_TRUE(game.player->Press(menu.qualityButton));
  EXPECT_EQ(game.world->Quality().level, 0);
  menu._qualityInputField->SetText("high");
  ASSERT_TRUE(game.player->Press(menu.qualityButton));
  EXPECT_EQ(game.world->Quality().level, 0) << "not a number: unchanged";
}

TEST(DebugMenu, ARewardedVideoIsLoadedAndShownForNoPlacementAndPaysNothing) {
  TempDir dir;
  DebugGame game(dir);
  ASSERT_NO_FATAL_FAILURE(game.OpenCheats());
  AdsManager& ads = game.world->Require<AdsManager>();
  ASSERT_TRUE(game.player->Press(game.Cheats().loadAdButton));
  // Loading takes time after the press, so the test steps until the ad is ready; showing it before
  // that would be the case tested at the end.
  ASSERT_TRUE(game.player->StepUntil([&] { return ads.IsAdsReady(AdsType::Rewarded); }, 5));
  ASSERT_TRUE(game.player->Press(game.Cheats().showAdButton));
  game.player->Wait(0.3);
  Advertisement& video = game.world->Require<Advertisement>();
  ASSERT_TRUE(video.Showing());
  ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(video.closeButton); }, 10)) << "the video runs to its reward";
  ASSERT_TRUE(game.player->Press(video.closeButton));
  game.player->Wait(0.2);
  EXPECT_FALSE(video.Showing());
  EXPECT_EQ(game.Currency().totalCoins.ToInt(), 900) << "the menu's video rewards nothing";
  EXPECT_TRUE(game.MenuShows()) << "back to the menu";

  TempDir dry;
  // A second game in a folder of its own, whose network never has an ad. The load press is
  // harmless, and the show press must answer with a status text instead of opening a video.
  DebugGame none(dry, true, Veteran, LocalAdSettings{.mode = AdNetworkMode::None});
  ASSERT_NO_FATAL_FAILURE(none.OpenCheats());
  ASSERT_TRUE(none.player->Press(none.Cheats().loadAdButton));
  none.player->Wait(1);
  ASSERT_TRUE(none.player->Press(none.Cheats().showAdButton));
  none.player->Wait(0.3);
  EXPECT_FALSE(none.world->Require<Advertisement>().Showing());
  EXPECT_EQ(none.Cheats().status->Text(), "No rewarded video ready");
}

TEST(DebugMenu, ThePlayBuildShowsNoCheatButtonAndNoDebugSettings) {
  TempDir dir;
  DebugGame play(dir, false);
  ASSERT_NO_FATAL_FAILURE(play.ToMenu());
  // The two are kept out differently: the cheat button is there but inactive, while the settings'
  // control button does not exist at all and its pointer is null.
  ASSERT_NE(play.Ui().cheatMenuButton, nullptr);
  EXPECT_FALSE(play.Ui().cheatMenuButton->GetNode().ActiveInHierarchy());
  EXPECT_FALSE(play.player->Reachable(play.Ui().cheatMenuButton));
  EXPECT_FALSE(play.Cheats().GetNode().ActiveInHierarchy()) << "the menu hides itself";
  EXPECT_EQ(play.SettingsScreen().controlButton, nullptr);

  TempDir other;
  // The same questions to a debug game, so the checks above cannot pass merely because the button
  // is broken everywhere.
  DebugGame debug(other, true);
  ASSERT_NO_FATAL_FAILURE(debug.ToMenu());
  EXPECT_TRUE(debug.player->Reachable(debug.Ui().cheatMenuButton));
  EXPECT_NE(debug.SettingsScreen().controlButton, nullptr);
}

TEST(DebugSettings, TheLevelFieldSetsThePlayersLevelAndTheWipeClearsTheWholeProgress) {
  TempDir dir;
  DebugGame game(dir);
  Settings* settings = &game.SettingsScreen();
  // Captures by reference, so after the reload it works with the screen that settings points to by
  // then. An ASSERT in it leaves only the lambda, hence the wrapping at the calls.
  auto open = [&] {
    ASSERT_TRUE(game.player->StepUntil([&] { return game.player->Reachable(game.Bar().settingsButton); }, 15));
    ASSERT_TRUE(game.player->Press(game.Bar().settingsButton));
    game.player->Wait(0.5);
    ASSERT_TRUE(game.player->Press(settings->controlButton));
    ASSERT_TRUE(settings->control->panel->ActiveInHierarchy());
    ASSERT_FALSE(settings->background->ActiveInHierarchy()) << "the switches hide under the sub-panel";
  };
  ASSERT_NO_FATAL_FAILURE(game.ToMenu());
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_NO_FATAL_FAILURE(game.Type(settings->levelNumber->field, "4"));
  ASSERT_TRUE(game.player->Press(settings->setLevelButton));
  EXPECT_EQ(game.Levels().currentMajorLevel, 4) << "the player's level, not only the store";
  EXPECT_EQ(SaveData::Instance(*game.world).CurrentMajorLevel, 4);
  // The press writes the level twice, into the player's record and into the dictionary store,
  // where it is the only entry.
  ASSERT_EQ(SaveLoad::Of(*game.world).Entries().size(), 1u);
  EXPECT_EQ(SaveLoad::Of(*game.world).Entries().front().second, R"({"Value":[4]})");
  settings->levelNumber->field->SetText("100000");
  ASSERT_TRUE(game.player->Press(settings->setLevelButton));
  EXPECT_EQ(game.Levels().currentMajorLevel, 4) << "no level file: unchanged";
  ASSERT_TRUE(game.player->Press(settings->controlBackButton));
  EXPECT_TRUE(settings->background->ActiveInHierarchy());
  ASSERT_TRUE(game.player->Press(settings->closeButton));
  game.player->Wait(0.1);
  // The total since the start: the game's first scene is not counted, the close after the level
  // change makes 1, and the one after the wipe makes 2.
  EXPECT_EQ(game.world->Service<SceneReload>().Reloads(), 1);
  ASSERT_NO_FATAL_FAILURE(game.ToMenu());
  EXPECT_EQ(game.Menu().majorLevelNoTexts.front()->Text(), "Level 4");
  EXPECT_EQ(game.Currency().totalCoins.ToInt(), 900) << "a new level keeps the coins";

  // The reload built a new settings screen, so the pointer is taken again before open uses it.
  settings = &game.SettingsScreen();
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_TRUE(game.player->Press(settings->wipeButton));
  ASSERT_TRUE(game.player->Press(settings->closeButton));
  game.player->Wait(0.1);
  EXPECT_EQ(game.world->Service<SceneReload>().Reloads(), 2);
  const auto disk = game.OnDisk();
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->CurrentMajorLevel, 1);
  EXPECT_EQ(disk->Coins.ToInt(), 0);
  // The wipe reaches the store as well: the entry for level 4 made above is gone.
  EXPECT_TRUE(SaveLoad::Of(*game.world).Entries().empty());
  EXPECT_EQ(game.Currency().totalCoins.ToInt(), 0);
}

TEST(DebugMenuPictures, TheMenuOfTheDebugBuildShowsTheCheatButtonAndThePlayBuildsDoesNot) {
  // Chosen before the front end opens its window, so the test runs on a machine without a display.
  engine::SdlApp::UseOffscreenDriver();
  for (const bool debugMenu : {false, true}) {
    TempDir dir;
    DebugGame game(dir, debugMenu);
    FrontEnd frontEnd(*game.world);
    std::string error;
    ASSERT_TRUE(frontEnd.Open({270, 480}, true, &error)) << error;
    ASSERT_NO_FATAL_FAILURE(game.ToMenu());
    frontEnd.Render();
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(frontEnd.Renderer().ReadPixels(rgba, w, h));
    // The button's orange, in the corner beside the play button where it sits.
    int orange = 0;
    // Only the lowest quarter and the left quarter are searched: at 270x480 that is rows 360 to
    // 479 and columns 0 to 66, 8040 pixels.
    for (int y = h * 3 / 4; y < h; ++y)
      for (int x = 0; x < w / 4; ++x) {
        // Four bytes a pixel, row after row: column 10 of row 360 starts at (360 * 270 + 10) * 4 =
        // 388840.
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        // Each channel may be off by up to 13, so red passes from 229 to 255, green from 102 to
        // 128 and blue from 13 to 39.
        if (std::abs(p[0] - 242) < 14 && std::abs(p[1] - 115) < 14 && std::abs(p[2] - 26) < 14) ++orange;
      }
    // The two limits lie far apart, so a few stray pixels of that colour do not count as a button,
    // and a button only partly drawn fails.
    if (debugMenu)
      EXPECT_GT(orange, 300) << "the debug build's button";
    else
      EXPECT_LT(orange, 10) << "the play build has no cheat button";
  }
}

// The game's own command line: --debug-menu puts the button on the menu of any build.
TEST(DebugMenuPictures, TheCommandLineFlagGivesThePlayBuildTheDebugButton) {
  for (const bool flag : {false, true}) {
    TempDir dir;
    // The file is written before the game starts. It needs a player past the start, because a new
    // one goes straight into level 1 and the picture would show no menu.
    SaveData veteran;
    Veteran(veteran);
    testing_support::WriteAll(dir / kSaveFileName, SignedSaveText(veteran));
    // The privacy question is answered beforehand; nobody is there to tap it away before the
    // screenshot.
    testing_support::AgreeOnAFirstStart(dir.Path());
    const std::string picture = (dir / "menu.png").string();
    // The same size as in the test above, so the same corner and the same pixel limits apply.
    // Errors are sent into the same pipe and appear in the message when the run fails.
    const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + dir.Path().string() + " --size 270x480 --seconds 6 --screenshot " +
                                picture + (flag ? " --debug-menu" : "") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer;
    std::string output;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) output.append(buffer.data(), n);
    // The output is read to its end first, so the game cannot block on a full pipe. Zero means it
    // ran and exited without an error.
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ReadPng(picture, rgba, w, h)) << output;
    int orange = 0;
    for (int y = h * 3 / 4; y < h; ++y)
      for (int x = 0; x < w / 4; ++x) {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        if (std::abs(p[0] - 242) < 14 && std::abs(p[1] - 115) < 14 && std::abs(p[2] - 26) < 14) ++orange;
      }
    // A build that has the menu compiled in shows the button even without the flag, so its absence
    // is asked only of a play build run without it.
    if (flag || kDebugMenuBuild)
      EXPECT_GT(orange, 300) << "the debug button beside the play button";
    else
      EXPECT_LT(orange, 10) << "the play build's menu has no debug button";
  }
}
