/*
 * Runs what follows a lost board: a banner, a paid or free continue, a warning on declining, then
 * the failed panel. Build assembles the panels under one node and wires their buttons to the
 * LevelFail component, which OnEnabled ties to the Actions announcements. ShowLevelFail fixes the
 * price and, after two real-time waits, one of the two offers opens. A move along the flow closes
 * the popup in front before the next one opens, so the UiManager's stack tells where the player
 * stands. The buttons share coinsForPlayOn and isAdPlaying, and both ways of paying meet in
 * PlayOnPaid.
 */
#include "ui/screens/level_fail.h"

#include <fmt/format.h>

#include "board/construction/level_maker.h"
#include "board/exit_area/exit_area.h"
#include "economy/coins/currency_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/game_manager.h"
#include "persistence/save_record/save_data.h"
#include "services/ads/ad_placement.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "services/notices/notices.h"
#include "meta/dragon_challenge/dragon_challenge.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/widgets/widgets.h"
#include "ui/screens/ad_breaks.h"
#include "ui/screens/shop.h"
#include "ui/screens/shop_manager.h"

namespace carpool {
namespace {

using engine::Node;
namespace palette = widgets::palette;

using widgets::kCentre;

// A continue offer: for coins, for a video, or declined with the cross.
LevelFail::Offer ContinueOffer(engine::World& world, Node* layer, const std::string& name, const std::string& note, const char* placement,
                               LevelFail& fail, bool withSpace) {
  // The buttons made here capture fail by reference and placement as a bare pointer, so both must
  // outlive them. Build passes string literals and the component whose node holds this panel; a
  // temporary string's c_str() would dangle by the time the video button is pressed.
  BasePanel& panel = MakePanel<BasePanel>(world, layer, name);
  LevelFail::Offer offer;
  offer.panel = &panel;
  Node* view = panel.popupView;
  Node* card = widgets::Card(world, view, "Card", {860, 1080}, "Out of Space!", palette::kOrange);
  offer.decline = &widgets::CloseButton(world, card, [&fail] { fail.CloseContinueWithMoveView(); });
  // The picture: a holding point with a plus (an extra space), or the queue in colour order.
  Node* picture = widgets::Box(world, card, "Picture", {{0.5f, 0}, {0, 170}, {560, 300}, {0.5f, 0}});
  widgets::Shape(picture, {0.36f, 0.38f, 0.42f, 1}, 40);
  if (withSpace) {
    // The gold shape of 200 by 240 shows as a frame 15 wide around the inner one of 170 by 210.
    Node* slot = widgets::Box(world, picture, "Space", {kCentre, {0, 0}, {200, 240}});
    widgets::Shape(slot, palette::kGold, 30);
    widgets::Shape(widgets::Box(world, slot, "Inner", {kCentre, {0, 0}, {170, 210}}), {0.36f, 0.38f, 0.42f, 1}, 22);
    widgets::Text(world, slot, "Plus", "+1", 96, palette::kGold);
  } else {
    const engine::Color riders[] = {palette::kRed, palette::kRed, {0.25f, 0.55f, 0.95f, 1}, {0.25f, 0.55f, 0.95f, 1}, palette::kGold};
    for (int i = 0; i < 5; ++i) {
      // Five riders stand 100 apart, from x = -200 to 200; at 70 wide they leave gaps of 30 and
      // stay inside the picture's 560. A head of 56 at the top and a body of 92 at the bottom
      // leave 12 between them in the height of 160.
      Node* rider = widgets::Box(world, picture, "Rider", {kCentre, {-200.0f + 100.0f * static_cast<float>(i), 10}, {70, 160}});
      widgets::Shape(widgets::Box(world, rider, "Head", {{0.5f, 0}, {0, 0}, {56, 56}, {0.5f, 0}}), riders[i], 28);
      widgets::Shape(widgets::Box(world, rider, "Body", {{0.5f, 1}, {0, 0}, {70, 92}, {0.5f, 1}}), riders[i], 26);
    }
  }
  widgets::Note(world, card, note, 500);
  // PriceButton hands back its price label through this pointer. The label joins playOnCoinsTexts,
  // because the price is not known until a level is lost and ShowLevelFail writes it then.
  engine::Label* price = nullptr;
  offer.forCoins = &widgets::PriceButton(world, card, "ContinueCoins", {{0.5f, 1}, {0, -250}, {640, 160}, {0.5f, 1}},
                                               palette::kGreen, "Continue", &price, [&fail] { fail.PlayOnWithCoins("PlayOn"); });
  fail.playOnCoinsTexts.push_back(price);
  // The button gets an empty caption, and its own text box below carries the play sign and the
  // word. It takes up 64 to 214 from the card's bottom, and the coin button starts at 250, so the
  // two keep 36 apart.
  engine::Button& video = widgets::MakeButton(world, card, "ContinueVideo", {{0.5f, 1}, {0, -64}, {640, 150}, {0.5f, 1}},
                                              palette::kPurple, "", 0, [&fail, placement] { fail.FreeOnPLay(placement); });
  Node* videoText = widgets::Box(world, &video.GetNode(), "Text", {kCentre, {0, -4}, {600, 120}});
  widgets::Text(world, videoText, "Label", "\u25B6  Free", 60, palette::kWhite);
  offer.forVideo = &video;
  return offer;
}

}  // namespace

void LevelFail::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* overlay = context.LayerNode(Layer::Overlay);
  Node* node = widgets::Fill(world, context.layer, "LevelFail");
  LevelFail& fail = node->AddComponent<LevelFail>();
  context.ui.Register(ScreenId::LevelFail, fail);
  // The animation sits on the node that holds the panels, not on each panel, so the one PanelPop
  // clip serves whichever of them is opening.
  fail.viewsPopUpAnimation = &widgets::Animated(node, {clips::PanelPop()});

  // "Out of Space!" over the board before the offer.
  Node* banner = widgets::Box(world, overlay, "OutOfSpace", {{0.5f, 0.42f}, {0, 0}, {880, 220}});
  widgets::Shape(widgets::Box(world, banner, "Shadow", {{0.5f, 0.5f}, {0, 14}, {880, 220}}), {0, 0, 0, 0.3f}, 60);
  widgets::Shape(widgets::Fill(world, banner, "Ribbon"), palette::kOrange, 60);
  widgets::Text(world, banner, "Title", "Out of Space!", 104, palette::kWhite);
  fail.outOfSpaceAnimation = &widgets::Animated(banner, {clips::OutOfSpaceAppear(), clips::OutOfSpaceDisappear()});
  banner->SetActive(false);

  // Index 0 is the parking-space offer and index 1 the sort offer. They differ in picture, note
  // and ad placement, while the buttons run the same operations on fail.
  fail.offers[0] = ContinueOffer(world, node, "ContinueWithParkingSpace", "Open an extra parking space\nand sort the queue!",
                                 "revive_space", fail, true);
  fail.offers[1] = ContinueOffer(world, node, "ContinueWithSort", "Sort the queue so the riders\nfind their vehicles!", "revive_sort",
                                 fail, false);
  fail.continueWithParkingSpace = fail.offers[0].panel;
  fail.continueWithSortView = fail.offers[1].panel;
  context.ui.Register(ScreenId::ContinueWithParkingSpace, *fail.continueWithParkingSpace);
  context.ui.Register(ScreenId::ContinueWithSort, *fail.continueWithSortView);

  BasePanel& warning = MakePanel<BasePanel>(world, node, "LoseProgress");
  Node* warningCard = widgets::Card(world, warning.popupView, "Card", {860, 960}, "Are you sure?", palette::kRed);
  widgets::Glyph(world, warningCard, "BrokenHeart", U'\u2665', {0.80f, 0.78f, 0.76f, 1}, {{0.5f, 0}, {0, 160}, {220, 200}, {0.5f, 0}});
  widgets::Note(world, warningCard, "If you give up now,\nthis level's progress is lost.", 380);
  // This is the third price label, after those of the two offers. All three show the same amount,
  // since the warning's continue button charges through PlayOnWithCoins as well.
  engine::Label* price = nullptr;
  fail.warningContinue = &widgets::PriceButton(world, warningCard, "Continue", {{0.5f, 1}, {0, -230}, {640, 150}, {0.5f, 1}}, palette::kGreen,
                                       "Continue", &price, [&fail] { fail.PlayOnWithCoins("PlayOn"); });
  fail.playOnCoinsTexts.push_back(price);
  fail.giveUpButton = &widgets::MakeButton(world, warningCard, "GiveUp", {{0.5f, 1}, {0, -60}, {640, 140}, {0.5f, 1}}, palette::kRed, "Give Up",
                                      60, [&fail] { fail.CloseContinueWithLoosDragons(); });
  // The cross closes the warning to the failed panel too, but the level is not counted as a
  // hard one: the player did not choose to give it up.
  fail.warningClose = &widgets::CloseButton(world, warningCard, [&fail] { fail.CloseLifeWarningView(); });
  fail.LoseDragonsProgress = &warning;
  context.ui.Register(ScreenId::LoseProgress, warning);

  BasePanel& failed = MakePanel<BasePanel>(world, node, "Failed");
  engine::Label* title = nullptr;
  Node* failedCard = widgets::Card(world, failed.popupView, "Card", {860, 980}, "Level Failed!", palette::kRed, &title);
  fail.failLevelNoText = title;
  Node* jam = widgets::Box(world, failedCard, "Jam", {{0.5f, 0}, {0, 170}, {600, 230}, {0.5f, 0}});
  widgets::Shape(jam, {0.36f, 0.38f, 0.42f, 1}, 40);
  const engine::Color jammed[] = {palette::kRed, {0.25f, 0.55f, 0.95f, 1}, palette::kGold, palette::kGreen, palette::kPurple};
  // The five cars stand 112 apart, from x = -224 to 224; at 100 wide they leave gaps of 12, and
  // the outer edges at 274 stay within the picture's half width of 300.
  for (int i = 0; i < 5; ++i)
    widgets::DrawnVehicle(world, jam, "Car", {kCentre, {-224.0f + 112.0f * static_cast<float>(i), 0}, {100, 62}}, jammed[i]);
  widgets::Note(world, failedCard, "Every parking space was taken.", 430);
  fail.tryAgainButton = &widgets::MakeButton(world, failedCard, "TryAgain", {{0.5f, 1}, {0, -230}, {640, 160}, {0.5f, 1}}, palette::kGreen,
                                        "Try Again", 70, [&fail] { fail.TryAgainPressed(); });
  fail.menuButton = &widgets::MakeButton(world, failedCard, "Menu", {{0.5f, 1}, {0, -64}, {640, 140}, {0.5f, 1}}, palette::kRibbon,
                                            "Menu", 60, [&fail] { fail.CloseLevelFailToMenu(); });
  fail.failedView = &failed;
  context.ui.Register(ScreenId::Failed, failed);
}


// The show and button methods use _uiManager without a check, so they must not run before this.
// OpenOffer alone tests it and reports no offer until then.
void LevelFail::OnStarted() { _uiManager = &GetWorld().Require<UiManager>(); }

// Compares the panel in front with both offers, so an offer covered by another panel, such as the
// shop, does not count as open. The result points into offers and lives as long as this component.
const LevelFail::Offer* LevelFail::OpenOffer() const {
  for (const Offer& offer : offers)
    if (_uiManager && _uiManager->GetCurrentPanel() == offer.panel) return &offer;
  return nullptr;
}

void LevelFail::OnEnabled() {
  // Each subscription here has its counterpart in OnDisabled; add or remove them in pairs, or an
  // announcement would reach a disabled component.
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Subscribe(this, &LevelFail::ShowLevelFail);
  actions.OnLevelLoad.Subscribe(this, &LevelFail::ResetPlayOnTry);
  actions.ShowLevelFailByLives.Subscribe(this, &LevelFail::ShowFailedAgain);
}

void LevelFail::OnDisabled() {
  auto& actions = GetWorld().Service<Actions>();
  actions.OnLevelFail.Unsubscribe(this, &LevelFail::ShowLevelFail);
  actions.OnLevelLoad.Unsubscribe(this, &LevelFail::ResetPlayOnTry);
  actions.ShowLevelFailByLives.Unsubscribe(this, &LevelFail::ShowFailedAgain);
}

void LevelFail::PanelPop() {
  if (viewsPopUpAnimation) viewsPopUpAnimation->Play("PanelPop");
}

void LevelFail::ShowLevelFail() {
  engine::World& world = GetWorld();
  // The price is the base cost times the try count, so a cost of 100 at a count of 2 asks 200;
  // ResetPlayOnTry puts the count back to 1 on a level load. It is stored here once, so the amount
  // charged later is the amount the labels show.
  coinsForPlayOn = Money::Multiply(world.Require<GameManager>().GetGameData()->playOnCost, currentPlayOnTries);
  for (engine::Label* label : playOnCoinsTexts)
    if (label) label->SetText(coinsForPlayOn.ConvertToString());
  _uiManager->HideBottomBoosters();
  if (outOfSpaceAnimation) {
    outOfSpaceAnimation->SetSpeed("OutOfSpaceAppear", outOfMoveAnimSpeed);
    outOfSpaceAnimation->SetSpeed("OutOfSpaceDisappear", outOfMoveAnimSpeed);
    outOfSpaceAnimation->Play("OutOfSpaceAppear");
  }
  // The banner is told to leave after 1 second and the offer opens 0.2 seconds later, 1.2 seconds
  // after the loss. Both waits belong to this component and run in real time.
  world.Routines().Delay(this, 1.0f, [this] {
    if (outOfSpaceAnimation) outOfSpaceAnimation->Play("OutOfSpaceDisappear");
    GetWorld().Routines().Delay(this, 0.2f, [this] { ShowContinueWithMoveView(); }, engine::TimeBase::Real);
  }, engine::TimeBase::Real);
}

void LevelFail::ShowContinueWithMoveView() {
  PanelPop();
  _uiManager->ClosePopup();
  const LevelMaker& maker = GetWorld().Require<LevelMaker>();
  // The parking-space offer needs an exit area that still has a space to open by video. With no
  // exit area, or no such space left, the sort offer is shown instead.
  const bool space = maker.exitArea && maker.exitArea->IsVideoSpaceAvailable();
  _uiManager->OpenPopup(space ? continueWithParkingSpace : continueWithSortView);
}

void LevelFail::PlayOnWithCoins(const std::string& /*GaEventDesc*/) {
  CurrencyManager& coins = GetWorld().Require<CurrencyManager>();
  // Too few coins costs nothing and leaves the offer and coinsForPlayOn as they are, so after a
  // visit to the shop the same button asks the same price again.
  if (!coins.HasCash(coinsForPlayOn)) {
    // The shop opens over the offer, which stays open behind it.
    GetWorld().Service<Notices>().Show("Not enough coins!", true);
    Screen<Shop>(GetWorld()).OpenCloseShop(true);
    return;
  }
  // The coins go before the level resumes. PlayOnPaid takes no payment itself, so a caller must
  // have settled it first.
  coins.RemoveCash(coinsForPlayOn);
  PlayOnPaid();
}

// The continue is paid for (coins or a video): the level goes on.
void LevelFail::PlayOnPaid() {
  PlayOnCall();
  _uiManager->PlayButtonSound();
  GetWorld().Require<LevelManager>().CreatBoosterEvent("PlayOn");
}

void LevelFail::FreeOnPLay(const std::string& placemet) {
  const AdPlacement placement = ParseAdPlacement(placemet);
  // A second press while a video is being asked for or shown does nothing, so one continue cannot
  // start two videos.
  if (isAdPlaying) return;
  // The flag goes up before the call because either callback may run inside it; set afterwards, it
  // could overwrite their false and block the video button.
  isAdPlaying = true;
  const bool started = ShowRewardVideo(GetWorld(), [this] {
    PlayOnPaid();
    isAdPlaying = false;
    _uiManager->ClosePopup();
  }, placement, [this] { isAdPlaying = false; });  // a video that did not pay: the offer may ask again
  if (!started) isAdPlaying = false;
}

void LevelFail::PlayOnCall() {
  // Closes the popup in front, whichever it is: a coin continue can come from an offer or from the
  // warning.
  _uiManager->ClosePopup();
  _uiManager->ShowBottomBoosters();
  GetWorld().Require<LevelManager>().PlayOn();
}

void LevelFail::CloseContinueWithMoveView() {
  // The offer is closed before the warning opens, so the warning replaces it rather than covering
  // it. Its continue button still sells the same continue.
  _uiManager->ClosePopup();
  PanelPop();
  _uiManager->OpenPopup(LoseDragonsProgress);
  _uiManager->PlayButtonSound();
  isAdPlaying = false;
}

// The level is given up here: the Dragon Challenge's dragons caught in it are lost.
void LevelFail::ShowFailedView() {
  if (auto* challenge = DragonChallengeUI::Instance(GetWorld())) challenge->dragonCountTemp = 0;
  _uiManager->ClosePopup();
  PanelPop();
  // The panel is built with the plain title "Level Failed!", and each showing writes the current
  // level into it: level 12 gives "Level 12 Failed!".
  if (failLevelNoText) failLevelNoText->SetText(fmt::format("Level {} Failed!", SaveData::Instance(GetWorld()).CurrentMajorLevel));
  _uiManager->OpenPopup(failedView);
  _uiManager->PlayButtonSound();
  isAdPlaying = false;
}

void LevelFail::CloseContinueWithLoosDragons() {
  // Giving up goes on to LevelMaker's LevelFailed, which the warning's cross leaves out. Both show
  // the same failed panel.
  ShowFailedView();
  GetWorld().Require<LevelMaker>().LevelFailed();
}

void LevelFail::CloseLifeWarningView() {
  ShowFailedView();
  // Without the LevelFailed call, the end of play is recorded here directly.
  GetWorld().Require<LevelManager>().isInGamePlay = false;
}

void LevelFail::TryAgainPressed() {
  // The failed panel leaves the stack before the new try starts, and the ad break and the shop's
  // own popup come last, so they follow the restart. There may be no shop manager, hence the null
  // test.
  _uiManager->ClosePopup();
  GetWorld().Require<LevelManager>().TryAgain();
  _uiManager->PlayButtonSound();
  GetWorld().Require<AdBreaks>().LevelBreak();
  if (ShopManager* shop = ShopManager::Instance(GetWorld())) shop->CheckAndShowPopup();
}

// Only over the lost board: nothing else is on the stack then.
void LevelFail::ShowFailedAgain() {
  if (failedView && _uiManager->Panels().empty()) _uiManager->OpenPopup(failedView);
}

void LevelFail::CloseLevelFailToMenu() {
  engine::World& world = GetWorld();
  // The loading panel is raised first so that it is up while the board is reset and the main menu
  // is brought back.
  world.Service<Actions>().StartLoading.Raise(true);
  world.Require<LevelMaker>().ResetAll();
  _uiManager->ToMainMenu();
  if (ShopManager* shop = ShopManager::Instance(world)) shop->CheckAndShowPopup();
}

}  // namespace carpool
