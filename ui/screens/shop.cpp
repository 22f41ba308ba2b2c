/*
 * Builds the shop popup once, hidden, and fills in what can change when it opens. Build lays the
 * card out from the catalogue, whose names and amounts stay as they were loaded then; prices, the
 * free-coins amount and the starter row's visibility are left to Refresh. A tap on a buy row goes
 * to InAppManager and a tap on free coins to ShopManager, so nothing here grants a reward.
 * OpenCloseShop goes through UiManager, and OpenView refreshes the labels before the panel shows.
 */
#include "ui/screens/shop.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "services/screen/safe_area_handler.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/shop_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

constexpr float kRowWidth = 860;

// A shop row: a face with its name on the left and the price on the right; packs list their boosters.
PurchaseButton Row(engine::World& world, const PurchaseData& catalogue, Node* card, PurchaseType type, int id, float y, float height,
                   engine::Color face) {
  // Returned by value and copied into the shop's list, so the click handler below captures type
  // and id, not this local row.
  PurchaseButton row{type, id};
  const PurchaseItem* item = nullptr;
  // The first item with this type and id wins, even if its type is spread over several categories.
  // The pointer leads into the catalogue, so it is used up within this call.
  for (const IAPData& category : catalogue.IAPDatas)
    if (category.purchaseType == type && !item)
      for (const PurchaseItem& candidate : category.IAPItems)
        if (candidate.id == id && !item) item = &candidate;
  // The manager is looked up at the tap, not at build time, so the row can be built before it
  // exists; without one a tap just makes the sound.
  row.button = &widgets::MakeButton(world, card, "Buy", {{0.5f, 0}, {0, y}, {kRowWidth, height}, {0.5f, 0}}, face, "", 0, [&world, type, id] {
    world.Require<UiManager>().PlayButtonSound();
    if (InAppManager* manager = InAppManager::Instance(world)) manager->BuyProduct(type, id);
  });
  Node* faceNode = &row.button->GetNode();
  // Coin packs and booster packs are titled by their coins, so a value of 500 reads "500 coins". A
  // product missing from the catalogue still gets its row, titled "?".
  const std::string title = item ? (type == PurchaseType::RemoveAds || type == PurchaseType::StarterPack
                                        ? item->name
                                        : fmt::format("{} coins", item->value))
                                 : "?";
  Node* name = widgets::Box(world, faceNode, "Name", {{0, 0}, {36, 14}, {520, 70}, {0, 0}});
  widgets::Text(world, name, "Text", title, 50, palette::kWhite, -1);
  // The starter pack shows one booster total, so 2 shuffle, 2 sort and 1 VIP read "5 boosters";
  // the booster packs list the three apart.
  if (item && row.showNewValues()) {
    Node* pack = widgets::Box(world, faceNode, "Pack", {{0, 0}, {36, 84}, {540, 56}, {0, 0}});
    auto& text = widgets::Text(world, pack, "Text",
                               type == PurchaseType::StarterPack
                                   ? fmt::format("{} coins + {} boosters", item->value,
                                                 item->packData.shuffleB + item->packData.sortB + item->packData.vipB)
                                   : fmt::format("{} shuffle \u00b7 {} sort \u00b7 {} VIP", item->packData.shuffleB, item->packData.sortB,
                                                 item->packData.vipB),
                               34, palette::kWhite, -1);
    text.bold = false;
  } else if (item && type == PurchaseType::CoinsPurchase) {
    widgets::CoinIcon(world, faceNode, "Coin", {{0, 0}, {36, 92}, {54, 54}, {0, 0}});
  }
  Node* pill = widgets::Box(world, faceNode, "Price", {{1, 0.5f}, {-24, -4}, {220, 84}, {1, 0.5f}});
  widgets::Shape(pill, {0, 0, 0, 0.2f}, 42);
  row.priceText = &widgets::Text(world, pill, "Amount", "", 48, palette::kWhite);
  return row;
}

}  // namespace

void Shop::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* popup = widgets::Fill(world, context.layer, "Shop");
  Shop& shop = popup->AddComponent<Shop>();
  context.ui.Register(ScreenId::Shop, shop);
  Node* view = widgets::Fill(world, popup, "View");
  shop.popupView = view;
  widgets::Dimmer(world, view, "Dim");
  Node* safe = widgets::Fill(world, view, "SafeArea");
  safe->AddComponent<SafeAreaHandler>();
  Node* card = widgets::Card(world, safe, "Card", {960, 1640}, "Shop", palette::kGoldDark);
  shop.animation = &widgets::Animated(card, {clips::SlideFromBottom()});
  shop.closeButton = &widgets::CloseButton(world, card, [&shop] { shop.OpenCloseShop(false); });
  // The names and amounts on the buttons; the prices come from the store when the shop opens.
  const PurchaseData catalogue = PurchaseData::Load(world);
  // The top edge of the next row, growing downwards. The starter row is 160 high and the step 190,
  // which leaves a gap of 30; the last row starts at 1370 and ends at 1500, inside the card's
  // 1640.
  float y = 130;
  // The starter pack leads while it is on offer.
  PurchaseButton starter = Row(world, catalogue, card, PurchaseType::StarterPack, 0, y, 160, palette::kPurple);
  // The parent of the button's node is kept, because switching that off takes the button and all
  // under it away together.
  shop.starterPackButton = starter.button->GetNode().Parent();
  shop.buttons.push_back(starter);
  y += 190;
  shop.freeCoinsButton = &widgets::MakeButton(world, card, "FreeCoins", {{0.5f, 0}, {0, y}, {kRowWidth, 130}, {0.5f, 0}}, palette::kGreen, "",
                                              0, [&world] {
                                                if (ShopManager* manager = ShopManager::Instance(world)) manager->GetFreeCoins();
                                              });
  Node* freeFace = &shop.freeCoinsButton->GetNode();
  shop.freeCoinsTxt = &widgets::Text(world, widgets::Box(world, freeFace, "Name", {{0, 0.5f}, {36, -4}, {520, 70}, {0, 0.5f}}), "Text", "", 50,
                                     palette::kWhite, -1);
  Node* watch = widgets::Box(world, freeFace, "Watch", {{1, 0.5f}, {-24, -4}, {220, 84}, {1, 0.5f}});
  widgets::Shape(watch, {0, 0, 0, 0.2f}, 42);
  widgets::Text(world, watch, "Text", "\u25b6 Free", 46, palette::kWhite);
  y += 160;
  for (int id = 0; id < 3; ++id, y += 170) shop.buttons.push_back(Row(world, catalogue, card, PurchaseType::CoinsPurchase, id, y, 150, palette::kRibbon));
  for (int id = 0; id < 2; ++id, y += 190) shop.buttons.push_back(Row(world, catalogue, card, PurchaseType::EnjoyPack, id, y, 160, palette::kOrange));
  shop.buttons.push_back(Row(world, catalogue, card, PurchaseType::RemoveAds, 0, y, 130, palette::kRed));
  // Hides the view but not the popup node that carries the component.
  view->SetActive(false);
}

// The button sound plays on every call, even when the panel is already in the wanted state.
void Shop::OpenCloseShop(bool isActive) {
  UiManager& ui = GetWorld().Require<UiManager>();
  ui.PlayButtonSound();
  if (isActive) {
    // Keeps a second request from opening the shop again while it is the current panel.
    if (ui.GetCurrentPanel() != this) ui.OpenPopup(this);
  } else if (ui.GetCurrentPanel() == this) {
    ui.ClosePopup();
  }
}

void Shop::OpenView() {
  // Comes first so that the panel does not appear with blank or outdated prices.
  Refresh();
  BasePanel::OpenView();
  animation->Play("SlideFromBottom");
}

void Shop::Refresh() {
  const ShopManager* manager = ShopManager::Instance(GetWorld());
  // The same field sets the payout in ShopManager::GetFreeCoins, so label and reward agree.
  freeCoinsTxt->SetText(fmt::format("{} coins", manager ? manager->freeCoins : 0));
  // Without a manager the pack counts as not bought and its row stays visible.
  if (starterPackButton) starterPackButton->SetActive(!manager || !manager->isStarterPackPurchased);
  // Without a store manager the price labels keep their last text, which is blank after Build.
  if (InAppManager* inApp = InAppManager::Instance(GetWorld()))
    for (PurchaseButton& row : buttons) row.priceText->SetText(inApp->GetLocalizedPrice(row.purchaseType, row.typeId));
}

}  // namespace carpool
