#include "app/interface_scene.h"

#include <fmt/format.h>

#include "app/interface_clips.h"
#include "ui/widgets/widgets.h"
#include "app/scene.h"
#include "boosters/passenger_sort/passengers_sort.h"
#include "economy/coins/coin_reward.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "economy/outcome/cart_give_coins.h"
#include "economy/outcome/level_complete.h"
#include "economy/outcome/level_fail.h"
#include "economy/outcome/moving_star.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/save_data.h"
#include "ui/hud/level_hud.h"
#include "ui/loading/loading_manager.h"
#include "ui/loading/loading_sprite.h"
#include "ui/panels/main_menu_ui.h"
#include "ui/panels/menu_backdrop.h"
#include "ui/panels/ui_manager.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec2;
using widgets::Place;
namespace palette = widgets::palette;

constexpr Vec2 kCentre{0.5f, 0.5f};

// A small drawn vehicle: body, window strip, roof light and wheels, `length` units long.
Node* DrawnVehicle(engine::World& world, Node* parent, const std::string& name, const Place& place, engine::Color body) {
  Node* car = widgets::Box(world, parent, name, place);
  const Vec2 s = place.size;
  widgets::Shape(widgets::Box(world, car, "Shadow", {{0.5f, 1}, {0, -s.y * 0.02f}, {s.x * 0.96f, s.y * 0.16f}, {0.5f, 1}}),
                 {0, 0, 0, 0.18f}, s.y * 0.08f);
  for (float x : {0.22f, 0.78f})
    widgets::Shape(widgets::Box(world, car, "Wheel", {{x, 0.80f}, {0, 0}, {s.y * 0.34f, s.y * 0.34f}}), {0.15f, 0.15f, 0.18f, 1},
                   s.y * 0.17f);
  widgets::Shape(widgets::Box(world, car, "Body", {{0.5f, 0.12f}, {0, 0}, {s.x, s.y * 0.62f}, {0.5f, 0}}), body, s.y * 0.16f);
  widgets::Shape(widgets::Box(world, car, "Stripe", {{0.5f, 0.56f}, {0, 0}, {s.x * 0.98f, s.y * 0.08f}}), widgets::Darker(body, 0.18f), 0);
  const int windows = std::max(2, static_cast<int>(s.x / (s.y * 0.42f)));
  for (int i = 0; i < windows; ++i) {
    const float x = 0.12f + 0.76f * (static_cast<float>(i) + 0.5f) / static_cast<float>(windows);
    widgets::Shape(widgets::Box(world, car, "Window", {{x, 0.33f}, {0, 0}, {s.x * 0.7f / static_cast<float>(windows), s.y * 0.22f}}),
                   {0.78f, 0.92f, 1.0f, 1}, s.y * 0.05f);
  }
  widgets::Shape(widgets::Box(world, car, "Lamp", {{0.97f, 0.48f}, {0, 0}, {s.y * 0.08f, s.y * 0.12f}}), {1, 0.93f, 0.55f, 1}, 4);
  return car;
}

// Keeps a rect centred on another one, on a layer of its own (the star's glow on the star counter).
class FollowTarget : public engine::Component {
 public:
  engine::UiRect* target = nullptr;
  engine::Canvas* canvas = nullptr;

  void Update(float) override {
    if (!target || !canvas) return;
    GetNode().GetComponent<engine::UiRect>()->anchoredPosition = target->ScreenRect().Center() / canvas->ScaleFactor();
  }

 protected:
  void OnCreated() override { RegisterUpdate(945); }
};

engine::UiAnimation& Animated(Node* node, std::initializer_list<engine::UiClip> list) {
  auto& animation = node->AddComponent<engine::UiAnimation>();
  for (const auto& clip : list) animation.AddClip(clip);
  return animation;
}

// A panel on the stack: a dimmer behind a card that pops in.
template <class Panel>
Panel& MakePanel(engine::World& world, Node* layer, const std::string& name) {
  Node* node = widgets::Fill(world, layer, name);
  auto& panel = node->AddComponent<Panel>();
  panel.bg = widgets::Dimmer(world, node, "Dim");
  panel.popupView = widgets::Fill(world, node, "View");
  panel.bg->SetActive(false);
  panel.popupView->SetActive(false);
  return panel;
}

engine::Label& Note(engine::World& world, Node* card, const std::string& text, float y, float size = 46) {
  Node* box = widgets::Box(world, card, "Note", {{0.5f, 0}, {0, y}, {760, 140}, {0.5f, 0}});
  engine::Label& label = widgets::Text(world, box, "Text", text, size, palette::kInk);
  label.bold = false;
  return label;
}

// A button with a price: the label on the left, a coin and the price on the right.
engine::Button& PriceButton(engine::World& world, Node* parent, const std::string& name, const Place& place, engine::Color face,
                            const std::string& text, engine::Label** price, std::function<void()> onClick) {
  engine::Button& button = widgets::MakeButton(world, parent, name, place, face, "", 0, std::move(onClick));
  Node* faceNode = &button.GetNode();
  Node* left = widgets::Box(world, faceNode, "Text", {{0, 0.5f}, {36, -4}, {place.size.x * 0.55f, place.size.y}, {0, 0.5f}});
  widgets::Text(world, left, "Label", text, 58, palette::kWhite, -1);
  Node* pill = widgets::Box(world, faceNode, "Price", {{1, 0.5f}, {-26, -4}, {place.size.x * 0.38f, place.size.y * 0.62f}, {1, 0.5f}});
  widgets::Shape(pill, {0, 0, 0, 0.2f}, place.size.y * 0.3f);
  widgets::CoinIcon(world, pill, "Coin", {{0, 0.5f}, {12, 0}, {70, 70}, {0, 0.5f}});
  engine::Label& priceLabel = widgets::Text(world, pill, "Amount", "", 54, palette::kWhite, 1, 22, 22);
  if (price) *price = &priceLabel;
  return button;
}

// The sky, hills and road behind the main menu, with a few vehicles and the title.
Node* BuildBackdrop(engine::World& world, Node* parent) {
  Node* backdrop = widgets::Fill(world, parent, "HabitatBg");
  widgets::Shape(backdrop, {0.55f, 0.80f, 0.98f, 1}, 0, true);
  widgets::Shape(widgets::Box(world, backdrop, "Sun", {{0.84f, 0.40f}, {0, 0}, {170, 170}}), {1, 0.92f, 0.55f, 1}, 85);
  for (auto [x, y, w] : {std::tuple{0.14f, 0.38f, 240.0f}, {0.62f, 0.46f, 200.0f}, {0.30f, 0.52f, 150.0f}}) {
    Node* cloud = widgets::Box(world, backdrop, "Cloud", {{x, y}, {0, 0}, {w, w * 0.36f}});
    widgets::Shape(cloud, {1, 1, 1, 0.92f}, w * 0.18f);
  }
  widgets::Shape(widgets::Box(world, backdrop, "HillBack", {{0.25f, 0.70f}, {0, 0}, {1300, 700}}), {0.47f, 0.74f, 0.42f, 1}, 350);
  widgets::Shape(widgets::Box(world, backdrop, "HillFront", {{0.85f, 0.74f}, {0, 0}, {1300, 640}}), {0.40f, 0.68f, 0.36f, 1}, 320);
  Node* ground = widgets::Box(world, backdrop, "Ground", {{0.5f, 1}, {0, 0}, {3000, 0}, {0.5f, 1}});
  ground->GetComponent<engine::UiRect>()->anchorMin = {0, 0.78f};
  ground->GetComponent<engine::UiRect>()->anchorMax = {1, 1};
  ground->GetComponent<engine::UiRect>()->SetOffsets({0, 0}, {0, 0});
  widgets::Shape(ground, {0.36f, 0.62f, 0.32f, 1}, 0);
  Node* road = widgets::Box(world, backdrop, "Road", {{0.5f, 0.68f}, {0, 0}, {3000, 170}});
  widgets::Shape(road, {0.30f, 0.31f, 0.35f, 1}, 0);
  for (int i = -6; i <= 6; ++i)
    widgets::Shape(widgets::Box(world, road, "Mark", {{0.5f, 0.5f}, {i * 170.0f, 0}, {90, 12}}), {0.95f, 0.95f, 0.9f, 1}, 6);
  DrawnVehicle(world, backdrop, "Bus", {{0.30f, 0.68f}, {0, -62}, {330, 150}}, {0.95f, 0.30f, 0.30f, 1});
  DrawnVehicle(world, backdrop, "Van", {{0.72f, 0.68f}, {0, -52}, {230, 120}}, {0.25f, 0.55f, 0.95f, 1});
  DrawnVehicle(world, backdrop, "Car", {{0.05f, 0.68f}, {0, -46}, {170, 100}}, {1.0f, 0.80f, 0.20f, 1});

  Node* title = widgets::Box(world, backdrop, "Title", {{0.5f, 0.24f}, {0, 0}, {900, 220}});
  Node* titleShadow = widgets::Box(world, title, "Shadow", {{0.5f, 0.5f}, {0, 10}, {900, 220}});
  widgets::Text(world, titleShadow, "Text", "Carpool", 190, {0.10f, 0.20f, 0.45f, 0.55f});
  widgets::Text(world, title, "Text", "Carpool", 190, palette::kWhite);
  Node* tagline = widgets::Box(world, backdrop, "Tagline", {{0.5f, 0.24f}, {0, 150}, {900, 80}});
  widgets::Text(world, tagline, "Text", "Every rider finds a ride", 50, {0.10f, 0.20f, 0.45f, 1});
  return backdrop;
}

struct TopBar {
  engine::UiRect* coinIcon = nullptr;
  engine::UiRect* starIcon = nullptr;
};

// The menu's part of the top holder (lives) and the parts both share (coins, stars).
TopBar BuildTopBar(engine::World& world, LevelHud& hud, UiManager& ui, MainMenuUI& menu, LivesManager& lives) {
  TopBar bar;
  Node* holder = hud.topUi;
  Animated(holder, {clips::TopAppear("TopUI_HolderAnimAppear"), clips::TopDisappear("TopUI_HolderAnimDisappear"),
                    clips::TopAppear("TopUI_HolderAnimAppear2"), clips::TopDisappear("TopUI_HolderAnimDisappear2")});
  menu.topUi = holder->GetComponent<engine::UiAnimation>();
  menu.topLevelUi = hud.topLevelUi;
  hud.levelLabel->fontSize = 54;  // the bar's level label follows the board (the HUD keeps it)

  Node* topMenu = widgets::Fill(world, holder, "TopMenuUi");
  menu.topMenuUi = topMenu;
  // Lives: a heart with the count, the time to the next life, a plus while lives are missing.
  engine::Button& livesButton = widgets::MakeButton(world, topMenu, "Lives", {{0, 0.5f}, {22, 0}, {300, 96}, {0, 0.5f}},
                                                     {0.18f, 0.26f, 0.48f, 1}, "", 0, [&lives] { lives.OpenMoreLivesPanel(); });
  Node* livesFace = &livesButton.GetNode();
  engine::Image& heart = widgets::Glyph(world, livesFace, "Heart", U'\u2665', palette::kHeart, {{0, 0.5f}, {8, 0}, {96, 90}, {0, 0.5f}});
  lives.heartImages.push_back(&heart);
  lives.livesTextTopUi = &widgets::Text(world, &heart.GetNode(), "Count", std::to_string(lives.currentLives), 46, palette::kWhite);
  Node* countdown = widgets::Box(world, livesFace, "Countdown", {{0, 0.5f}, {110, -2}, {150, 80}, {0, 0.5f}});
  lives.countDownTxt.push_back(&widgets::Text(world, countdown, "Text", "Full", 42, palette::kWhite));
  Node* plus = widgets::Box(world, livesFace, "Plus", {{1, 0.5f}, {-4, 0}, {56, 56}, {1, 0.5f}});
  widgets::Shape(plus, palette::kGreen, 28);
  widgets::Text(world, plus, "Text", "+", 48, palette::kWhite);
  lives.plusIconLivesButton = plus;
  lives.livesOpenButton = &livesButton;
  // With every life at hand there is nothing to buy.
  plus->SetActive(lives.currentLives < lives.maxLives);
  livesButton.interactable = lives.currentLives < lives.maxLives;

  // Coins: the counter every grant flies to; it pops as coins land.
  Node* coins = widgets::Box(world, holder, "Coins", {{0.5f, 0.5f}, {0, 0}, {270, 96}});
  widgets::Shape(coins, {0.05f, 0.08f, 0.18f, 0.75f}, 48);
  Animated(coins, {clips::Pop("CoinPop")});
  Node* coin = widgets::CoinIcon(world, coins, "Icon", {{0, 0.5f}, {6, 0}, {84, 84}, {0, 0.5f}});
  bar.coinIcon = coin->GetComponent<engine::UiRect>();
  ui.coinsText.push_back(&widgets::Text(world, coins, "Amount", "0", 52, palette::kWhite, 0, 90, 12));

  // Stars: what a won level brings home.
  Node* stars = widgets::Box(world, holder, "Stars", {{1, 0.5f}, {-22, 0}, {200, 96}, {1, 0.5f}});
  widgets::Shape(stars, {0.05f, 0.08f, 0.18f, 0.75f}, 48);
  engine::Image& star = widgets::Glyph(world, stars, "Icon", U'\u2605', palette::kGold, {{0, 0.5f}, {6, -2}, {90, 90}, {0, 0.5f}});
  bar.starIcon = star.GetNode().GetComponent<engine::UiRect>();
  widgets::Text(world, stars, "Amount", std::to_string(SaveData::Instance(world).TotalStars), 52, palette::kWhite, 0, 90, 14);
  // Level mode shows the level number where the lives are, and the passengers below the stars.
  hud.topLevelUi->SetActive(false);
  return bar;
}

void BuildMainMenu(engine::World& world, Node* overlay, UiManager& ui, MainMenuUI& menu, ShellRefs& shell) {
  Node* view = menu.popupView;
  menu.habitateBg = BuildBackdrop(world, view);
  view->AddComponent<MenuBackdrop>().backdrop = menu.habitateBg;

  Node* bottom = widgets::Box(world, view, "BottomUi", {{0.5f, 1}, {0, 0}, {1080, 520}, {0.5f, 1}});
  bottom->GetComponent<engine::UiRect>()->insideSafeArea = true;
  menu.bottomUi = &Animated(bottom, {clips::BottomAppear(), clips::BottomDisappear()});
  const Place playPlace{{0.5f, 1}, {0, -170}, {640, 210}, {0.5f, 1}};
  engine::Button& play = widgets::MakeButton(world, bottom, "PlayButton", playPlace, palette::kGreen, "", 0,
                                             [&menu] { menu.LevelButtonPressed(); });
  shell.playButton = &play;
  Node* button = play.GetNode().Parent();
  // The hard-level look covers the green one (shadow and face); the labels stay on top.
  Node* red = widgets::Fill(world, button, "RedButton");
  widgets::Shape(widgets::Box(world, red, "Shadow", {kCentre, {0, 12}, playPlace.size}), widgets::Darker(palette::kRed, 0.35f), 60);
  widgets::Shape(widgets::Fill(world, red, "Face"), palette::kRed, 60);
  Node* tag = widgets::Box(world, red, "HardTag", {{0.5f, 0}, {0, -26}, {330, 74}, {0.5f, 1}});
  widgets::Shape(tag, {0.45f, 0.08f, 0.12f, 1}, 37);
  widgets::Text(world, tag, "Text", "\u2620 Hard Level", 44, palette::kWhite);
  red->SetActive(false);
  menu.redButton = red;
  Node* playText = widgets::Box(world, button, "Play", {{0.5f, 0.5f}, {0, -26}, {600, 110}});
  widgets::Text(world, playText, "Text", "Play", 92, palette::kWhite);
  Node* levelText = widgets::Box(world, button, "Level", {{0.5f, 0.5f}, {0, 56}, {600, 70}});
  ui.majorLevelNoTexts.push_back(&widgets::Text(world, levelText, "Text", "Level 1", 50, {1, 1, 1, 0.92f}));

  // The hard-level banner plays over the board as a hard level starts.
  Node* banner = widgets::Box(world, overlay, "HardLevel", {{0.5f, 0.38f}, {0, 0}, {900, 230}});
  widgets::Shape(widgets::Box(world, banner, "Shadow", {{0.5f, 0.5f}, {0, 14}, {900, 230}}), {0, 0, 0, 0.25f}, 60);
  widgets::Shape(widgets::Fill(world, banner, "Ribbon"), palette::kRed, 60);
  widgets::Text(world, banner, "Title", "\u2620 Hard Level \u2620", 96, palette::kWhite);
  menu.hardLevelUi = &Animated(banner, {clips::HardLevel()});
  banner->SetActive(false);
}

void BuildLevelComplete(engine::World& world, Node* layer, Node* effects, engine::Canvas& canvas, const TopBar& bar,
                        ShellRefs& shell, const GameData& gameData) {
  LevelComplete& complete = MakePanel<LevelComplete>(world, layer, "LevelComplete");
  Node* view = complete.popupView;
  shell.complete = &complete;
  Node* card = widgets::Card(world, view, "Card", {860, 1120}, "Level Complete!", {0.20f, 0.68f, 0.36f, 1});
  auto& cardAnimation = Animated(card, {});

  widgets::Shape(widgets::Box(world, card, "Glow", {{0.5f, 0}, {0, 170}, {640, 420}, {0.5f, 0}}), {1, 0.93f, 0.70f, 1}, 200);
  complete.carShowImage = widgets::Box(world, card, "CarShow", {{0.5f, 0}, {0, 240}, {520, 260}, {0.5f, 0}});
  DrawnVehicle(world, complete.carShowImage, "Car", {{0.5f, 0.5f}, {0, 0}, {500, 230}}, palette::kOrange);
  complete.carShowImage->SetActive(false);

  Node* rewardRow = widgets::Box(world, card, "Reward", {{0.5f, 0}, {0, 640}, {420, 120}, {0.5f, 0}});
  widgets::Shape(rewardRow, {0.90f, 0.86f, 0.76f, 1}, 60);
  widgets::CoinIcon(world, rewardRow, "Coin", {{0, 0.5f}, {14, 0}, {96, 96}, {0, 0.5f}});
  engine::Label& rewardText = widgets::Text(world, rewardRow, "Amount", "+" + gameData.levelCompleteReward.ConvertToString(), 70, palette::kInk, 0, 110, 20);

  shell.completeContinue = &widgets::MakeButton(world, card, "Continue", {{0.5f, 1}, {0, -70}, {560, 170}, {0.5f, 1}}, palette::kGreen,
                                                "Continue", 70, [&complete] { complete.CloseLevelComplete(); });

  // The star rises from the car and flies to the star counter, over the top bar.
  Node* starFlight = widgets::Box(world, effects, "StarFlight", {kCentre, {0, 0}, {0, 0}});
  Node* starNode = widgets::Box(world, starFlight, "MovingStar", {kCentre, {0, -260}, {120, 120}});
  engine::Image& starImage = widgets::Shape(starNode, palette::kGold, 0);
  starImage.glyph = U'\u2605';
  auto& star = card->AddComponent<MovingStar>();
  star.movingStar = starNode->GetComponent<engine::UiRect>();
  star.starTarget = bar.starIcon;
  star.canvas = &canvas;
  star.levelComplete = &complete;
  Animated(starNode, {clips::StarPopup([&star] { star.MoveToTheTarget(); })});
  Node* glow = widgets::Box(world, effects, "StarGlow", {{0, 0}, {0, 0}, {120, 120}});
  auto& sparks = glow->AddComponent<engine::UiParticles>(engine::Color{1, 0.88f, 0.35f, 1});
  star.starGlowEffect = &sparks;
  starNode->SetActive(false);

  // The glow follows the star counter wherever the holder is.
  glow->GetComponent<engine::UiRect>()->anchorMin = glow->GetComponent<engine::UiRect>()->anchorMax = {0, 0};
  auto& follow = glow->AddComponent<FollowTarget>();
  follow.target = bar.starIcon;
  follow.canvas = &canvas;

  // The panel pops in; the star shows once the card stands.
  engine::UiClip pop = clips::PanelPop();
  pop.events.push_back({0.3f, [&star] { star.ShowStar(); }});
  cardAnimation.AddClip(pop);
  cardAnimation.playOnEnable = "PanelPop";

  // The coin flight starts at the reward row and lands in the coin counter.
  Node* burst = widgets::Box(world, effects, "CoinFlight", {kCentre, {0, 0}, {0, 0}});
  auto& reward = burst->AddComponent<CoinReward>();
  reward.targetCoin = bar.coinIcon;
  reward.canvas = &canvas;
  reward.coinsAmountText = &rewardText;
  static constexpr Vec2 kScatter[] = {{-60, -10}, {40, -30}, {-20, 30}, {70, 20}, {-80, 40}, {10, -50}, {55, 55}, {-45, -45}};
  for (int i = 0; i < 8; ++i) {
    Node* coin = widgets::CoinIcon(world, burst, "Coin", {kCentre, Vec2{0, 140} + kScatter[i], {9, 9}});
    coin->SetLocalScale({0, 0, 1});
    coin->SetLocalRotation(engine::EulerDegrees(0, 0, -30.0f + 9.0f * static_cast<float>(i)));
    reward.coins.push_back(coin->GetComponent<engine::UiRect>());
  }
  shell.coinReward = &reward;
}

// A continue offer: for coins, for a video, or declined with the cross.
BasePanel& ContinueOffer(engine::World& world, Node* layer, const std::string& name, const std::string& note, const char* placement,
                         LevelFail& fail, ShellRefs& shell, int index, bool withSpace) {
  BasePanel& panel = MakePanel<BasePanel>(world, layer, name);
  Node* view = panel.popupView;
  Node* card = widgets::Card(world, view, "Card", {860, 1080}, "Out of Space!", palette::kOrange);
  shell.declineContinue[index] = &widgets::CloseButton(world, card, [&fail] { fail.CloseContinueWithMoveView(); });
  // The picture: a holding point with a plus (an extra space), or the queue in colour order.
  Node* picture = widgets::Box(world, card, "Picture", {{0.5f, 0}, {0, 170}, {560, 300}, {0.5f, 0}});
  widgets::Shape(picture, {0.36f, 0.38f, 0.42f, 1}, 40);
  if (withSpace) {
    Node* slot = widgets::Box(world, picture, "Space", {kCentre, {0, 0}, {200, 240}});
    widgets::Shape(slot, palette::kGold, 30);
    widgets::Shape(widgets::Box(world, slot, "Inner", {kCentre, {0, 0}, {170, 210}}), {0.36f, 0.38f, 0.42f, 1}, 22);
    widgets::Text(world, slot, "Plus", "+1", 96, palette::kGold);
  } else {
    const engine::Color riders[] = {palette::kRed, palette::kRed, {0.25f, 0.55f, 0.95f, 1}, {0.25f, 0.55f, 0.95f, 1}, palette::kGold};
    for (int i = 0; i < 5; ++i) {
      Node* rider = widgets::Box(world, picture, "Rider", {kCentre, {-200.0f + 100.0f * static_cast<float>(i), 10}, {70, 160}});
      widgets::Shape(widgets::Box(world, rider, "Head", {{0.5f, 0}, {0, 0}, {56, 56}, {0.5f, 0}}), riders[i], 28);
      widgets::Shape(widgets::Box(world, rider, "Body", {{0.5f, 1}, {0, 0}, {70, 92}, {0.5f, 1}}), riders[i], 26);
    }
  }
  Note(world, card, note, 500);
  engine::Label* price = nullptr;
  shell.continueForCoins[index] = &PriceButton(world, card, "ContinueCoins", {{0.5f, 1}, {0, -250}, {640, 160}, {0.5f, 1}},
                                               palette::kGreen, "Continue", &price, [&fail] { fail.PlayOnWithCoins("PlayOn"); });
  fail.playOnCoinsTexts.push_back(price);
  engine::Button& video = widgets::MakeButton(world, card, "ContinueVideo", {{0.5f, 1}, {0, -64}, {640, 150}, {0.5f, 1}},
                                              palette::kPurple, "", 0, [&fail, placement] { fail.FreeOnPLay(placement); });
  Node* videoText = widgets::Box(world, &video.GetNode(), "Text", {kCentre, {0, -4}, {600, 120}});
  widgets::Text(world, videoText, "Label", "\u25B6  Free", 60, palette::kWhite);
  shell.continueForVideo[index] = &video;
  return panel;
}

void BuildLevelFail(engine::World& world, Node* layer, Node* overlay, ShellRefs& shell) {
  Node* node = widgets::Fill(world, layer, "LevelFail");
  LevelFail& fail = node->AddComponent<LevelFail>();
  shell.fail = &fail;
  fail.viewsPopUpAnimation = &Animated(node, {clips::PanelPop()});

  // "Out of Space!" over the board before the offer.
  Node* banner = widgets::Box(world, overlay, "OutOfSpace", {{0.5f, 0.42f}, {0, 0}, {880, 220}});
  widgets::Shape(widgets::Box(world, banner, "Shadow", {{0.5f, 0.5f}, {0, 14}, {880, 220}}), {0, 0, 0, 0.3f}, 60);
  widgets::Shape(widgets::Fill(world, banner, "Ribbon"), palette::kOrange, 60);
  widgets::Text(world, banner, "Title", "Out of Space!", 104, palette::kWhite);
  fail.outOfSpaceAnimation = &Animated(banner, {clips::OutOfSpaceAppear(), clips::OutOfSpaceDisappear()});
  banner->SetActive(false);

  fail.continueWithParkingSpace = &ContinueOffer(world, node, "ContinueWithParkingSpace",
                                                  "Open an extra parking space\nand sort the queue!", "revive_space", fail, shell, 0, true);
  fail.continueWithSortView = &ContinueOffer(world, node, "ContinueWithSort", "Sort the queue so the riders\nfind their vehicles!",
                                              "revive_sort", fail, shell, 1, false);

  BasePanel& warning = MakePanel<BasePanel>(world, node, "LoseProgress");
  Node* warningCard = widgets::Card(world, warning.popupView, "Card", {860, 960}, "Are you sure?", palette::kRed);
  widgets::Glyph(world, warningCard, "BrokenHeart", U'\u2665', {0.80f, 0.78f, 0.76f, 1}, {{0.5f, 0}, {0, 160}, {220, 200}, {0.5f, 0}});
  Note(world, warningCard, "If you give up now,\nthis level's progress is lost.", 380);
  engine::Label* price = nullptr;
  PriceButton(world, warningCard, "Continue", {{0.5f, 1}, {0, -230}, {640, 150}, {0.5f, 1}}, palette::kGreen,
                                       "Continue", &price, [&fail] { fail.PlayOnWithCoins("PlayOn"); });
  fail.playOnCoinsTexts.push_back(price);
  shell.giveUp = &widgets::MakeButton(world, warningCard, "GiveUp", {{0.5f, 1}, {0, -60}, {640, 140}, {0.5f, 1}}, palette::kRed, "Give Up",
                                      60, [&fail] { fail.CloseContinueWithLoosDragons(); });
  fail.LoseDragonsProgress = &warning;

  BasePanel& failed = MakePanel<BasePanel>(world, node, "Failed");
  engine::Label* title = nullptr;
  Node* failedCard = widgets::Card(world, failed.popupView, "Card", {860, 980}, "Level Failed!", palette::kRed, &title);
  fail.failLevelNoText = title;
  Node* jam = widgets::Box(world, failedCard, "Jam", {{0.5f, 0}, {0, 170}, {600, 230}, {0.5f, 0}});
  widgets::Shape(jam, {0.36f, 0.38f, 0.42f, 1}, 40);
  const engine::Color jammed[] = {palette::kRed, {0.25f, 0.55f, 0.95f, 1}, palette::kGold, palette::kGreen, palette::kPurple};
  for (int i = 0; i < 5; ++i)
    DrawnVehicle(world, jam, "Car", {kCentre, {-224.0f + 112.0f * static_cast<float>(i), 0}, {100, 62}}, jammed[i]);
  Note(world, failedCard, "Every parking space was taken.", 430);
  shell.tryAgain = &widgets::MakeButton(world, failedCard, "TryAgain", {{0.5f, 1}, {0, -230}, {640, 160}, {0.5f, 1}}, palette::kGreen,
                                        "Try Again", 70, [&fail] { fail.TryAgainPressed(); });
  widgets::MakeButton(world, failedCard, "Menu", {{0.5f, 1}, {0, -64}, {640, 140}, {0.5f, 1}}, palette::kRibbon,
                                            "Menu", 60, [&fail] { fail.CloseLevelFailToMenu(); });
  fail.failedView = &failed;
}

void BuildLivesPopup(engine::World& world, Node* layer, LivesManager& lives, ShellRefs& shell) {
  Node* popup = widgets::Fill(world, layer, "MoreLives");
  widgets::Dimmer(world, popup, "Dim");
  engine::Label* title = nullptr;
  Node* card = widgets::Card(world, popup, "Card", {860, 1000}, "More Lives!", palette::kHeart, &title);
  lives.moreLivesTxt = title;
  lives.viewsPopUpAnimation = &Animated(card, {clips::PanelPop()});
  shell.closeLives = &widgets::CloseButton(world, card, [&lives] { lives.CloseLivesPanelAtLevelFail(); });

  for (int i = 0; i < 5; ++i) {
    const Place place{{0.5f, 0}, {-300.0f + 150.0f * static_cast<float>(i), 260}, {130, 120}};
    engine::Image& empty = widgets::Glyph(world, card, "Heart", U'\u2665', {0.85f, 0.82f, 0.80f, 1}, place);
    engine::Image& fill = widgets::Glyph(world, card, "HeartFill", U'\u2665', palette::kHeart, place);
    fill.fillOrigin = engine::FillOrigin::Bottom;
    lives.heartImages.push_back(&fill);
    lives.heartFills.push_back(&fill);
    (void)empty;
  }
  Node* next = widgets::Box(world, card, "NextLife", {{0.5f, 0}, {0, 380}, {760, 90}, {0.5f, 0}});
  widgets::Shape(next, {0.90f, 0.86f, 0.76f, 1}, 45);
  Node* nextLabel = widgets::Box(world, next, "Label", {{0, 0.5f}, {30, 0}, {380, 90}, {0, 0.5f}});
  widgets::Text(world, nextLabel, "Text", "Next life in", 46, palette::kInk, -1);
  Node* nextTime = widgets::Box(world, next, "Time", {{1, 0.5f}, {-30, 0}, {300, 90}, {1, 0.5f}});
  lives.countDownTxt.push_back(&widgets::Text(world, nextTime, "Text", "Full", 54, palette::kHeart, 1));
  lives.countDownInfinityTxt.push_back(&widgets::Text(world, nextTime, "Infinity", "", 54, palette::kRibbon, 1));
  lives.countDownInfinityTxt.back()->GetNode().SetActive(false);

  Note(world, card, "Fill up your lives and play on!", 490);
  engine::Button& refill = widgets::MakeButton(world, card, "Refill", {{0.5f, 1}, {0, -150}, {660, 170}, {0.5f, 1}}, palette::kGreen, "",
                                               0, [&lives] { lives.RefillLivesWithCoins(); });
  Node* face = &refill.GetNode();
  Node* left = widgets::Box(world, face, "Lives", {{0, 0.5f}, {30, -4}, {300, 150}, {0, 0.5f}});
  widgets::Text(world, left, "Text", "Refill", 62, palette::kWhite, -1);
  engine::Image& badge = widgets::Glyph(world, face, "Heart", U'\u2665', palette::kHeart, {{0, 0.5f}, {220, -4}, {100, 92}, {0, 0.5f}});
  lives.refillLivesTxt = &widgets::Text(world, &badge.GetNode(), "Count", "0", 44, palette::kWhite);
  Node* pricePill = widgets::Box(world, face, "Price", {{1, 0.5f}, {-26, -4}, {280, 104}, {1, 0.5f}});
  widgets::Shape(pricePill, {0, 0, 0, 0.2f}, 52);
  widgets::CoinIcon(world, pricePill, "Coin", {{0, 0.5f}, {12, 0}, {76, 76}, {0, 0.5f}});
  lives.refillButtonCoinTxt = &widgets::Text(world, pricePill, "Amount", "0", 54, palette::kWhite, 1, 22, 22);
  lives.objectToTurnOffWithInfinity.push_back(refill.GetNode().Parent());

  Node* notEnough = widgets::Box(world, card, "NotEnoughCoins", {{0.5f, 1}, {0, -50}, {600, 80}, {0.5f, 1}});
  widgets::Shape(notEnough, palette::kRed, 40);
  widgets::Text(world, notEnough, "Text", "Not enough coins!", 46, palette::kWhite);
  notEnough->SetActive(false);
  lives.notEnoughCoinsTxt = notEnough;

  popup->SetActive(false);
  lives.moreLivesPopup = popup;
  shell.moreLivesPopup = popup;
}

// The splash (the picture and the logo) over the loading panel.
LoadingManager& BuildLoading(engine::World& world, Node* layer, ShellRefs& shell) {
  Node* node = widgets::Fill(world, layer, "Loading");
  auto& loading = node->AddComponent<LoadingManager>();
  loading.popupView = widgets::Fill(world, node, "LoadingView");
  loading.loadingBg = &widgets::Shape(loading.popupView, {0.16f, 0.40f, 0.86f, 1}, 0, true);
  auto& background = loading.popupView->AddComponent<LoadingSprite>();
  background.spriteRenderer = loading.loadingBg;
  background.sprite.color = {0.16f, 0.40f, 0.86f, 1};
  Node* loadingText = widgets::Box(world, loading.popupView, "Text", {{0.5f, 0.5f}, {0, 0}, {800, 120}});
  widgets::Text(world, loadingText, "Label", "Loading\u2026", 80, palette::kWhite);
  loading.popupView->SetActive(false);

  Node* splash = widgets::Fill(world, node, "Splash");
  Node* picture = widgets::Fill(world, splash, "Picture");
  widgets::Shape(picture, {0.98f, 0.74f, 0.22f, 1}, 0, true);
  widgets::Shape(widgets::Box(world, picture, "Glow", {{0.5f, 0.45f}, {0, 0}, {1500, 1500}}), {1, 0.84f, 0.42f, 1}, 750);
  loading.splashScreen = picture;
  Node* logo = widgets::Box(world, splash, "Logo", {{0.5f, 0.45f}, {0, 0}, {900, 600}});
  DrawnVehicle(world, logo, "Bus", {{0.5f, 0}, {0, 60}, {520, 240}, {0.5f, 0}}, {0.95f, 0.30f, 0.30f, 1});
  Node* name = widgets::Box(world, logo, "Name", {{0.5f, 1}, {0, -40}, {900, 220}, {0.5f, 1}});
  widgets::Text(world, name, "Text", "Carpool", 180, palette::kWhite);
  loading.splashLogo = logo;
  shell.splash = splash;
  return loading;
}

}  // namespace

void BuildInterface(engine::World& world, SceneRefs& refs, Node* managers, std::vector<SingletonBase*>& startOrder) {
  ShellRefs& shell = refs.shell;
  const GameData& gameData = world.Service<SceneAssets>().gameData;
  LevelHud& hud = *refs.hud;
  engine::Canvas& canvas = *hud.canvas;
  canvas.handlesPointer = true;
  Node* root = &canvas.GetNode();

  auto& levels = managers->CreateChild("LevelManager")->AddComponent<LevelManager>();
  auto& currency = managers->CreateChild("CurrencyManager")->AddComponent<CurrencyManager>();
  auto& ui = managers->CreateChild("UiManager")->AddComponent<UiManager>();
#ifndef NDEBUG
  ui.debugBuild = true;
#endif
  Node* boosters = managers->CreateChild("Boosters");
  auto& sort = boosters->AddComponent<PassengersSort>();
  sort.boostParticle = &boosters->AddComponent<engine::ParticleEffect>(5.0f);
  levels.passengersSort = &sort;
  auto& sparkle = boosters->AddComponent<CartGiveCoins>();
  sparkle.exitArea = refs.exitArea;
  shell.levels = &levels;
  shell.currency = &currency;
  shell.ui = &ui;
  shell.sort = &sort;

  // Layers, bottom to top: the menu, banners over the board, the panels, the top holder,
  // the flights, the toast and hint, the loading screen.
  Node* menuLayer = widgets::Fill(world, root, "MenuLayer");
  Node* overlay = widgets::Fill(world, root, "OverlayLayer");
  Node* panels = widgets::Fill(world, root, "PanelLayer");
  hud.topUi->SetSiblingIndex(static_cast<int>(root->ChildCount()) - 1);
  Node* effects = widgets::Fill(world, root, "EffectLayer");
  hud.toast->SetSiblingIndex(static_cast<int>(root->ChildCount()) - 1);
  Node* hint = widgets::Box(world, root, "InfoHint", {{0.5f, 0.3f}, {0, 0}, {900, 120}});
  widgets::Shape(hint, {0.05f, 0.06f, 0.12f, 0.82f}, 60);
  ui.infoPopup.infoText = &widgets::Text(world, hint, "Text", "", 50, palette::kWhite);
  hint->SetActive(false);
  Node* loadingLayer = widgets::Fill(world, root, "LoadingLayer");

  Node* menuNode = widgets::Fill(world, menuLayer, "MainMenu");
  auto& menu = menuNode->AddComponent<MainMenuUI>();
  menu.popupView = widgets::Fill(world, menuNode, "View");
  menu.popupView->SetActive(false);
  ui.mainMenuUI = &menu;
  shell.menu = &menu;

  Node* livesNode = managers->CreateChild("LivesManager");
  auto& lives = livesNode->AddComponent<LivesManager>();
  // The count the player left with shows from the start.
  lives.currentLives = SaveData::Instance(world).CurrentLives;
  shell.lives = &lives;

  const TopBar bar = BuildTopBar(world, hud, ui, menu, lives);
  BuildMainMenu(world, overlay, ui, menu, shell);
  BuildLevelComplete(world, panels, effects, canvas, bar, shell, gameData);
  BuildLevelFail(world, panels, overlay, shell);
  BuildLivesPopup(world, panels, lives, shell);
  LoadingManager& loading = BuildLoading(world, loadingLayer, shell);
  ui.loadingManager = &loading;
  shell.loading = &loading;

  startOrder.insert(startOrder.end(), {&levels, &currency, &ui});
}

}  // namespace carpool
