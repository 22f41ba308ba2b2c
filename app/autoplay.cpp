#include "app/autoplay.h"
#include "ui/screens/advertisement.h"
#include "ui/screens/purchase_sheet.h"
#include "ui/screens/shop.h"
#include "ui/screens/starter_pack.h"

#include <chrono>
#include <cstdio>
#include <thread>
#include <filesystem>
#include <functional>
#include <system_error>
#include <fmt/format.h>

#include "app/front_end.h"
#include "app/game_modes.h"
#include "board/construction/level_maker.h"
#include "board/emoji/emoji_manager.h"
#include "board/queue/passenger.h"
#include "board/queue/passenger_controller.h"
#include "board/vehicles/bus_movement.h"
#include "boosters/vip_space/vip_space.h"
#include "boosters/guide/guide_system.h"
#include "boosters/boosters_system.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "ui/hud/car_progress.h"
#include "ui/screens/car_garage.h"
#include "ui/screens/boosters_bar.h"
#include "ui/screens/coin_reward.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "ui/screens/level_complete.h"
#include "ui/screens/level_fail.h"
#include "ui/screens/more_lives.h"
#include "ui/screens/moving_star.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/net/web_client.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/element.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/analytics_init.h"
#include "frame/managers/scene_reload.h"
#include "persistence/save_record/save_data.h"
#include "tools/level_model.h"
#include "tools/solver.h"
#include "ui/hud/level_hud.h"
#include "ui/screens/cheat_menu.h"
#include "ui/screens/daily_reward_screen.h"
#include "ui/screens/dragon_challenge_screen.h"
#include "ui/screens/loading_manager.h"
#include "ui/screens/habitat_screen.h"
#include "ui/screens/gdpr_loading.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/privacy_dialog.h"
#include "ui/screens/privacy_panel.h"
#include "ui/screens/profile_panel.h"
#include "ui/screens/rate_us.h"
#include "engine/input/text_input.h"
#include "meta/habitats/habitat_manager.h"
#include "ui/screens/settings.h"
#include "ui/screens/top_bar.h"
#include "ui/panels/ui_manager.h"
#include "meta/daily_reward/daily_reward.h"
#include "meta/dragon_challenge/dragon_challenge.h"

namespace carpool {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Real seconds a run waits for analytics' start-up check.
constexpr double kAnalyticsCheckSeconds = 20;
// A level that careless play loses (the first levels are taught or too easy).
constexpr int kCarelessLevel = 12;

int FramesOf(double seconds) { return static_cast<int>(seconds * 60.0) + 1; }

bool ShowsOnScreen(const engine::Node& node) { return node.ActiveInHierarchy() && !node.IsBeingDestroyed(); }

}  // namespace

AutoPlayer::AutoPlayer(engine::World& world)
    : world_(world), session_(world) {
  // The game steps far faster than real time here: it starts once analytics has checked its
  // queue, so app events never wait in memory (or come after the banner's) on a busy machine.
  if (const AnalyticsInit* analytics = world_.Instance<AnalyticsInit>(); analytics && !analytics->WaitForCheck(kAnalyticsCheckSeconds))
    world_.GetLog().Warning("autoplay: analytics did not finish its start-up check in time; playing on");
}

bool AutoPlayer::StepUntil(const std::function<bool()>& done, double seconds) {
  return world_.StepUntil(done, FramesOf(seconds), kFrame);
}

void AutoPlayer::Wait(double seconds) { world_.StepFrames(FramesOf(seconds), kFrame); }

bool AutoPlayer::DecidedSince(int won, int failed) const {
  return session_.CompleteCount() > won || session_.FailCount() > failed;
}

bool AutoPlayer::Pressable(engine::Button* button) {
  return button && ShowsOnScreen(button->GetNode()) && button->interactable && button->Enabled();
}

bool AutoPlayer::Reachable(engine::Button* button) const {
  if (!Pressable(button)) return false;
  engine::Canvas& canvas = *world_.Require<LevelHud>().canvas;
  canvas.Layout();
  const engine::Rect rect = button->GetNode().GetComponent<engine::UiRect>()->ScreenRect();
  const engine::Vec2 screen = canvas.Screen();
  if (!engine::Rect{0, 0, screen.x, screen.y}.Contains(rect.Center())) return false;  // still sliding in
  // Nothing on top of it (a splash, a dimmer) takes the tap first.
  const engine::UiElement* hit = canvas.HitTest(rect.Center());
  for (const engine::Node* node = hit ? &hit->GetNode() : nullptr; node; node = node->Parent())
    if (node == &button->GetNode()) return true;
  return false;
}

bool AutoPlayer::Press(engine::Button* button) {
  if (!Reachable(button)) return false;
  const engine::Rect rect = button->GetNode().GetComponent<engine::UiRect>()->ScreenRect();
  auto& input = world_.Service<engine::PointerInput>();
  input.InjectPointerDown(rect.Center(), true);
  world_.Step(kFrame);
  input.InjectPointerUp();
  world_.Step(kFrame);
  return true;
}

bool AutoPlayer::TapConsent() {
  PrivacyAndGDPRDialog& dialog = Screen<PrivacyAndGDPRDialog>(world_);
  if (dialog.popupView->ActiveSelf()) {
    if (!dialog.IsChecked()) return Press(dialog._CheckBox);
    return Press(dialog._BtnPlay);
  }
  PrivacyPanel& privacy = Screen<PrivacyPanel>(world_);
  if (privacy.noConnectionPanel->ActiveSelf()) return Press(privacy.retryButton);
  return Press(privacy.agreeButton);
}

bool AutoPlayer::AcceptConsent(double seconds) {
  if (!world_.Require<UiManager>().waitForFirstStart) return true;
  const GDPRLoading& firstStart = world_.Require<GDPRLoading>();
  // The taps take game time; the account server's answers take real time, which a headless
  // run would otherwise race through.
  const engine::WebClient* web = world_.FindService<engine::WebClient>();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int frames = FramesOf(seconds); !firstStart.Done(); --frames) {
    TapConsent();
    if (firstStart.Done()) break;
    const bool waitingOnServer = web && web->Pending() > 0;
    if (frames <= 0 && (!waitingOnServer || std::chrono::steady_clock::now() > deadline)) return false;
    world_.Step(kFrame);
    if (waitingOnServer) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

bool AutoPlayer::WaitForBoard(double seconds) {
  LevelMaker* maker = &world_.Require<LevelMaker>();
  return StepUntil([&] { return world_.Require<LevelManager>().isInGamePlay && !maker->ListOfVehicles().empty() && maker->IsBoardIdle(); }, seconds);
}

std::vector<int> AutoPlayer::SolveCurrentLevel(std::string* error) {
  const std::string text = world_.Require<LevelManager>().GetMinorLevel();
  std::string problem;
  // The board as built: with the colours the difficulty merge took off it merged in the model too.
  tools::LevelModel model;
  try {
    LevelLayout layout = ReadLevelText(text);
    ApplyColorMerges(layout, world_.Require<LevelMaker>().LastColorMerges());
    tools::ModelWorld modelWorld;
    model = tools::BuildLevelModel(modelWorld.Get(), layout, &problem);
  } catch (const std::exception& e) {
    problem = e.what();
  }
  if (!problem.empty()) {
    if (error) *error = "level " + std::to_string(world_.Require<LevelManager>().currentMajorLevel) + ": " + problem;
    return {};
  }
  tools::SolveOptions options;
  options.figures = false;
  const tools::SolveResult result = tools::Solve(model, options);
  if (!result.solvable) {
    if (error) *error = "level " + std::to_string(world_.Require<LevelManager>().currentMajorLevel) + ": the solver found no way to win it";
    return {};
  }
  return result.taps;
}

std::vector<int> AutoPlayer::GuidedOrder() const {
  std::vector<int> taps;
  const auto& order = world_.Require<LevelMaker>().BoardOrder();
  for (BusMovement* bus : world_.Require<GuideSystem>().RemainingOrder())
    for (size_t n = 0; n < order.size(); ++n)
      if (order[n].Get() == bus) taps.push_back(static_cast<int>(n) + 1);
  return taps;
}

bool AutoPlayer::PlayLevelToTheEnd(std::string* error, const std::function<void()>& atHalfway) {
  // A taught level is played as its hand points; every other as the solver finds.
  const bool guided = world_.Require<GuideSystem>().IsGuidedLevel();
  const std::vector<int> taps = guided ? GuidedOrder() : SolveCurrentLevel(error);
  if (taps.empty()) {
    if (guided && error) *error = "the guided level has no vehicle to point at";
    return false;
  }
  LevelMaker* maker = &world_.Require<LevelMaker>();
  const int failedBefore = session_.FailCount();
  auto decided = [&, wonBefore = session_.CompleteCount()] { return DecidedSince(wonBefore, failedBefore); };
  for (size_t i = 0; i < taps.size(); ++i) {
    const int number = taps[i];
    if (i == taps.size() / 2 && atHalfway) atHalfway();
    if (!StepUntil([&] { return decided() || maker->IsBoardIdle(); }, 60)) break;
    if (decided()) break;
    BusMovement* bus = session_.Vehicle(number);
    if (!bus) {
      if (error) *error = fmt::format("level {}: vehicle {} is not on the board", world_.Require<LevelManager>().currentMajorLevel, number);
      return false;
    }
    bus->Clicked();
    world_.Step(kFrame);
  }
  if (!StepUntil(decided, 120)) {
    if (error) *error = fmt::format("level {}: the board came to rest undecided", world_.Require<LevelManager>().currentMajorLevel);
    return false;
  }
  if (session_.FailCount() > failedBefore) {
    if (error) *error = fmt::format("level {}: lost with the solver's taps", world_.Require<LevelManager>().currentMajorLevel);
    return false;
  }
  return true;
}

BusMovement* AutoPlayer::FirstVehicle(const std::function<bool(BusMovement&)>& fits) const {
  const size_t vehicles = world_.Require<LevelMaker>().BoardOrder().size();
  for (size_t n = 1; n <= vehicles; ++n)
    if (BusMovement* bus = session_.Vehicle(static_cast<int>(n)); bus && !bus->IsClicked && fits(*bus)) return bus;
  return nullptr;
}

bool AutoPlayer::LoseCurrentLevel() {
  LevelMaker* maker = &world_.Require<LevelMaker>();
  PassengerController* queue = &world_.Require<PassengerController>();
  const int failedBefore = session_.FailCount();
  auto decided = [&, wonBefore = session_.CompleteCount()] { return DecidedSince(wonBefore, failedBefore); };
  // Careless play: a free vehicle of another colour than the waiting rider's heads for the
  // points; when every free one suits the rider, the first free one goes (it opens the lot).
  for (int tap = 0; tap < 400 && !decided(); ++tap) {
    StepUntil([&] { return decided() || maker->IsBoardIdle(); }, 30);
    if (decided()) break;
    const Passenger* head = queue->GetPeekPassenger();
    auto free = [](BusMovement& bus) { return bus.GetNode().ActiveInHierarchy() && bus.IsActivated(false); };
    BusMovement* pick = FirstVehicle([&](BusMovement& bus) { return free(bus) && (!head || head->identity != bus.identity); });
    if (!pick) pick = FirstVehicle(free);
    if (!pick) break;
    pick->Clicked();
    world_.Step(kFrame);
  }
  StepUntil(decided, 20);
  return session_.FailCount() > failedBefore;
}

bool AutoPlayer::DismissInterruptions() {
  if (RateUs& rate = Screen<RateUs>(world_); rate.popupView->ActiveSelf() && Reachable(rate.laterButton)) return Press(rate.laterButton);
  if (StarterPackPopup& pack = Screen<StarterPackPopup>(world_); pack.popupView->ActiveSelf() && Reachable(pack.closeButton))
    return Press(pack.closeButton);
  Advertisement& ad = world_.Require<Advertisement>();
  if (ad.Showing() && Reachable(ad.closeButton)) return Press(ad.closeButton);
  return false;
}

bool AutoPlayer::PlayOnByTheQueue() {
  LevelMaker* maker = &world_.Require<LevelMaker>();
  PassengerController* queue = &world_.Require<PassengerController>();
  const int failedBefore = session_.FailCount();
  auto decided = [&, wonBefore = session_.CompleteCount()] { return DecidedSince(wonBefore, failedBefore); };
  // A free vehicle of the waiting rider's colour first, then any free one, then any other (a
  // packed lot has more vehicles than a fixed number of rounds, and a blocked one only bumps).
  const int rounds = 3 * static_cast<int>(maker->BoardOrder().size()) + 10;
  for (int round = 0; round < rounds && !decided(); ++round) {
    if (!StepUntil([&] { return decided() || maker->IsBoardIdle(); }, 30)) return false;
    if (decided()) break;
    const Passenger* head = queue->GetPeekPassenger();
    BusMovement* pick = FirstVehicle([&](BusMovement& bus) { return head && head->identity == bus.identity && bus.IsActivated(false); });
    if (!pick) pick = FirstVehicle([](BusMovement& bus) { return bus.IsActivated(false); });
    if (!pick) pick = FirstVehicle([](BusMovement&) { return true; });
    if (!pick) break;
    pick->Clicked();
    world_.Step(kFrame);
  }
  return StepUntil(decided, 60);
}

bool AutoPlayer::GiveUpAndTryAgain(std::string* error) {
  LevelFail& fail = Screen<LevelFail>(world_);
  const int level = world_.Require<LevelManager>().currentMajorLevel;
  auto stuck = [&](const char* what) {
    if (error) *error = fmt::format("level {}: {}", level, what);
    return false;
  };
  if (!StepUntil([&] { return fail.OpenOffer() && Reachable(fail.OpenOffer()->decline); }, 10)) return stuck("the continue offer never came");
  Press(fail.OpenOffer()->decline);
  if (!StepUntil([&] { return Reachable(fail.giveUpButton); }, 10)) return stuck("the give-up warning never came");
  Press(fail.giveUpButton);
  if (!StepUntil([&] { return Reachable(fail.tryAgainButton); }, 10)) return stuck("the failed panel never offered a new try");
  Press(fail.tryAgainButton);
  // What comes up at the new try goes first (the lives are not out: autoplay never runs out).
  StepUntil([&] {
    DismissInterruptions();
    return world_.Require<LevelManager>().isInGamePlay && !Screen<StarterPackPopup>(world_).popupView->ActiveSelf() &&
           !world_.Require<Advertisement>().Showing();
  }, 10);
  if (!WaitForBoard()) return stuck("the new try never came to rest");
  return true;
}

bool AutoPlayer::LoseAndContinueByVideo(const std::function<void(const std::string&)>& onLevel, bool& won, std::string* error) {
  won = false;
  const int level = world_.Require<LevelManager>().currentMajorLevel;
  if (!LoseCurrentLevel()) {
    if (error) *error = fmt::format("level {} could not be lost on purpose", level);
    return false;
  }
  LevelFail& fail = Screen<LevelFail>(world_);
  if (!StepUntil([&] { return fail.OpenOffer() && Reachable(fail.OpenOffer()->forVideo); }, 10)) {
    if (error) *error = fmt::format("level {}: the continue offer never came", level);
    return false;
  }
  Press(fail.OpenOffer()->forVideo);
  Advertisement& ad = world_.Require<Advertisement>();
  if (!ad.Showing()) {
    // No video: the continue is paid in coins when the wallet has them, else the level is given up.
    const Money price = fail.coinsForPlayOn;
    Wait(0.1);
    if (!world_.Require<CurrencyManager>().HasCash(price) || !fail.OpenOffer() || !Press(fail.OpenOffer()->forCoins)) {
      onLevel(fmt::format("level {}: lost on purpose; no video to continue it", level));
      return GiveUpAndTryAgain(error);
    }
    onLevel(fmt::format("level {}: lost on purpose; no video, continued for {} coins", level, price.ToInt()));
  } else {
    // The video plays to its reward; closed, the level goes on (a network may end it first).
    if (!StepUntil([&] { return !ad.Showing() || Reachable(ad.closeButton); }, 30) || (ad.Showing() && !Press(ad.closeButton))) {
      if (error) *error = fmt::format("level {}: the continue's video could not be closed", level);
      return false;
    }
    Wait(0.1);
    // Paid, the offer closes over the level going on; unpaid, it stays.
    const bool continued = fail.OpenOffer() == nullptr && world_.Require<LevelManager>().isInGamePlay;
    onLevel(fmt::format("level {}: lost on purpose; {}", level, continued ? "continued by video" : "the video did not pay"));
    if (!continued) return GiveUpAndTryAgain(error);
  }
  const int failedBefore = session_.FailCount();
  if (!PlayOnByTheQueue()) {
    if (error) *error = fmt::format("level {}: the continued level came to rest undecided", level);
    return false;
  }
  won = session_.FailCount() == failedBefore;
  return won || GiveUpAndTryAgain(error);
}

bool AutoPlayer::Play(int levels, const std::function<void(const std::string&)>& onLevel, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // A new player agrees to the privacy terms first.
  if (!AcceptConsent()) return fail("the first start never reached the game");
  for (int played = 0; played < levels; ++played) {
    if (world_.StopRequested()) return fail("asked to stop");
    // The menu comes up (a new player is taken into level 1 without pressing anything).
    const bool ready = StepUntil([&] {
      // A player asked to rate the game says "Later", and closes an offer or an ad.
      DismissInterruptions();
      return world_.Require<LevelManager>().isInGamePlay ||
             (world_.Require<UiManager>().GetCurrentPanel() == &Screen<MainMenuUI>(world_) && !Screen<MainMenuUI>(world_).isLevelButtonPressed &&
              !Screen<MainMenuUI>(world_).bottomUi->IsPlaying() && Reachable(Screen<MainMenuUI>(world_).playButton));
    }, 30);
    if (!ready) return fail("the main menu never offered the play button");
    const int level = world_.Require<LevelManager>().currentMajorLevel;
    if (!world_.Require<LevelManager>().isInGamePlay) {
      if (!world_.Require<LevelManager>().IfLevelDirectoryAvailable()) return fail(fmt::format("there is no level {} to play", level));
      Press(Screen<MainMenuUI>(world_).playButton);
    }
    if (!WaitForBoard()) return fail(fmt::format("level {} never came to rest", level));
    const double started = world_.Time().time;
    bool won = false;
    if (loseLevel == level && !lostOnPurpose) {
      lostOnPurpose = true;
      if (!LoseAndContinueByVideo(onLevel, won, error)) return false;
    }
    if (!won && !PlayLevelToTheEnd(error)) return false;
    const double took = world_.Time().time - started;
    // The complete panel: the star pays on its way, the coins land, then continue.
    const bool landed = StepUntil([&] {
      // The cheap checks first: the reachability test lays out and hit-tests the whole interface.
      return Screen<LevelComplete>(world_).RewardPaid() && !Screen<LevelComplete>(world_).coinReward->IsFlying() && Reachable(Screen<LevelComplete>(world_).continueButton);
    }, 30);
    if (!landed) return fail(fmt::format("level {}: the complete panel never settled", level));
    if (!Press(Screen<LevelComplete>(world_).continueButton)) return fail(fmt::format("level {}: the continue button could not be pressed", level));
    StepUntil([&] { return !world_.Require<CurrencyManager>().IsCounting(); }, 10);
    onLevel(fmt::format("level {}: won in {:.1f} s of play; coins {}", level, took, world_.Require<CurrencyManager>().totalCoins.ToInt()));
  }
  // The menu settles before the tally.
  StepUntil([&] { return world_.Require<UiManager>().GetCurrentPanel() == &Screen<MainMenuUI>(world_) && !world_.Require<CurrencyManager>().IsCounting(); }, 10);
  return true;
}

int RunAutoplay(engine::World& world, const AppOptions& options, const SceneSetup& given) {
  SceneSetup setup = given;
  setup.withShell = true;
  BuildGameScene(world, setup);
  AutoPlayer player(world);
  player.loseLevel = options.loseLevel;
  std::string error;
  // Each line goes out as it is made: a watcher may stop the run after any level.
  const bool ok = player.Play(*options.autoplay, [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  }, &error);
  if (!ok) std::fprintf(stderr, "carpool: autoplay stopped: %s\n", error.c_str());
  std::printf("level: %d coins: %d lives: %d\n", SaveData::Instance(world).CurrentMajorLevel, world.Require<CurrencyManager>().totalCoins.ToInt(),
              world.Require<LivesManager>().currentLives);
  world.Quit();
  return WithSaveOutcome(world, ok ? 0 : 5);
}

// The daily events at the end of the tour: back in the menu as a level-15 player, the Dragon
// Challenge's bar, its stages and a flight of dragons; then the daily gift's egg game, mid-way,
// with three of a kind, and its claim. False when a picture could not be written.
bool TourDailyEvents(engine::World& world, AutoPlayer& player, const std::function<bool(const std::string&)>& picture) {
  bool ok = true;
  world.Require<LevelManager>().ExitGameFromLevel();
  player.StepUntil([&] { return player.Reachable(Screen<MainMenuUI>(world).playButton) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 10);
  world.Require<LevelManager>().SetCurrentLevel(15);
  SaveData::Instance(world).CurrentMajorLevel = 15;
  world.Service<Actions>().CheckDragonChallengeEvent.Raise();
  world.Service<Actions>().OpenMainMenu.Raise(true);
  player.Wait(0.5);
  ok &= picture("dragon-bar");
  DragonChallengeScreen& dragons = Screen<DragonChallengeScreen>(world);
  player.Press(dragons.barButton);
  player.Wait(0.2);
  player.Press(dragons.infoCloseButton);  // the rules come up the first time
  player.Wait(0.3);
  ok &= picture("dragon-stages");
  player.Press(dragons.closeButton);
  player.Wait(0.3);
  auto& challenge = world.Require<DragonChallengeUI>();
  for (int i = 0; i < 4; ++i) world.Service<Actions>().MergeDragons.Raise(challenge.DragonIndex());
  challenge.SettleCollectedDragons();
  player.Wait(0.75);
  ok &= picture("dragon-flight");
  player.StepUntil([&] { return !dragons.IsFlying() && !challenge.isDragonEventInProgress; }, 10);

  DailyRewardScreen& gift = Screen<DailyRewardScreen>(world);
  player.Press(gift.dailyRewardUnlockState);
  player.Wait(0.3);
  auto& reward = world.Require<DailyReward>();
  if (reward.RulesShown()) player.Press(gift.infoContinueButton);
  player.Wait(0.3);
  MiniGameEggs* game = reward.Game();
  if (!game) return false;
  // Two of each of two kinds, then the third coin.
  std::vector<int> coins, undo;
  for (int e = 0; e < game->EggCount(); ++e) {
    if (game->Hidden(e) == RewardType::Coins) coins.push_back(e);
    if (game->Hidden(e) == RewardType::Undo) undo.push_back(e);
  }
  for (int e : {coins[0], undo[0], coins[1], undo[1]}) {
    player.Press(gift.eggs[static_cast<size_t>(e)]);
    player.Wait(0.3);
  }
  ok &= picture("egg-game");
  player.Press(gift.eggs[static_cast<size_t>(coins[2])]);
  player.Wait(1.1);
  ok &= picture("egg-game-three");
  player.StepUntil([&] { return gift.ClaimShown(); }, 5);
  player.Wait(1.0);
  ok &= picture("daily-reward-claim");
  player.Press(gift.tapToClaimButton);
  player.Wait(2);
  // Level 15: the red vehicles carry the day's dragons.
  player.StepUntil([&] { return player.Reachable(Screen<MainMenuUI>(world).playButton) && !Screen<MainMenuUI>(world).isLevelButtonPressed; }, 10);
  player.Press(Screen<MainMenuUI>(world).playButton);
  if (player.WaitForBoard()) ok &= picture("dragon-riders");
  return ok;
}

// The menu's car garage, last: two more won cars (the fourth entering), then the garage's
// last two and its celebration. False when a picture could not be written.
bool TourCarGarage(engine::World& world, AutoPlayer& player, const std::function<bool(const std::string&)>& picture) {
  bool ok = true;
  world.Require<LevelManager>().ExitGameFromLevel();
  player.StepUntil([&] { return player.Reachable(Screen<MainMenuUI>(world).playButton) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 10);
  auto& cars = world.Require<CarCollectionManager>();
  // As the won panel does when it closes.
  cars.LevelComplete();
  player.Wait(0.6);
  cars.LevelComplete();
  player.Wait(0.22);
  ok &= picture("car-garage");
  player.Wait(0.6);
  while (cars.GarageInProgress() == 0 && cars.CurrentVehicle() < 99) cars.LevelComplete();
  player.Wait(1.6);  // the sparks and the banner
  ok &= picture("garage-full");
  player.StepUntil([&] { return !Screen<CarGarage>(world).Celebrating(); }, 10);
  player.Wait(0.3);
  ok &= picture("garage-next");
  return ok;
}

// The habitat screen with the two stars of the first levels: fresh, a build the wallet cannot
// pay for, several items built, and the first habitat finished and celebrating. 0 when done,
// else what got stuck.
int HabitatTour(engine::World& world, AutoPlayer& player, const std::function<bool(const std::string&)>& picture, bool& ok) {
  HabitatScreen& screen = Screen<HabitatScreen>(world);
  HabitatManager& habitats = world.Require<HabitatManager>();
  if (!screen.menuEntry || !player.Press(screen.menuEntry->openButton)) return 1;
  player.Wait(0.5);
  ok &= picture("habitat");
  auto build = [&](int itemID) {
    player.Press(screen.ButtonFor(itemID));
    player.Wait(0.5);
  };
  build(1);  // the path, for both stars
  build(2);  // the tree costs more than is left
  ok &= picture("out-of-stars");
  player.Press(Screen<OutOfStars>(world).closeButton);
  player.Wait(0.3);
  habitats.AddStars(12);  // as the debug menu gives them
  for (int itemID : {2, 4, 2, 3, 4}) build(itemID);
  ok &= picture("habitat-built");
  habitats.AddStars(40);
  for (int guard = 0; guard < 40 && !habitats.Celebrating() && !habitats.CurrentActiveItems().empty(); ++guard)
    build(habitats.CurrentActiveItems().front());
  if (!habitats.Celebrating()) return 2;
  player.Wait(3.6);  // the sparkles are gone, the chest is open, the rewards on their way
  ok &= picture("habitat-complete");
  if (!player.StepUntil([&] { return AutoPlayer::Pressable(screen.tapToContinueBtn); }, 10)) return 2;
  player.Press(screen.tapToContinueBtn);
  player.StepUntil([&] { return player.Reachable(Screen<MainMenuUI>(world).playButton) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 10);
  return 0;
}

// The team's debug build: the game loads again with the cheat menu's button on the main menu,
// the menu open over it with a level being typed, and the debug settings' sub-panel.
bool TourDebugMenu(engine::World& world, AutoPlayer& player, const std::function<bool(const std::string&)>& picture) {
  world.Service<DebugTools>().enabled = true;
  world.Service<SceneReload>().Request();
  player.Wait(0.1);
  UiManager& ui = world.Require<UiManager>();
  if (!player.StepUntil([&] { return player.Reachable(ui.cheatMenuButton) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 15)) return false;
  player.Wait(0.5);
  bool ok = picture("main-menu-debug");
  CheatMenuHandler& menu = Screen<CheatMenuHandler>(world);
  player.Press(ui.cheatMenuButton);
  player.Press(menu._levelInputField->button);
  world.Service<engine::TextInput>().InjectText("12");
  player.Wait(0.5);
  ok &= picture("debug-menu");
  player.Press(menu.closeButton);
  player.Wait(0.3);
  Settings& settings = Screen<Settings>(world);
  if (!player.Press(Screen<TopBar>(world).settingsButton)) return false;
  player.Wait(0.5);
  ok &= picture("settings-debug");
  player.Press(settings.controlButton);
  player.Wait(0.2);
  ok &= picture("settings-debug-panel");
  player.Press(settings.controlBackButton);
  player.Press(settings.closeButton);
  return ok;
}

int RunScreenTour(engine::World& world, const AppOptions& options, const SceneSetup& given) {
  const std::filesystem::path folder = options.screensDir;
  std::error_code made;
  std::filesystem::create_directories(folder, made);
  if (made || !std::filesystem::is_directory(folder)) {
    std::fprintf(stderr, "carpool: cannot make the folder for the screens %s: %s\n", folder.string().c_str(),
                 (made ? made : std::make_error_code(std::errc::not_a_directory)).message().c_str());
    return 4;
  }
  SceneSetup setup = given;
  setup.withShell = true;
  BuildGameScene(world, setup);
  FrontEnd frontEnd(world);
  if (!frontEnd.OpenForMode(options, true, "no pictures without a renderer")) return 4;
  std::string error;
  AutoPlayer player(world);
  auto picture = [&](const std::string& name) { return frontEnd.SavePicture((folder / (name + ".png")).string(), "screen"); };
  auto stuck = [&](const std::string& what) {
    std::fprintf(stderr, "carpool: the tour got stuck: %s\n", what.c_str());
    world.Quit();
    return 5;
  };
  bool ok = true;

  // A new player: the splash, then level 1 starts by itself.
  if (SaveData::Instance(world).CurrentMajorLevel != 1) return stuck("the tour needs a new player's data folder");
  player.Wait(0.25);
  ok &= picture("splash");
  // The privacy dialog over the splash: its two pages, the box ticked and play; then the
  // privacy panel, agreed to.
  PrivacyAndGDPRDialog& dialog = Screen<PrivacyAndGDPRDialog>(world);
  if (!player.StepUntil([&] { return player.Reachable(dialog._CheckBox); }, 5)) return stuck("the privacy dialog never came");
  ok &= picture("consent-1");
  player.Press(dialog.moreButton);
  ok &= picture("consent-2");
  player.Press(dialog.backButton);
  player.Press(dialog._CheckBox);
  player.Press(dialog._BtnPlay);
  PrivacyPanel& privacy = Screen<PrivacyPanel>(world);
  if (!player.StepUntil([&] { return player.Reachable(privacy.agreeButton); }, 5)) return stuck("the privacy panel never came");
  ok &= picture("privacy-panel");
  if (!player.AcceptConsent()) return stuck("the first start never reached the game");
  if (!player.WaitForBoard()) return stuck("level 1 never came to rest");
  // Level 1 is taught: the hand on the first vehicle, the bubble with its text.
  player.Wait(0.4);
  ok &= picture("guide");
  // Mid-play: half the taps made, vehicles on their way.
  const bool won = player.PlayLevelToTheEnd(&error, [&] {
    // The first riders have boarded: the car to win has begun to fill.
    player.StepUntil([&] { return world.Require<LevelHud>().carProgress->ShownFill() > 0; }, 8);
    player.Wait(0.3);
    ok &= picture("level");
  });
  if (!won) return stuck(error);
  // The star has paid and the coins are on their way.
  if (!player.StepUntil([&] { return Screen<LevelComplete>(world).RewardPaid(); }, 10)) return stuck("the star never paid");
  player.Wait(0.2);  // the star half way to its counter, the first coins taking off
  ok &= picture("level-complete");
  player.StepUntil([&] { return !Screen<LevelComplete>(world).coinReward->IsFlying() && !world.Require<CurrencyManager>().IsCounting(); }, 10);
  player.Press(Screen<LevelComplete>(world).continueButton);
  player.Wait(1.6);
  ok &= picture("main-menu");
  // The shop from the menu's coins, and the purchase sheet of the starter pack, cancelled.
  Shop& shop = Screen<Shop>(world);
  if (!player.Press(Screen<TopBar>(world).coinsButton)) return stuck("the menu's coins could not be pressed");
  player.Wait(0.6);
  ok &= picture("shop");
  if (!player.Press(shop.buttons.front().button)) return stuck("the starter pack could not be pressed");
  player.Wait(0.3);
  // A store that completes purchases has its sheet cancelled here, so the pack stays on offer;
  // one set to cancel or decline is confirmed, and one that has no products shows no sheet:
  // the picture "purchase-outcome" shows what the player is told then.
  PurchaseSheet& sheet = world.Require<PurchaseSheet>();
  const bool completes = setup.store.mode == StoreMode::Available;
  if (completes || sheet.Showing()) {
    ok &= picture("purchase-sheet");
    if (!player.Press(completes ? sheet.cancelButton : sheet.confirmButton)) return stuck("the purchase sheet could not be answered");
  }
  player.Wait(0.2);
  if (!completes) ok &= picture("purchase-outcome");
  player.Press(shop.closeButton);
  player.Wait(0.3);
  ok &= picture("daily-reward-locked");  // the menu's gift opens at level 7
  // The settings from the menu: the switches and the game's version.
  Settings& settings = Screen<Settings>(world);
  if (!player.Press(Screen<TopBar>(world).settingsButton)) return stuck("the menu's settings button could not be pressed");
  player.Wait(0.5);
  ok &= picture("settings-menu");
  player.Press(settings.closeButton);
  player.Wait(0.3);

  // Level 2 is a hard level: the banner, then the settings over it.
  player.Press(Screen<MainMenuUI>(world).playButton);
  player.Wait(0.5);
  ok &= picture("hard-level");
  if (!player.WaitForBoard()) return stuck("level 2 never came to rest");
  // The settings over the level, which stands still behind them, with the way out; the
  // switch turned off here is turned on again.
  if (!player.Press(Screen<TopBar>(world).settingsButton)) return stuck("the level's settings button could not be pressed");
  player.Wait(0.5);
  player.Press(settings.vibrationButton);
  ok &= picture("settings-level");
  player.Press(settings.vibrationButton);
  player.Press(settings.closeButton);
  player.Wait(0.3);
  // The VIP helicopter comes to hover beside the lot, then lifts a vehicle over the others.
  VipSpace& vip = world.Require<VipSpace>();
  if (!player.StepUntil([&] { return vip.heli->IsHovering(); }, vip.cooldownTime + 5)) return stuck("the helicopter never came");
  player.Wait(1.6);  // its play sign is up
  ok &= picture("helicopter");
  // Level 2 is taught too, so it is won as its hand points; half way, passengers show how
  // they feel (the first emojis come a few seconds into a level).
  EmojiManager& emojis = world.Require<EmojiManager>();
  const bool wonTwo = player.PlayLevelToTheEnd(&error, [&] {
    player.StepUntil([&] { return emojis.Shown().size() >= 2; }, 12);
    player.Wait(0.25);
    ok &= picture("emoji");
  });
  if (!wonTwo) return stuck(error);
  if (!player.StepUntil([&] { return player.Reachable(Screen<LevelComplete>(world).continueButton) && Screen<LevelComplete>(world).RewardPaid() &&
                                     !Screen<LevelComplete>(world).coinReward->IsFlying(); }, 30))
    return stuck("level 2's complete panel never settled");
  player.Press(Screen<LevelComplete>(world).continueButton);
  // Level 2 is a rate level: the menu asks for stars; three stars are thanked.
  RateUs& rate = Screen<RateUs>(world);
  if (!player.StepUntil([&] { return player.Reachable(rate.buttons[2].btn) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 10))
    return stuck("the rate prompt never came");
  player.Wait(0.4);
  ok &= picture("rate");
  player.Press(rate.buttons[2].btn);
  player.Wait(0.4);
  player.StepUntil([&] { return player.Reachable(Screen<MainMenuUI>(world).playButton) && !Screen<MainMenuUI>(world).bottomUi->IsPlaying(); }, 10);
  // The profile: a name being typed, the third dragon chosen.
  ProfilePanel& profile = Screen<ProfilePanel>(world);
  player.Wait(1.6);  // the thanks for the rating have gone
  if (!player.Press(profile.openButton)) return stuck("the profile could not be opened");
  player.Wait(0.4);
  player.Press(profile.avatarButtons()[2]);
  player.Press(profile.nameField);
  world.Service<engine::TextInput>().InjectText("Rider");
  player.Wait(0.3);
  ok &= picture("profile");
  player.Press(profile.closeButton);
  player.Wait(0.3);
  if (const int why = HabitatTour(world, player, picture, ok)) return stuck(why == 1 ? "the habitat screen did not open" : "the habitat never finished");
  // The next levels are too easy to lose; the player skips ahead to level 12 for a careless
  // game that runs out of space.
  world.Require<LevelManager>().SetCurrentLevel(kCarelessLevel);
  player.Press(Screen<MainMenuUI>(world).playButton);
  if (!player.WaitForBoard()) return stuck(fmt::format("level {} never came to rest", kCarelessLevel));
  // The booster bar (the taught levels keep to their hand, so it is shown here): two shuffles
  // and a sort won earlier show their badges, the VIP space a buy tag; the VIP space's offer;
  // a shuffle in the middle of its flashes.
  BoostersSystem& boosters = world.Require<BoostersSystem>();
  boosters.RewardBooster(BoosterType::BusShuffle, 2);
  boosters.RewardBooster(BoosterType::PassengerSort, 1);
  player.Wait(0.2);
  ok &= picture("booster-bar");
  BottomBoostersUi& bar = Screen<BottomBoostersUi>(world);
  if (!player.Press(bar.view->VipBoostersUiView().boosterButton)) return stuck("the VIP booster could not be pressed");
  player.Wait(0.5);
  ok &= picture("booster-popup");
  player.Press(bar.view->VipBoostersUiView().closeButton);
  player.Wait(0.3);
  if (!player.Press(bar.view->boostersUiViews[0].boosterButton)) return stuck("the shuffle could not be pressed");
  player.Wait(0.5);
  ok &= picture("shuffle");
  if (!player.StepUntil([&] { return !boosters.IsBoosterRunning(); }, 5)) return stuck("the shuffle never ended");
  if (!player.LoseCurrentLevel()) return stuck(fmt::format("level {} could not be lost on purpose", kCarelessLevel));
  player.Wait(0.3);
  ok &= picture("out-of-space");
  LevelFail& fail = Screen<LevelFail>(world);
  player.StepUntil([&] { return fail.OpenOffer() && player.Pressable(fail.OpenOffer()->forCoins); }, 5);
  player.Wait(0.5);
  ok &= picture("continue-offer");
  // The continue's video on our own ad network, its countdown running; skipped, it pays nothing.
  if (fail.OpenOffer() && player.Press(fail.OpenOffer()->forVideo)) {
    Advertisement& ad = world.Require<Advertisement>();
    player.Wait(1.5);
    ok &= picture("advertisement");
    player.Press(ad.skipButton);
    player.Wait(0.3);
  }
  if (fail.OpenOffer()) player.Press(fail.OpenOffer()->decline);
  player.Wait(0.5);
  ok &= picture("give-up-warning");
  player.Press(Screen<LevelFail>(world).giveUpButton);
  player.Wait(0.5);
  ok &= picture("level-failed");
  // Out of lives: a new try opens the lives popup (the first life is already on its way back).
  // The starter pack's offer comes up at a try after a loss (its first check of the run is due).
  SaveData::Instance(world).CurrentLives = 0;
  world.Require<LivesManager>().currentLives = 0;
  world.Clock().Advance(engine::TimeSpan::FromSeconds(2));
  player.Press(Screen<LevelFail>(world).tryAgainButton);
  player.Wait(0.6);
  ok &= picture("starter-pack");
  player.Press(Screen<StarterPackPopup>(world).closeButton);
  player.Wait(0.6);
  ok &= picture("more-lives");
  // Lives again, the level again, and this time the helicopter lifts a vehicle out of the lot.
  player.Press(Screen<MoreLives>(world).closeButton);
  // Given back as the game gives lives, so the countdown stops and the bar reads "Full" again.
  world.Require<LivesManager>().AddLives(5);
  player.Wait(0.3);
  player.Press(Screen<LevelFail>(world).tryAgainButton);
  if (!player.WaitForBoard()) return stuck("the lost level never came back");
  world.Service<Actions>().UseVipSpace.Raise();
  const auto& vehicles = world.Require<LevelMaker>().BoardOrder();
  BusMovement* chosen = vehicles.empty() ? nullptr : vehicles.back().Get();
  if (vip.ChooseVehicle(chosen) != "lifted to the VIP spot") return stuck("the helicopter took no vehicle");
  player.StepUntil([&] { return vip.heli->IsCarrying() && chosen->GetNode().Position().y > 3.0f; }, 10);
  ok &= picture("helicopter-lift");
  // The vehicle is set down before the level is left (a level left mid-lift is not safe yet).
  player.StepUntil([&] { return !vip.heli->IsCarrying(); }, 10);
  player.Wait(1);
  ok &= TourDailyEvents(world, player, picture);
  ok &= TourCarGarage(world, player, picture);
  if (!TourDebugMenu(world, player, picture)) return stuck("the debug menu could not be reached");
  world.Quit();
  return ok ? 0 : 4;
}

}  // namespace carpool
