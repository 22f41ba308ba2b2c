// The game's screens as a player sees them: every text fits its place and stays on screen
// at a small and a tall phone size, the screen tour draws each screen, and a notch and a
// home bar leave the interface clear.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

#include "app/autoplay.h"
#include "app/front_end.h"
#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/render_system.h"
#include "engine/ui/button.h"
#include "engine/platform/image_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"
#include "persistence/save_record/save_data.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/settings.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

// Outside this unnamed namespace the plain name would clash with the carpool template of the same
// name, which is why the tests write carpool::Screen in full when they fetch a panel.
struct Screen {
  engine::Vec2 size;
  const char* name;
};
constexpr std::array<Screen, 2> kScreens{{{{540, 960}, "540x960"}, {{1080, 2340}, "1080x2340"}}};

// Every text shown now, with what is wrong with it: outside the screen, or wider than its place.
std::vector<std::string> TextProblems(engine::Canvas& canvas) {
  // Rects are only as fresh as the last layout, so it runs before anything is measured.
  canvas.Layout();
  const engine::Vec2 screen = canvas.Screen();
  std::vector<std::string> problems;
  // A std::function, because the lambda has to call itself. Alpha is passed by value, so a faded
  // group dims its own subtree and not its siblings: a group at 0.5 inside another at 0.5 gives
  // 0.25.
  std::function<void(engine::Node&, float)> visit = [&](engine::Node& node, float alpha) {
    if (!node.ActiveSelf()) return;
    if (const auto* group = node.GetComponent<engine::UiGroup>()) alpha *= group->alpha;
    // Text that is empty or almost fully faded cannot be seen and is not judged. Its children are
    // still visited.
    if (const auto* label = node.GetComponent<engine::Label>(); label && !label->Text().empty() && alpha > 0.01f) {
      const auto* rect = node.GetComponent<engine::UiRect>();
      const engine::Rect r = rect->ScreenRect();
      // The preferred width is in the label's own units, and the scale turns it into screen
      // pixels. A text 200 units wide at scale 0.5 takes 100 pixels. A node with a label must also
      // have a UiRect, as both lines rely on it.
      const float width = label->PreferredSize().x * rect->UnitScale().x;
      const std::string what = "'" + label->Text() + "' (" + node.Name() + ")";
      // One pixel of slack at each edge, and two for the width below, keep rounding from being
      // reported as a problem.
      if (r.x < -1 || r.y < -1 || r.x + r.w > screen.x + 1 || r.y + r.h > screen.y + 1) problems.push_back(what + " is off screen");
      if (width > r.w + 2) problems.push_back(what + " is wider than its place");
    }
    for (const auto& child : node.Children()) visit(*child, alpha);
  };
  visit(canvas.GetNode(), 1);
  return problems;
}

struct ScreenGame : testing_support::ShellWorld {
  // The level is put into the record through the callback handed to the fixture, so the game
  // starts at that level without playing up to it.
  ScreenGame(const TempDir& dir, int level, engine::Vec2 size)
      : ShellWorld(dir, [level](SaveData& save) { save.CurrentMajorLevel = level; }, size) {}
  void Settle(double seconds = 1.0) { player->Wait(seconds); }
  std::vector<std::string> Problems() { return TextProblems(*world->Require<carpool::LevelHud>().canvas); }
};

}  // namespace

TEST(GameScreens, EveryTextFitsItsPlaceAndStaysOnScreen) {
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
    // Problems are added as failures that do not stop the test, so one run lists them for each
    // moment. The presses between the moments are asserted, because a missed press would leave the
    // wrong screen to be judged.
    auto expectClean = [](ScreenGame& game, const char* moment) {
      for (const auto& problem : game.Problems()) ADD_FAILURE() << moment << ": " << problem;
    };
    {
      TempDir dir;
      ScreenGame game(dir, 12, screen.size);
      game.Settle(2.5);
      expectClean(game, "main menu");
      ASSERT_TRUE(game.player->Press(game.Bar().settingsButton));
      game.Settle(0.5);
      expectClean(game, "settings in the menu");
      ASSERT_TRUE(game.player->Press(carpool::Screen<Settings>(*game.world).closeButton));
      game.Settle(0.3);
      ASSERT_TRUE(game.player->Press(game.Menu().playButton));
      // The banner has to be caught while it shows, so the check comes after a short wait and
      // before waiting for the board.
      game.Settle(0.6);
      expectClean(game, "hard-level banner");
      ASSERT_TRUE(game.player->WaitForBoard());
      expectClean(game, "level");
      ASSERT_TRUE(game.player->Press(game.Bar().settingsButton));
      game.Settle(0.5);
      expectClean(game, "settings in a level");
      ASSERT_TRUE(game.player->Press(carpool::Screen<Settings>(*game.world).closeButton));
      ASSERT_TRUE(game.player->LoseCurrentLevel());
      game.Settle(0.4);
      expectClean(game, "out of space");
      // The out-of-space message and the offer follow each other without a press. The first is
      // looked at after 0.4 seconds and the second 1.2 seconds later.
      game.Settle(1.2);
      expectClean(game, "continue offer");
      ASSERT_TRUE(game.player->Press(game.Fail().offers[0].decline));
      game.Settle();
      expectClean(game, "give-up warning");
      ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
      game.Settle();
      expectClean(game, "failed panel");
      // With no lives left, trying again opens the lives popup instead of starting the level.
      SaveData::Instance(*game.world).CurrentLives = 0;
      ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
      game.Settle();
      expectClean(game, "lives popup");
    }
    TempDir dir;
    // Winning needs a new game with its own folder, since the first one ended in a lost level with
    // no lives.
    ScreenGame game(dir, 3, screen.size);
    game.Settle(2.5);
    ASSERT_TRUE(game.player->Press(game.Menu().playButton));
    ASSERT_TRUE(game.player->WaitForBoard());
    std::string error;
    ASSERT_TRUE(game.player->PlayLevelToTheEnd(&error)) << error;
    game.Settle(1.2);
    expectClean(game, "level complete");
  }
}

// Runs the game's own tour and looks at what it drew: twelve different, non-blank screens.
TEST(Screenshot, TheScreenTourDrawsEveryScreen) {
  TempDir dir;
  // The tour runs as a separate process with its own player folder. Both output streams go to a
  // file, whose text is shown if the process fails.
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + (dir / "player").string() + " --screens " +
                              (dir / "shots").string() + " --size 360x640 >" + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::ReadAll(dir / "out.txt");
  const std::vector<std::string> names{"splash",       "level",        "level-complete", "main-menu",      "shop", "purchase-sheet", "settings-menu", "hard-level",
                                       "settings-level", "out-of-space", "continue-offer", "advertisement", "give-up-warning", "level-failed",
                                       "more-lives"};
  std::set<std::vector<uint8_t>> seen;
  for (const auto& name : names) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ReadPng((dir / "shots" / (name + ".png")).string(), rgba, w, h)) << name;
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    std::set<uint32_t> colours;
    // Looks at one pixel in seven, four bytes each, and packs red, green and blue into one number.
    // A row of 360 is not a multiple of 7, so the sampled columns shift from row to row. The bound
    // i + 3 keeps the last read inside the buffer.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u) << name << " is not blank";
    // Inserting fails when the same pixels are already in the set, so a step of the tour that did
    // not change the screen is caught.
    EXPECT_TRUE(seen.insert(rgba).second) << name << " looks exactly like an earlier screen";
  }
}

namespace {

// Everything laid out at and below `node` that shows, screen pixels.
engine::Rect ShownBounds(const engine::Node& node) {
  // The limits start inside out, so the first rect found replaces them all. If nothing shows, the
  // result has a negative size.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  std::function<void(const engine::Node&)> visit = [&](const engine::Node& n) {
    if (!n.ActiveSelf()) return;
    if (const auto* rect = n.GetComponent<engine::UiRect>()) {
      const engine::Rect r = rect->ScreenRect();
      x0 = std::min(x0, r.x), y0 = std::min(y0, r.y), x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
    }
    for (const auto& child : n.Children()) visit(*child);
  };
  visit(node);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// A phone with a notch over the top 132 pixels and a home bar over the bottom 102, simulated
// as the tour's --safe-area does: the top bar starts below the notch, and no button of the
// level or its panels, shadow included, reaches into either band; the picture shows the bar
// where its rect says and the notch over the board.
TEST(Screenshot, TheTopBarAndThePanelsStayClearOfANotchAndAHomeBar) {
  engine::SdlApp::UseOffscreenDriver();
  const engine::Vec2 phone{1080, 2340};
  constexpr float kNotch = 132, kHomeBar = 102;
  TempDir dir;
  ScreenGame game(dir, 12, phone);
  FrontEnd frontEnd(*game.world);
  frontEnd.SetSamples(0);
  frontEnd.SetSafeAreaInsets({kNotch, kHomeBar, 0, 0});
  std::string error;
  // The rest needs a drawing context, so a machine without one skips the test instead of failing
  // it.
  if (!frontEnd.Open(phone, true, &error)) GTEST_SKIP() << "no GL context here: " << error;
  engine::Canvas& canvas = *game.world->Require<LevelHud>().canvas;
  auto expectClear = [&](const std::string& what, const engine::Rect& r) {
    EXPECT_GE(r.y, kNotch) << what << " reaches into the notch";
    EXPECT_LE(r.y + r.h, phone.y - kHomeBar) << what << " reaches into the home bar";
  };
  auto expectButtonsClear = [&](const char* moment) {
    canvas.Layout();
    std::vector<engine::Button*> buttons;
    canvas.GetNode().GetComponentsInChildren(buttons);
    int pressable = 0;
    for (engine::Button* button : buttons) {
      if (!AutoPlayer::Pressable(button)) continue;
      ++pressable;
      // Measures the button's parent and not the button itself, because the parent also holds the
      // shadow, which must stay out of the bands too.
      expectClear(std::string(moment) + ": button " + button->GetNode().Parent()->Name(), ShownBounds(*button->GetNode().Parent()));
    }
    // Without this the check would pass on a screen where nothing can be pressed.
    EXPECT_GT(pressable, 0) << moment;
  };
  // The open panel's card stands in the safe area, and the panel itself was fitted to it.
  auto expectPanelClear = [&](const char* moment, BasePanel* panel) {
    expectButtonsClear(moment);
    // An assertion inside a lambda leaves only the lambda, so the test goes on to the next panel
    // after a failure here.
    ASSERT_TRUE(panel && panel->popupView) << moment;
    engine::Node* card = panel->popupView->Find("Card");
    // The card hangs either directly under the popup or one level deeper inside a SafeArea node,
    // so both places are tried.
    if (!card) card = panel->popupView->Find("SafeArea/Card");
    ASSERT_TRUE(card) << moment;
    expectClear(std::string(moment) + ": card", ShownBounds(*card));
  };

  game.Settle(2.5);
  expectButtonsClear("main menu");
  ASSERT_TRUE(game.player->Press(game.Menu().playButton));
  ASSERT_TRUE(game.player->WaitForBoard());
  canvas.Layout();
  const engine::Rect bar = game.world->Require<LevelHud>().topUi->GetComponent<engine::UiRect>()->ScreenRect();
  EXPECT_GE(bar.y, kNotch) << "the top bar starts under the notch";
  frontEnd.Render();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(frontEnd.Renderer().ReadPixels(rgba, w, h));
  // Setting this environment variable to a path keeps the picture for a person to look at. It has
  // no effect on the checks.
  if (const char* keep = std::getenv("CARPOOL_KEEP_PICTURE")) (void)frontEnd.Screenshot(keep, nullptr);
  auto luminance = [&](float x, float y) {
    // Pixels are stored row by row from the top, four bytes each. In a picture 1080 wide, the
    // point (16, 100) starts at byte (100 * 1080 + 16) * 4 = 432064.
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + static_cast<size_t>(x)) * 4];
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255;
  };
  EXPECT_LT(luminance(bar.x + 16, bar.y + bar.h / 2), 0.3f) << "the bar is drawn where its rect is";
  // The same column, 16 pixels above the bar, must be bright. Together with the dark point inside
  // the bar this pins the drawn top edge to the rect, within the distance between the two points.
  EXPECT_GT(luminance(bar.x + 16, bar.y - 16), 0.5f) << "the board shows above the bar";
  EXPECT_LT(luminance(phone.x / 2, kNotch / 4), 0.05f) << "the notch is drawn over the board";

  ASSERT_TRUE(game.player->LoseCurrentLevel());
  game.Settle(2.0);
  expectPanelClear("continue offer", game.Ui().GetCurrentPanel());
  ASSERT_TRUE(game.player->Press(game.Fail().OpenOffer()->decline));
  game.Settle();
  expectPanelClear("give-up warning", game.Ui().GetCurrentPanel());
  ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
  game.Settle();
  expectPanelClear("failed panel", game.Ui().GetCurrentPanel());
  const engine::Rect view = game.Fail().failedView->popupView->GetComponent<engine::UiRect>()->ScreenRect();
  // The safe area ends at 2340 - 102 = 2238, and the lift by half the inset moves the panel's
  // bottom up another 51 to 2187, which is 1.5 home bars above the screen's edge.
  EXPECT_NEAR(view.y + view.h, phone.y - kHomeBar * 1.5f, 0.5f) << "the panel stands half a home bar above the safe area's bottom";
  EXPECT_GE(view.y, 0.0f);
  SaveData::Instance(*game.world).CurrentLives = 0;
  // The lives are held in two places, the saved record and the running lives component, and both
  // are emptied before trying again.
  game.Lives().currentLives = 0;
  ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
  game.Settle();
  // The popup is handed over directly, while the panels before it were taken as the current panel.
  expectPanelClear("lives popup", &game.MoreLivesPopup());
}

// The tour on a simulated phone: the option reaches the pictures. The level's top bar, which
// starts 26 pixels down on a screen that is all safe, starts below the notch instead, and the
// notch and the home indicator are drawn where a phone has them.
TEST(Screenshot, TheTourWithASimulatedNotchDrawsTheTopBarBelowIt) {
  TempDir dir;
  // The insets are given as top, bottom and then the two sides, in the same order as the front end
  // takes them in the test above.
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + (dir / "player").string() + " --screens " +
                              (dir / "shots").string() + " --size 1080x2340 --safe-area 132,102,0,0 >" + (dir / "out.txt").string() +
                              " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::ReadAll(dir / "out.txt");
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(engine::ReadPng((dir / "shots" / "level.png").string(), rgba, w, h));
  ASSERT_EQ(w, 1080);
  ASSERT_EQ(h, 2340);
  auto luminance = [&](int x, int y) {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return (0.2126f * p[0] + 0.7152f * p[1] + 0.0722f * p[2]) / 255;
  };
  // This point is within the top 132 pixels but far to the left, and it must be bright while the
  // point at the middle of the same band is almost black. So the drawn notch covers only part of
  // the width.
  EXPECT_GT(luminance(40, 100), 0.5f) << "the board, not the bar, under the notch's band";
  EXPECT_LT(luminance(40, 235), 0.3f) << "the bar below the notch";
  EXPECT_LT(luminance(540, 30), 0.05f) << "the notch";
  // 46 pixels above the edge is row 2294, inside the home bar's band, which begins at 2238.
  EXPECT_LT(luminance(540, 2340 - 46), 0.3f) << "the home indicator";
}
