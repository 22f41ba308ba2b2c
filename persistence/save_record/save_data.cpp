#include "persistence/save_record/save_data.h"

#include <memory>

#include "engine/core/world.h"
#include "persistence/save_record/save_system.h"

namespace carpool {
namespace {

// Holds the world's live record; it is made and loaded on first access.
struct SaveRecordHolder : engine::WorldPart {
  std::unique_ptr<SaveData> record;
};

template <class T>
void Take(const engine::Json& j, const char* member, T& target) {
  auto it = j.find(member);
  if (it == j.end()) return;
  try {
    target = it->template get<T>();
  } catch (const engine::Json::exception&) {
    // A member of the wrong kind keeps its current value.
  }
}

void TakeArray(const engine::Json& j, const char* member, std::array<int, 3>& target) {
  auto it = j.find(member);
  if (it == j.end() || !it->is_array()) return;
  for (size_t i = 0; i < target.size() && i < it->size(); ++i)
    if ((*it)[i].is_number()) target[i] = (*it)[i].get<int>();
}

}  // namespace

SaveData SaveData::CopyForDigest(const SaveData& data) {
  SaveData copy;
  copy.Music = data.Music;
  copy.SFX = data.SFX;
  copy.Haptic = data.Haptic;
  copy.Coins = data.Coins;
  copy.CurrentMajorLevel = data.CurrentMajorLevel;
  copy.LastLogoutTime = data.LastLogoutTime;
  copy.StartPackActive = data.StartPackActive;
  copy.RemoveAds = data.RemoveAds;
  copy.BoostersAmount = data.BoostersAmount;
  copy.IsHabitatGuideIsDone = data.IsHabitatGuideIsDone;
  copy.timers = data.timers;
  copy.IsDailyGuideIsDone = data.IsDailyGuideIsDone;
  copy.LastCompletedLevel = data.LastCompletedLevel;
  copy.RateClicked = data.RateClicked;
  copy.BigFailIndex = data.BigFailIndex;
  copy.EasyPossibility = data.EasyPossibility;
  copy.GameDifficulty = data.GameDifficulty;
  copy.PlaySceneJoined = data.PlaySceneJoined;
  copy.CanShowStarterPack = data.CanShowStarterPack;
  return copy;
}

SaveData& SaveData::Instance(engine::World& world) {
  auto& holder = world.Service<SaveRecordHolder>();
  if (!holder.record) {
    holder.record = std::make_unique<SaveData>();
    SaveSystem::LoadProgress(world, *holder.record);
  }
  return *holder.record;
}

SaveData SaveData::CreateSaveObject(engine::World& world) { return CopyForDigest(Instance(world)); }

void to_json(engine::Json& j, const SaveData& d) {
  j = engine::Json::object();
  j["Coins"] = d.Coins;
  j["Music"] = d.Music;
  j["SFX"] = d.SFX;
  j["Haptic"] = d.Haptic;
  j["CurrentMajorLevel"] = d.CurrentMajorLevel;
  j["LastLogoutTime"] = d.LastLogoutTime;
  j["StartPackActive"] = d.StartPackActive;
  j["RemoveAds"] = d.RemoveAds;
  j["TotalStars"] = d.TotalStars;
  j["CurrentLives"] = d.CurrentLives;
  j["BoostersAmount"] = d.BoostersAmount;
  j["BoostersGuidePopup"] = d.BoostersGuidePopup;
  j["IsHabitatGuideIsDone"] = d.IsHabitatGuideIsDone;
  j["IsDailyGuideIsDone"] = d.IsDailyGuideIsDone;
  j["LastCompletedLevel"] = d.LastCompletedLevel;
  j["timers"] = d.timers;
  j["HashOfSaveData"] = d.HashOfSaveData;
  j["DG_DragonIndex"] = d.DG_DragonIndex;
  j["DG_StageIndex"] = d.DG_StageIndex;
  j["RateClicked"] = d.RateClicked;
  j["BigFailIndex"] = d.BigFailIndex;
  j["EasyPossibility"] = d.EasyPossibility;
  j["GameDifficulty"] = d.GameDifficulty;
  j["PlaySceneJoined"] = d.PlaySceneJoined;
  j["CanShowStarterPack"] = d.CanShowStarterPack;
}

void OverlayFromJson(const engine::Json& j, SaveData& d) {
  if (!j.is_object()) return;
  if (auto it = j.find("Coins"); it != j.end() && it->is_object()) d.Coins = it->get<Money>();
  Take(j, "Music", d.Music);
  Take(j, "SFX", d.SFX);
  Take(j, "Haptic", d.Haptic);
  Take(j, "CurrentMajorLevel", d.CurrentMajorLevel);
  Take(j, "LastLogoutTime", d.LastLogoutTime);
  Take(j, "StartPackActive", d.StartPackActive);
  Take(j, "RemoveAds", d.RemoveAds);
  Take(j, "TotalStars", d.TotalStars);
  Take(j, "CurrentLives", d.CurrentLives);
  TakeArray(j, "BoostersAmount", d.BoostersAmount);
  TakeArray(j, "BoostersGuidePopup", d.BoostersGuidePopup);
  Take(j, "IsHabitatGuideIsDone", d.IsHabitatGuideIsDone);
  Take(j, "IsDailyGuideIsDone", d.IsDailyGuideIsDone);
  Take(j, "LastCompletedLevel", d.LastCompletedLevel);
  Take(j, "timers", d.timers);
  Take(j, "HashOfSaveData", d.HashOfSaveData);
  Take(j, "DG_DragonIndex", d.DG_DragonIndex);
  Take(j, "DG_StageIndex", d.DG_StageIndex);
  Take(j, "RateClicked", d.RateClicked);
  Take(j, "BigFailIndex", d.BigFailIndex);
  Take(j, "EasyPossibility", d.EasyPossibility);
  Take(j, "GameDifficulty", d.GameDifficulty);
  Take(j, "PlaySceneJoined", d.PlaySceneJoined);
  Take(j, "CanShowStarterPack", d.CanShowStarterPack);
}

}  // namespace carpool
