/*
 * Builds the banner strip and turns menu and level signals into requests to the ads manager. A
 * loaded level is remembered until the menu next shows, which then asks for an interstitial and
 * the banner. The strip itself follows the network: Update combines the network's banner state
 * with the menu's on each frame, so the signal handlers never touch the strip.
 */
#include "ui/screens/ad_breaks.h"

#include <utility>

#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "frame/managers/ads_manager.h"
#include "services/ads/local_ad_network.h"
#include "services/screen/safe_area_handler.h"
#include "ui/panels/screen_table.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
namespace palette = widgets::palette;

constexpr float kBannerHeight = 110;  // reference pixels: a phone banner's 50 points at the reference width

}  // namespace

void AdBreaks::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* holder = widgets::Fill(world, context.layer, "AdBreaks");
  AdBreaks& breaks = holder->AddComponent<AdBreaks>();
  world.RegisterInstance(&breaks);
  // Null when the advertising service is absent or of another kind; Update then keeps the strip
  // hidden.
  breaks.network = dynamic_cast<LocalAdNetwork*>(world.FindService<Advertising>());
  // Inside the safe area, so a home bar does not sit on it.
  Node* safe = widgets::Fill(world, holder, "SafeArea");
  safe->AddComponent<SafeAreaHandler>();
  // Across the whole width, whatever the screen's shape.
  Node* strip = widgets::Box(world, safe, "BannerBottum", {{0.5f, 1}, {0, 0}, {0, kBannerHeight}, {0.5f, 1}});
  // With anchors on both sides, the strip's width of 0 counts as an addition to the parent's
  // width, so it spans the safe area.
  strip->GetComponent<engine::UiRect>()->anchorMin = {0, 1};
  strip->GetComponent<engine::UiRect>()->anchorMax = {1, 1};
  widgets::Shape(strip, {0.12f, 0.15f, 0.26f, 0.96f}, 0, true);
  Node* edge = widgets::Box(world, strip, "Edge", {{0.5f, 0}, {0, 0}, {0, 6}, {0.5f, 0}});
  edge->GetComponent<engine::UiRect>()->anchorMin = {0, 0};
  edge->GetComponent<engine::UiRect>()->anchorMax = {1, 0};
  widgets::Shape(edge, palette::kGold, 0);
  Node* tag = widgets::Box(world, strip, "Tag", {{0, 0.5f}, {24, 0}, {76, 48}, {0, 0.5f}});
  widgets::Shape(tag, palette::kGold, 10);
  widgets::Text(world, tag, "Text", "Ad", 32, palette::kInk);
  widgets::DrawnVehicle(world, strip, "Car", {{0, 0.5f}, {130, 4}, {130, 74}, {0, 0.5f}}, palette::kOrange);
  widgets::Text(world, strip, "Line", "Every colour finds its ride!", 36, palette::kWhite, -1, 290, 20);
  breaks.banner = strip;
  strip->SetActive(false);
}

void AdBreaks::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

void AdBreaks::OnEnabled() {
  Actions& actions = GetWorld().Service<Actions>();
  actions.OpenMainMenu.Subscribe(this, "ad-breaks", [this](bool shown) { MenuShown(shown); });
  actions.OnLevelLoad.Subscribe(this, "ad-breaks", [this] { levelPlayed_ = true; });
}

void AdBreaks::OnDisabled() {
  Actions& actions = GetWorld().Service<Actions>();
  // The handlers are lambdas, so they are removed by their owner.
  actions.OpenMainMenu.UnsubscribeAll(this);
  actions.OnLevelLoad.UnsubscribeAll(this);
}

void AdBreaks::MenuShown(bool shown) {
  inMenu_ = shown;
  AdsManager* ads = AdsManager::Instance(GetWorld());
  if (!ads) return;
  // The mark of a played level survives this branch, so it does not matter whether the level loads
  // before or after the menu closes.
  if (!shown) {
    ads->HideBannerAd();
    return;
  }
  // Read and cleared in one step: two levels before the menu shows make one break, and coming back
  // from the habitat without a level makes none.
  if (std::exchange(levelPlayed_, false)) LevelBreak();
  ads->ShowBannerAd();
}

void AdBreaks::LevelBreak() {
  if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->ShowInterstitialAd();
}

bool AdBreaks::BannerVisible() const { return banner->ActiveSelf(); }

void AdBreaks::Update(float) {
  // A banner that loads while a level is played waits for the menu.
  const bool visible = network && network->BannerShown() && inMenu_;
  // Switched only on a change, not every frame.
  if (banner->ActiveSelf() != visible) banner->SetActive(visible);
}

}  // namespace carpool
