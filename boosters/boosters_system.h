#pragma once
// The three boosters the player can call on in a level, and what they share: the stock of
// each kind, the press of a booster's button (use one from stock, or open its purchase
// offer), buying one use with coins or a rewarded video, and crediting boosters won
// elsewhere. The screens show the stock and the open offer from here.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "frame/shared_types/booster_type.h"
#include "services/ads/ad_placement.h"

namespace carpool {

class PassengersSort;
class VehicleShuffle;

inline constexpr int kBoosterKinds = 3;

// The coins a booster purchase is paid with: the player's wallet in the whole game, a purse
// of its own when a level is played on its own.
class BoosterPurse {
 public:
  virtual ~BoosterPurse() = default;
  virtual bool HasCash(float amount) const = 0;
  virtual void RemoveCash(float amount) = 0;
};

class LocalPurse final : public BoosterPurse {
 public:
  explicit LocalPurse(float coins) : coins(coins) {}
  bool HasCash(float amount) const override { return coins + 1e-4f >= amount; }
  void RemoveCash(float amount) override { coins -= amount; }
  float coins;
};

// A kind that rewards elsewhere in the game may credit.
struct Booster {
  BoosterType boosterType = BoosterType::BusShuffle;
};

enum class BoosterResult {
  UsedFromStock,   // one taken from stock and run
  OfferOpened,     // no stock: the purchase offer is open, nothing spent
  Bought,          // paid with coins and run; the stock is unchanged
  NotEnoughCoins,  // the offer stays open
  VideoStarted,    // the booster runs when the video pays out
  VideoUnavailable,
  Busy,            // a shuffle or sort is still running; nothing spent
};

class BoostersSystem : public engine::Component {
 public:
  void OnEnabled() override;
  void OnDisabled() override;
  std::vector<Booster> boosters{{BoosterType::BusShuffle}, {BoosterType::VipSpace}, {BoosterType::PassengerSort}};
  PassengersSort* passengersSort = nullptr;
  VehicleShuffle* vehicleShuffle = nullptr;
  // Coins for one use, by kind: shuffle, VIP space, sort.
  std::array<float, kBoosterKinds> purchasePrice{120, 150, 90};
  // Grant without a video (debug builds only).
  bool playWithoutAd = false;
  bool debugBuild = false;
  // Where the stock lives: the player's record unless told otherwise at start.
  std::array<int, kBoosterKinds>* stock = nullptr;
  BoosterPurse* purse = nullptr;

  static AdPlacement Placement(BoosterType type);
  static const char* ReportText(BoosterType type);
  // The kind that a reward name of the daily reward, the habitats and the events grants:
  // "Undo" the shuffle, "ExtraSpace" the VIP space, "Shuffle" the sort.
  static std::optional<BoosterType> FromRewardName(std::string_view name);

  int Amount(BoosterType type) const;
  float Price(BoosterType type) const { return purchasePrice[Index(type)]; }
  // The booster's button: one from stock runs it; with none the purchase offer opens. A tap
  // on the hovering helicopter presses the VIP button the same way (hub event OnBoosterCalled).
  BoosterResult BoosterClicked(BoosterType type);
  // The offer's buttons.
  BoosterResult PurchaseWithCoins(BoosterType type);
  BoosterResult ShowAd(BoosterType type);
  void CloseView();
  void ShowView(BoosterType type) { openOffer_ = type; }
  // The purchase offer on screen, if any.
  std::optional<BoosterType> OpenOffer() const { return openOffer_; }
  // Runs the booster now (paid for by stock, coins or a video); closes the offer.
  void RewardGranted(BoosterType type);
  // Adds stock (the shop's packs, rewards).
  void AddBooster(BoosterType type, int amount);
  // Adds stock for a kind of the configured list; a kind without a record credits nothing.
  void RewardBooster(BoosterType type, int amount);
  // A shuffle or a sort is under way; no other may start until it ends.
  bool IsBoosterRunning() const;
  // A level played on its own keeps its stock and coins here, away from the player's record.
  void UseOwnStock(std::array<int, kBoosterKinds> amounts, float coins);

 protected:
  void OnStarted() override;

 private:
  static size_t Index(BoosterType type) { return static_cast<size_t>(type); }
  std::array<int, kBoosterKinds>& Stock();
  bool Runs(BoosterType type) const { return type != BoosterType::VipSpace; }

  std::optional<BoosterType> openOffer_;
  bool adPlaying_ = false;
  std::array<int, kBoosterKinds> ownStock_{};
  std::optional<LocalPurse> ownPurse_;
};

}  // namespace carpool
