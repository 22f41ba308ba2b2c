/*
 * Runs the player's way through the habitats: stars are spent on item levels, finished items open
 * others, and a finished habitat pays rewards and gives way to the next. Item progress and the
 * current index live in the preferences, the stars in SaveData. A build that finishes a habitat
 * starts a celebration, which TapToContinueComplete ends by paying and then selecting the recorded
 * habitat. The habitat pointers point into habitatData, so that list must not be changed while
 * they are in use.
 */
#include "meta/habitats/habitat_manager.h"

#include <algorithm>
#include <cmath>

#include "board/construction/level_maker.h"
#include "boosters/boosters_system.h"
#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/actions.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/save_record/save_data.h"
#include "persistence/save_record/save_system.h"
#include "services/notices/notices.h"
#include "services/sound/sound.h"

namespace carpool {
namespace {

engine::Preferences& Prefs(engine::World& world) { return world.Service<engine::Storage>().Prefs(); }

}  // namespace

// The habitat is selected before its offer is filled, and the events come last so that listeners
// read finished state.
void HabitatManager::OnStarted() {
  SetBG();
  CheckFirstTimeHabitatAvailableData();
  UpdateStars();
}

// --- records ---

void HabitatManager::SetPrefsData(const std::string& prefKey, KeysValidator validator, int key) {
  // Item 4 of habitat 2 has the prefix "42", so its level is kept under "42CurrentLevel".
  Prefs(GetWorld()).SetInt(prefKey + KeyName(validator), key);
}

// A record never written reads as 0, which means no levels built and not completed.
int HabitatManager::GetPrefsData(const std::string& prefKey, KeysValidator validator) const {
  return Prefs(GetWorld()).GetInt(prefKey + KeyName(validator), 0);
}

bool HabitatManager::GetPrefsConvertedData(const std::string& prefKey, KeysValidator validator) const {
  return GetPrefsData(prefKey, validator) != 0;
}

// Between a paid celebration and the next selection _carCollection is null, and the recorded
// habitat supplies the id instead.
std::string HabitatManager::Prefix(const Item& item) const {
  const HabitatData* habitat = _carCollection ? _carCollection : RecordedHabitat();
  return ItemPrefix(item.itemID, habitat ? habitat->habitat.habitatID : 0);
}

int HabitatManager::ItemLevel(const Item& item) const { return GetPrefsData(Prefix(item), KeysValidator::CurrentLevel); }
bool HabitatManager::ItemCompleted(const Item& item) const { return GetPrefsConvertedData(Prefix(item), KeysValidator::Completed); }

// Under this key the Completed suffix holds a habitat's index counted from 0, not a flag.
int HabitatManager::RecordedIndex() const {
  const int index = GetPrefsData(_habitatKey, KeysValidator::Completed);
  // A record past the list (the content shrank) shows the last habitat.
  if (habitatData.empty()) return 0;
  // With three habitats a record of 5 gives 2. The empty list has to be handled first, since clamp
  // needs an upper bound that is not below the lower one.
  return std::clamp(index, 0, static_cast<int>(habitatData.size()) - 1);
}

const HabitatData* HabitatManager::RecordedHabitat() const {
  if (habitatData.empty()) return nullptr;
  return &habitatData[static_cast<size_t>(RecordedIndex())];
}

// --- the star wallet ---

int HabitatManager::TotalStars() const { return SaveData::Instance(GetWorld()).TotalStars; }

// Changes the total in memory and tells listeners; it does not save by itself.
void HabitatManager::AddStars(int stars) {
  SaveData::Instance(GetWorld()).TotalStars += stars;
  UpdateStars();
}

// Raises both events because the number of affordable items depends on the stars as well.
void HabitatManager::UpdateStars() {
  GetWorld().Service<StateEvents>().StarsChanged.Raise();
  Announce();
}

void HabitatManager::Announce() { GetWorld().Service<StateEvents>().HabitatChanged.Raise(); }

// --- the habitat on show and its offer ---

void HabitatManager::SetBG() {
  // The record overrides the member, so a move to another habitat must be written to the
  // preferences before this runs, or it is undone.
  currentHabitatIndex = RecordedIndex();
  CheckHabitat();
}

void HabitatManager::CheckHabitat() {
  _carCollection = habitatData.empty() ? nullptr : &habitatData[static_cast<size_t>(currentHabitatIndex)];
}

// An index of 3 selects position 2, and 0 or less selects the first. A number past the list leaves
// the record alone and only refreshes the current habitat.
void HabitatManager::CheckHabitat(int index) {
  const int i = index > 0 ? index - 1 : 0;
  if (i < static_cast<int>(habitatData.size())) {
    currentHabitatIndex = i;
    SetPrefsData(_habitatKey, KeysValidator::Completed, i);
  }
  SetBG();
  CheckNextHabitatData();
}

// An item without prerequisites passes at once.
bool HabitatManager::PrerequisitesMet(const Item& item) const {
  const HabitatData* habitat = _carCollection ? _carCollection : RecordedHabitat();
  for (int pre : item.preItem) {
    const Item* needed = habitat ? habitat->FindItem(pre) : nullptr;
    // The data check refuses a prerequisite that is not in the habitat; none here stays locked.
    if (!needed || !ItemCompleted(*needed)) return false;
  }
  return true;
}

// Keeps ids unique; a repeated one would be counted twice by CheckAvailableHabitatItems.
void HabitatManager::AddToOffer(int itemID) {
  if (std::find(_currentActiveItems.begin(), _currentActiveItems.end(), itemID) == _currentActiveItems.end())
    _currentActiveItems.push_back(itemID);
}

void HabitatManager::RemoveFromOffer(int itemID) { std::erase(_currentActiveItems, itemID); }

// Only adds newly available items and settles those at their last level. Completed items are
// skipped, not removed, so callers clear the offer or remove them first.
void HabitatManager::CheckAndEnableBuildButtons() {
  if (!_carCollection) return;
  for (const Item& item : _carCollection->items) {
    if (!PrerequisitesMet(item) || ItemCompleted(item)) continue;
    AddToOffer(item.itemID);
    // An item whose record says it is at its last level is finished now.
    if (ItemLevel(item) >= item.maxLevel) {
      SetPrefsData(Prefix(item), KeysValidator::Completed, 1);
      RemoveFromOffer(item.itemID);
    }
  }
}

void HabitatManager::CheckFirstTimeHabitatAvailableData() {
  SetBG();
  if (!_carCollection) return;
  for (const Item& item : _carCollection->items)
    if (PrerequisitesMet(item) && !ItemCompleted(item)) AddToOffer(item.itemID);
}

// The old offer is cleared because it holds bare item ids, which may also occur in the next
// habitat. The preference set when a habitat was finished is put back to 0 here.
void HabitatManager::CheckNextHabitatData() {
  SetBG();
  _currentActiveItems.clear();
  CheckAndEnableBuildButtons();
  if (Prefs(GetWorld()).GetInt(PrefKeys::IsHabitatCompeted) == 1) Prefs(GetWorld()).SetInt(PrefKeys::IsHabitatCompeted, 0);
  Announce();
}

// Each item is compared with the full wallet, not with what is left after the others: 5 stars and
// next prices of 3 and 4 count as two.
int HabitatManager::CheckAvailableHabitatItems() const {
  const HabitatData* habitat = _carCollection ? _carCollection : RecordedHabitat();
  if (!habitat) return 0;
  int count = 0;
  for (int id : _currentActiveItems) {
    const Item* item = habitat->FindItem(id);
    if (!item) continue;
    const int level = ItemLevel(*item);
    if (level < static_cast<int>(item->starCost.size()) && item->starCost[static_cast<size_t>(level)] <= TotalStars()) ++count;
  }
  return count;
}

bool HabitatManager::CheckIsHabitatAvailable() const { return GetPrefsData("allHabitats", KeysValidator::AllHabitatCompleted) == 1; }

// The record moves on as soon as a habitat is finished, so during the celebration the finished one
// must come from celebrated_.
const HabitatData* HabitatManager::ShownHabitat() const { return celebrated_ ? celebrated_ : RecordedHabitat(); }

int HabitatManager::BuiltLevels() const {
  const HabitatData* habitat = ShownHabitat();
  if (!habitat) return 0;
  int built = 0;
  // The prefix is built from the shown habitat's own id, as Prefix would use _carCollection, which
  // can be a different one. A record above maxLevel is cut to it, so the sum never exceeds the
  // total.
  for (const Item& item : habitat->items) built += std::min(GetPrefsData(ItemPrefix(item.itemID, habitat->habitat.habitatID), KeysValidator::CurrentLevel), item.maxLevel);
  return built;
}

int HabitatManager::TotalLevels() const {
  const HabitatData* habitat = ShownHabitat();
  return habitat ? habitat->TotalLevels() : 0;
}

// --- building ---

BuildResult HabitatManager::ActivateCurrentItem(int itemID) {
  // Also refuses while no habitat is selected, as in the short wait after a celebration.
  if (celebrating_ || !_carCollection) return BuildResult::Busy;
  const Item* found = _carCollection->FindItem(itemID);
  if (!found) return BuildResult::NoSuchItem;
  const Item& item = *found;
  const int level = ItemLevel(item);
  if (level >= item.maxLevel) return BuildResult::AtLastLevel;
  // The level already built is the index of the next price: with one level built, starCost[1] is
  // paid. The test above keeps the index in range.
  const int price = item.starCost[static_cast<size_t>(level)];
  if (TotalStars() < price) {
    if (screens) screens->ShowScreen(ScreenId::OutOfStars, true);
    return BuildResult::NotEnoughStars;
  }
  engine::World& world = GetWorld();
  const std::string prefix = Prefix(item);
  const int built = level + 1;
  SetPrefsData(prefix, KeysValidator::CurrentLevel, built);
  if (built >= item.maxLevel) {
    // This item must be taken out by hand and marked completed before the offer is extended; the
    // items that wait for it read that record.
    RemoveFromOffer(item.itemID);
    SetPrefsData(prefix, KeysValidator::Completed, 1);
    // Items waiting on this one are offered in the same click.
    CheckAndEnableBuildButtons();
  }
  SaveData& save = SaveData::Instance(world);
  save.TotalStars -= price;
  save.IsHabitatGuideIsDone = true;
  // The level built and the stars paid for it reach the disk together.
  SaveSystem::SaveProgress(world);
  const bool finished = std::all_of(_carCollection->items.begin(), _carCollection->items.end(),
                                    [this](const Item& i) { return ItemCompleted(i); });
  if (finished) {
    celebrating_ = true;
    // Remembers the finished habitat for the panels and DoReward, since the index and its record
    // move on below.
    celebrated_ = _carCollection;
    const int next = currentHabitatIndex + 1;
    // With three habitats, finishing index 1 moves to 2. Finishing index 2 finds no next one, so
    // the index stays and the record for all habitats is set.
    if (next < static_cast<int>(habitatData.size()))
      currentHabitatIndex = next;
    else
      SetPrefsData("allHabitats", KeysValidator::AllHabitatCompleted, 1);
    SetPrefsData(_habitatKey, KeysValidator::Completed, currentHabitatIndex);
    Prefs(world).SetInt(PrefKeys::IsHabitatCompeted, 1);
    // The celebration event waits a second, but celebrating_ is already set, so builds in between
    // return Busy.
    world.Routines().Delay(this, 1.0f, [this] { HabitatCompleted(); });
  }
  world.Service<Sound>().Play(SoundName::BuildAndUpgrade);
  UpdateStars();
  return BuildResult::Built;
}

// --- a finished habitat ---

void HabitatManager::HabitatCompleted() { GetWorld().Service<StateEvents>().HabitatCelebration.Raise(); }

// Pays coins through the currency manager and other rewards as boosters. A reward whose name
// matches no booster is skipped.
void HabitatManager::DoReward() {
  const HabitatData* habitat = celebrated_ ? celebrated_ : _carCollection;
  if (!habitat) return;
  engine::World& world = GetWorld();
  for (const HabitatReward& reward : habitat->habitat.habitatRewards) {
    if (reward.rewardType == RewardType::Coins) {
      world.Require<CurrencyManager>().GiveCoinsWithoutAnimation(Money(reward.rewardAmount));
    } else if (auto type = BoostersSystem::FromRewardName(RewardName(reward.rewardType))) {
      // The amount is a float and loses its fraction here, so 2.5 gives 2 boosters.
      world.Require<BoostersSystem>().RewardBooster(*type, static_cast<int>(reward.rewardAmount));
    }
  }
  world.Require<CurrencyManager>().SaveDataLocal();
}

void HabitatManager::TapToContinueComplete() {
  // The flag is cleared below, so a second tap cannot pay the rewards again.
  if (!celebrating_) return;
  engine::World& world = GetWorld();
  auto& actions = world.Service<Actions>();
  actions.StartLoading.Raise(true);
  if (screens) screens->ShowScreen(ScreenId::Habitat, false);
  // Has to run before celebrated_ is cleared, because that pointer tells it whose rewards to pay.
  DoReward();
  celebrating_ = false;
  celebrated_ = nullptr;
  // The board around the lot is built again (the car garage shown picks it).
  if (auto* maker = world.Instance<LevelMaker>()) maker->SetEnvironment();
  // Until the first delay ends nothing is selected: builds return Busy, and other readers fall
  // back to the recorded habitat.
  _carCollection = nullptr;
  world.Routines().Delay(this, 0.2f, [this] { CheckNextHabitatData(); });
  // Runs after the 0.2 second step, so the loading cover goes away only when the next offer is in
  // place.
  world.Routines().Delay(this, 1.0f, [this, &actions] {
    actions.StartLoading.Raise(false);
    UpdateStars();
  });
}

// --- the screen ---

void HabitatManager::OpenHabitatPanel() {
  // The record for all habitats is set with the very last build, so without the second test the
  // final celebration could not be opened.
  if (CheckIsHabitatAvailable() && !celebrating_) {
    ShowPopup("Coming Soon", true);
    return;
  }
  if (screens) screens->ShowScreen(ScreenId::Habitat, true);
  // Skipped during a celebration, because it would select the recorded habitat and replace the
  // finished one on show.
  if (!celebrating_) CheckNextHabitatData();
}

void HabitatManager::CloseHabitatPanel() {
  if (screens) screens->ShowScreen(ScreenId::Habitat, false);
  Announce();
}

// The out-of-stars panel closes whatever follows. The habitat panel closes only when both a life
// and a level are there, so a refused player stays on it.
void HabitatManager::PlayInMoreStarPanel() {
  engine::World& world = GetWorld();
  if (screens) screens->ShowScreen(ScreenId::OutOfStars, false);
  if (!world.Require<LivesManager>().CheckCurrentLives()) return;
  if (!world.Require<LevelManager>().IfLevelDirectoryAvailable()) {
    ShowPopup("Coming Soon", true);
    return;
  }
  CloseHabitatPanel();
  if (pressLevelButton) pressLevelButton();
}

void HabitatManager::ShowPopup(const std::string& text, bool inMiddleOfScreen) {
  GetWorld().Service<Notices>().Show(text, inMiddleOfScreen);
}

}  // namespace carpool
