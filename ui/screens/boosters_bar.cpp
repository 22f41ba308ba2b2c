/*
 * Builds three buttons and three purchase offers from one table, then keeps them in step with the
 * boosters system by asking it again on every update. Presses go the other way: a button calls the
 * system, which decides whether an offer is open, and the next refresh shows or hides the matching
 * popup. No press handler touches a popup itself. The bar and the offers hang side by side under
 * one holder, so the view on that holder does not depend on the bar being active.
 */
#include "ui/screens/boosters_bar.h"

#include <string>

#include <fmt/format.h>

#include "boosters/boosters_system.h"
#include "boosters/guide/guide_system.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"
#include "persistence/save_record/save_data.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/shop.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

struct Look {
  BoosterType type;
  const char* name;
  const char* offer;  // what the offer says the booster does
  engine::Color face;
};

// The order runs from left to right on the bar and is also the index into boostersUiViews. VIP has
// to stay second, since VipBoostersUiView() returns element 1, and a fourth row would need a
// larger view array and new spacing.
constexpr std::array<Look, 3> kLooks{{
    {BoosterType::BusShuffle, "Shuffle", "New places for the vehicles", palette::kOrange},
    {BoosterType::VipSpace, "VIP", "Fly a vehicle to the VIP spot", palette::kPurple},
    {BoosterType::PassengerSort, "Sort", "The passengers you need first", palette::kGreen},
}};

const Place kBar{{0.5f, 1}, {0, -24}, {1000, 300}, {0.5f, 1}};

BoostersSystem& System(engine::World& world) { return world.Require<BoostersSystem>(); }

// The drawing on a booster's face.
void Icon(engine::World& world, Node* face, BoosterType type) {
  // Raised above the middle, because on the bar a caption runs along the bottom of the face.
  const Place centre{{0.5f, 0.5f}, {0, -14}, {120, 120}};
  // Each glyph is taken out of raycasts so that a press on the drawing reaches the button beneath
  // it.
  switch (type) {
    case BoosterType::BusShuffle:
      widgets::Glyph(world, face, "Arrows", U'\u21C4', palette::kWhite, centre).raycastTarget = false;
      break;
    case BoosterType::VipSpace:
      widgets::Glyph(world, face, "Star", U'\u2605', palette::kGold, centre).raycastTarget = false;
      break;
    case BoosterType::PassengerSort:
      widgets::Glyph(world, face, "Arrows", U'\u21C5', palette::kWhite, centre).raycastTarget = false;
      break;
  }
}

// Fills in the offer's half of `ui`; Build sets the bar's half. The handlers copy the booster type
// and refer to the world, so they need neither `look` nor `ui` later.
void BuildOffer(engine::World& world, Node* holder, BoostersUiView& ui, const Look& look) {
  Node* offer = widgets::Fill(world, holder, std::string(look.name) + "Offer");
  widgets::Dimmer(world, offer, "Dim");
  Node* card = widgets::Card(world, offer, "Card", {860, 960}, look.name, look.face);
  widgets::Animated(card, {clips::PanelPop()});
  Node* badge = widgets::Box(world, card, "Picture", {{0.5f, 0}, {0, 150}, {220, 220}, {0.5f, 0}});
  widgets::Shape(badge, look.face, 60);
  Icon(world, badge, look.type);
  widgets::Note(world, card, look.offer, 420, 46);
  ui.coinsButton = &widgets::PriceButton(world, card, "Coins", {{0.5f, 1}, {0, -230}, {660, 150}, {0.5f, 1}}, palette::kGreen,
                                         "Buy", &ui.priceText, [&world, type = look.type] {
                                           // Short of coins: the shop opens over the offer, which waits behind it.
                                           if (System(world).PurchaseWithCoins(type) == BoosterResult::NotEnoughCoins)
                                             Screen<Shop>(world).OpenCloseShop(true);
                                         });
  ui.adButton = &widgets::MakeButton(world, card, "Video", {{0.5f, 1}, {0, -56}, {660, 150}, {0.5f, 1}}, palette::kRibbon,
                                     "\u25B6 Watch a video", 54, [&world, type = look.type] { System(world).ShowAd(type); });
  // Only tells the system; Refresh hides the popup once OpenOffer() stops naming this booster.
  ui.closeButton = &widgets::CloseButton(world, card, [&world] { System(world).CloseView(); });
  ui.popupView = offer;
  // Hidden from the start, because Refresh takes an inactive popup as the sign that the opening
  // animation is still to be played.
  offer->SetActive(false);
}

}  // namespace

void BoostersView::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

// The view polls: a change of stock, price or open offer appears at the next update, whoever made
// it.
void BoostersView::Update(float) { Refresh(); }

void BoostersView::Refresh() {
  const BoostersSystem* system = GetWorld().Instance<BoostersSystem>();
  if (!system) return;
  const std::optional<BoosterType> offer = system->OpenOffer();
  for (BoostersUiView& ui : boostersUiViews) {
    // The texts are made again only when what they show has changed.
    if (const int amount = system->Amount(ui.boosterType); amount != ui.shownAmount) {
      // shownAmount starts empty, which differs from any number, so the first pass also handles a
      // stock of 0: badge hidden, buy tag shown. With 3 in stock the badge reads 3 and the tag is
      // hidden.
      ui.shownAmount = amount;
      ui.amountBadge->SetActive(amount > 0);
      ui.buyObject->SetActive(amount <= 0);
      ui.boosterAmountText->SetText(std::to_string(amount));
    }
    if (const float price = system->Price(ui.boosterType); price != ui.shownPrice) {
      ui.shownPrice = price;
      // The format drops needless zeros: 100.0 reads 100, while 2.5 stays 2.5.
      ui.priceText->SetText(fmt::format("{:g}", price));
    }
    // With no offer open the optional is empty and equals no type, so every popup closes;
    // otherwise only the matching one stays open.
    const bool open = offer == ui.boosterType;
    // The ActiveSelf test lets the pop play once per opening instead of starting over every frame.
    if (open && !ui.popupView->ActiveSelf()) {
      ui.popupView->SetActive(true);
      if (auto* pop = ui.popupView->GetComponentInChildren<engine::UiAnimation>()) pop->Play("PanelPop");
    } else if (!open && ui.popupView->ActiveSelf()) {
      ui.popupView->SetActive(false);
    }
  }
}

void BottomBoostersUi::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* holder = widgets::Fill(world, context.layer, "BottomBoosters");
  BottomBoostersUi& screen = holder->AddComponent<BottomBoostersUi>();
  context.ui.Register(ScreenId::Boosters, screen);
  context.ui.bottomBoostersUi = &screen;
  Node* bar = widgets::Box(world, holder, "Bar", kBar);
  // Only the bar is held inside the safe area; the offers are not its children and fill the
  // holder.
  bar->GetComponent<engine::UiRect>()->insideSafeArea = true;
  screen.popupView = bar;
  screen.bottomBoosters = &widgets::Animated(bar, {clips::BoostersAppear(), clips::BoostersDisappear()});
  // The row is a node of its own, so the guide's pop has a separate animation from the bar's
  // coming and going.
  Node* row = widgets::Fill(world, bar, "Row");
  screen.popAnimation = &widgets::Animated(row, {clips::Pop("BoostersPopUpAnimNel")});
  BoostersView& view = holder->AddComponent<BoostersView>();
  screen.view = &view;
  for (size_t i = 0; i < kLooks.size(); ++i) {
    const Look& look = kLooks[i];
    BoostersUiView& ui = view.boostersUiViews[i];
    ui.boosterType = look.type;
    // Gives -300, 0 and 300, which puts the middle button on the bar's centre line.
    const float x = (static_cast<float>(i) - 1.0f) * 300.0f;
    ui.boosterButton = &widgets::MakeButton(world, row, look.name, {{0.5f, 0}, {x, 10}, {230, 230}, {0.5f, 0}}, look.face, "", 0,
                                            [&world, type = look.type] { System(world).BoosterClicked(type); });
    Node* face = &ui.boosterButton->GetNode();
    Icon(world, face, look.type);
    Node* caption = widgets::Box(world, face, "Caption", {{0.5f, 1}, {0, -8}, {230, 60}, {0.5f, 1}});
    widgets::Text(world, caption, "Text", look.name, 40, palette::kWhite);
    // The stock badge at the top right, and the buy tag in its place while there is none.
    ui.amountBadge = widgets::Box(world, face, "Badge", {{1, 0}, {8, -24}, {96, 96}});
    widgets::Shape(ui.amountBadge, palette::kRed, 48);
    ui.boosterAmountText = &widgets::Text(world, ui.amountBadge, "Amount", "0", 56, palette::kWhite);
    ui.buyObject = widgets::Box(world, face, "Buy", {{1, 0}, {8, -24}, {96, 96}});
    widgets::Shape(ui.buyObject, palette::kGreen, 48);
    widgets::Text(world, ui.buyObject, "Plus", "+", 70, palette::kWhite);
  }
  // The offers above the bar, over the whole screen.
  for (size_t i = 0; i < kLooks.size(); ++i) BuildOffer(world, holder, view.boostersUiViews[i], kLooks[i]);
  bar->SetActive(false);
  // Comes last, as Refresh uses the labels, badges and popups of every view.
  view.Refresh();
}

// Level 1 and the taught levels keep the bottom of the screen for the guide's bubble.
bool BottomBoostersUi::LevelHasNoBar() const {
  const int level = SaveData::Instance(GetWorld()).CurrentMajorLevel;
  const GuideSystem* guide = GetWorld().Instance<GuideSystem>();
  return level == 1 || (guide && guide->Guides(level));
}

void BottomBoostersUi::ShowBottomBoosters() {
  if (LevelHasNoBar()) return;
  bottomBoosters->Play("BoostersAppear");
}

void BottomBoostersUi::HideBottomBoosters() {
  if (LevelHasNoBar()) return;
  // An offer left open goes with the bar.
  if (BoostersSystem* system = GetWorld().Instance<BoostersSystem>(); system && system->OpenOffer()) system->CloseView();
  if (popupView->ActiveSelf()) bottomBoosters->Play("BoostersDisappear");
}

void BottomBoostersUi::PlayGuidePopUpAnimation() { popAnimation->Play("BoostersPopUpAnimNel"); }

}  // namespace carpool
