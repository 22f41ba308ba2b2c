/*
 * Runs the star prompt from the moment it falls due to the player's answer. A level check sets
 * due_, and the next opening of the main menu shows the screen, where OpenView clears the flag and
 * resets the stars. A tap lights the stars up to the chosen one and, after a short delay, either
 * opens the store page or shows a thank you. Only the store path sets RateClicked in the save,
 * which stops later checks from making the prompt due.
 */
#include "ui/screens/rate_us.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_data.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/notices/notices.h"
#include "services/store/link_opener.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

namespace palette = widgets::palette;
constexpr engine::Color kStarOff{0.80f, 0.78f, 0.74f, 1};
constexpr engine::Color kStarOn = palette::kGold;
constexpr const char* kStoreHost = "https://play.google.com";

}  // namespace

void Starbutton::EnableStar() {
  // Changes the colour only; the star stays lit until OpenView greys it again.
  if (img) img->color = kStarOn;
}

std::string RateUs::StoreUrl(const std::string& packageName) {
  return fmt::format("{}/store/apps/details?id={}&hl=en_AU", kStoreHost, packageName);
}

void RateUs::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  RateUs& rate = MakePanel<RateUs>(world, context.layer, "RateUs");
  context.ui.Register(ScreenId::RateUs, rate);
  engine::Node* card = widgets::Card(world, rate.popupView, "Card", {900, 760}, "Enjoying Carpool?", palette::kRibbon);
  widgets::Animated(card, {clips::PanelPop()}).playOnEnable = "PanelPop";
  widgets::Note(world, card, "Tap a star to rate the game", 220);
  for (int i = 0; i < 5; ++i) {
    // Centres the row on the third star: i = 0 gives -300, i = 2 gives 0 and i = 4 gives 300.
    // Stars 136 wide at steps of 150 leave gaps of 14.
    const float x = (static_cast<float>(i) - 2) * 150;
    engine::Button& button = widgets::MakeButton(world, card, "Star" + std::to_string(i + 1), {{0.5f, 0}, {x, 400}, {136, 136}}, {0.96f, 0.93f, 0.86f, 1}, "",
                                                 0, [&rate, i] { rate.StarButtonClicked(i); });
    engine::Image& star = widgets::Glyph(world, &button.GetNode(), "Star", U'\u2605', kStarOff, {widgets::kCentre, {0, 0}, {110, 110}});
    // The glyph lies over its button, so it must not take the tap itself.
    star.raycastTarget = false;
    rate.buttons.push_back({&star, &button, i});
  }
  rate.laterButton = &widgets::MakeButton(world, card, "Later", {{0.5f, 1}, {0, -50}, {420, 140}, {0.5f, 1}}, palette::kGreen, "Later", 60,
                                          [&rate] { rate.ClosePanel(); });
}

void RateUs::OnEnabled() {
  auto& actions = GetWorld().Service<Actions>();
  // Removing the handler first keeps a repeated enabling from subscribing it twice.
  actions.RateUsPanelCheck.Unsubscribe(this, &RateUs::CheckRateUsPanel);
  actions.RateUsPanelCheck.Subscribe(this, &RateUs::CheckRateUsPanel);
  // The prompt waits for the menu, so the won level's panel and its rewards come first.
  actions.OpenMainMenu.Subscribe(this, "rate", [this](bool open) {
    if (open && due_) GetWorld().Require<UiManager>().ShowScreen(ScreenId::RateUs, true);
  });
}

void RateUs::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.RateUsPanelCheck.Unsubscribe(this, &RateUs::CheckRateUsPanel);
  actions.OpenMainMenu.UnsubscribeAll(this);
}

void RateUs::CheckRateUsPanel() {
  engine::World& world = GetWorld();
  // Only ever sets the flag, so a prompt already due stays due until OpenView, even if a later
  // level is not a rate level.
  if (world.Require<LevelManager>().IsRateLevel() && !SaveData::Instance(world).RateClicked) due_ = true;
}

void RateUs::OpenView() {
  due_ = false;
  answering_ = false;
  // Every prompt starts with no star lit.
  for (Starbutton& star : buttons) star.img->color = kStarOff;
  BasePanel::OpenView();
}

void RateUs::StarButtonClicked(int index) {
  // answering_ drops a second tap during the delay, which would otherwise light more stars and
  // queue a second answer.
  if (answering_ || index < 0 || index >= static_cast<int>(buttons.size())) return;
  answering_ = true;
  for (int i = 0; i <= index; ++i) buttons[static_cast<size_t>(i)].EnableStar();
  // The quarter second lets the lit stars be seen, in real time whatever the game's time scale.
  // With minValueToRate at 3, the third star (index 2) gets the thank you and the fourth (index 3)
  // goes to the store.
  GetWorld().Routines().Delay(this, 0.25f, [this, index] {
    if (index >= minValueToRate) {
      RateApp();
    } else {
      GetWorld().Service<Notices>().Show("Thank you", true);
      ClosePanel();
    }
  }, engine::TimeBase::Real);
}

void RateUs::RateApp() {
  engine::World& world = GetWorld();
  const GameSetting* setting = GameSetting::Instance(world);
  // Without settings the link is still opened, with an empty package id.
  world.Service<LinkOpener>().Open(StoreUrl(setting ? setting->packageName : ""));
  // Must be set before SaveProgress, or the saved record would still allow the prompt.
  SaveData::Instance(world).RateClicked = true;
  SaveSystem::SaveProgress(world);
  ClosePanel();
}

void RateUs::ClosePanel() {
  answering_ = false;
  // Drops an answer still waiting in the delay, so tapping Later just after a star neither opens
  // the store nor shows the thank you.
  GetWorld().Routines().CancelOwner(this);
  CloseView();
  GetWorld().Require<UiManager>().PlayButtonSound();
}

}  // namespace carpool
