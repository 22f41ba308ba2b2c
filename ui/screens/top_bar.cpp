#include "ui/screens/top_bar.h"

#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/shop.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

constexpr float kLevelFontSize = 54;
constexpr engine::Color kLivesFace{0.18f, 0.26f, 0.48f, 1};
constexpr engine::Color kCounter{0.05f, 0.08f, 0.18f, 0.75f};
const Place kLives{{0, 0.5f}, {22, 0}, {300, 96}, {0, 0.5f}};
const Place kHeart{{0, 0.5f}, {8, 0}, {96, 90}, {0, 0.5f}};
const Place kCountdown{{0, 0.5f}, {110, -2}, {150, 80}, {0, 0.5f}};
const Place kPlus{{1, 0.5f}, {-4, 0}, {56, 56}, {1, 0.5f}};
const Place kCoins{{0.5f, 0.5f}, {0, 0}, {270, 96}};
const Place kCoinIcon{{0, 0.5f}, {6, 0}, {84, 84}, {0, 0.5f}};
const Place kStars{{1, 0.5f}, {-22, 0}, {200, 96}, {1, 0.5f}};
const Place kStarIcon{{0, 0.5f}, {6, -2}, {90, 90}, {0, 0.5f}};
// Below the bar's left end, across from the passengers.
const Place kSettings{{0, 1}, {12, 18}, {104, 92}, {0, 0}};

}  // namespace

void TopBar::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  LevelHud& hud = context.hud;
  engine::Node* holder = hud.topUi;
  TopBar& bar = holder->AddComponent<TopBar>();
  context.ui.Register(ScreenId::TopBar, bar);
  bar.topUi = &widgets::Animated(holder, {clips::TopAppear("TopUI_HolderAnimAppear"), clips::TopDisappear("TopUI_HolderAnimDisappear"),
                                          clips::TopAppear("TopUI_HolderAnimAppear2"), clips::TopDisappear("TopUI_HolderAnimDisappear2")});
  bar.topLevelUi = hud.topLevelUi;
  hud.levelLabel->fontSize = kLevelFontSize;  // the bar's level label follows the board (the HUD keeps it)

  Node* topMenu = widgets::Fill(world, holder, "TopMenuUi");
  bar.topMenuUi = topMenu;
  // Lives: a heart with the count, the time to the next life, a plus while lives are missing.
  engine::Button& livesButton = widgets::MakeButton(world, topMenu, "Lives", kLives, kLivesFace, "", 0,
                                                     [&world] { world.Require<LivesManager>().OpenMoreLivesPanel(); });
  Node* livesFace = &livesButton.GetNode();
  bar.heart = &widgets::Glyph(world, livesFace, "Heart", U'\u2665', palette::kHeart, kHeart);
  bar.livesTextTopUi = &widgets::Text(world, &bar.heart->GetNode(), "Count", "", 46, palette::kWhite);
  Node* countdown = widgets::Box(world, livesFace, "Countdown", kCountdown);
  bar.countDownTxt = &widgets::Text(world, countdown, "Text", "Full", 42, palette::kWhite);
  Node* plus = widgets::Box(world, livesFace, "Plus", kPlus);
  widgets::Shape(plus, palette::kGreen, kPlus.size.x / 2);
  widgets::Text(world, plus, "Text", "+", 48, palette::kWhite);
  bar.plusIconLivesButton = plus;
  bar.livesOpenButton = &livesButton;

  // Coins: the counter every grant flies to; it pops as coins land.
  Node* coins = widgets::Box(world, holder, "Coins", kCoins);
  widgets::Shape(coins, kCounter, kCoins.size.y / 2);
  bar.coinPop_ = &widgets::Animated(coins, {clips::Pop("CoinPop")});
  bar.coinIcon = widgets::CoinIcon(world, coins, "Icon", kCoinIcon)->GetComponent<engine::UiRect>();
  bar.coinsText = &widgets::Text(world, coins, "Amount", "0", 52, palette::kWhite, 0, 90, 12);
  // A tap on the coins opens the shop.
  auto& coinsButton = widgets::Fill(world, coins, "ShopTap")->AddComponent<engine::Button>(engine::Color{0, 0, 0, 0});
  coinsButton.cornerRadius = kCoins.size.y / 2;
  coinsButton.onClick = [&world] { Screen<Shop>(world).OpenCloseShop(true); };
  bar.coinsButton = &coinsButton;

  // The settings: the same gear in the menu and in a level, where they pause the game.
  bar.settingsButton = &widgets::SettingsButton(world, holder, "Settings", kSettings, [&world] { Screen<MainMenuUI>(world).OpenSettings(); });

  // Stars: what a won level brings home.
  Node* stars = widgets::Box(world, holder, "Stars", kStars);
  widgets::Shape(stars, kCounter, kStars.size.y / 2);
  engine::Image& star = widgets::Glyph(world, stars, "Icon", U'\u2605', palette::kGold, kStarIcon);
  bar.starIcon = star.GetNode().GetComponent<engine::UiRect>();
  bar.starsText = &widgets::Text(world, stars, "Amount", std::to_string(SaveData::Instance(world).TotalStars), 52, palette::kWhite, 0, 90, 14);
  // Level mode shows the level number where the lives are, and the passengers below the stars.
  hud.topLevelUi->SetActive(false);
}

// The managers are up by the time the interface starts.
void TopBar::OnStarted() {
  RefreshLives();
  RefreshCoins();
  RefreshStars();
}

void TopBar::OnEnabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.LivesChanged.Subscribe(this, &TopBar::RefreshLives);
  events.CoinsChanged.Subscribe(this, &TopBar::RefreshCoins);
  events.StarsChanged.Subscribe(this, &TopBar::RefreshStars);
}

void TopBar::OnDisabled() {
  auto& events = GetWorld().Service<StateEvents>();
  events.LivesChanged.Unsubscribe(this, &TopBar::RefreshLives);
  events.CoinsChanged.Unsubscribe(this, &TopBar::RefreshCoins);
  events.StarsChanged.Unsubscribe(this, &TopBar::RefreshStars);
}

void TopBar::RefreshLives() {
  const LivesManager& lives = GetWorld().Require<LivesManager>();
  livesTextTopUi->SetText(std::to_string(lives.currentLives));
  countDownTxt->SetText(lives.countDown);
  // With every life at hand there is nothing to buy.
  livesOpenButton->interactable = !lives.IsFull();
  plusIconLivesButton->SetActive(!lives.IsFull());
  heart->color = lives.infinityLook ? palette::kInfinityHeart : palette::kHeart;
}

void TopBar::RefreshStars() { starsText->SetText(std::to_string(SaveData::Instance(GetWorld()).TotalStars)); }

void TopBar::RefreshCoins() { coinsText->SetText(GetWorld().Require<CurrencyManager>().Coins()); }

void TopBar::Play(const char* clip) { topUi->Play(clip); }
void TopBar::SetSpeed(const char* clip, float speed) { topUi->SetSpeed(clip, speed); }

void TopBar::ShowMenuPart(bool shown) { topMenuUi->SetActive(shown); }
void TopBar::ShowLevelPart(bool shown) { topLevelUi->SetActive(shown); }

bool TopBar::LevelPartShown() const { return topLevelUi->ActiveSelf(); }

void TopBar::CoinsPopup() { coinPop_->Play("CoinPop"); }

}  // namespace carpool
