// The shop's purchases on our own store: the sheet, the signed receipts, what is granted and
// what is refused, and the restore of what a player keeps.
#include <gtest/gtest.h>

#include <string>

#include "app/service_settings.h"
#include "boosters/boosters_system.h"
#include "collection_shop/shop/in_app_manager.h"
#include "engine/storage/files.h"
#include "engine/storage/sha256.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_data.h"
#include "services/store/local_store.h"
#include "services/store/receipt.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "frame/managers/ads_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "services/notices/notices.h"
#include "ui/hud/level_hud.h"
#include "ui/screens/advertisement.h"
#include "ui/screens/purchase_sheet.h"
#include "ui/screens/shop.h"
#include "ui/screens/top_bar.h"
#include "ui/screens/shop_manager.h"
#include "ui/screens/starter_pack.h"
#include "ui/screens/ad_breaks.h"
#include "ui/screens/toast.h"

namespace {

using carpool::AdNetworkMode;
using carpool::BoosterType;
using carpool::InAppManager;
using carpool::PurchaseType;
using testing_support::TempDir;

// Every setting but the mode keeps its default, so a store made here differs from a plain one in
// nothing except how it answers a purchase.
carpool::LocalStoreSettings StoreSettings(carpool::StoreMode mode) {
  carpool::LocalStoreSettings settings;
  settings.mode = mode;
  return settings;
}

// A running game with a local store in the chosen mode. The record is put at level 5 because a new
// player is taken into level 1 half a second after start-up, and these tests need the menu and its
// top bar. The hook installed below captures this object, so a Shop has to stay where it was
// built.
struct Shop : testing_support::ShellWorld {
  explicit Shop(const TempDir& dir, carpool::StoreMode mode = carpool::StoreMode::Available)
      : ShellWorld(dir, [](carpool::SaveData& save) { save.CurrentMajorLevel = 5; }, {540, 960}, testing_support::ShippedAssets(), {},
                   StoreSettings(mode)) {
    // Start-up gets its second first, because the wrapper below captures whatever loading callback
    // is installed at that moment and passes each call on to it.
    player->Wait(1);
    // Counted, and still shown as the game shows it.
    InApp().loadingPanel = [this, show = InApp().loadingPanel](bool shown) {
      // A running balance, not a count of openings: one show and one hide bring it back to 0, a
      // panel left open reads 1, and a second hide for the same purchase would read -1.
      loading += shown ? 1 : -1;
      if (show) show(shown);
    };
  }
  InAppManager& InApp() const { return *InAppManager::Instance(*world); }
  carpool::PurchaseSheet& Sheet() const { return world->Require<carpool::PurchaseSheet>(); }
  carpool::ShopManager& ShopManager() const { return *carpool::ShopManager::Instance(*world); }
  // The balance already includes coins whose count-up on screen is still running, so a grant can
  // be checked at once, without waiting for the animation.
  int Coins() const { return Currency().Balance().ToInt(); }
  int Stock(BoosterType type) const { return world->Require<carpool::BoostersSystem>().Amount(type); }
  // An empty string stands for no toast on screen. The text is returned by value, so it outlives
  // the toast it was taken from.
  std::string Toast() const {
    const auto* line = world->Require<carpool::Toast>().Current();
    return line ? line->text : "";
  }
  // Buys through the sheet, confirming (or cancelling) as a player.
  void Buy(PurchaseType type, int id, bool confirm = true) {
    // The purchase has to start with the balance at 0, since exactly 1 is expected while the sheet
    // is up. A failed ASSERT in here leaves this helper only; the calling test carries on with its
    // own checks.
    InApp().BuyProduct(type, id);
    ASSERT_TRUE(player->StepUntil([&] { return player->Reachable(Sheet().confirmButton); }, 2)) << "the sheet shows";
    EXPECT_EQ(loading, 1) << "the game waits behind the sheet";
    EXPECT_TRUE(Sheet().Waiting());
    ASSERT_TRUE(player->Press(confirm ? Sheet().confirmButton : Sheet().cancelButton));
    // A short run of frames for the store's answer to arrive and the sheet to close, so callers
    // can read the outcome as soon as this helper returns.
    player->Wait(0.2);
    EXPECT_FALSE(Sheet().Showing());
    EXPECT_FALSE(Sheet().Waiting()) << "the waiting panel goes with the purchase";
  }
  int loading = 0;
};

// The signature has to cover the whole text, not just the product id, so each position is altered
// in turn and must fail by itself.
TEST(Receipts, AReceiptVerifiesOnlyUnderItsKeyAndWithEveryByteAsSigned) {
  const std::string text = carpool::SignReceipt("com.pelmoran.starterpack", "t-1", 1767000000, "key").ToText();
  // The result is dereferenced on the next line, so a receipt that fails here has to stop the
  // test.
  ASSERT_TRUE(carpool::VerifyReceipt(text, "key"));
  EXPECT_EQ(carpool::VerifyReceipt(text, "key")->productId, "com.pelmoran.starterpack");
  EXPECT_FALSE(carpool::VerifyReceipt(text, "kez")) << "another key";
  for (size_t i = 0; i < text.size(); ++i) {
    // A fresh copy in each round keeps exactly one byte different from the signed text; altering
    // the same string would pile up the changes.
    std::string altered = text;
    // Flipping the lowest bit always gives a different byte: '1' (0x31) becomes '0' (0x30), and
    // 'a' (0x61) becomes '`' (0x60). A fixed replacement character could match the original and
    // leave the receipt valid.
    altered[i] = static_cast<char>(altered[i] ^ 0x01);
    EXPECT_FALSE(carpool::VerifyReceipt(altered, "key")) << "byte " << i << " changed: " << altered;
  }
  // The RFC 4231 case 2 digest: the HMAC is the standard one.
  EXPECT_EQ(engine::HmacSha256Hex("Jefe", "what do ya want for nothing?"),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(ShopPurchases, TheStarterPackPaysOnceSetsItsFlagAndStaysBoughtAfterARestart) {
  TempDir dir;
  {
    // The inner block ends the first run before the second one opens the same folder, so the
    // second run can know only what was stored.
    Shop shop(dir);
    const int coins = shop.Coins();
    EXPECT_FALSE(shop.ShopManager().isStarterPackPurchased);
    shop.Buy(PurchaseType::StarterPack, 0);
    EXPECT_EQ(shop.InApp().lastOutcome, "granted");
    EXPECT_EQ(shop.Coins(), coins + 1500);
    // Coins are compared with the amount before the purchase, but stocks as absolute numbers: a
    // change to the boosters a fresh record starts with would change these expectations too.
    EXPECT_EQ(shop.Stock(BoosterType::BusShuffle), 3);
    EXPECT_EQ(shop.Stock(BoosterType::PassengerSort), 3);
    EXPECT_EQ(shop.Stock(BoosterType::VipSpace), 2);
    EXPECT_EQ(shop.loading, 0) << "the waiting panel is gone";
    EXPECT_TRUE(carpool::SaveData::Instance(*shop.world).StartPackActive);
    // The purchase is kept in two places, the flag in the save record and a preference named after
    // the product id; both are checked.
    EXPECT_EQ(shop.world->Service<engine::Storage>().Prefs().GetInt("com.pelmoran.starterpack", 0), 1);
  }
  Shop again(dir);
  EXPECT_TRUE(again.ShopManager().isStarterPackPurchased);
  EXPECT_EQ(again.Stock(BoosterType::BusShuffle), 3) << "kept in the record";
}

// Every way a purchase can end without a grant: nothing changes, the panel goes, the player is told.
TEST(ShopPurchases, NoGrantWithoutAVerifiedReceiptForAProductOfTheCatalogue) {
  struct Case {
    const char* name;
    carpool::StoreMode mode;
    // otherKey changes the key the game verifies with while the store goes on signing with its
    // own; cancel answers the sheet with its cancel button instead of the confirm button.
    bool otherKey, cancel;
    const char* outcome;
    const char* toast;
  };
  for (const Case& c : {Case{"cancelled", carpool::StoreMode::Available, false, true, "cancelled", ""},
                        Case{"backed out in the store", carpool::StoreMode::Cancelling, false, false, "cancelled", ""},
                        Case{"declined", carpool::StoreMode::Failing, false, false, "failed", "Purchase failed"},
                        Case{"signed with another key", carpool::StoreMode::Available, true, false, "refused", "Purchase could not be verified"}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Shop shop(dir, c.mode);
    // The key is swapped before the purchase begins. The sheet is still confirmed, so the store
    // does sell and sign, and the verification is the step that ends it as "refused".
    if (c.otherKey) shop.InApp().receiptKey = "a key that is not the store's";
    const int coins = shop.Coins();
    shop.Buy(PurchaseType::CoinsPurchase, 1, !c.cancel);
    EXPECT_EQ(shop.InApp().lastOutcome, c.outcome);
    // Both cancelled cases expect an empty text: a player who backed out gets no message, while a
    // decline and a failed verification each have their own.
    EXPECT_EQ(shop.Toast(), c.toast);
    EXPECT_EQ(shop.Coins(), coins);
    EXPECT_EQ(shop.loading, 0);
  }
}

// The store sells a product the game's catalogue does not have: its receipt verifies, but it
// is never reported complete, and nothing is granted.
TEST(ShopPurchases, AReceiptForAProductOutsideTheCatalogueGrantsNothing) {
  TempDir dir;
  Shop shop(dir);
  // The cast to a reference throws std::bad_cast if the world runs some other store, so the test
  // cannot go on with the wrong one.
  auto& store = dynamic_cast<carpool::LocalStore&>(shop.world->Service<carpool::Store>());
  store.Initialize({{"carpool.coins.bonus", true, 0.99f}});
  int reported = 0;
  // The listener is added before the purchase, so a completion reported at any point of it would
  // be counted.
  shop.InApp().ONItemPurchased.push_back([&](PurchaseType, const carpool::PurchaseItem&, bool) { ++reported; });
  const int coins = shop.Coins();
  // Bought by its raw id, because a purchase by type and number has no entry for this product.
  // That is also why the Buy helper is not used and the sheet is answered by hand.
  shop.InApp().BuyProductID("carpool.coins.bonus");
  ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(shop.Sheet().confirmButton); }, 2));
  ASSERT_TRUE(shop.player->Press(shop.Sheet().confirmButton));
  EXPECT_EQ(shop.InApp().lastOutcome, "refused");
  EXPECT_EQ(shop.Toast(), "Purchase could not be verified");
  EXPECT_EQ(reported, 0);
  EXPECT_EQ(shop.Coins(), coins);
  EXPECT_EQ(shop.loading, 0);
}

TEST(ShopPurchases, AMissingProductClosesThePanelAndSaysSoAndPricesKeepTwoDecimals) {
  // A product the store does not know, or a store that knows none of the game's: no sheet,
  // the waiting panel closes with a message, nothing is granted.
  for (const bool storeMissesAll : {false, true}) {
    SCOPED_TRACE(storeMissesAll ? "the store knows no product" : "an id the store does not know");
    TempDir dir;
    Shop shop(dir, storeMissesAll ? carpool::StoreMode::Missing : carpool::StoreMode::Available);
    const int coins = shop.Coins();
    // The two cases reach the same end from opposite sides: a catalogue product that the store
    // lacks, and an id asked for directly that this store does not list.
    if (storeMissesAll)
      shop.InApp().BuyProduct(PurchaseType::CoinsPurchase, 1);
    else
      shop.InApp().BuyProductID("carpool.coins.unknown");
    shop.player->Wait(0.1);
    EXPECT_EQ(shop.InApp().lastOutcome, "missing product");
    EXPECT_EQ(shop.Toast(), "This product is not available");
    // Drawn over the shop it was bought from (the shop's layer is an earlier sibling).
    const engine::Node* shopLayer = carpool::Screen<carpool::Shop>(*shop.world).GetNode().Parent();
    EXPECT_GT(shop.world->Require<carpool::LevelHud>().toast->SiblingIndex(), shopLayer->SiblingIndex());
    // The long line takes a smaller font to stay in its box; the next short line has the full size back.
    const engine::Label& line = *shop.world->Require<carpool::LevelHud>().toast->GetComponentInChildren<engine::Label>(true);
    // Copied now, because line refers to the live label and its fontSize changes with the next
    // message.
    const float longSize = line.fontSize;
    // The width the text asks for at its current size is measured against the width of the box
    // around it, so a line that merely shrank, but not enough, still fails.
    EXPECT_LE(line.PreferredSize().x, line.GetNode().Parent()->GetComponent<engine::UiRect>()->sizeDelta.x);
    shop.world->Service<carpool::Notices>().Show("Saved", false);
    shop.player->Wait(0.1);
    EXPECT_GT(line.fontSize, longSize);
    EXPECT_EQ(shop.loading, 0);
    EXPECT_FALSE(shop.Sheet().Waiting());
    EXPECT_FALSE(shop.Sheet().Showing());
    EXPECT_EQ(shop.Coins(), coins);
  }
  TempDir dir;
  Shop shop(dir);
  // As a float 4.99 is about 4.9899998, so the price text depends on rounding to two decimals.
  EXPECT_EQ(shop.InApp().GetLocalizedPrice(PurchaseType::CoinsPurchase, 1), "4.99");
  // A number with no coin pack behind it and a type with no products both give "N/A" instead of an
  // error or an empty label.
  EXPECT_EQ(shop.InApp().GetLocalizedPrice(PurchaseType::CoinsPurchase, 9), "N/A");
  EXPECT_EQ(shop.InApp().GetLocalizedPrice(PurchaseType::None, 0), "N/A");
}

TEST(ShopPurchases, RestoreBringsNoAdsBackAfterThePreferencesAreWipedButNotFromAnAlteredReceipt) {
  TempDir dir;
  {
    Shop shop(dir);
    shop.Buy(PurchaseType::RemoveAds, 0);
    EXPECT_TRUE(carpool::SaveData::Instance(*shop.world).RemoveAds);
    shop.Buy(PurchaseType::CoinsPurchase, 0);  // consumable: no receipt kept for a restore
  }
  // Read after the first run has ended, so the file holds what that run left on disk.
  const auto receipts = engine::ReadFile(dir.Path() / carpool::kReceiptsFile);
  ASSERT_TRUE(receipts);
  EXPECT_EQ(receipts->find("carpool.coins.small"), std::string::npos);
  // Removes the whole folder, the save record and the preferences as well as the receipts, and
  // leaves an empty one for the next run.
  auto wipe = [&] {
    std::filesystem::remove_all(dir.Path());
    std::filesystem::create_directories(dir.Path());
  };
  wipe();
  // The receipts alone are put back, so a RemoveAds flag in the next run can come from nowhere but
  // the restore.
  engine::WriteFileAtomic(dir.Path() / carpool::kReceiptsFile, *receipts);
  {
    Shop shop(dir);
    // Starting the game with a receipt in the folder does not restore anything; the flag changes
    // only after the restore is asked for below.
    EXPECT_FALSE(carpool::SaveData::Instance(*shop.world).RemoveAds);
    const int coins = shop.Coins();
    shop.InApp().RestorePurchases();
    EXPECT_TRUE(carpool::SaveData::Instance(*shop.world).RemoveAds);
    EXPECT_EQ(shop.Coins(), coins) << "a restore grants no coins";
  }
  // One byte of the kept receipt changed: the restore skips it.
  wipe();
  std::string altered = *receipts;
  const size_t at = altered.find("carpool.noads");
  // Without this check a missing id would leave at as npos, and the write below would land far
  // outside the string.
  ASSERT_NE(at, std::string::npos);
  // One letter of the product id changes case, from "carpool.noads" to "Carpool.noads". The length
  // stays the same and the signature is untouched, so it no longer matches the text.
  altered[at] = 'C';
  engine::WriteFileAtomic(dir.Path() / carpool::kReceiptsFile, altered);
  Shop shop(dir);
  shop.InApp().RestorePurchases();
  EXPECT_FALSE(carpool::SaveData::Instance(*shop.world).RemoveAds);
  // The log line shows that the receipt was found and rejected; the flag alone would also stay
  // false if the file had never been read.
  EXPECT_TRUE(shop.world->GetLog().AnyContains("a receipt that does not verify is skipped"));
}

}  // namespace

namespace {

TEST(ShopPanel, TheCoinsOpenTheShopAndFreeCoinsAskOneVideoAndPayOneHundredEighty) {
  TempDir dir;
  Shop shop(dir);
  ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(shop.Bar().coinsButton); }, 10));
  ASSERT_TRUE(shop.player->Press(shop.Bar().coinsButton));
  shop.player->Wait(0.6);
  carpool::Shop& panel = carpool::Screen<carpool::Shop>(*shop.world);
  EXPECT_EQ(shop.Ui().GetCurrentPanel(), &panel);
  EXPECT_EQ(panel.freeCoinsTxt->Text(), "180 coins");
  EXPECT_EQ(panel.buttons[2].priceText->Text(), "4.99") << "the 3000-coin pack's fallback price";
  // The video has to be loaded before the button is pressed, or the ask would end without one and
  // there would be no reward to check.
  ASSERT_TRUE(shop.player->StepUntil([&] { return carpool::AdsManager::Instance(*shop.world)->IsAdsReady(carpool::AdsType::Rewarded); }, 5));
  const int coins = shop.Coins();
  ASSERT_TRUE(shop.player->Press(panel.freeCoinsButton));
  EXPECT_TRUE(shop.ShopManager().IsAdPlaying());
  shop.ShopManager().GetFreeCoins();  // a second tap while the video runs asks nothing more
  // The video's close button becomes reachable some time into the video, so the test waits for it
  // as a player would.
  ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(shop.world->Require<carpool::Advertisement>().closeButton); }, 10));
  ASSERT_TRUE(shop.player->Press(shop.world->Require<carpool::Advertisement>().closeButton));
  EXPECT_FALSE(shop.ShopManager().IsAdPlaying());
  // One reward of 180, not 360, although GetFreeCoins was called twice: the call made while the
  // video ran added nothing.
  EXPECT_EQ(shop.Coins(), coins + 180);
  EXPECT_EQ(shop.world->Service<engine::Storage>().Prefs().GetInt("rv_watch", 0), 1) << "one video, one reward";
  // The starter pack bought, its button goes from the shop.
  ASSERT_TRUE(shop.player->Press(panel.buttons.front().button));
  ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(shop.Sheet().confirmButton); }, 2));
  ASSERT_TRUE(shop.player->Press(shop.Sheet().confirmButton));
  // The panel is refreshed by hand so that its buttons reflect the purchase before the next line
  // looks at them.
  panel.Refresh();
  EXPECT_FALSE(carpool::AutoPlayer::Pressable(panel.buttons.front().button));
  ASSERT_TRUE(shop.player->Press(panel.closeButton));
  EXPECT_NE(shop.Ui().GetCurrentPanel(), &panel);
}

// A free-coins video that does not pay leaves the button free for another ask.
TEST(ShopPanel, FreeCoinsAskAgainAfterAVideoThatDidNotPay) {
  for (const AdNetworkMode mode : {AdNetworkMode::None, AdNetworkMode::Failing, AdNetworkMode::NoRewardClose}) {
    SCOPED_TRACE(std::string(carpool::AdNetworkModeName(mode)));
    TempDir dir;
    // Built on ShellWorld directly, because the Shop fixture passes default ad settings and each
    // round here needs its own network mode.
    testing_support::ShellWorld game(dir, [](carpool::SaveData& save) { save.CurrentMajorLevel = 5; }, {540, 960},
                                     testing_support::ShippedAssets(), {.mode = mode});
    game.player->Wait(1);
    carpool::ShopManager& manager = *carpool::ShopManager::Instance(*game.world);
    const int coins = game.Currency().Balance().ToInt();
    manager.GetFreeCoins();
    // Long enough for the ask to end by itself, whether the video cannot be shown or runs and
    // closes unpaid. Nobody presses anything here.
    game.player->Wait(6);
    EXPECT_FALSE(manager.IsAdPlaying()) << "the guard is cleared";
    EXPECT_FALSE(carpool::AdsManager::Instance(*game.world)->_isRvIsShowing);
    EXPECT_EQ(game.Currency().Balance().ToInt(), coins);
    if (mode == AdNetworkMode::None) continue;  // no video will ever load
    // The first ask used up its video, so the next one has to load before asking again. Otherwise
    // the second ask would fail for lack of a video and never reach the ending counted below.
    ASSERT_TRUE(game.player->StepUntil([&] { return carpool::AdsManager::Instance(*game.world)->IsAdsReady(carpool::AdsType::Rewarded); }, 5));
    manager.GetFreeCoins();
    game.player->Wait(6);
    // The second ask reached the network: a second video failed or closed without its reward.
    const std::string ended = mode == AdNetworkMode::Failing ? "ads: RewardedVideo could not be shown" : "ads: REWARDED_VIDEO closed without reward";
    int videos = 0;
    // Each matching log line adds 1, since the comparison is a bool.
    for (const auto& line : game.world->GetLog().Lines()) videos += line.text.find(ended) != std::string::npos;
    // One line per ask. A guard left set by the first video would swallow the second ask and leave
    // the count at 1.
    EXPECT_EQ(videos, 2);
    EXPECT_FALSE(manager.IsAdPlaying());
  }
}

}  // namespace

// The receipts' key is a setting: the shipped one, or the player's folder's services.json.
TEST(StoreSettings, TheReceiptKeyComesFromTheSettingsAndThePlayersFolderWins) {
  TempDir dir;
  auto world = testing_support::MakeWorld(dir.Path());
  // The settings are read from the folder again on each call, so a file written between two calls
  // takes effect without building a new world.
  auto key = [&] { return carpool::ReceiptKey(*world, carpool::ReadServiceSettings(dir.Path(), world->GetLog())); };
  EXPECT_EQ(key(), "carpool-local-store-key") << "the shipped setting";
  testing_support::WriteAll(dir / "services.json", R"({"store_receipt_key": "the studio's own key"})");
  EXPECT_EQ(key(), "the studio's own key");
  testing_support::WriteAll(dir / "services.json", R"({"store_receipt_key": ""})");
  EXPECT_EQ(key(), "carpool-local-store-key") << "an empty key is no key";
}

namespace {

using carpool::StarterPackPopup;

// Moves the device clock, which the offer's waiting time follows, and then plays a few frames so
// the game can notice. Ten minutes pass this way without ten minutes of frames being played.
void Later(Shop& shop, double seconds) {
  shop.world->Clock().Advance(engine::TimeSpan::FromSeconds(seconds));
  shop.player->Wait(0.1);
}

// The offer comes at the first check after the run's first second, then no sooner than ten
// minutes after it last showed; bought, it never comes again, in this run or the next, and
// its menu button and the banner go with it.
TEST(StarterPackOffer, ComesAtTheFirstCheckThenEveryTenMinutesAndNeverOnceBought) {
  TempDir dir;
  {
    Shop shop(dir);
    StarterPackPopup& popup = carpool::Screen<StarterPackPopup>(*shop.world);
    carpool::ShopManager& manager = shop.ShopManager();
    // The button and the banner are first seen on screen, so their absence after the purchase
    // shows that the purchase removed them.
    ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(popup.menuButton); }, 5)) << "the menu's button shows";
    ASSERT_TRUE(shop.player->StepUntil([&] { return shop.world->Require<carpool::AdBreaks>().BannerVisible(); }, 5)) << "and the banner";
    // Setting the clock to its own present time stops it there. Real time spent running the test
    // can then no longer carry it past the first second or the ten-minute mark.
    shop.world->Clock().Set(shop.world->Clock().UtcNow());  // the clock stands still until told
    manager.CheckAndShowPopup();
    EXPECT_NE(shop.Ui().GetCurrentPanel(), &popup) << "not within the run's first second";
    Later(shop, 2);
    manager.CheckAndShowPopup();
    shop.player->Wait(0.5);
    ASSERT_EQ(shop.Ui().GetCurrentPanel(), &popup);
    EXPECT_EQ(popup.coinsText->Text(), "1500");
    EXPECT_EQ(popup.boosterTexts[0]->Text(), "x3");
    EXPECT_EQ(popup.boosterTexts[1]->Text(), "x3");
    EXPECT_EQ(popup.boosterTexts[2]->Text(), "x2");
    EXPECT_EQ(popup.priceText->Text(), "1.99");
    // rfind with position 0 can match only at the start, so this is a prefix test. It accepts 9m
    // 50s to 9m 59s, which leaves room for the moments since the popup opened.
    EXPECT_EQ(popup.timerText->Text().rfind("Next offer in 9m 5", 0), 0u) << popup.timerText->Text();
    // The default of -1 comes back when nothing is stored, so any other value means the time of
    // showing was written.
    EXPECT_NE(shop.world->Service<engine::Storage>().Prefs().GetFloat("LastPopupTime", -1), -1) << "kept";
    ASSERT_TRUE(shop.player->Press(popup.closeButton));
    EXPECT_NE(shop.Ui().GetCurrentPanel(), &popup);
    // The wait is tried on both sides of its limit: 590 s is ten seconds short of the 600 needed,
    // and the 11 s added further down bring it to at least 601.
    Later(shop, 590);
    manager.CheckAndShowPopup();
    EXPECT_NE(shop.Ui().GetCurrentPanel(), &popup) << "ten minutes have not passed";
    Later(shop, 11);
    manager.CheckAndShowPopup();
    shop.player->Wait(0.5);
    ASSERT_EQ(shop.Ui().GetCurrentPanel(), &popup) << "offered again";
    // Bought from the popup: the popup closes, the pack pays, the button and the banner go.
    const int coins = shop.Coins();
    ASSERT_TRUE(shop.player->Press(popup.buyButton));
    ASSERT_TRUE(shop.player->StepUntil([&] { return shop.player->Reachable(shop.Sheet().confirmButton); }, 2));
    ASSERT_TRUE(shop.player->Press(shop.Sheet().confirmButton));
    shop.player->Wait(0.2);
    EXPECT_NE(shop.Ui().GetCurrentPanel(), &popup);
    EXPECT_EQ(shop.Coins(), coins + 1500);
    EXPECT_FALSE(popup.menuButton->GetNode().ActiveInHierarchy());
    EXPECT_FALSE(shop.world->Require<carpool::AdBreaks>().BannerVisible());
    // Again more than the 600 s wait, so time no longer holds the offer back and its absence has
    // to come from the purchase.
    Later(shop, 601);
    manager.CheckAndShowPopup();
    EXPECT_NE(shop.Ui().GetCurrentPanel(), &popup) << "bought: never again";
  }
  Shop again(dir);
  StarterPackPopup& popup = carpool::Screen<StarterPackPopup>(*again.world);
  again.player->Wait(1);
  // Takes the new run past its first second, where an offer would be due if the pack had not been
  // bought; checking earlier would prove nothing.
  Later(again, 2);
  again.ShopManager().CheckAndShowPopup();
  EXPECT_NE(again.Ui().GetCurrentPanel(), &popup) << "not after a restart either";
  EXPECT_FALSE(popup.menuButton->GetNode().ActiveInHierarchy());
  EXPECT_FALSE(again.world->Require<carpool::AdBreaks>().BannerVisible());
}

}  // namespace
