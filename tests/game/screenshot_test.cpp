// What a player sees: a fixture level drawn headless by the game's own renderer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "app/front_end.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "support/board_fixture.h"
#include "ui/hud/level_hud.h"

using namespace carpool;
using testing_support::Passengers;
using testing_support::Vehicle;

namespace {

// Pixels as packed RGBA bytes, four to a pixel, in rows of w. At checks no bounds, so x and y must
// lie inside the picture: in one 360 wide, pixel (2, 1) starts at byte (360 + 2) * 4 = 1448.
struct Picture {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  engine::Color At(int x, int y) const {
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
  }
};

// The colour's direction in RGB: shading makes it darker or lighter, not another hue.
engine::Vec3 Hue(const engine::Color& c) {
  const engine::Vec3 v(c.r, c.g, c.b);
  const float l = glm::length(v);
  // Black has no direction and is returned as it is, which avoids a division by zero; its dot
  // product with every hue is 0.
  return l > 0 ? v / l : v;
}

}  // namespace

TEST(Screenshot, AFixtureLevelShowsEveryVehicleInItsColourAndTheLabels) {
  engine::SdlApp::UseOffscreenDriver();
  testing_support::BoardWorld b;
  FrontEnd frontEnd(*b.world);
  std::string error;
  if (!frontEnd.Open({360, 640}, true, &error)) GTEST_SKIP() << "no GL context here: " << error;
  // Red, blue, yellow and purple vehicles, well apart.
  b.Build(Vehicle(0, -4, 0, 0, 3) + "," + Vehicle(1, 0, 0, 0, 2) + "," + Vehicle(2, 4, 0, 0, 4) + "," +
              Vehicle(0, 0, -5, 90, 10),
          Passengers(3, 4) + "," + Passengers(2, 6) + "," + Passengers(4, 10) + "," + Passengers(10, 4));
  b.Step(30);
  frontEnd.Render();
  Picture picture;
  // Fatal on failure, because everything below indexes these bytes.
  ASSERT_TRUE(frontEnd.Renderer().ReadPixels(picture.rgba, picture.w, picture.h));
  ASSERT_EQ(picture.w, 360);
  if (const char* keep = std::getenv("CARPOOL_KEEP_PICTURE")) (void)frontEnd.Screenshot(keep, nullptr);

  std::set<uint32_t> distinct;
  // Every seventh pixel is enough. 360 is no multiple of 7, so the sampled columns shift from row
  // to row, and i + 3 keeps the last read inside the buffer.
  for (size_t i = 0; i + 3 < picture.rgba.size(); i += 4 * 7)
    distinct.insert(picture.rgba[i] << 16 | picture.rgba[i + 1] << 8 | picture.rgba[i + 2]);
  EXPECT_GT(distinct.size(), 20u) << "the picture is not blank";

  const GameplayData& gameplay = b.world->Service<SceneAssets>().gameplayData;
  for (int n = 1; n <= 4; ++n) {
    BusMovement* bus = b.Bus(n);
    // The size given here must be the one the front end was opened with, or the point would not
    // land on the same pixel of the picture.
    const auto pixel = b.world->Require<engine::Camera>().WorldToScreenPoint(bus->RayCollider()->BoundsCenter(), {360, 640});
    ASSERT_TRUE(pixel) << "vehicle " << n << " is in front of the camera";
    // A pixel counts when, of all palette colours, the vehicle's own is the nearest in hue.
    auto nearest = [&](const engine::Color& c) {
      int best = -1;
      // Below any dot product of two hues, which is at least -1, so the first palette colour is
      // always taken; on a tie the lower index stays.
      float bestDot = -2;
      for (int i = 0; i < static_cast<int>(gameplay.remappedColors.size()); ++i) {
        const float d = glm::dot(Hue(c), Hue(gameplay.remappedColors[i]));
        if (d > bestDot) bestDot = d, best = i;
      }
      return best;
    };
    int matching = 0;
    // A square of 9 by 9 pixels around the centre: more than 8 of the 81 must match, which leaves
    // room for details in other colours.
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx) {
        const int x = static_cast<int>(pixel->x) + dx, y = static_cast<int>(pixel->y) + dy;
        if (x < 0 || y < 0 || x >= picture.w || y >= picture.h) continue;
        if (nearest(picture.At(x, y)) == bus->identity) ++matching;
      }
    EXPECT_GT(matching, 8) << "vehicle " << n << " shows in its palette colour around " << pixel->x << "," << pixel->y;
  }

  const engine::Rect label = b.world->Require<carpool::LevelHud>().levelLabel->GetNode().GetComponent<engine::UiRect>()->ScreenRect();
  int white = 0;
  for (int y = static_cast<int>(label.y); y < static_cast<int>(label.y + label.h); ++y)
    for (int x = static_cast<int>(label.x); x < static_cast<int>(label.x + label.w); ++x) {
      const engine::Color c = picture.At(x, y);
      // Over 0.9 means a byte of 230 or more in each channel, so tinted or half-blended edge
      // pixels do not count.
      if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f) ++white;
    }
  EXPECT_GT(white, 40) << "the level label's text is drawn";
}
