#include "app/game_modes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/board_session.h"
#include "app/front_end.h"
#include "board/construction/level_maker.h"
#include "board/level_file/level_data.h"
#include "board/level_file/level_lookup.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/storage/files.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"

namespace carpool {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LevelText {
  std::string text;
  std::string source;
  int number = 0;  // the level number shown; 0 when unknown
};

// The level's text from --level-file or --level; a message and empty when it cannot be read or built.
std::optional<LevelText> ReadLevel(engine::World& world, const AppOptions& options, int fallbackLevel) {
  LevelText level;
  if (!options.levelFile.empty()) {
    level.source = options.levelFile;
    const auto read = engine::ReadFile(options.levelFile);
    if (!read) {
      std::fprintf(stderr, "carpool: cannot read the level file %s\n", level.source.c_str());
      return std::nullopt;
    }
    level.text = *read;
    const std::string name = std::filesystem::path(options.levelFile).stem().string();
    if (const size_t at = name.rfind("Level "); at != std::string::npos) level.number = std::atoi(name.c_str() + at + 6);
  } else {
    level.number = options.level.value_or(fallbackLevel);
    level.source = LevelPartialName(level.number);
    if (!IfLevelDirectoryAvailable(world, level.number)) {
      std::fprintf(stderr, "carpool: There is no file with partial name %s\n", level.source.c_str());
      return std::nullopt;
    }
    level.text = LoadLevelText(world, level.number);
  }
  // A malformed level stops here, before anything touches the player's record.
  try {
    (void)ReadLevelText(level.text);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "carpool: %s: %s\n", level.source.c_str(), e.what());
    return std::nullopt;
  }
  return level;
}

// Steps one frame, making the next tap once the board has come to rest.
void PlayFrame(engine::World& world, BoardSession& session, LevelMaker& maker, const std::vector<int>& taps, size_t& next) {
  if (next < taps.size() && session.GetOutcome() == Outcome::Undecided && maker.IsBoardIdle())
    std::printf("%s\n", session.Tap(taps[next++]).c_str());
  world.Step(kFrame);
}

int PlayByTaps(engine::World& world, const AppOptions& options, const LevelText& level, FrontEnd* frontEnd) {
  auto& refs = world.Service<SceneRefs>();
  if (refs.hud && level.number > 0) refs.hud->displayLevel = level.number;
  BoardSession session(world);
  session.Build(level.text);
  LevelMaker& maker = *refs.levelMaker;
  size_t next = 0;
  if (options.seconds) {
    // Play the taps as they come while game time runs up to the moment of the picture.
    while (world.Time().time + 1e-9 < *options.seconds) PlayFrame(world, session, maker, options.taps, next);
  } else {
    session.StepUntilIdle();
    for (; next < options.taps.size() && session.GetOutcome() == Outcome::Undecided; ++next) {
      std::printf("%s\n", session.Tap(options.taps[next]).c_str());
      session.StepUntilIdle();
    }
    if (options.untilOutcome) session.StepUntilIdle();
  }
  int code = 0;
  if (frontEnd) {
    frontEnd->Render();
    std::string error;
    if (frontEnd->Screenshot(options.screenshot, &error)) {
      std::printf("screenshot: %s\n", options.screenshot.c_str());
    } else {
      std::fprintf(stderr, "carpool: the picture could not be written: %s\n", error.c_str());
      code = 4;
    }
  }
  std::printf("frames: %lld\n", static_cast<long long>(session.Frames()));
  std::printf("outcome: %s\n", OutcomeName(session.GetOutcome()));
  world.Quit();
  return code;
}

// Steps the world in real time (at most 0.1 s a frame), runs `afterStep`, and shows the frame,
// until the player closes the window.
void RunInRealTime(engine::World& world, FrontEnd& frontEnd, const std::function<void()>& afterStep) {
  auto last = std::chrono::steady_clock::now();
  while (frontEnd.PumpEvents()) {
    const auto now = std::chrono::steady_clock::now();
    const float delta = std::min(0.1f, std::chrono::duration<float>(now - last).count());
    last = now;
    world.Step(delta);
    afterStep();
    frontEnd.Render();
    frontEnd.Present();
  }
}

// The whole game in a window: splash, main menu, levels, result panels.
int RunGame(engine::World& world, const AppOptions& options, const SceneSetup& given) {
  SceneSetup setup = given;
  setup.withShell = true;
  BuildGameScene(world, setup);
  FrontEnd frontEnd(world);
  std::string error;
  if (!frontEnd.Open({static_cast<float>(options.width), static_cast<float>(options.height)}, false, &error)) {
    std::fprintf(stderr, "carpool: the window could not be opened: %s\n", error.c_str());
    return 4;
  }
  RunInRealTime(world, frontEnd, [] {});
  world.Quit();
  return 0;
}

}  // namespace

int RunHeadlessPlay(engine::World& world, const AppOptions& options, const SceneSetup& setup) {
  const auto level = ReadLevel(world, options, 1);
  if (!level) return 3;
  BuildGameScene(world, setup);
  if (options.screenshot.empty()) return PlayByTaps(world, options, *level, nullptr);
  // Pictures come from the same renderer as the window, on SDL's offscreen driver.
  engine::SdlApp::UseOffscreenDriver();
  FrontEnd frontEnd(world);
  // Software rendering on the offscreen driver: no multisampling keeps a frame inside its budget.
  frontEnd.SetSamples(0);
  std::string error;
  if (!frontEnd.Open({static_cast<float>(options.width), static_cast<float>(options.height)}, true, &error)) {
    std::fprintf(stderr, "carpool: no picture without a renderer: %s\n", error.c_str());
    return 4;
  }
  return PlayByTaps(world, options, *level, &frontEnd);
}

int RunWindow(engine::World& world, const AppOptions& options, const SceneSetup& setup) {
  if (!engine::SdlApp::HasDisplay()) {
    AppOptions demo = options;
    demo.headless = true;
    if (!demo.PlaysALevel()) demo.level = 1;
    if (demo.taps.empty()) demo.taps = {1, 2, 3, 4, 5, 6};
    demo.untilOutcome = true;
    if (demo.screenshot.empty()) demo.screenshot = (setup.persistent / "demo.png").string();
    std::printf("carpool: no display here; playing a short demo headless and leaving its picture at %s\n",
                demo.screenshot.c_str());
    return RunHeadlessPlay(world, demo, setup);
  }
  if (!options.PlaysALevel()) return RunGame(world, options, setup);
  // A level named on the command line is played on its own, without touching the player's progress.
  BuildGameScene(world, setup);
  int current = options.level.value_or(SaveData::Instance(world).CurrentMajorLevel);
  if (!options.PlaysALevel() && !IfLevelDirectoryAvailable(world, current)) current = 1;
  AppOptions levelOptions = options;
  levelOptions.level = options.levelFile.empty() ? std::optional<int>(current) : std::nullopt;
  auto level = ReadLevel(world, levelOptions, current);
  if (!level) return 3;

  FrontEnd frontEnd(world);
  std::string error;
  if (!frontEnd.Open({static_cast<float>(options.width), static_cast<float>(options.height)}, false, &error)) {
    std::fprintf(stderr, "carpool: the window could not be opened: %s\n", error.c_str());
    return 4;
  }
  auto& refs = world.Service<SceneRefs>();
  auto session = std::make_unique<BoardSession>(world);
  refs.hud->displayLevel = level->number;
  session->Build(level->text);
  double decidedAt = -1;
  RunInRealTime(world, frontEnd, [&] {
    if (session->GetOutcome() != Outcome::Undecided) {
      if (decidedAt < 0) decidedAt = world.Time().realTime;
      // A won level moves on to the next one, a lost one starts again.
      if (world.Time().realTime - decidedAt > 1.5) {
        if (session->GetOutcome() == Outcome::Won && options.levelFile.empty() && IfLevelDirectoryAvailable(world, current + 1))
          ++current;
        refs.levelMaker->ResetAll();
        world.FlushDestroyed();
        levelOptions.level = options.levelFile.empty() ? std::optional<int>(current) : std::nullopt;
        if (auto again = ReadLevel(world, levelOptions, current)) level = again;
        session = std::make_unique<BoardSession>(world);
        refs.hud->displayLevel = level->number;
        session->Build(level->text);
        decidedAt = -1;
      }
    }
  });
  world.Quit();
  return 0;
}

}  // namespace carpool
