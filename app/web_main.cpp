// The game in a browser page: the shipped data packed at /data, the player's folder at
// /player in IndexedDB, the whole game (splash, menu, levels) drawn on the page's canvas.
// Everything lives on the heap: main returns while the player's folder is read, and the frame
// loop runs on the browser's animation frames after the call that started it has returned.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/front_end.h"
#include "app/options.h"
#include "app/scene.h"
#include "board/construction/level_maker.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/guide/guide_system.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "engine/platform/sdl_app.h"
#include "engine/platform/web_app.h"
#include "engine/platform/web_storage.h"
#include "engine/render/camera.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/level_complete.h"
#include "ui/screens/gdpr_loading.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/privacy_dialog.h"
#include "ui/screens/privacy_panel.h"

namespace {

constexpr const char* kShippedData = "/data";
constexpr const char* kPlayerFolder = "/player";

struct WebGame {
  std::unique_ptr<engine::World> world;
  carpool::SceneSetup setup;
  std::unique_ptr<carpool::FrontEnd> frontEnd;
  std::function<void()> afterStep;
  int64_t frames = 0;
  std::string answer;  // the last test request's, as JSON
};
WebGame* g_game = nullptr;

// The logical portrait size for the page: 540 wide, as tall as the page's shape asks between
// 4:3 and 19.5:9; beyond those the letterbox takes over.
engine::Vec2 LogicalSizeForPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  constexpr float kWidth = 540;
  float height = 960;
  if (w > 0 && h > 0) height = std::clamp(static_cast<float>(std::lround(kWidth * h / w)), 720.0f, 1170.0f);
  return {kWidth, height};
}

void Start(bool folderKept) {
  g_game = new WebGame;
  WebGame& game = *g_game;
  game.world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .logToStderr = true});
  engine::World& world = *game.world;
  if (!folderKept) world.GetLog().Error("The player's folder could not be read from IndexedDB; progress is kept for this visit only");
  game.setup.assets = kShippedData;
  game.setup.persistent = kPlayerFolder;
  game.setup.withShell = true;
  game.setup.audioDevice = true;  // Web Audio, and links open in a new tab
  world.Service<engine::Storage>().Configure(game.setup.assets, game.setup.persistent, engine::Durability::Flushed);
  carpool::BuildGameScene(world, game.setup);

  carpool::AppOptions options;
  const engine::Vec2 size = LogicalSizeForPage();
  options.width = static_cast<int>(size.x);
  options.height = static_cast<int>(size.y);
  game.frontEnd = std::make_unique<carpool::FrontEnd>(world);
  if (!game.frontEnd->OpenForMode(options, false, "the page's canvas could not be drawn on")) {
    EM_ASM({ if (Module.onStartFailed) Module.onStartFailed(); });
    return;
  }
  game.afterStep = [] {
    if (++g_game->frames == 1) EM_ASM({ if (Module.onFirstFrame) Module.onFirstFrame(); });
  };
  game.frontEnd->RunInRealTime(game.afterStep);
}

EM_JS(int, OpenedForMeasuring, (), { return new URLSearchParams(location.search).has("measure") ? 1 : 0; });

// A logical pixel of the game's framebuffer as a CSS pixel of the page's canvas.
engine::Vec2 ToPage(engine::Vec2 logical) {
  double w = 0, h = 0;
  emscripten_get_element_css_size("#canvas", &w, &h);
  const engine::Vec2 screen = g_game->world->Require<carpool::LevelHud>().canvas->Screen();
  const engine::Letterbox box = engine::Letterbox::Fit(screen, engine::Vec2(static_cast<float>(w), static_cast<float>(h)));
  return {box.x + logical.x * box.width / screen.x, box.y + logical.y * box.height / screen.y};
}

// The middle of a button that shows and that nothing covers, in page pixels, as JSON.
std::string ButtonPoint(engine::Button* button) {
  if (!button || !button->GetNode().ActiveInHierarchy() || !button->interactable || !button->Enabled()) return "null";
  engine::Canvas& canvas = *g_game->world->Require<carpool::LevelHud>().canvas;
  canvas.Layout();
  const engine::Vec2 centre = button->GetNode().GetComponent<engine::UiRect>()->ScreenRect().Center();
  const engine::UiElement* hit = canvas.HitTest(centre);
  bool reached = false;
  for (const engine::Node* node = hit ? &hit->GetNode() : nullptr; node && !reached; node = node->Parent())
    reached = node == &button->GetNode();
  if (!reached) return "null";
  const engine::Vec2 page = ToPage(centre);
  return fmt::format("{{\"x\":{:.1f},\"y\":{:.1f}}}", page.x, page.y);
}

// The next button of the first start's privacy screens a player taps: the dialog's box, then
// its play button, then the panel's agree (or retry); "null" once nothing is asked.
bool AskingFirstStart(engine::World& world) {
  return world.Require<carpool::UiManager>().waitForFirstStart && !world.Require<carpool::GDPRLoading>().Done();
}

std::string ConsentPoint(engine::World& world) {
  using namespace carpool;
  if (!AskingFirstStart(world)) return "null";
  PrivacyAndGDPRDialog& dialog = Screen<PrivacyAndGDPRDialog>(world);
  if (dialog.popupView->ActiveSelf()) return ButtonPoint(dialog.IsChecked() ? dialog._BtnPlay : dialog._CheckBox);
  PrivacyPanel& privacy = Screen<PrivacyPanel>(world);
  return ButtonPoint(privacy.noConnectionPanel->ActiveSelf() ? privacy.retryButton : privacy.agreeButton);
}

}  // namespace

extern "C" {

// For the browser test only: where things are on the page and what the game shows, as JSON.
// It reads; every tap still goes through the page's touch events.
EMSCRIPTEN_KEEPALIVE const char* carpool_web_probe() {
  static std::string json;
  if (!g_game || !g_game->world) return "{}";
  engine::World& world = *g_game->world;
  using namespace carpool;
  std::string panel = "other";
  if (const BasePanel* current = world.Require<UiManager>().GetCurrentPanel()) {
    if (current == &Screen<MainMenuUI>(world)) panel = "menu";
    else if (current == &Screen<LevelComplete>(world)) panel = "complete";
  }
  const bool playing = world.Require<LevelManager>().isInGamePlay;
  std::string vehicles;
  const engine::Camera& camera = world.Require<engine::Camera>();
  const engine::Vec2 screen = world.Require<LevelHud>().canvas->Screen();
  const GuideSystem* guide = world.Instance<GuideSystem>();
  int number = 0;
  for (const auto& handle : world.Require<LevelMaker>().BoardOrder()) {
    ++number;
    BusMovement* bus = handle.Get();
    if (!bus || !playing) continue;
    const auto pixel = camera.WorldToScreenPoint(bus->GetNode().Position(), screen);
    if (!pixel) continue;
    const engine::Vec2 page = ToPage(*pixel);
    vehicles += fmt::format("{}{{\"n\":{},\"x\":{:.1f},\"y\":{:.1f},\"left\":{},\"free\":{},\"guided\":{}}}",
                            vehicles.empty() ? "" : ",", number, page.x, page.y, bus->IsClicked, bus->IsActivated(false),
                            guide && guide->PointedVehicle() == bus);
  }
  json = fmt::format(
      "{{\"panel\":\"{}\",\"playing\":{},\"counting\":{},\"idle\":{},\"level\":{},\"coins\":{},\"frames\":{},\"workMs\":{:.2f},\"saved\":{},\"writing\":{},\"leftMidLevel\":{},"
      "\"play\":{},\"continue\":{},\"firstStart\":{},\"consent\":{},\"vehicles\":[{}]}}",
      panel, playing, world.Require<CurrencyManager>().IsCounting(), world.Require<LevelMaker>().IsBoardIdle(), SaveData::Instance(world).CurrentMajorLevel,
      world.Require<CurrencyManager>().totalCoins.ToInt(), g_game->frames, engine::WebFrameWorkMs(), engine::PersistentSyncsDone(), engine::PersistentSyncInFlight(),
      world.Service<engine::Storage>().Prefs().GetInt(PrefKeys::DeductLifeFromGame),
      ButtonPoint(Screen<MainMenuUI>(world).playButton), ButtonPoint(Screen<LevelComplete>(world).continueButton), AskingFirstStart(world), ConsentPoint(world), vehicles);
  return json.c_str();
}

// For the browser test only: one request through the game's WebClient (a POST when `body` is
// not empty, with two headers; a connect time-out and an answer limit when above 0);
// carpool_web_answer then tells what came back.
EMSCRIPTEN_KEEPALIVE void carpool_web_request(const char* url, const char* body, int connectTimeoutSeconds, int maxAnswerBytes) {
  if (!g_game || !g_game->world) return;
  g_game->answer.clear();
  engine::WebRequest request;
  request.url = url;
  if (connectTimeoutSeconds > 0) request.connectTimeoutSeconds = connectTimeoutSeconds;
  if (maxAnswerBytes > 0) request.maxAnswerBytes = static_cast<size_t>(maxAnswerBytes);
  if (body && *body) {
    request.method = engine::WebRequest::Method::Post;
    request.body = body;
    request.headers = {"Content-Type: application/json", "X-Carpool-Check: yes"};
  }
  g_game->world->Service<engine::WebClient>().Send(std::move(request), [](engine::WebResponse response) {
    g_game->answer = engine::CompactJson(engine::Json{{"transferred", response.transferred}, {"status", response.status},
                                                      {"body", response.body}, {"error", response.error}});
  });
}

EMSCRIPTEN_KEEPALIVE const char* carpool_web_answer() { return g_game ? g_game->answer.c_str() : ""; }

// For measurements only, on a page opened with "?measure": makes `level` the player's next
// level and shows the menu, whose play button (pressed by a touch) starts it.
EMSCRIPTEN_KEEPALIVE void carpool_web_set_level(int level) {
  if (!g_game || !g_game->world || !OpenedForMeasuring()) return;
  engine::World& world = *g_game->world;
  carpool::LevelManager& levels = world.Require<carpool::LevelManager>();
  if (levels.isInGamePlay) levels.ExitGameFromLevel();
  levels.SetCurrentLevel(level);
  world.Service<carpool::Actions>().OpenMainMenu.Raise(true);
}

}  // extern "C"

int main() {
  // The player's files come back from IndexedDB before anything reads them.
  engine::MountPersistentFolder(kPlayerFolder, [](bool ok) { Start(ok); });
  return 0;
}
