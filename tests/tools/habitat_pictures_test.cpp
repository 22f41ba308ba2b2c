// The habitat pictures: drawing interface quads on the CPU, and the picture tool, whose
// output is the pictures shipped under assets/habitats, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/image_file.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/picture.h"
#include "meta/habitats/habitat_data.h"
#include "support/test_world.h"
#include "tools/habitat_pictures_command.h"

using namespace carpool;
using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Checks how interface quads are drawn on the CPU, then checks the habitat pictures the game
// ships. The drawing test rasterizes a small hand-made list and probes single pixels. One tool
// test runs the command-line program into a temporary folder and compares its pictures with the
// shipped ones by name and by content. The other walks the shipped habitat records and reads the
// pictures they call for, checking their sizes and that an upgrade can be seen.
struct Px {
  int r, g, b, a;
};
// Pixels lie row by row, four bytes each: in a picture 32 wide, pixel (14, 6) starts at byte (6 *
// 32 + 14) * 4 = 824. The index is not checked, so x and y must lie inside the picture.
Px At(const std::vector<uint8_t>& rgba, int width, int x, int y) {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
  return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

engine::UiQuad Quad(float x0, float y0, float x1, float y1, engine::Color color, float radius = 0) {
  engine::UiQuad q;
  q.x0 = x0, q.y0 = y0, q.x1 = x1, q.y1 = y1;
  q.color = color;
  q.cornerRadius = radius;
  return q;
}

TEST(HabitatPictureDrawing, QuadsCoverTheirPixelsBlendOverEachOtherAndLeaveTheRestClear) {
  engine::UiDrawList list;
  list.quads.push_back(Quad(2, 2, 18, 18, {1, 0, 0, 1}, 6));       // a red rounded square
  list.quads.push_back(Quad(10, 2, 18, 10, {0, 0, 1, 0.5f}));      // half-clear blue over its corner
  list.quads.push_back(Quad(20.5f, 2, 30, 18, {0, 1, 0, 1}));      // green, its left edge mid-pixel
  const std::vector<uint8_t> rgba = tools::RasterizeDrawList(list, 32, 20);
  // Fatal on purpose: the probes below index into this buffer, so a wrong size has to end the test
  // first.
  ASSERT_EQ(rgba.size(), 32u * 20u * 4u);
  struct Case {
    const char* what;
    int x, y;
    Px expect;
    int slack;
  };
  // Half-clear blue over solid red gives about 128 of each and stays opaque. The green quad starts
  // at 20.5, so it covers half of pixel 20: the alpha drops to 128 while the green stays 255,
  // because colour is not multiplied by alpha. A slack of 1 allows for rounding a half either way.
  const Case cases[] = {
      {"inside the red square", 6, 14, {255, 0, 0, 255}, 0},
      {"blue over red mixes half and half", 14, 6, {128, 0, 128, 255}, 1},
      {"the square's rounded corner is cut", 2, 2, {0, 0, 0, 0}, 0},
      {"outside everything stays clear", 19, 19, {0, 0, 0, 0}, 0},
      {"inside the green", 25, 10, {0, 255, 0, 255}, 0},
      {"the pixel the green's edge halves", 20, 10, {0, 255, 0, 128}, 1},
  };
  for (const Case& c : cases) {
    const Px p = At(rgba, 32, c.x, c.y);
    EXPECT_NEAR(p.r, c.expect.r, c.slack) << c.what;
    EXPECT_NEAR(p.g, c.expect.g, c.slack) << c.what;
    EXPECT_NEAR(p.b, c.expect.b, c.slack) << c.what;
    EXPECT_NEAR(p.a, c.expect.a, c.slack) << c.what;
  }
}

// Every PNG under `folder`, by its name relative to it.
std::set<std::string> PngsUnder(const std::filesystem::path& folder) {
  // A sorted set of names with forward slashes, so two folders compare equal whatever order the
  // file system lists them in.
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".png")
      names.insert(std::filesystem::relative(entry.path(), folder).generic_string());
  return names;
}

TEST(HabitatPictureTool, DrawsExactlyTheShippedPicturesByteForByte) {
  TempDir dir;
  // A picture of an item that is no more, left from an earlier run, goes; other files stay.
  testing_support::WriteAll(dir.Path() / "out" / "1" / "item99-1.png", "old");
  // This is not a PNG, so the comparison of names cannot notice it and the last line of the test
  // looks for it. The old item picture needs no such check: were it still there, the two sets of
  // names would differ.
  testing_support::WriteAll(dir.Path() / "out" / "notes.txt", "kept");
  const std::string command = std::string(CARPOOL_LEVELS_BINARY) + " habitat-pictures -o '" + (dir.Path() / "out").string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string printed;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) printed += buffer;
  // The pipe is read to its end before it is closed, so the tool can finish writing. The status is
  // 0 only when the tool exits with 0; its error output shares the pipe and so appears in the
  // failure message.
  ASSERT_EQ(pclose(pipe), 0) << printed;
  const auto shipped = testing_support::ShippedAssets() / kHabitatPictureFolder;
  const std::set<std::string> drawn = PngsUnder(dir.Path() / "out");
  EXPECT_EQ(drawn, PngsUnder(shipped)) << "run `carpool-levels habitat-pictures -o assets/habitats` and commit what it draws";
  for (const std::string& name : drawn)
    EXPECT_TRUE(ReadAll(dir.Path() / "out" / name) == ReadAll(shipped / name)) << name << " differs from the shipped one";
  EXPECT_NE(printed.find(std::to_string(drawn.size()) + " pictures"), std::string::npos) << printed;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / "notes.txt"));
}

TEST(HabitatPictureTool, EachLevelOfEachItemLooksDifferentFromTheOneBeforeAndThePlot) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  const auto shipped = testing_support::ShippedAssets() / kHabitatPictureFolder;
  for (const HabitatData& habitat : LoadHabitats(*world)) {
    std::vector<uint8_t> back;
    int w = 0, h = 0;
    ASSERT_TRUE(engine::ReadPng((shipped / HabitatBackgroundName(habitat.habitat.habitatID)).string(), back, w, h));
    EXPECT_EQ(w, 1000);
    EXPECT_EQ(h, 1000);
    for (const Item& item : habitat.items) {
      engine::Picture previous;
      // Level 0 is the plot before anything is built and maxLevel is included, so an item with
      // maxLevel 2 has three pictures.
      for (int level = 0; level <= item.maxLevel; ++level) {
        const std::string name = HabitatItemPictureName(habitat.habitat.habitatID, item.itemID, level);
        engine::Picture picture;
        ASSERT_TRUE(engine::ReadPng((shipped / name).string(), picture.rgba, picture.width, picture.height)) << name;
        // The item's margins are taken off the 1000 by 1000 background: left 100 and right 300
        // would need a picture 600 wide.
        EXPECT_FLOAT_EQ(static_cast<float>(picture.width), 1000 - item.left - item.right) << name;
        EXPECT_FLOAT_EQ(static_cast<float>(picture.height), 1000 - item.top - item.bottom) << name;
        EXPECT_FALSE(engine::ColoredPixelBounds(picture).Empty()) << name << " shows nothing";
        if (level > 0) {
          EXPECT_NE(picture.rgba, previous.rgba) << name << " looks like the level before it";
        }
        // Moved only after the checks, since the picture is not used again in this round.
        previous = std::move(picture);
      }
    }
  }
}

}  // namespace
