#include "tools/picture_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/board_session.h"
#include "app/front_end.h"
#include "app/scene.h"
#include "board/level_file/level_lookup.h"
#include "board/level_file/level_rules.h"
#include "engine/core/world.h"
#include "engine/platform/image_file.h"
#include "engine/platform/sdl_app.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/storage/scratch_folder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "tools/generator.h"
#include "tools/level_model.h"
#include "board/views/colour_symbols.h"
#include "tools/solver.h"
#include "ui/hud/level_hud.h"

namespace carpool::tools {
namespace {

// FILE -o OUT from the command line, and whether --colour-help was given.
bool InputAndOutput(int argc, char** argv, std::string& input, std::string& output, bool* colourHelp = nullptr) {
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--out") && i + 1 < argc)
      output = argv[++i];
    else if (arg == "--colour-help" && colourHelp)
      *colourHelp = true;
    else if (input.empty())
      input = arg;
    else
      return false;
  }
  return !input.empty() && !output.empty();
}

// A quiet world with the game's scene and an offscreen window of the portrait size.
struct PictureWorld {
  engine::ScratchFolder dir{"carpool-levels-"};  // first in, last out: the world is gone before its folder
  engine::World world{engine::WorldOptions{.seed = 1, .logToStderr = false}};
  FrontEnd frontEnd{world};

  bool Open(std::string* error) {
    engine::SdlApp::UseOffscreenDriver();
    SceneSetup setup{ResolveAssetsFolder({}), dir.Path()};
    setup.durability = engine::Durability::Scratch;
    BuildGameScene(world, setup);
    frontEnd.SetSamples(4);
    return frontEnd.Open({540, 960}, true, error);
  }
};

engine::Node* Box(engine::World& world, engine::Node* parent, float x, float y, float w, float h, engine::Color color,
                  float radius = 0) {
  engine::Node* node = world.CreateNode("box", parent);
  auto& rect = node->AddComponent<engine::UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.anchoredPosition = {x, y};
  rect.sizeDelta = {w, h};
  node->AddComponent<engine::Image>(color).cornerRadius = radius;
  return node;
}

void Text(engine::World& world, engine::Node* parent, float x, float y, float w, const std::string& text, float size,
          engine::Color color, engine::TextAlign align = engine::TextAlign::Left) {
  engine::Node* node = world.CreateNode("text", parent);
  auto& rect = node->AddComponent<engine::UiRect>();
  rect.anchorMin = rect.anchorMax = rect.pivot = {0, 0};
  rect.anchoredPosition = {x, y};
  rect.sizeDelta = {w, size * 1.4f};
  auto& label = node->AddComponent<engine::Label>(text);
  label.fontSize = size;
  label.color = color;
  label.alignment = align;
}

}  // namespace

void TitleByFileName(LevelHud& hud, const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  if (const auto number = LevelNumberFromName(stem); number && *number > 0) {
    hud.displayLevel = *number;
  } else {
    hud.displayTitle = stem;
  }
}

int RunView(int argc, char** argv) {
  std::string input, output;
  bool colourHelp = false;
  if (!InputAndOutput(argc, argv, input, output, &colourHelp)) {
    std::fprintf(stderr, "usage: carpool-levels view FILE -o out.png [--colour-help]\n");
    return 2;
  }
  std::string readError;
  const auto text = ReadLevelFile(input, &readError);
  if (!text) {
    std::fprintf(stderr, "%s: cannot be read: %s\n", input.c_str(), readError.c_str());
    return 1;
  }
  if (const auto problems = CheckLevelRules(*text); !problems.empty()) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), problems.front().Text().c_str());
    return 1;
  }
  PictureWorld picture;
  std::string error;
  if (!picture.Open(&error)) {
    std::fprintf(stderr, "no renderer: %s\n", error.c_str());
    return 1;
  }
  TitleByFileName(picture.world.Require<LevelHud>(), input);
  picture.world.Service<ColourHelp>().forced = colourHelp;
  BoardSession session(picture.world);
  session.Build(*text);
  // As the player first sees it: the board built and the queue walked in.
  session.StepUntilIdle();
  picture.frontEnd.Render();
  if (!picture.frontEnd.Screenshot(output, &error)) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  std::printf("%s\n", output.c_str());
  return 0;
}

int RunReport(int argc, char** argv) {
  std::string input, output;
  if (!InputAndOutput(argc, argv, input, output)) {
    std::fprintf(stderr, "usage: carpool-levels report DIR -o curve.png\n");
    return 2;
  }
  struct Row {
    int level;
    size_t vehicles;
    size_t passengers;
    SolveResult result;
    double difficulty;
  };
  std::vector<Row> rows;
  for (const auto& entry : std::filesystem::directory_iterator(input)) {
    const auto number = LevelNumberFromName(entry.path().stem().string());
    if (!number || entry.path().extension() != ".json") continue;
    const auto text = ReadLevelFile(entry.path());
    std::string error;
    const LevelModel model = text ? BuildLevelModel(*text, &error) : LevelModel{};
    if (!text || !error.empty()) {
      std::fprintf(stderr, "%s: %s\n", entry.path().filename().string().c_str(), error.c_str());
      continue;
    }
    const SolveResult result = Solve(model);
    rows.push_back({*number, model.vehicles.size(), model.passengers.size(), result, Difficulty(result)});
  }
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.level < b.level; });
  std::printf("level  hard  vehicles  passengers  solvable  dead-ends  slack  winning-first  states  difficulty\n");
  for (const Row& r : rows)
    std::printf("%5d  %4s  %8zu  %10zu  %8s  %9.2f  %5d  %13d  %6zu  %10.2f\n", r.level, LevelManager::IsHardLevelNumber(r.level) ? "yes" : "",
                r.vehicles, r.passengers, r.result.solvable ? "yes" : "NO", r.result.deadEndShare, r.result.freePointSlackMin,
                r.result.winningFirstMoves, r.result.statesVisited, r.difficulty);
  if (rows.empty()) return 1;

  // The plot, drawn by the game's own interface and renderer.
  PictureWorld picture;
  std::string error;
  if (!picture.Open(&error)) {
    std::fprintf(stderr, "no renderer: %s\n", error.c_str());
    return 1;
  }
  engine::World& world = picture.world;
  world.Require<LevelHud>().GetNode().SetActive(false);
  engine::Node* root = world.CreateNode("Report");
  root->SetActive(false);
  auto& canvas = root->AddComponent<engine::Canvas>();
  canvas.SetScreen({540, 960});
  Box(world, root, 0, 0, 1080, 1920, {1, 1, 1, 1});
  const float left = 120, top = 260, width = 900, height = 1400;
  Text(world, root, 60, 90, 960, "Difficulty by level", 64, {0.1f, 0.13f, 0.24f, 1});
  Text(world, root, 60, 180, 960, "orange: hard levels   blue: the others", 36, {0.35f, 0.38f, 0.45f, 1});
  Box(world, root, left, top, 4, height, {0.2f, 0.2f, 0.25f, 1});
  Box(world, root, left, top + height, width, 4, {0.2f, 0.2f, 0.25f, 1});
  for (int k = 0; k <= 4; ++k) {
    const float y = top + height - height * k / 4.0f;
    Box(world, root, left, y, width, 2, {0.85f, 0.86f, 0.9f, 1});
    Text(world, root, 10, y - 24, 100, fmt::format("{:.2f}", k / 4.0), 32, {0.3f, 0.3f, 0.35f, 1}, engine::TextAlign::Right);
  }
  const int maxLevel = rows.back().level;
  for (int mark = 0; mark <= maxLevel; mark += std::max(1, maxLevel / 5 / 10 * 10)) {
    const float x = left + width * mark / std::max(1, maxLevel);
    Text(world, root, x - 60, top + height + 20, 120, std::to_string(std::max(mark, 1)), 32, {0.3f, 0.3f, 0.35f, 1},
         engine::TextAlign::Center);
  }
  for (const Row& r : rows) {
    const float x = left + width * r.level / std::max(1, maxLevel);
    const float y = top + height - height * static_cast<float>(r.difficulty);
    const bool hard = LevelManager::IsHardLevelNumber(r.level);
    Box(world, root, x - 7, y - 7, 14, 14, hard ? engine::Color{0.95f, 0.5f, 0.1f, 1} : engine::Color{0.2f, 0.45f, 0.9f, 1}, 7);
  }
  Text(world, root, 60, top + height + 90, 960, "level", 36, {0.3f, 0.3f, 0.35f, 1}, engine::TextAlign::Center);
  root->SetActive(true);
  world.Step(1.0f / 60);
  engine::UiDrawList ui;
  canvas.BuildDrawList(ui);
  auto& renderer = picture.frontEnd.Renderer();
  renderer.RenderFrame(world.Require<engine::Camera>(), &ui);
  if (!picture.frontEnd.Screenshot(output, &error)) {
    std::fprintf(stderr, "%s: %s\n", output.c_str(), error.c_str());
    return 1;
  }
  std::printf("plot: %s\n", output.c_str());
  return 0;
}

}  // namespace carpool::tools
