// Shipped pictures: the rectangle of a picture's visible pixels (and the pivot at its centre),
// and the library that reads PNG files from the assets once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/image_file.h"
#include "engine/ui/picture.h"
#include "support/test_world.h"

using engine::Picture;
using engine::PixelBounds;
using testing_support::TempDir;

namespace {

// A clear picture of w x h with the given pixels (x, y from the top-left) at alpha `a`.
Picture With(int w, int h, std::vector<std::pair<int, int>> pixels, uint8_t a = 255) {
  Picture p;
  p.width = w;
  p.height = h;
  // All bytes start at zero, so a pixel that isn't listed has alpha 0 and counts as clear.
  p.rgba.assign(static_cast<size_t>(w * h * 4), 0);
  for (auto [x, y] : pixels) {
    // Rows run from the top, four bytes to a pixel: (1, 1) in a picture 8 wide starts at byte (1 *
    // 8 + 1) * 4 = 36.
    uint8_t* px = p.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    px[0] = 200;
    px[3] = a;
  }
  return p;
}

TEST(PictureBounds, TheVisibleRectangleCountsRowsFromTheBottomAndANothingVisibleOneIsEmpty) {
  struct Case {
    const char* what;
    Picture picture;
    // The y here counts up from the bottom row: a pixel in row 1 of 4 from the top has y = 4 - 1 -
    // 1 = 2.
    PixelBounds bounds;
    // A fraction of the picture's size, with y counted down from the top, unlike `bounds`. Pixel
    // (1, 1) of 8 x 4 has its centre at 1.5 / 8 = 0.1875 and 1.5 / 4 = 0.375. With nothing visible
    // the pivot falls back to the middle.
    engine::Vec2 pivot;
  };
  // The alpha limit lies between 25 (25 / 255 = 0.098) and 26 (0.102), so these two cases pin it
  // from both sides.
  const std::vector<Case> cases = {
      {"fully transparent", With(8, 4, {}), {0, 0, 0, 0}, {0.5f, 0.5f}},
      {"faint pixels below a tenth of alpha", With(8, 4, {{1, 1}, {6, 2}}, 25), {0, 0, 0, 0}, {0.5f, 0.5f}},
      {"just over a tenth", With(8, 4, {{1, 1}}, 26), {1, 2, 1, 1}, {0.1875f, 0.375f}},
      {"one pixel in the top-left corner", With(8, 4, {{0, 0}}), {0, 3, 1, 1}, {0.0625f, 0.125f}},
      {"two corners span it all", With(8, 4, {{0, 0}, {7, 3}}), {0, 0, 8, 4}, {0.5f, 0.5f}},
      {"a block in the lower right", With(8, 4, {{4, 2}, {7, 3}, {5, 2}}), {4, 0, 4, 2}, {0.75f, 0.75f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(engine::ColoredPixelBounds(c.picture), c.bounds) << c.what;
    const PixelBounds b = engine::ColoredPixelBounds(c.picture);
    EXPECT_GE(b.width, 0) << c.what;
    EXPECT_GE(b.height, 0) << c.what;
    const engine::Vec2 pivot = engine::VisibleCentrePivot(c.picture);
    EXPECT_FLOAT_EQ(pivot.x, c.pivot.x) << c.what;
    EXPECT_FLOAT_EQ(pivot.y, c.pivot.y) << c.what;
  }
  EXPECT_EQ(engine::ColoredPixelBounds(Picture{}), PixelBounds{}) << "no pixels at all";
}

TEST(PictureLibrary, ReadsAShippedPngOnceAndAMissingOneIsNullAndLogged) {
  TempDir dir;
  const auto assets = dir.Path() / "assets";
  std::filesystem::create_directories(assets / "pics");
  // 3 x 2: a red top row, a half-clear green bottom row.
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 0, 255, 0, 128, 0, 255, 0, 128, 0, 255, 0, 128};
  ASSERT_TRUE(engine::WriteSmallPng((assets / "pics" / "a.png").string(), rgba, 3, 2));
  auto world = testing_support::MakeWorld(dir.Path() / "data", assets);
  auto& library = world->Service<engine::PictureLibrary>();
  const Picture* a = library.Get("pics/a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->width, 3);
  EXPECT_EQ(a->height, 2);
  EXPECT_EQ(a->rgba, rgba);
  // Comparing addresses shows that the same Picture object is handed out, not an equal copy.
  EXPECT_EQ(library.Get("pics/a.png"), a) << "kept, not read again";
  EXPECT_EQ(library.Get("pics/none.png"), nullptr);
  // The second request for the missing picture is what lets the count below tell one log line per
  // path from one per call.
  EXPECT_EQ(library.Get("pics/none.png"), nullptr);
  int logged = 0;
  for (const auto& line : world->GetLog().Lines()) logged += line.text == "The picture pics/none.png could not be read.";
  EXPECT_EQ(logged, 1) << "logged once";
  library.Forget();
  // From here on only the new pointer is used, as Forget may have dropped the picture behind `a`.
  // The two addresses aren't compared, because a fresh picture could land where the old one was.
  const Picture* again = library.Get("pics/a.png");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->serial, 0u);
}

}  // namespace
