/*
 * Makes the level tools' two pictures: one level's opening board, and a plot of how often random
 * play wins each level of a folder. For the report, each level that can be read becomes a model,
 * which is solved and played at random. The resulting rows, sorted by level, feed the table, the
 * list of misses, a replay of some games in real time and the plot. Both pictures are drawn in a
 * PictureWorld, which must be opened before anything is built in it. Both commands return 2 for a
 * wrong command line, 1 when they cannot finish and 0 otherwise.
 */
#include "tools/picture_commands.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <utility>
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
#include "tools/soak.h"
#include "tools/solver.h"
#include "ui/hud/level_hud.h"

namespace carpool::tools {
namespace {

constexpr int kReportSampleGames = 3;    // random games a sampled level plays again in real time
constexpr int kReportSampleEvery = 20;   // the sample: every twentieth level and the last

// FILE -o OUT from the command line, and whether --colour-help was given.
bool InputAndOutput(int argc, char** argv, std::string& input, std::string& output, bool* colourHelp = nullptr) {
  // Reading starts at 2, after the program's name and the command. The first word not taken as an
  // option is the input, a second one fails the call, and of several outputs the last wins.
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
  engine::ScratchFolder dir{"carpool-levels-", engine::ScratchFolder::Place::Memory};  // first in, last out: the world is gone before its folder
  engine::World world{engine::WorldOptions{.seed = 1, .logToStderr = false}};
  FrontEnd frontEnd{world};

  // Call it before using the world: the offscreen driver has to be chosen before the window opens,
  // and the scene is built before the front end is opened on it. On false the callers give up with
  // exit code 1.
  bool Open(std::string* error) {
    engine::SdlApp::UseOffscreenDriver();
    SceneSetup setup{ResolveAssetsFolder({}), dir.Path()};
    setup.durability = engine::Durability::Scratch;
    BuildGameScene(world, setup);
    frontEnd.SetSamples(4);
    return frontEnd.Open({540, 960}, true, error);
  }
};

// Anchors and pivot all sit at the zero corner, so x and y place the box's own corner relative to
// the parent's. A radius of half the side turns a square box into a circle, as the plot's dots
// need.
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

// Placed by its corner like a Box. The rectangle is 1.4 font sizes high, 44.8 for size 32, and
// alignment works within w, so centring on a point needs an x that lies w / 2 before it.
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

// A number of 0 or less is treated like a missing one. Just one of the two fields is set; the
// other keeps what it had.
void TitleByFileName(LevelHud& hud, const std::filesystem::path& file) {
  const std::string stem = file.stem().string();
  if (const auto number = LevelNumberFromName(stem); number && *number > 0) {
    hud.displayLevel = *number;
  } else {
    hud.displayTitle = stem;
  }
}

// The file is read and held against the level rules before any world is made, so a bad level is
// reported, by its first problem, even where there is no renderer.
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
  // Title and colour help are set before the board is built and stepped, so that they are in place
  // for the one frame that is rendered.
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

namespace {

// The figures of one level for the report.
struct ReportRow {
  int level = 0;
  int vehicles = 0, colours = 0, garages = 0, passengers = 0;
  int waitingGarages = 0;  // garages whose mouth a lot vehicle blocks at the start
  // A share of 1, as randomWin is; both become percentages only when printed.
  double coverage = 0;
  SolveResult result;
  double randomWin = 0;
  // The taps name vehicles by the game's numbers, and sampleWon[g] is how the model ended game g;
  // RunReport plays the same taps in real time.
  std::vector<int> sampleTaps[kReportSampleGames];
  bool sampleWon[kReportSampleGames] = {};
};

// What a level misses of the curve and the lot's cover, one phrase each.
std::vector<std::string> Misses(const std::vector<ReportRow>& rows, size_t i) {
  // The rows must be sorted by level, because a hard level's neighbours are found by index. Levels
  // 1 to 3 are spared the demands on random play, but not those on solvability and cover.
  const ReportRow& r = rows[i];
  std::vector<std::string> out;
  if (!r.result.solvable) out.push_back("not proven winnable");
  // Both signs are needed: if random play won every game but the solver met dead ends, the level
  // can still be lost and the games just missed it.
  if (r.level >= 4 && r.randomWin >= 1 && r.result.deadEndShare <= 0) out.push_back("cannot be lost");
  const bool hard = LevelManager::IsHardLevelNumber(r.level);
  // The low end belongs to the band and the high end does not: with a band of 0.4 to 0.6, a rate
  // of 0.4 passes and 0.6 is a miss.
  if (const WinBand band = WinBandFor(r.level); r.level >= 4 && !hard && (r.randomWin < band.low || r.randomWin >= band.high))
    out.push_back(fmt::format("random play {:.0f} % outside {:.0f}-{:.0f} %", r.randomWin * 100, band.low * 100, band.high * 100));
  if (r.level >= 4 && hard) {
    // Its nearest plain neighbours on both sides (hard levels often come in pairs).
    auto plain = [&](int from, int step) -> const ReportRow* {
      // Hard levels are stepped over and the first plain one decides, counting only from level 4
      // on. If 19 and 20 are hard between plain levels 18 and 21, both are compared with 18 and
      // 21.
      for (int k = from; k >= 0 && k < static_cast<int>(rows.size()); k += step)
        if (!LevelManager::IsHardLevelNumber(rows[k].level)) return rows[k].level >= 4 ? &rows[k] : nullptr;
      return nullptr;
    };
    // An equal rate is a miss too, and a level can miss against both neighbours. At either end of
    // the list a neighbour may be null.
    for (const ReportRow* n : {plain(static_cast<int>(i) - 1, -1), plain(static_cast<int>(i) + 1, 1)})
      if (n && r.randomWin >= n->randomWin) out.push_back(fmt::format("hard but random play wins {:.0f} %, level {} {:.0f} %", r.randomWin * 100, n->level, n->randomWin * 100));
  }
  if (r.coverage < MinCoverageFor(r.level)) out.push_back(fmt::format("covers {:.0f} % of the lot", r.coverage * 100));
  // Both 30 and 45 still pass. Vehicles stacked in garages are counted as well as those on the
  // lot.
  if (r.level > 60 && (r.vehicles < 30 || r.vehicles > 45)) out.push_back(fmt::format("{} vehicles", r.vehicles));
  return out;
}

// The figures of every level file in `input`, in level order.
std::vector<ReportRow> ReportRows(ModelWorld& models, const std::filesystem::path& input) {
  std::error_code ec;
  std::vector<ReportRow> rows;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception, and so no rows.
  for (const auto& entry : std::filesystem::directory_iterator(input, ec)) {
    const auto number = LevelNumberFromName(entry.path().stem().string());
    if (!number || entry.path().extension() != ".json") continue;
    const auto text = ReadLevelFile(entry.path());
    std::string error;
    // All levels are built one after the other in the same world. A file that cannot be read gets
    // an empty model, which the next test keeps out of the rows.
    const LevelModel model = text ? BuildLevelModel(models.Get(), *text, &error) : LevelModel{};
    if (!text || !error.empty()) {
      std::fprintf(stderr, "%s: %s\n", entry.path().filename().string().c_str(), error.c_str());
      continue;
    }
    ReportRow row;
    row.level = *number;
    row.vehicles = static_cast<int>(model.vehicles.size());
    std::vector<int> colours;
    for (const ModelVehicle& v : model.vehicles)
      if (std::find(colours.begin(), colours.end(), v.colour) == colours.end()) colours.push_back(v.colour);
    row.colours = static_cast<int>(colours.size());
    row.garages = static_cast<int>(model.garages.size());
    // The last clearance entry belongs to the full stack, which is how the level starts. Lot
    // vehicles come first in the ids: with 20 of them, a blocker with id 19 makes the garage wait
    // and id 20, a stacked vehicle, does not.
    for (const ModelGarage& g : model.garages) {
      const auto& blockers = g.clearance.empty() ? std::vector<int>{} : g.clearance.back();
      if (std::any_of(blockers.begin(), blockers.end(), [&](int v) { return v < model.lotVehicleCount; })) ++row.waitingGarages;
    }
    row.passengers = static_cast<int>(model.passengers.size());
    row.coverage = LotCoverage(*text);
    row.result = Solve(model);
    row.randomWin = RandomPlayWinRate(model, kRandomPlayGames, kRandomPlaySeed);
    // A few random games kept to be played again in the real-time game.
    std::mt19937 random(static_cast<uint32_t>(row.level) * 7919u);
    for (int g = 0; g < kReportSampleGames; ++g) {
      const RandomGame game = PlayRandomGame(model, random);
      row.sampleTaps[g] = game.taps;
      row.sampleWon[g] = game.won;
    }
    rows.push_back(std::move(row));
  }
  // The directory gives its entries in no set order. Misses finds neighbours by index and
  // RunReport takes the last row for the highest level, so both rely on this sort.
  std::sort(rows.begin(), rows.end(), [](const ReportRow& a, const ReportRow& b) { return a.level < b.level; });
  return rows;
}

}  // namespace

// Does all the solving and random play of the report, but prints no table, plays nothing in real
// time and draws nothing.
std::vector<std::string> CurveMisses(const std::filesystem::path& dir) {
  ModelWorld models;
  const std::vector<ReportRow> rows = ReportRows(models, dir);
  std::vector<std::string> out;
  for (size_t i = 0; i < rows.size(); ++i)
    for (const std::string& miss : Misses(rows, i)) out.push_back(fmt::format("level {}: {}", rows[i].level, miss));
  return out;
}

int RunReport(int argc, char** argv) {
  std::string input, output;
  if (!InputAndOutput(argc, argv, input, output)) {
    std::fprintf(stderr, "usage: carpool-levels report DIR -o curve.png\n");
    return 2;
  }
  ModelWorld models;
  std::vector<ReportRow> rows = ReportRows(models, input);
  std::printf("level  hard  vehicles  colours  garages  waiting  cover  passengers  solvable  states  dead-ends  random-win  target\n");
  for (const ReportRow& r : rows)
    std::printf("%5d  %4s  %8d  %7d  %7d  %7d  %4.0f%%  %10d  %8s  %6zu  %9.2f  %9.0f%%  %5.0f%%\n", r.level,
                LevelManager::IsHardLevelNumber(r.level) ? "yes" : "", r.vehicles, r.colours, r.garages, r.waitingGarages, r.coverage * 100, r.passengers,
                r.result.solvable ? "yes" : "NO", r.result.statesVisited, r.result.deadEndShare, r.randomWin * 100, TargetWinRate(r.level) * 100);
  // The code below uses rows.back(), so an empty list has to end here.
  if (rows.empty()) return 1;
  int missing = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    for (const std::string& miss : Misses(rows, i)) {
      std::printf("miss: level %d: %s\n", rows[i].level, miss.c_str());
      ++missing;
    }
  std::printf("%d misses of the curve and the cover in %zu levels (random play: %d games a level)\n", missing, rows.size(), kRandomPlayGames);

  // The abstract model's random games against the real-time game, on a sample of levels
  // (the real-time game plays the shipped levels).
  std::error_code ec;
  // The folders themselves are compared, not their spelling, so a relative path or a link to the
  // levels folder counts too. On an error the result is false and the replay is left out.
  const bool shipped = std::filesystem::equivalent(input, ResolveAssetsFolder({}) / kLevelsFolder, ec);
  int agree = 0, played = 0;
  for (const ReportRow& r : rows) {
    if (!shipped) break;
    // With levels 1 to 50 this keeps 20, 40 and 50, which makes nine games.
    if (r.level % kReportSampleEvery != 0 && r.level != rows.back().level) continue;
    for (int g = 0; g < kReportSampleGames; ++g) {
      SoakGame game;
      game.level = r.level;
      game.seed = 1;
      game.taps = r.sampleTaps[g];
      const SoakRecord record = PlaySoakGame(game);
      ++played;
      // Only won or not won is compared, so a real game that stays undecided agrees with a model
      // game that was not won.
      const bool same = (record.outcome == "won") == r.sampleWon[g];
      if (same) ++agree;
      else std::printf("real-time: level %d game %d: the model says %s, the game %s\n", r.level, g + 1, r.sampleWon[g] ? "won" : "lost", record.outcome.c_str());
    }
  }
  if (shipped) std::printf("real-time: %d of %d random games end as the model says\n", agree, played);
  else std::printf("real-time: not checked (the game plays the shipped levels, not %s)\n", input.c_str());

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
  // The root stays inactive while the plot is put together and is switched on once, when it is
  // complete.
  root->SetActive(false);
  auto& canvas = root->AddComponent<engine::Canvas>();
  canvas.SetScreen({540, 960});
  Box(world, root, 0, 0, 1080, 1920, {1, 1, 1, 1});
  const float left = 120, top = 260, width = 900, height = 1400;
  const int maxLevel = rows.back().level;
  // With 100 as the highest level, level 50 lies at 120 + 900 * 50 / 100 = 570. Fractions are
  // accepted so that a band can reach half a level past its ends: 4 to 15 is shaded from 3.5 to
  // 15.5.
  auto xOf = [&](double level) { return left + width * static_cast<float>(level) / std::max(1, maxLevel); };
  // y grows downwards, so the rate is subtracted: 0 lies at 1660, 0.25 at 1310 and 1 at 260.
  auto yOf = [&](double rate) { return top + height - height * static_cast<float>(rate); };
  Text(world, root, 60, 90, 960, "Random play wins, by level", 64, {0.1f, 0.13f, 0.24f, 1});
  Text(world, root, 60, 180, 960, "orange: hard levels   blue: the others   green: the bands", 36, {0.35f, 0.38f, 0.45f, 1});
  // The bands the curve keeps to.
  for (const auto& [from, to] : std::initializer_list<std::pair<int, int>>{{4, 15}, {16, 60}, {61, maxLevel}})
    if (const WinBand band = WinBandFor(from); from <= maxLevel)
      Box(world, root, xOf(from - 0.5), yOf(band.high), xOf(std::min(to, maxLevel) + 0.5) - xOf(from - 0.5), yOf(band.low) - yOf(band.high),
          {0.86f, 0.95f, 0.86f, 1});
  Box(world, root, left, top, 4, height, {0.2f, 0.2f, 0.25f, 1});
  Box(world, root, left, top + height, width, 4, {0.2f, 0.2f, 0.25f, 1});
  for (int k = 0; k <= 4; ++k) {
    const float y = yOf(k / 4.0);
    Box(world, root, left, y, width, 2, {0.85f, 0.86f, 0.9f, 1});
    // Starting 24 above the line, about half the text's height of 44.8, sets the label level with
    // it.
    Text(world, root, 10, y - 24, 100, fmt::format("{} %", k * 25), 32, {0.3f, 0.3f, 0.35f, 1}, engine::TextAlign::Right);
  }
  // The step is a fifth of the highest level, rounded down to a ten: 240 gives 48 and then 40.
  // Below 50 that comes to 0, and the max makes it 1, without which the loop would not end. The
  // mark at 0 is labelled 1.
  for (int mark = 0; mark <= maxLevel; mark += std::max(1, maxLevel / 5 / 10 * 10))
    Text(world, root, xOf(mark) - 60, top + height + 20, 120, std::to_string(std::max(mark, 1)), 32, {0.3f, 0.3f, 0.35f, 1},
         engine::TextAlign::Center);
  for (const ReportRow& r : rows) {
    const bool hard = LevelManager::IsHardLevelNumber(r.level);
    // The shift by 6, half the dot's size, puts its centre on the point.
    Box(world, root, xOf(r.level) - 6, yOf(r.randomWin) - 6, 12, 12, hard ? engine::Color{0.95f, 0.5f, 0.1f, 1} : engine::Color{0.2f, 0.45f, 0.9f, 1}, 6);
  }
  Text(world, root, 60, top + height + 90, 960, "level", 36, {0.3f, 0.3f, 0.35f, 1}, engine::TextAlign::Center);
  root->SetActive(true);
  // The world takes one step after the root is switched on and before the draw list is built, so
  // the new nodes have been through a frame when they are drawn.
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
  // Misses and disagreements with the real-time game are only printed; they leave the exit code at
  // 0.
  return 0;
}

}  // namespace carpool::tools
