// The game's screens as a player sees them: every text fits its place and stays on screen
// at a small and a tall phone size, and the screen tour draws each screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>

#include "app/autoplay.h"
#include "app/scene.h"
#include "engine/core/world.h"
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

struct Screen {
  engine::Vec2 size;
  const char* name;
};
constexpr std::array<Screen, 2> kScreens{{{{540, 960}, "540x960"}, {{1080, 2340}, "1080x2340"}}};

// Every text shown now, with what is wrong with it: outside the screen, or wider than its place.
std::vector<std::string> TextProblems(engine::Canvas& canvas) {
  canvas.Layout();
  const engine::Vec2 screen = canvas.Screen();
  std::vector<std::string> problems;
  std::function<void(engine::Node&, float)> visit = [&](engine::Node& node, float alpha) {
    if (!node.ActiveSelf()) return;
    if (const auto* group = node.GetComponent<engine::UiGroup>()) alpha *= group->alpha;
    if (const auto* label = node.GetComponent<engine::Label>(); label && !label->Text().empty() && alpha > 0.01f) {
      const auto* rect = node.GetComponent<engine::UiRect>();
      const engine::Rect r = rect->ScreenRect();
      const float width = label->PreferredSize().x * rect->UnitScale().x;
      const std::string what = "'" + label->Text() + "' (" + node.Name() + ")";
      if (r.x < -1 || r.y < -1 || r.x + r.w > screen.x + 1 || r.y + r.h > screen.y + 1) problems.push_back(what + " is off screen");
      if (width > r.w + 2) problems.push_back(what + " is wider than its place");
    }
    for (const auto& child : node.Children()) visit(*child, alpha);
  };
  visit(canvas.GetNode(), 1);
  return problems;
}

struct ScreenGame : testing_support::ShellWorld {
  ScreenGame(const TempDir& dir, int level, engine::Vec2 size)
      : ShellWorld(dir, [level](SaveData& save) { save.CurrentMajorLevel = level; }, size) {}
  void Settle(double seconds = 1.0) { player->Wait(seconds); }
  std::vector<std::string> Problems() { return TextProblems(*world->Require<carpool::LevelHud>().canvas); }
};

}  // namespace

TEST(GameScreens, EveryTextFitsItsPlaceAndStaysOnScreen) {
  for (const auto& screen : kScreens) {
    SCOPED_TRACE(screen.name);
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
      game.Settle(1.2);
      expectClean(game, "continue offer");
      ASSERT_TRUE(game.player->Press(game.Fail().offers[0].decline));
      game.Settle();
      expectClean(game, "give-up warning");
      ASSERT_TRUE(game.player->Press(game.Fail().giveUpButton));
      game.Settle();
      expectClean(game, "failed panel");
      SaveData::Instance(*game.world).CurrentLives = 0;
      ASSERT_TRUE(game.player->Press(game.Fail().tryAgainButton));
      game.Settle();
      expectClean(game, "lives popup");
    }
    TempDir dir;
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
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + (dir / "player").string() + " --screens " +
                              (dir / "shots").string() + " --size 360x640 >" + (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << testing_support::ReadAll(dir / "out.txt");
  const std::vector<std::string> names{"splash",       "level",        "level-complete", "main-menu",      "settings-menu", "hard-level",
                                       "settings-level", "out-of-space", "continue-offer", "give-up-warning", "level-failed",  "more-lives"};
  std::set<std::vector<uint8_t>> seen;
  for (const auto& name : names) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ReadPng((dir / "shots" / (name + ".png")).string(), rgba, w, h)) << name;
    EXPECT_EQ(w, 360);
    EXPECT_EQ(h, 640);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 7) colours.insert(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
    EXPECT_GT(colours.size(), 20u) << name << " is not blank";
    EXPECT_TRUE(seen.insert(rgba).second) << name << " looks exactly like an earlier screen";
  }
}
