// The look of the game held still: a board drawn headless now is compared with a picture of
// the same board drawn when the renderer was last known right. Faster drawing (lighting per
// vertex, the ground as the clear colour, fewer segments on small round parts) must leave
// what a player sees as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/image_file.h"
#include "support/test_world.h"

using testing_support::FixturesFolder;
using testing_support::TempDir;

namespace {

struct Difference {
  int largest = 0;      // the largest change of one channel, of 255
  size_t visible = 0;   // pixels with a channel changed by more than the tolerance
  size_t pixels = 0;
};

Difference Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
  Difference d;
  d.pixels = a.size() / 4;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(a[i + c] - b[i + c]));
    d.largest = std::max(d.largest, most);
    if (most > tolerance) ++d.visible;
  }
  return d;
}

// Draws `level` headless at 540x960 after `seconds` of play; the picture's path.
std::string DrawHeadless(const TempDir& dir, const std::string& level, double seconds) {
  const std::string picture = (dir / "frame.png").string();
  const std::string command = std::string(CARPOOL_BINARY) + " --headless --data-dir " + (dir / "data").string() +
                              " --level-file " + level + " --size 540x960 --seconds " + std::to_string(seconds) +
                              " --screenshot " + picture + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? picture : std::string();
}

}  // namespace

TEST(ReferenceFramePictures, TheLargeBoardLooksAsItsReferencePicture) {
  TempDir dir;
  const std::string picture = DrawHeadless(dir, (FixturesFolder() / "large_board.json").string(), 2);
  ASSERT_FALSE(picture.empty()) << "the game drew no picture";
  std::vector<uint8_t> now, reference;
  int w = 0, h = 0, rw = 0, rh = 0;
  ASSERT_TRUE(engine::ReadPng(picture, now, w, h));
  ASSERT_TRUE(engine::ReadPng((FixturesFolder() / "frames/large_board_540x960.png").string(), reference, rw, rh));
  ASSERT_EQ(w, rw);
  ASSERT_EQ(h, rh);
  // Rounding may move a channel by a step or two; a change of lighting, colour or shape moves
  // thousands of pixels by far more. A few edge pixels may fall the other way on another rasteriser.
  const Difference d = Compare(now, reference, 3);
  EXPECT_LE(d.visible, d.pixels / 1000) << "of " << d.pixels << " pixels, " << d.visible
                                        << " changed visibly (largest change " << d.largest << ")";
  if (const char* keep = std::getenv("CARPOOL_KEEP_PICTURE")) std::rename(picture.c_str(), keep);
}
