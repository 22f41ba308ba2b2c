// The settings screen as a player uses it: the sound and vibration switches and what they
// keep across starts, the level standing still behind the screen, and leaving a level
// from it without losing anything; and the sub-panels that share the settings background.
#include <gtest/gtest.h>

#include "app/front_end.h"
#include "board/construction/level_maker.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/shared_state/game_manager_static.h"
#include "services/sound/sound.h"
#include "support/drawn_frame.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/screens/settings.h"

using namespace carpool;
using testing_support::MakeWorld;
using testing_support::TempDir;

namespace {

// A shell world driven through its player, with steps that several tests share. The steps return
// void because gtest's ASSERT macros need it, and a failed ASSERT leaves only the step: the test
// that called it runs on, with the failure recorded.
struct SettingsGame : testing_support::ShellWorld {
  using ShellWorld::ShellWorld;
  Settings& Screen() const { return carpool::Screen<Settings>(*world); }
  // A key that was never stored reads as -1, so an expected 0 or 1 also proves that something
  // wrote it.
  int Pref(const char* key) const { return world->Service<engine::Storage>().Prefs().GetInt(key, -1); }
  bool Muted() const { return world->Service<Sound>().IsMute(); }
  bool Shows() const { return Screen().popupView->ActiveInHierarchy(); }
  bool Shows(engine::Node* node) const { return node->ActiveInHierarchy(); }
  // Up to the menu, with its play button free.
  void ToMenu() {
    // All three must hold at once: the menu is the current panel, its play button can be reached,
    // and an earlier press of it is no longer being handled. Without the last, a press right after
    // coming back could be swallowed.
    ASSERT_TRUE(player->StepUntil([&] {
      return Ui().GetCurrentPanel() == &Menu() && player->Reachable(Menu().playButton) && !Menu().isLevelButtonPressed;
    }, 10));
  }
  // The gear of the top bar, in the menu or in a level.
  void Open() {
    // The gear may not be reachable yet while a screen is still changing, so the step waits for it
    // before pressing.
    ASSERT_TRUE(player->StepUntil([&] { return player->Reachable(Bar().settingsButton); }, 5));
    ASSERT_TRUE(player->Press(Bar().settingsButton));
    player->Wait(0.5);  // the card's entrance, on real time
    ASSERT_TRUE(Shows());
  }
  void Close() {
    ASSERT_TRUE(player->Press(Screen().closeButton));
    ASSERT_FALSE(Shows());
  }
  // A level at rest with a vehicle on its way out of the lot.
  void LevelUnderWay() {
    ASSERT_TRUE(player->WaitForBoard());
    // Every vehicle still waiting is clicked, not a chosen one, so the step does not depend on
    // which of them has a free way out. Empty places in the list are passed over.
    for (const auto& bus : world->Require<LevelMaker>().ListOfVehicles())
      if (bus && !bus->IsClicked) bus->Clicked();
    player->Wait(0.1);
    // The callers compare the board before and after; on a board at rest those comparisons would
    // prove nothing.
    ASSERT_FALSE(world->Require<LevelMaker>().IsBoardIdle()) << "something moves";
  }
  // Where every vehicle and passenger stands.
  std::vector<engine::Vec3> Board() const {
    // Vehicles first, then passengers, each in its list's order, so two results can be compared as
    // a whole. A vehicle or passenger that came or went changes the length and counts as a
    // difference too.
    std::vector<engine::Vec3> where;
    for (const auto& bus : world->Require<LevelMaker>().ListOfVehicles())
      if (bus) where.push_back(bus->GetNode().Position());
    for (const Passenger* p : world->Require<PassengerController>().AllPassengers()) where.push_back(p->GetNode().Position());
    return where;
  }
};

}  // namespace

TEST(Settings, AFirstStartTurnsSoundAndVibrationOnAndTheSwitchesShowIt) {
  TempDir dir;
  SettingsGame game(dir);
  game.player->Wait(0.2);
  EXPECT_EQ(game.Pref(PrefKeys::IsFirstTimeSounds), 1);
  EXPECT_EQ(game.Pref(PrefKeys::Sounds), 1);
  EXPECT_EQ(game.Pref(PrefKeys::IsFirstTimeVibrations), 1);
  EXPECT_EQ(game.Pref(PrefKeys::Vibrations), 1);
  // This key runs opposite to the Vibrations switch: 1 there goes with 0 here, and switching
  // vibration off gives 0 and 1.
  EXPECT_EQ(game.Pref(PrefKeys::MuteVibration), 0);
  EXPECT_FALSE(game.Muted());
  EXPECT_EQ(game.Pref(PrefKeys::ColourHelp), 0) << "the colour help waits to be chosen";
  game.Open();
  // The casts give both toggles one base type, which the braced list needs. Each shows its on node
  // and hides its off node, never both.
  for (ButtonToggleBase* toggle : {static_cast<ButtonToggleBase*>(game.Screen().audio), static_cast<ButtonToggleBase*>(game.Screen().vibration)}) {
    EXPECT_TRUE(game.Shows(toggle->onButton.at(0)));
    EXPECT_FALSE(game.Shows(toggle->offButton.at(0)));
  }
  EXPECT_TRUE(game.Shows(game.Screen().colourHelp->offButton.at(0)));
  ASSERT_TRUE(game.player->Press(game.Screen().colourHelpButton));
  EXPECT_EQ(game.Pref(PrefKeys::ColourHelp), 1);
  EXPECT_TRUE(game.Shows(game.Screen().colourHelp->onButton.at(0)));
}

TEST(Settings, SwitchesTurnedOffAreStoredAppliedAndStayOffAfterARestart) {
  TempDir dir;
  {
    // The first game has a block of its own, so its world is gone before the second opens the same
    // folder. What the second one knows can only come from what was stored.
    SettingsGame game(dir);
    game.Open();
    ASSERT_TRUE(game.player->Press(game.Screen().soundButton));
    ASSERT_TRUE(game.player->Press(game.Screen().vibrationButton));
    EXPECT_EQ(game.Pref(PrefKeys::Sounds), 0);
    EXPECT_TRUE(game.Muted());
    EXPECT_TRUE(game.Shows(game.Screen().audio->offButton.at(0)));
    EXPECT_FALSE(game.Shows(game.Screen().audio->onButton.at(0)));
    EXPECT_EQ(game.Pref(PrefKeys::Vibrations), 0);
    EXPECT_EQ(game.Pref(PrefKeys::MuteVibration), 1);
    game.Close();
  }
  SettingsGame again(dir);  // a new world on the same player's folder
  again.player->Wait(0.2);
  EXPECT_TRUE(again.Muted()) << "it is applied again from the stored switch at the start";
  EXPECT_EQ(again.Pref(PrefKeys::Sounds), 0);
  // The first-start mark survives, and with it the player's choice: Sounds stays 0 instead of
  // being turned on again as for a new player.
  EXPECT_EQ(again.Pref(PrefKeys::IsFirstTimeSounds), 1);
  EXPECT_EQ(again.Pref(PrefKeys::MuteVibration), 1);
  // And back on.
  again.Open();
  ASSERT_TRUE(again.player->Press(again.Screen().soundButton));
  EXPECT_FALSE(again.Muted());
  EXPECT_EQ(again.Pref(PrefKeys::Sounds), 1);
}

// It draws two pictures: a suite of its own, run without the leak check as other drawing tests are.
TEST(SettingsPictures, OpenDuringALevelTheBoardStandsStillForASecondAndClosingLetsItGoOn) {
  engine::SdlApp::UseOffscreenDriver();
  TempDir dir;
  SettingsGame game(dir);  // a new player is taken into level 1
  game.LevelUnderWay();
  FrontEnd frontEnd(*game.world);
  std::string error;
  // Kept as a flag instead of ending the test, so the checks of the board and the clock run even
  // where nothing can be drawn; the missing context is reported as a failure further down.
  const bool drawing = frontEnd.Open({270, 480}, true, &error);
  game.Open();
  EXPECT_FALSE(game.Shows(game.Screen().versionNote));
  EXPECT_TRUE(AutoPlayer::Pressable(game.Screen().exitButton)) << "a level can be left";
  EXPECT_EQ(game.world->Time().timeScale, 0);
  auto picture = [&] { return testing_support::DrawnFrame(frontEnd); };
  // Taken after Open has waited for the card's entrance. Earlier, the card itself would still be
  // moving and the two pictures would differ for that reason.
  const auto before = game.Board();
  const double gameTime = game.world->Time().time;
  const auto first = drawing ? picture() : std::vector<uint8_t>{};
  game.player->Wait(1.0);  // a second of real time
  EXPECT_EQ(game.Board(), before);
  // Exact equality is right here: with a time scale of 0 nothing is added to the game's time,
  // however many real frames pass.
  EXPECT_EQ(game.world->Time().time, gameTime);
  if (drawing) {
    const auto second = picture();
    // Two empty pictures would compare equal, so the first must hold something before the
    // comparison means anything.
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == second) << "the two pictures a second apart differ";
  } else {
    ADD_FAILURE() << "no GL context for the pictures: " << error;
  }
  game.Close();
  EXPECT_EQ(game.world->Time().timeScale, 1);
  game.player->Wait(0.3);
  EXPECT_NE(game.Board(), before) << "the board goes on";
}

TEST(Settings, ExitLevelGoesBackToTheMenuAndKeepsTheLevelsLivesAndCoins) {
  TempDir dir;
  // The prepared save puts the player on level 3 with 250 coins, so a fall back to a new player's
  // values would show in the checks below.
  SettingsGame game(dir, [](SaveData& save) {
    save.CurrentMajorLevel = 3;
    save.Coins = Money(250);
  });
  game.ToMenu();
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  game.LevelUnderWay();
  game.Open();
  // Read once the level is under way, so that the comparison after leaving covers the exit alone
  // and not what starting the level may have changed.
  const int lives = game.Lives().currentLives;
  const int coins = game.Currency().totalCoins.ToInt();
  ASSERT_GE(coins, 250);
  ASSERT_TRUE(game.player->Press(game.Screen().exitButton));
  EXPECT_FALSE(game.Shows());
  EXPECT_EQ(game.world->Time().timeScale, 1);
  EXPECT_FALSE(game.Levels().isInGamePlay);
  EXPECT_TRUE(game.world->Require<LevelMaker>().ListOfVehicles().empty()) << "the board is gone";
  game.ToMenu();
  EXPECT_EQ(game.Levels().currentMajorLevel, 3);
  // The running value and the saved one are both checked, since either could change without the
  // other; the lives below are checked in the same two places.
  EXPECT_EQ(SaveData::Instance(*game.world).CurrentMajorLevel, 3);
  EXPECT_EQ(game.Lives().currentLives, lives) << "leaving costs no life";
  EXPECT_EQ(SaveData::Instance(*game.world).CurrentLives, lives);
  EXPECT_EQ(game.Currency().totalCoins.ToInt(), coins);
  // The menu's settings have no way out of a level.
  game.Open();
  EXPECT_FALSE(AutoPlayer::Pressable(game.Screen().exitButton));
  EXPECT_TRUE(game.Shows(game.Screen().versionNote));
  game.Close();
  // And the same level starts again.
  game.ToMenu();
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  EXPECT_EQ(game.Levels().currentMajorLevel, 3);
}

TEST(Settings, OverAWonLevelsPanelThereIsNoWayOutOfTheLevel) {
  TempDir dir;
  SettingsGame game(dir);
  ASSERT_TRUE(game.player->WaitForBoard());
  std::string error;
  ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
  // The win is followed by a change of panel that takes some frames, so the test waits until the
  // completion panel is the current one before it opens the settings over it.
  ASSERT_TRUE(game.player->StepUntil([&] { return game.Ui().GetCurrentPanel() == &game.Complete(); }, 5));
  game.Open();
  EXPECT_FALSE(AutoPlayer::Pressable(game.Screen().exitButton));
  game.Close();
}

TEST(SettingsSubPanels, OpeningOneHidesTheBackgroundAndClosingItBringsItBack) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  engine::Node* background = world->CreateNode("SettingsBg");
  // The reference in the return type matters: the component belongs to its node, and the test must
  // work on that one.
  auto addPanel = [&](const char* name, PanelIDs id) -> ControlSetting& {
    engine::Node* node = world->CreateNode(name);
    auto& panel = node->AddComponent<ControlSetting>();
    // The content is a child node, so hiding it leaves the panel's own node active and able to
    // hear the next request.
    panel.panel = world->CreateNode(std::string(name) + "Content", node);
    panel._panelIDs = id;
    node->SetActive(false);
    node->SetActive(true);  // enabled once wired: it listens and hides its content
    return panel;
  };
  ControlSetting& control = addPanel("Control", PanelIDs::Control);
  ControlSetting& camera = addPanel("Camera", PanelIDs::Camera);
  EXPECT_FALSE(control.panel->ActiveSelf());
  auto& button = world->CreateNode("ControlButton")->AddComponent<SettingPanelButton>();
  // The button is told only its background. The checks after the click show that an untouched
  // button opens Control and leaves Camera shut.
  button.settingBG = background;
  button.OnClick();
  EXPECT_FALSE(background->ActiveSelf());
  EXPECT_TRUE(control.panel->ActiveSelf());
  EXPECT_FALSE(camera.panel->ActiveSelf());
  control.Close();
  EXPECT_TRUE(background->ActiveSelf());
  EXPECT_FALSE(control.panel->ActiveSelf());
  // A panel switched off no longer answers.
  camera.GetNode().SetActive(false);
  // One subscriber remains of two: Control still listens, though its content is closed, because
  // its own node was never switched off.
  EXPECT_EQ(GameManagerStatic::Instance(*world)._setting.Count(), 1u);
}
