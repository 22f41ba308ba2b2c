/*
 * Builds the main menu with its backdrop, play button and hard-level banner, and changes the
 * interface between menu and level. OpenView and CloseView are the two sides of that change: they
 * move the bottom buttons and the shared TopBar in or out and announce it through OpenMainMenu.
 * Pressing play goes through LevelButtonPressed, which starts a level once and then ignores
 * presses until the menu opens again or CoinsCounted is raised. The button's texts follow the
 * saved level and are rewritten on opening and on LevelChanged.
 */
#include "ui/screens/main_menu_ui.h"

#include <fmt/format.h>

#include <tuple>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "board/level_file/level_lookup.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/save_data.h"
#include "services/notices/notices.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/top_bar.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec2;
using widgets::Place;
namespace palette = widgets::palette;

using widgets::kCentre;
// The places are measured from the anchor in the first pair, with y growing downwards. The play
// button sits 170 above the bottom edge and is 210 high, so it ends at 380, inside the 520 of the
// bottom strip.
const Place kBottom{{0.5f, 1}, {0, 0}, {1080, 520}, {0.5f, 1}};
const Place kPlay{{0.5f, 1}, {0, -170}, {640, 210}, {0.5f, 1}};
const Place kBanner{{0.5f, 0.38f}, {0, 0}, {900, 230}};
constexpr float kPlayTextSize = 92;

// The sky, hills and road behind the main menu, and the title.
Node* BuildBackdrop(engine::World& world, Node* parent) {
  // The shapes are added from back to front, from the sky to the road and the title; a new one
  // belongs at its depth in this order.
  Node* backdrop = widgets::Fill(world, parent, "HabitatBg");
  widgets::Shape(backdrop, {0.55f, 0.80f, 0.98f, 1}, 0, true);
  widgets::Shape(widgets::Box(world, backdrop, "Sun", {{0.84f, 0.40f}, {0, 0}, {170, 170}}), {1, 0.92f, 0.55f, 1}, 85);
  for (auto [x, y, w] : {std::tuple{0.14f, 0.38f, 240.0f}, {0.62f, 0.46f, 200.0f}, {0.30f, 0.52f, 150.0f}}) {
    Node* cloud = widgets::Box(world, backdrop, "Cloud", {{x, y}, {0, 0}, {w, w * 0.36f}});
    // The radius is half the height, which rounds the ends fully: a cloud 240 wide is 86.4 high
    // with a radius of 43.2.
    widgets::Shape(cloud, {1, 1, 1, 0.92f}, w * 0.18f);
  }
  widgets::Shape(widgets::Box(world, backdrop, "HillBack", {{0.25f, 0.70f}, {0, 0}, {1300, 700}}), {0.47f, 0.74f, 0.42f, 1}, 350);
  widgets::Shape(widgets::Box(world, backdrop, "HillFront", {{0.85f, 0.74f}, {0, 0}, {1300, 640}}), {0.40f, 0.68f, 0.36f, 1}, 320);
  Node* ground = widgets::Box(world, backdrop, "Ground", {{0.5f, 1}, {0, 0}, {3000, 0}, {0.5f, 1}});
  // The ground is tied to the screen by its anchors, from 78% of the height down to the bottom and
  // across the full width. With both offsets at zero they alone set its size, which replaces the
  // one given to Box.
  ground->GetComponent<engine::UiRect>()->anchorMin = {0, 0.78f};
  ground->GetComponent<engine::UiRect>()->anchorMax = {1, 1};
  ground->GetComponent<engine::UiRect>()->SetOffsets({0, 0}, {0, 0});
  widgets::Shape(ground, {0.36f, 0.62f, 0.32f, 1}, 0);
  Node* road = widgets::Box(world, backdrop, "Road", {{0.5f, 0.68f}, {0, 0}, {3000, 170}});
  widgets::Shape(road, {0.30f, 0.31f, 0.35f, 1}, 0);
  // Thirteen marks stand 170 apart, from -1020 to 1020; each is 90 long, which leaves gaps of 80.
  for (int i = -6; i <= 6; ++i)
    widgets::Shape(widgets::Box(world, road, "Mark", {{0.5f, 0.5f}, {i * 170.0f, 0}, {90, 12}}), {0.95f, 0.95f, 0.9f, 1}, 6);
  // The vehicles of the menu are the car garage's (its screen stands it by the road).

  Node* title = widgets::Box(world, backdrop, "Title", {{0.5f, 0.24f}, {0, 0}, {900, 220}});
  // The shadow's box is made before the title text so that it lies beneath it, 10 lower.
  Node* titleShadow = widgets::Box(world, title, "Shadow", {{0.5f, 0.5f}, {0, 10}, {900, 220}});
  widgets::Text(world, titleShadow, "Text", "Carpool", 190, {0.10f, 0.20f, 0.45f, 0.55f});
  widgets::Text(world, title, "Text", "Carpool", 190, palette::kWhite);
  Node* tagline = widgets::Box(world, backdrop, "Tagline", {{0.5f, 0.24f}, {0, 150}, {900, 80}});
  widgets::Text(world, tagline, "Text", "Every rider finds a ride", 50, {0.10f, 0.20f, 0.45f, 1});
  return backdrop;
}

}  // namespace

void MainMenuUI::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* menuNode = widgets::Fill(world, context.layer, "MainMenu");
  auto& menu = menuNode->AddComponent<MainMenuUI>();
  menu.popupView = widgets::Fill(world, menuNode, "View");
  menu.popupView->SetActive(false);
  context.ui.Register(ScreenId::MainMenu, menu);
  context.ui.mainMenuUI = &menu;
  Node* view = menu.popupView;
  menu.habitateBg = BuildBackdrop(world, view);

  Node* bottom = widgets::Box(world, view, "BottomUi", kBottom);
  bottom->GetComponent<engine::UiRect>()->insideSafeArea = true;
  menu.bottomUi = &widgets::Animated(bottom, {clips::BottomAppear(), clips::BottomDisappear()});
  engine::Button& play = widgets::MakeButton(world, bottom, "PlayButton", kPlay, palette::kGreen, "", 0,
                                             [&menu] { menu.LevelButtonPressed(); });
  menu.playButton = &play;
  // The red look and the labels go on the button's parent, beside the button's own node, so they
  // can cover its shadow as well as its face.
  Node* button = play.GetNode().Parent();
  // The hard-level look covers the green one (shadow and face); the labels stay on top.
  Node* red = widgets::Fill(world, button, "RedButton");
  widgets::Shape(widgets::Box(world, red, "Shadow", {kCentre, {0, 12}, kPlay.size}), widgets::Darker(palette::kRed, 0.35f), 60);
  widgets::Shape(widgets::Fill(world, red, "Face"), palette::kRed, 60);
  Node* tag = widgets::Box(world, red, "HardTag", {{0.5f, 0}, {0, -26}, {330, 74}, {0.5f, 1}});
  widgets::Shape(tag, {0.45f, 0.08f, 0.12f, 1}, 37);
  widgets::Text(world, tag, "Text", "\u2620 Hard Level", 44, palette::kWhite);
  red->SetActive(false);
  menu.redButton = red;
  Node* playText = widgets::Box(world, button, "Play", {{0.5f, 0.5f}, {0, -26}, {600, 110}});
  menu.playLabel = &widgets::Text(world, playText, "Text", "Play", kPlayTextSize, palette::kWhite);
  Node* levelText = widgets::Box(world, button, "Level", {{0.5f, 0.5f}, {0, 56}, {600, 70}});
  menu.majorLevelNoTexts.push_back(&widgets::Text(world, levelText, "Text", "Level 1", 50, {1, 1, 1, 0.92f}));

  // The hard-level banner plays over the board as a hard level starts.
  Node* banner = widgets::Box(world, context.LayerNode(Layer::Overlay), "HardLevel", kBanner);
  widgets::Shape(widgets::Box(world, banner, "Shadow", {{0.5f, 0.5f}, {0, 14}, kBanner.size}), {0, 0, 0, 0.25f}, 60);
  widgets::Shape(widgets::Fill(world, banner, "Ribbon"), palette::kRed, 60);
  widgets::Text(world, banner, "Title", "\u2620 Hard Level \u2620", 96, palette::kWhite);
  menu.hardLevelUi = &widgets::Animated(banner, {clips::HardLevel()});
  banner->SetActive(false);
}

void MainMenuUI::OnEnabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.LevelChanged.Subscribe(this, "menu", [this](int) { UpdateTexts(); });
  // Once the coins are counted the play button accepts a press again, even if the menu was not
  // reopened.
  events.CoinsCounted.Subscribe(this, "menu", [this] { isLevelButtonPressed = false; });
}

void MainMenuUI::OnDisabled() {
  auto& events = GetWorld().Service<StateEvents>();
  // Everything this menu subscribed to the event is dropped by owner, so another subscription
  // added in OnEnabled needs no line of its own here as long as it is on the same event.
  events.LevelChanged.UnsubscribeAll(this);
  events.CoinsCounted.UnsubscribeAll(this);
}

TopBar& MainMenuUI::Bar() { return Screen<TopBar>(GetWorld()); }

void MainMenuUI::UpdateTexts() {
  const int level = SaveData::Instance(GetWorld()).CurrentMajorLevel;
  // Past the last shipped level the button itself says so, rather than a toast over it; a
  // damaged file of a level (it is there, the rules refuse it) keeps the button as it was.
  const bool more = IfLevelDirectoryAvailable(GetWorld(), level);
  playLabel->SetText(more ? "Play" : "Coming Soon");
  // The longer caption is set at three quarters of the size, 69 instead of 92, to suit the same
  // box. Both branches write the size, so "Play" gets its full size back when more levels are
  // available.
  playLabel->fontSize = more ? kPlayTextSize : kPlayTextSize * 0.75f;
  for (engine::Label* label : majorLevelNoTexts) label->SetText(more ? fmt::format("Level {}", level) : "All levels played");
}

void MainMenuUI::LevelButtonPressed() {
  engine::World& world = GetWorld();
  // A level takes time to start, and a second press meanwhile must not start it again. The flag
  // goes up only when a level does start, so a press that finds no playable level leaves the
  // button usable.
  if (!isLevelButtonPressed) {
    auto& levels = world.Require<LevelManager>();
    if (levels.IfLevelDirectoryAvailable()) {
      world.Require<GameManager>().LevelButtonPressed();
      isLevelButtonPressed = true;
      // The banner comes after the game manager's call because CloseView switches it off: if that
      // call closes the menu, a banner started earlier would vanish at once.
      if (levels.IsHardLevel()) PlayHardLevelUi();
    } else if (IfLevelDirectoryAvailable(world, levels.currentMajorLevel)) {
      world.Service<Notices>().Show("Coming Soon", false);  // the file is damaged
    }
    // Without a level file the button already reads "Coming Soon".
  }
  world.Require<UiManager>().PlayButtonSound();
}

void MainMenuUI::OpenView() {
  BasePanel::OpenView();
  isLevelButtonPressed = false;
  UpdateTexts();
  TopBar& bar = Bar();
  // The bar leaves at three times the normal speed, to be gone before the half-second wait below
  // swaps its parts. A slower clip or a shorter wait would let the player see the swap.
  bar.SetSpeed("TopUI_HolderAnimDisappear", 3);
  bar.Play("TopUI_HolderAnimDisappear");
  if (bar.LevelPartShown()) {
    // Back from a level: the level's bar gives way to the menu's once the bar is out of sight.
    GetWorld().Routines().Delay(this, 0.5f, [this] {
      Bar().ShowLevelPart(false);
      Bar().ShowMenuPart(true);
      AppearUiFromPlayLevel();
    }, engine::TimeBase::Real);
  } else {
    // The bar holds no level part, so there is nothing to wait for and the menu's part comes in at
    // once.
    bar.ShowMenuPart(true);
    AppearUiFromPlayLevel();
  }
  // The red look is chosen anew at each opening, since the level may have changed since the last
  // one.
  redButton->SetActive(GetWorld().Require<LevelManager>().IsHardLevel());
  habitateBg->SetActive(true);
  GetWorld().Service<Actions>().OpenMainMenu.Raise(true);
}

void MainMenuUI::CloseView() {
  // Closing undoes what OpenView showed, in the bar, the backdrop and the bottom buttons, and
  // listeners of OpenMainMenu hear false once the bar has been told to leave.
  BasePanel::CloseView();
  // A bar change still waiting from the menu's opening belongs to the menu, not to the level now starting.
  GetWorld().Routines().CancelOwner(this);
  habitateBg->SetActive(false);
  Bar().ShowMenuPart(false);
  DisappearUiForLevel();
  GetWorld().Service<Actions>().OpenMainMenu.Raise(false);
  hardLevelUi->GetNode().SetActive(false);
  CameFromExitGame = false;
}

void MainMenuUI::ShowLevelUi() {
  // Brings the bar back for play, now with the level's part, after DisappearUiForLevel sent it
  // away. OpenView later reads that part through LevelPartShown to know that the player comes from
  // a level.
  Bar().Play("TopUI_HolderAnimAppear");
  GetWorld().Require<UiManager>().ShowBottomBoosters();
  Bar().ShowLevelPart(true);
}

void MainMenuUI::AppearUiFromPlayLevel() {
  // The bottom buttons and the top bar are separate animations and must be started together;
  // DisappearUiForLevel is the reverse pair.
  bottomUi->Play("BottomButtonsAppear");
  Bar().Play("TopUI_HolderAnimAppear");
}

void MainMenuUI::DisappearUiForLevel() {
  bottomUi->Play("BottomButtonsDisappear");
  Bar().Play("TopUI_HolderAnimDisappear");
}

void MainMenuUI::OpenSettings() {
  engine::World& world = GetWorld();
  world.Require<UiManager>().ShowScreen(ScreenId::Settings, true);
  world.Require<UiManager>().PlayButtonSound();
}

void MainMenuUI::PlayHardLevelUi() {
  // Build and CloseView leave the banner's node inactive, so it is switched on before its clip is
  // played.
  hardLevelUi->GetNode().SetActive(true);
  hardLevelUi->Play("HardLevelAnim");
}

}  // namespace carpool
