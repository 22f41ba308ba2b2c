#pragma once
// The first levels teach the game by hand: only one vehicle at a time takes taps, a hand
// points at it and a bubble explains the move. The guide holds that state; the HUD's
// guide view draws the hand and the bubble from it.
#include <optional>
#include <string>
#include <vector>

#include "boosters/guide/guide_data.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace carpool {

class BusMovement;

// The order a taught level points at its `count` lot vehicles, by spawn number (1-based):
// the last spawned first, back to the first, with the last two steps swapped.
std::vector<int> GuidedTapOrder(int count);

class GuideSystem : public engine::Component {
 public:
  const GuideData* guideData = nullptr;
  // The level on the board when it is played on its own (0: one with no number); -1 while
  // the player's own progress decides.
  int playedLevel = -1;

  std::vector<GuideGetInfo> listOfGuides;                        // copied from the asset at start
  std::vector<engine::Handle<BusMovement>> listOfClickableObjects;  // still to be pointed at, in order

  // The vehicle the hand points at; null when no guided step is on.
  BusMovement* PointedVehicle() const { return pointed_.Get(); }
  // The bubble's text while it shows.
  const std::optional<GuideGetInfo>& ShownInfo() const { return shown_; }
  // A vehicle the guide keeps from taking taps until its turn.
  bool Locks(const BusMovement* bus) const;
  // Is the current level guided (set when it is announced, cleared when it is left).
  bool IsGuidedLevel() const { return guided_; }
  // Whether level `level` is taught tap by tap (its guide data, whether or not it is on the board).
  bool Guides(int level) const;
  // The pointed vehicle, then those still to come: the order the guide asks for.
  std::vector<BusMovement*> RemainingOrder() const;
  // The guide was switched off for good: no texts and the player is past its levels.
  bool IsOff() const { return off_; }

  void OnLevelLoad();
  void OnObjectClicked();
  void OnExitLevel();
  // The locked video points are shown the first time they matter: a short bubble when every
  // regular point is taken on a level the hand does not teach, once per player.
  void Update(float deltaTime) override;
  // Whether that bubble was ever shown to this player (kept in the preferences).
  bool VideoPointHintShown() const;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  int LevelOnBoard() const;
  void AssignTargetDragonToHand();

  std::vector<GuideGetInfo> _currentLevelGuides;
  engine::Handle<BusMovement> pointed_;
  std::optional<GuideGetInfo> shown_;
  double hintUntil_ = -1;  // game time the video-point bubble goes; -1 while it does not show
  bool failed_ = false;    // the board on show was lost (a continue goes on without the bubble)
  bool guided_ = false;
  bool off_ = false;
};

}  // namespace carpool
