#include "app/game_modes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "app/board_session.h"
#include "app/front_end.h"
#include "board/construction/level_maker.h"
#include "boosters/boosters_system.h"
#include "board/level_file/level_lookup.h"
#include "board/level_file/level_rules.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/guide/guide_system.h"
#include "engine/core/world.h"
#include "engine/platform/sdl_app.h"
#include "engine/storage/files.h"
#include "persistence/save_record/save_system.h"
#include "persistence/save_record/save_writes.h"
#include "ui/hud/level_hud.h"

namespace carpool {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct LevelText {
  std::string text;
  std::string source;
  int number = 0;  // the level number shown; 0 when unknown
};

// The text of `levelFile`, or without one of shipped level `number`; a message and empty when
// it cannot be read or built.
std::optional<LevelText> ReadLevel(engine::World& world, const std::string& levelFile, int number) {
  LevelText level;
  if (!levelFile.empty()) {
    level.source = levelFile;
    std::string error;
    const auto read = ReadLevelFile(levelFile, &error);
    if (!read) {
      std::fprintf(stderr, "carpool: cannot read the level file %s: %s\n", level.source.c_str(), error.c_str());
      return std::nullopt;
    }
    level.text = *read;
    if (auto named = LevelNumberFromName(std::filesystem::path(levelFile).stem().string())) level.number = *named;
  } else {
    level.number = number;
    level.source = LevelPartialName(level.number);
    if (!IfLevelDirectoryAvailable(world, level.number)) {
      std::fprintf(stderr, "carpool: There is no file with partial name %s\n", level.source.c_str());
      return std::nullopt;
    }
    level.text = LoadLevelText(world, level.number);
  }
  // A level that breaks a rule stops here, before anything touches the player's record.
  if (const auto problems = CheckLevelRules(level.text); !problems.empty()) {
    std::fprintf(stderr, "carpool: %s: %s\n", level.source.c_str(), problems.front().Text().c_str());
    return std::nullopt;
  }
  return level;
}

// Steps one frame, making the next tap once the board has come to rest.
void PlayFrame(engine::World& world, BoardSession& session, const std::vector<TapToken>& taps, size_t& next) {
  if (next < taps.size() && session.GetOutcome() == Outcome::Undecided && session.IsIdle())
    std::printf("%s\n", session.Play(taps[next++]).c_str());
  world.Step(kFrame);
}

int PlayByTaps(engine::World& world, const AppOptions& options, const LevelText& level, FrontEnd* frontEnd) {
  if (level.number > 0) world.Require<LevelHud>().displayLevel = level.number;
  world.Require<GuideSystem>().playedLevel = level.number;
  BoardSession session(world);
  session.Build(level.text);
  // The stock and coins of the command line, kept apart from the player's record.
  world.Require<BoostersSystem>().UseOwnStock(options.boosters, static_cast<float>(options.coins));
  size_t next = 0;
  if (options.seconds) {
    // Play the taps as they come while game time runs up to the moment of the picture.
    while (world.Time().time + 1e-9 < *options.seconds && !world.StopRequested())
      PlayFrame(world, session, options.taps, next);
  } else {
    session.StepUntilIdle();
    GuideSystem& guide = world.Require<GuideSystem>();
    std::vector<TapToken> taps = options.taps;
    // The demo taps what the hand points at on a taught level, the first vehicles on any other.
    if (options.followGuide && taps.empty() && !guide.IsGuidedLevel())
      for (int vehicle = 1; vehicle <= 6; ++vehicle) taps.push_back({TapToken::Kind::Vehicle, vehicle});
    for (; next < taps.size() && session.GetOutcome() == Outcome::Undecided; ++next) {
      std::printf("%s\n", session.Play(taps[next]).c_str());
      session.StepUntilIdle();
    }
    const auto& order = world.Require<LevelMaker>().BoardOrder();
    while (options.followGuide && session.GetOutcome() == Outcome::Undecided && guide.PointedVehicle()) {
      BusMovement* pointed = guide.PointedVehicle();
      const auto at = std::find_if(order.begin(), order.end(), [&](const auto& h) { return h.Get() == pointed; });
      std::printf("%s\n", session.Tap(static_cast<int>(at - order.begin()) + 1).c_str());
      session.StepUntilIdle();
      if (guide.PointedVehicle() == pointed) break;  // it could not go: the guide cannot go on
    }
    if (options.untilOutcome) session.StepUntilIdle();
  }
  int code = 0;
  if (frontEnd && !frontEnd->SavePicture(options.screenshot, "screenshot")) code = 4;
  std::printf("frames: %lld\n", static_cast<long long>(session.Frames()));
  std::printf("outcome: %s\n", OutcomeName(session.GetOutcome()));
  world.Quit();
  return code;
}

// The whole game in a window: splash, main menu, levels, result panels.
int RunGame(engine::World& world, const AppOptions& options, const SceneSetup& given) {
  SceneSetup setup = given;
  setup.withShell = true;
  BuildGameScene(world, setup);
  FrontEnd frontEnd(world);
  if (!frontEnd.OpenForMode(options, false, "the window could not be opened")) return 4;
  frontEnd.RunInRealTime([] {});
  world.Quit();
  return 0;
}

}  // namespace

int WithSaveOutcome(engine::World& world, int code) {
  const SaveWrites* writes = world.FindService<SaveWrites>();
  if (code != 0 || !writes || !writes->AnyFailed()) return code;
  std::fprintf(stderr, "carpool: the progress of this run is not on disk: %s\n", writes->FirstProblem().c_str());
  return kSaveFailedExitCode;
}

int RunHeadlessPlay(engine::World& world, const AppOptions& options, const SceneSetup& setup) {
  // A level played on its own leaves the player's record as it was.
  world.Service<KeepSaveFile>().keep = true;
  const auto level = ReadLevel(world, options.levelFile, options.level.value_or(0));
  if (!level) return 3;
  BuildGameScene(world, setup);
  if (options.screenshot.empty()) return WithSaveOutcome(world, PlayByTaps(world, options, *level, nullptr));
  // Pictures come from the same renderer as the window, on SDL's offscreen driver.
  FrontEnd frontEnd(world);
  if (!frontEnd.OpenForMode(options, true, "no picture without a renderer")) return 4;
  return WithSaveOutcome(world, PlayByTaps(world, options, *level, &frontEnd));
}

int RunGamePicture(engine::World& world, const AppOptions& options, const SceneSetup& given) {
  constexpr double kDefaultSeconds = 3;
  SceneSetup setup = given;
  setup.withShell = true;
  BuildGameScene(world, setup);
  FrontEnd frontEnd(world);
  if (!frontEnd.OpenForMode(options, true, "no picture without a renderer")) return 4;
  const double seconds = options.seconds.value_or(kDefaultSeconds);
  while (world.Time().time + 1e-9 < seconds && !world.StopRequested()) world.Step(kFrame);
  const int code = frontEnd.SavePicture(options.screenshot, "screenshot") ? 0 : 4;
  world.Quit();
  return WithSaveOutcome(world, code);
}

int RunWindow(engine::World& world, const AppOptions& options, const SceneSetup& setup) {
  if (!engine::SdlApp::HasDisplay()) {
    AppOptions demo = options;
    demo.headless = true;
    if (!demo.PlaysALevel()) demo.level = 1;
    if (demo.taps.empty()) demo.followGuide = true;
    demo.untilOutcome = true;
    if (demo.screenshot.empty()) demo.screenshot = (setup.persistent / "demo.png").string();
    std::printf("carpool: no display here; playing a short demo headless and leaving its picture at %s\n",
                demo.screenshot.c_str());
    return RunHeadlessPlay(world, demo, setup);
  }
  if (!options.PlaysALevel()) return RunGame(world, options, setup);
  // A level named on the command line is played on its own, without touching the player's progress.
  world.Service<KeepSaveFile>().keep = true;
  BuildGameScene(world, setup);
  int current = options.level.value_or(0);
  auto level = ReadLevel(world, options.levelFile, current);
  if (!level) return 3;

  FrontEnd frontEnd(world);
  if (!frontEnd.OpenForMode(options, false, "the window could not be opened")) return 4;
  LevelHud& hud = world.Require<LevelHud>();
  auto session = std::make_unique<BoardSession>(world);
  hud.displayLevel = level->number;
  world.Require<GuideSystem>().playedLevel = level->number;
  session->Build(level->text);
  world.Require<BoostersSystem>().UseOwnStock(options.boosters, static_cast<float>(options.coins));
  double decidedAt = -1;
  frontEnd.RunInRealTime([&] {
    if (session->GetOutcome() != Outcome::Undecided) {
      if (decidedAt < 0) decidedAt = world.Time().realTime;
      // A won level moves on to the next one, a lost one starts again.
      if (world.Time().realTime - decidedAt > 1.5) {
        if (session->GetOutcome() == Outcome::Won && options.levelFile.empty() && IfLevelDirectoryAvailable(world, current + 1))
          ++current;
        world.Require<LevelMaker>().ResetAll();
        world.FlushDestroyed();
        if (auto again = ReadLevel(world, options.levelFile, current)) level = again;
        session = std::make_unique<BoardSession>(world);
        hud.displayLevel = level->number;
        world.Require<GuideSystem>().playedLevel = level->number;
        session->Build(level->text);
        decidedAt = -1;
      }
    }
  });
  world.Quit();
  return 0;
}

}  // namespace carpool
