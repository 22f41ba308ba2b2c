/*
 * Shows the starter pack's offer and keeps its menu button in step with whether the pack is
 * bought. Build makes both the hidden popup and a button inside the main menu's view, so the menu
 * must be registered with its view set before this runs. OpenView has Refresh fill in contents and
 * price, while Update runs on in the background to show or hide the menu button and, with the
 * popup open, to write the timer line. Buying is handed to InAppManager; the purchase flag and
 * timer key are read from ShopManager.
 */
#include "ui/screens/starter_pack.h"

#include <fmt/format.h>

#include "collection_shop/shop/in_app_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "services/screen/safe_area_handler.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/screens/shop_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

// The looks of one booster tile: its node name, the symbol on it, and the colours of the tile and
// the symbol.
struct BoosterLook {
  const char* name;
  char32_t glyph;
  engine::Color face, mark;
};
// The order shuffle, sort, VIP is shared with boosterTexts and with the amounts in Refresh;
// changing it in one place would put counts on the wrong tiles.
constexpr BoosterLook kBoosters[3] = {{"Shuffle", U'\u21C4', palette::kOrange, palette::kWhite},
                                      {"Sort", U'\u21C5', palette::kRibbon, palette::kWhite},
                                      {"Vip", U'\u2605', palette::kPurple, palette::kGold}};

}  // namespace

void StarterPackPopup::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* popup = widgets::Fill(world, context.layer, "StarterPack");
  StarterPackPopup& screen = popup->AddComponent<StarterPackPopup>();
  // Registered under its id so that other code can reach the popup, as ShopManager does through
  // Screen<StarterPackPopup>.
  context.ui.Register(ScreenId::StarterPack, screen);
  Node* view = widgets::Fill(world, popup, "View");
  screen.popupView = view;
  widgets::Dimmer(world, view, "Dim");
  Node* safe = widgets::Fill(world, view, "SafeArea");
  safe->AddComponent<SafeAreaHandler>();
  Node* card = widgets::Card(world, safe, "Card", {880, 1180}, "Starter Pack", palette::kPurple);
  screen.animation = &widgets::Animated(card, {clips::PanelPop()});
  screen.closeButton = &widgets::CloseButton(world, card, [&world] {
    UiManager& ui = world.Require<UiManager>();
    ui.PlayButtonSound();
    ui.ClosePopup();
  });
  widgets::Note(world, card, "A one-time offer for new drivers!", 160, 44);
  // The coins on a gold plate, the three boosters on their own faces below.
  Node* coins = widgets::Box(world, card, "Coins", {{0.5f, 0}, {0, 270}, {720, 200}, {0.5f, 0}});
  widgets::Shape(coins, {1.0f, 0.93f, 0.70f, 1}, 40);
  widgets::CoinIcon(world, coins, "Coin", {{0, 0.5f}, {60, 0}, {140, 140}, {0, 0.5f}});
  screen.coinsText = &widgets::Text(world, widgets::Box(world, coins, "Amount", {{1, 0.5f}, {-50, 0}, {440, 150}, {1, 0.5f}}), "Text", "", 96,
                                    palette::kGoldDark, 1);
  // The tiles stand at x offsets -250, 0 and 250; at 200 wide that leaves gaps of 50. They start
  // at 510, which is 40 below the coin plate's end at 470.
  for (int i = 0; i < 3; ++i) {
    const BoosterLook& look = kBoosters[i];
    Node* face = widgets::Box(world, card, look.name, {{0.5f, 0}, {-250.0f + 250.0f * static_cast<float>(i), 510}, {200, 200}, {0.5f, 0}});
    widgets::Shape(face, look.face, 50);
    widgets::Glyph(world, face, "Mark", look.glyph, look.mark, {{0.5f, 0.5f}, {0, -10}, {130, 130}}).raycastTarget = false;
    Node* badge = widgets::Box(world, face, "Count", {{1, 1}, {10, 10}, {110, 80}, {1, 1}});
    widgets::Shape(badge, palette::kInk, 40);
    // Left empty here; Refresh writes the count each time the popup opens.
    screen.boosterTexts[i] = &widgets::Text(world, badge, "Text", "", 48, palette::kWhite);
  }
  // The time until the offer comes round again.
  Node* timer = widgets::Box(world, card, "Timer", {{0.5f, 0}, {0, 770}, {720, 90}, {0.5f, 0}});
  widgets::Shape(timer, {0.90f, 0.86f, 0.96f, 1}, 45);
  screen.timerText = &widgets::Text(world, timer, "Text", "", 44, palette::kPurple);
  // The handler does not look at the offer timer, so the pack can be bought while the line above
  // still counts down to the next offer.
  screen.buyButton = &widgets::MakeButton(world, card, "Buy", {{0.5f, 1}, {0, -90}, {660, 170}, {0.5f, 1}}, palette::kGreen, "", 0, [&world] {
    world.Require<UiManager>().PlayButtonSound();
    if (InAppManager* inApp = InAppManager::Instance(world)) inApp->BuyProduct(PurchaseType::StarterPack, 0);
  });
  screen.priceText = &widgets::Text(world, &screen.buyButton->GetNode(), "Price", "", 66, palette::kWhite);
  // Hides the view alone. The component sits on the popup node, which stays active, because Update
  // has to look after the menu button while the popup is closed.
  view->SetActive(false);

  // The menu's gift-box button at its right edge, across from the daily gift, opens the offer.
  Node* menu = context.ui.Find<MainMenuUI>().popupView;
  // The button lives under the menu's view, so it shows and hides with the menu, yet this class
  // owns its behaviour. Its tap opens the popup directly and does not restart the offer timer.
  screen.menuButton = &widgets::MakeButton(world, menu, "StarterPackButton", {{1, 0.53f}, {-40, -10}, {190, 190}, {1, 0.5f}}, palette::kPurple, "",
                                           0, [&world, &screen] {
                                             UiManager& ui = world.Require<UiManager>();
                                             ui.PlayButtonSound();
                                             ui.OpenPopup(&screen);
                                           });
  Node* gift = &screen.menuButton->GetNode();
  // The gift is put together from three plain shapes, none of them a raycast target, so that they
  // do not take the touches meant for the button.
  widgets::Shape(widgets::Box(world, gift, "Box", {{0.5f, 0.5f}, {0, 10}, {110, 90}}), palette::kGold, 12).raycastTarget = false;
  widgets::Shape(widgets::Box(world, gift, "Lid", {{0.5f, 0.5f}, {0, -42}, {130, 30}}), palette::kGoldDark, 10).raycastTarget = false;
  widgets::Shape(widgets::Box(world, gift, "Ribbon", {{0.5f, 0.5f}, {0, -6}, {24, 126}}), palette::kHeart, 6).raycastTarget = false;
  Node* label = widgets::Box(world, gift, "Label", {{0.5f, 1}, {0, 24}, {220, 56}, {0.5f, 1}});
  widgets::Shape(label, palette::kInk, 28);
  widgets::Text(world, label, "Text", "Offer", 36, palette::kWhite);
}

// Update is called through this registration; without it the menu button would stay visible after
// the purchase and the timer line would stay blank.
void StarterPackPopup::OnCreated() { RegisterUpdate(engine::UpdateOrder::Hud); }

void StarterPackPopup::OpenView() {
  // Filled in before the panel shows, so the blank labels from Build are not seen.
  Refresh();
  BasePanel::OpenView();
  animation->Play("PanelPop");
}

void StarterPackPopup::Refresh() {
  const InAppManager* inApp = InAppManager::Instance(GetWorld());
  // Two things can be missing. With no store manager the price reads "N/A"; with no manager or no
  // catalogue entry the coins read "?" and the boosters come from a default PacksData.
  const PurchaseItem* item = inApp ? inApp->Find(PurchaseType::StarterPack, 0) : nullptr;
  const PacksData pack = item ? item->packData : PacksData{};
  coinsText->SetText(item ? std::to_string(item->value) : "?");
  const int amounts[3] = {pack.shuffleB, pack.sortB, pack.vipB};
  for (int i = 0; i < 3; ++i) boosterTexts[i]->SetText(fmt::format("x{}", amounts[i]));
  priceText->SetText(inApp ? inApp->GetLocalizedPrice(PurchaseType::StarterPack, 0) : "N/A");
}

// The menu button is handled first, since it matters while the popup is closed; the timer text is
// worked out only for an open popup.
void StarterPackPopup::Update(float) {
  const ShopManager* shop = ShopManager::Instance(GetWorld());
  // With no ShopManager there is no offer, so the menu button is hidden as well.
  const bool offered = shop && !shop->isStarterPackPurchased;
  Node* button = menuButton->GetNode().Parent();
  // Runs every frame, so the node is touched only when its state has to change. The parent is
  // switched, to take the whole button away.
  if (button->ActiveSelf() != offered) button->SetActive(offered);
  if (!popupView->ActiveSelf() || !shop) return;
  const TimeManager& timers = GetWorld().Require<TimeManager>();
  // A timer that does not exist counts as run out, so the text is then "On offer now". After
  // ShowPopup has restarted the timer, the countdown shows instead.
  const bool waiting = timers.IsTimerExist(shop->startPackTimeKey) && !timers.IsTimerIsFinished(shop->startPackTimeKey);
  timerText->SetText(waiting ? "Next offer in " + TimeManager::GetFormattedTimer(timers.GetTimer(shop->startPackTimeKey)) : "On offer now");
}

}  // namespace carpool
