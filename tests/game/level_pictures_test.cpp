// The level tools' pictures and the generate command, run as a designer runs them.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "engine/platform/image_file.h"
#include "engine/ui/label.h"
#include "support/board_fixture.h"
#include "support/test_world.h"
#include "tools/picture_commands.h"
#include "ui/hud/level_hud.h"

using testing_support::ReadAll;
using testing_support::TempDir;

namespace {

// Runs the level tool through the shell and returns its exit code. Error output is merged into
// standard output, so out holds both, and it is cleared first so that a reused string holds only
// the latest run.
int RunLevels(const std::string& args, std::string& out) {
  FILE* pipe = popen((std::string(CARPOOL_LEVELS_BINARY) + " " + args + " 2>&1").c_str(), "r");
  std::array<char, 4096> buffer;
  out.clear();
  while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
  // pclose returns a wait status, from which the exit code has to be extracted. The pipe has been
  // read to its end by then, so the tool is not cut off while still writing.
  return WEXITSTATUS(pclose(pipe));
}

// Level file names contain a space, which the shell would otherwise split into two arguments.
std::string Quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

}  // namespace

TEST(LevelToolPictures, GenerateViewAndReportMakeWhatTheySay) {
  TempDir dir;
  std::string out;
  ASSERT_EQ(RunLevels("generate --from 3 --to 4 --seed 5 --out " + Quoted(dir / "levels"), out), 0) << out;
  EXPECT_NE(out.find("Level 4: "), std::string::npos);
  const std::string first = ReadAll(dir / "levels" / "Level 3.json");
  // Only level 3 is made this time, yet its file must equal the one from the run over levels 3 and
  // 4, so a level does not depend on where the range ends.
  ASSERT_EQ(RunLevels("generate --from 3 --to 3 --seed 5 --out " + Quoted(dir / "again"), out), 0);
  EXPECT_EQ(ReadAll(dir / "again" / "Level 3.json"), first) << "the seed reproduces the file";
  ASSERT_EQ(RunLevels("check " + Quoted(dir / "levels"), out), 0) << out;
  EXPECT_EQ(out, "2 files, 0 problems\n") << "a sound folder says so in one line";

  ASSERT_EQ(RunLevels("view " + Quoted(dir / "levels" / "Level 3.json") + " -o " + Quoted(dir / "view.png"), out), 0) << out;
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  ASSERT_TRUE(engine::ReadPng((dir / "view.png").string(), rgba, w, h));
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);

  ASSERT_EQ(RunLevels("report " + Quoted(dir / "levels") + " -o " + Quoted(dir / "curve.png"), out), 0) << out;
  EXPECT_NE(out.find("\n    3 "), std::string::npos) << out;
  EXPECT_NE(out.find("\n    4   yes"), std::string::npos) << "level 4 is a hard level";
  EXPECT_TRUE(engine::ReadPng((dir / "curve.png").string(), rgba, w, h));
  // A view without a file is a usage error with its own exit code, 2.
  EXPECT_EQ(RunLevels("view", out), 2);
}

// The title starts at "Level" and drops whatever stands before it, so "Hard Level 8" becomes
// "Level 8". Without a number the name minus its extension is used unchanged, which keeps the
// trailing space of "Level ".
TEST(LevelToolPictures, AViewIsTitledByTheLevelNumberOfItsFileOrByItsName) {
  const struct {
    const char* file;
    const char* title;
  } cases[] = {
      {"levels/Level 37.json", "Level 37"},
      {"Hard Level 8.json", "Level 8"},
      {"careless.json", "careless"},
      {"Level .json", "Level "},
  };
  for (const auto& c : cases) {
    testing_support::BoardWorld b;
    auto& hud = b.world->Require<carpool::LevelHud>();
    carpool::tools::TitleByFileName(hud, c.file);
    // The label is read after a step, so a title that the frame overwrote would fail here.
    b.Step();
    EXPECT_EQ(hud.levelLabel->Text(), c.title) << c.file;
  }
}
