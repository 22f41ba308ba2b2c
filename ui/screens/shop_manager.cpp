/*
 * Turns finished purchases and watched videos into coins, boosters and saved flags, and decides
 * when the starter pack offers itself. OnInit reads the purchase flag, starts the offer timer and
 * subscribes to InAppManager, whose purchase events then arrive in OnItemsPurchased.
 * CheckAndShowPopup and ShowPopup share that timer, and the purchase flag ends the offers.
 */
#include "ui/screens/shop_manager.h"

#include "boosters/boosters_system.h"
#include "economy/coins/currency_manager.h"
#include "economy/timers/time_manager.h"
#include "engine/core/world.h"
#include "frame/managers/ads_manager.h"
#include "persistence/save_record/preference_keys.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/ads/ad_placement.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/starter_pack.h"

namespace carpool {

void ShopManager::OnInit() {
  auto& prefs = GetWorld().Service<engine::Storage>().Prefs();
  // The product id doubles as the preference key; 1 means bought, and a missing entry counts as
  // not bought.
  isStarterPackPurchased = prefs.GetInt(starterPackProductID, 0) == 1;
  _lastPopupTime = prefs.GetFloat(PrefKeys::LastPopupTime, 0);
  // The first check of every run may offer the pack.
  GetWorld().Require<TimeManager>().AddTimerInSeconds(startPackTimeKey, 1);
  // The store manager must exist by now, or nothing is subscribed here. The callback holds a plain
  // this, so this object must outlive its use.
  if (InAppManager* inApp = InAppManager::Instance(GetWorld()))
    inApp->ONItemPurchased.push_back([this](PurchaseType type, const PurchaseItem& item, bool restored) { OnItemsPurchased(type, item, restored); });
}

void ShopManager::CheckAndShowPopup() {
  // ShowPopup restarts the timer with 600 seconds by default, so after a showing at timer time 100
  // a check at 400 does nothing and one after 700 may open it.
  if (!isStarterPackPurchased && GetWorld().Require<TimeManager>().IsTimerIsFinished(startPackTimeKey)) ShowPopup();
}

void ShopManager::ShowPopup() {
  engine::World& world = GetWorld();
  UiManager& ui = world.Require<UiManager>();
  StarterPackPopup& popup = Screen<StarterPackPopup>(world);
  // The timer restarts below even if the popup was already up. The menu's own button opens the
  // popup without coming through here, and so leaves the timer alone.
  if (ui.GetCurrentPanel() != &popup) ui.OpenPopup(&popup);
  _lastPopupTime = static_cast<float>(world.Time().time);
  world.Service<engine::Storage>().Prefs().SetFloat(PrefKeys::LastPopupTime, _lastPopupTime);
  world.Require<TimeManager>().AddTimerInSeconds(startPackTimeKey, starterPackFrequency);
}

void ShopManager::GetFreeCoins() {
  if (_isAdPlaying) return;
  // Fixed before the video starts, so a later change of freeCoins does not alter this reward.
  _rewardAmount = freeCoins;
  // The flag takes the call's result: while it is true further taps are ignored, and a false
  // result lets the player ask again at once.
  _isAdPlaying = ShowRewardVideo(GetWorld(), [this] {
    _isAdPlaying = false;
    GetWorld().Require<CurrencyManager>().GiveCoinsWithAnimation(Money(static_cast<float>(_rewardAmount)));
  }, AdPlacement::FreeCoins, [this] { _isAdPlaying = false; });  // a video that did not pay: ask again
}

void ShopManager::GiveBoosters(const PacksData& pack) {
  BoostersSystem& boosters = GetWorld().Require<BoostersSystem>();
  boosters.AddBooster(BoosterType::BusShuffle, pack.shuffleB);
  boosters.AddBooster(BoosterType::PassengerSort, pack.sortB);
  boosters.AddBooster(BoosterType::VipSpace, pack.vipB);
}

void ShopManager::OnItemsPurchased(PurchaseType type, const PurchaseItem& item, bool restored) {
  CurrencyManager& coins = GetWorld().Require<CurrencyManager>();
  // A restore must not pay consumables again: coin packs and booster packs give nothing then.
  // Removing ads is a lasting right, so it is applied and saved for purchase and restore alike.
  switch (type) {
    case PurchaseType::CoinsPurchase:
      if (!restored) coins.GiveCoinsWithoutAnimation(Money(static_cast<float>(item.value)));
      break;
    case PurchaseType::StarterPack: OnStarterPackPurchased(item, restored); break;
    case PurchaseType::EnjoyPack:
      if (restored) break;
      coins.GiveCoinsWithoutAnimation(Money(static_cast<float>(item.value)));
      GiveBoosters(item.packData);
      break;
    case PurchaseType::RemoveAds:
      SaveData::Instance(GetWorld()).RemoveAds = true;
      SaveSystem::SaveProgress(GetWorld());
      if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->HideBannerAd();
      break;
    case PurchaseType::None: break;
  }
}

// The pack pays once; a restore brings back only what it keeps: no banner, no second offer.
void ShopManager::OnStarterPackPurchased(const PurchaseItem& item, bool restored) {
  // Tested before the flag is set below; the other way round even the first purchase would pay
  // nothing. A repeated purchase event finds the flag set and adds no coins or boosters.
  if (!restored && !isStarterPackPurchased) {
    GetWorld().Require<CurrencyManager>().GiveCoinsWithoutAnimation(Money(static_cast<float>(item.value)));
    GiveBoosters(item.packData);
  }
  isStarterPackPurchased = true;
  // This preference is what OnInit reads at the next start, so it is written for a restore too.
  GetWorld().Service<engine::Storage>().Prefs().SetInt(starterPackProductID, 1);
  SaveData::Instance(GetWorld()).StartPackActive = true;
  SaveSystem::SaveProgress(GetWorld());
  if (AdsManager* ads = AdsManager::Instance(GetWorld())) ads->HideBannerAd();
  // The popup closes if it is up; its menu button and the shop's row are gone for good.
  UiManager& ui = GetWorld().Require<UiManager>();
  // The pack can also be bought from the shop; then the shop is the current panel and stays open.
  if (ui.GetCurrentPanel() == &Screen<StarterPackPopup>(GetWorld())) ui.ClosePopup();
}

}  // namespace carpool
