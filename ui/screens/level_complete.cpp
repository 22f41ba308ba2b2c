#include "ui/screens/level_complete.h"

#include "board/construction/level_maker.h"
#include "collection_shop/cars/car_collection_manager.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "meta/habitats/habitat_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"
#include "services/sound/sound.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/coin_reward.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/moving_star.h"
#include "ui/screens/top_bar.h"
#include "ui/widgets/car_pictures.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using engine::Vec2;
namespace palette = widgets::palette;

using widgets::kCentre;

// Where the car stands in its holder.
const widgets::Place kCarPlace{{0.5f, 0.5f}, {0, 0}, {500, 230}};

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
  void OnCreated() override { RegisterUpdate(engine::UpdateOrder::UiFollowers); }
};

}  // namespace

void LevelComplete::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  engine::Canvas& canvas = context.canvas;
  Node* effects = context.LayerNode(Layer::Effects);
  const TopBar& bar = context.ui.Find<TopBar>();
  const GameData& gameData = context.gameData;

  LevelComplete& complete = MakePanel<LevelComplete>(world, context.layer, "LevelComplete");
  context.ui.Register(ScreenId::LevelComplete, complete);
  Node* view = complete.popupView;
  Node* card = widgets::Card(world, view, "Card", {860, 1120}, "Level Complete!", {0.20f, 0.68f, 0.36f, 1});
  auto& cardAnimation = widgets::Animated(card, {});

  widgets::Shape(widgets::Box(world, card, "Glow", {{0.5f, 0}, {0, 170}, {640, 420}, {0.5f, 0}}), {1, 0.93f, 0.70f, 1}, 200);
  complete.carShowImage = widgets::Box(world, card, "CarShow", {{0.5f, 0}, {0, 240}, {520, 260}, {0.5f, 0}});
  // The bus stands in when no car is being won (a level played alone, a full collection).
  complete.standInCar = widgets::DrawnVehicle(world, complete.carShowImage, "Car", kCarPlace, palette::kOrange);
  complete.carShowImage->SetActive(false);

  Node* rewardRow = widgets::Box(world, card, "Reward", {{0.5f, 0}, {0, 640}, {420, 120}, {0.5f, 0}});
  widgets::Shape(rewardRow, {0.90f, 0.86f, 0.76f, 1}, 60);
  widgets::CoinIcon(world, rewardRow, "Coin", {{0, 0.5f}, {14, 0}, {96, 96}, {0, 0.5f}});
  engine::Label& rewardText = widgets::Text(world, rewardRow, "Amount", "+" + gameData.levelCompleteReward.ConvertToString(), 70, palette::kInk, 0, 110, 20);

  complete.continueButton = &widgets::MakeButton(world, card, "Continue", {{0.5f, 1}, {0, -70}, {560, 170}, {0.5f, 1}}, palette::kGreen,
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
  widgets::Animated(starNode, {clips::StarPopup([&star] { star.MoveToTheTarget(); })});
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
  complete.coinReward = &reward;
}

void LevelComplete::OnEnabled() {
  auto& event = GetWorld().Service<Actions>().OnLevelComplete;
  event.Unsubscribe(this, &LevelComplete::ShowLevelComplete);
  event.Subscribe(this, &LevelComplete::ShowLevelComplete);
}

void LevelComplete::OnDisabled() {
  GetWorld().Service<Actions>().OnLevelComplete.Unsubscribe(this, &LevelComplete::ShowLevelComplete);
}

void LevelComplete::ShowLevelComplete() {
  rewardPaid_ = false;
  UiManager& ui = GetWorld().Require<UiManager>();
  ui.OpenPopup(this);
  ui.HideBottomBoosters();
  GetWorld().Service<Sound>().Play(SoundName::WinSound);
  if (carShowImage) {
    ShowWonCar();
    carShowImage->SetActive(true);
  }
}

// The car of the collection this level filled, as the level's progress showed it; it joins
// the garage only when the panel closes, so it is still the collection's next car here.
void LevelComplete::ShowWonCar() {
  if (wonCar_) {
    wonCar_->Destroy();
    wonCar_ = nullptr;
  }
  shownCar_.clear();
  const CarCollectionManager* cars = CarCollectionManager::Instance(GetWorld());
  const CarsData* won = cars ? cars->NextCar() : nullptr;
  if (won) {
    wonCar_ = car_pictures::DrawCar(GetWorld(), carShowImage, "WonCar", won->carImage, kCarPlace).root;
    shownCar_ = won->carImage;
  }
  if (standInCar) standInCar->SetActive(!won);
}

void LevelComplete::PayReward() {
  if (rewardPaid_) return;
  rewardPaid_ = true;
  engine::World& world = GetWorld();
  auto& wallet = world.Require<CurrencyManager>();
  wallet.GiveCoinsWithAnimation(world.Require<GameManager>().GetGameData()->levelCompleteReward);
  // The won level's star enters the wallet with the coins, once per win.
  auto& habitats = world.Require<HabitatManager>();
  habitats.AddStars(habitats.starReward);
  // The won level is on disk already; its reward joins it now, before the coins have landed.
  wallet.SaveDataLocal();
}

void LevelComplete::CloseLevelComplete() {
  engine::World& world = GetWorld();
  world.Service<Actions>().StartLoading.Raise(true);
  world.Require<LevelMaker>().ResetAll();
  world.Require<UiManager>().CloseLevelComplete();
  // The star pays on its way; a player who pressed on before it got there is paid here, on
  // the menu's coin counter, and the star then finds nothing owed.
  PayReward();
  if (carShowImage) carShowImage->SetActive(false);
  // The won level's car joins the menu's garage.
  if (auto* cars = CarCollectionManager::Instance(world)) cars->LevelComplete();
}

}  // namespace carpool
