#include "frame/managers/game_data.h"

#include "frame/shared_types/board_types.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

template <class T>
void Read(const engine::Json& j, const char* member, T& target) {
  if (auto it = j.find(member); it != j.end()) {
    try {
      target = it->template get<T>();
    } catch (const engine::Json::exception&) {
    }
  }
}

std::optional<engine::Json> ReadAsset(engine::World& world, const std::string& path) {
  auto& assets = world.Service<engine::Storage>().Assets();
  const auto text = assets.ReadText(path);
  if (!text) return std::nullopt;
  std::string error;
  auto json = engine::ParseJson(*text, &error);
  if (!json || !json->is_object()) {
    world.GetLog().Error("The data asset " + path + " could not be read: " + error);
    return std::nullopt;
  }
  return json;
}

struct GameSettingHolder : engine::WorldPart {
  bool loaded = false;
  std::optional<GameSetting> setting;
};

}  // namespace

engine::Color GameData::GetTargetTextColor(int identity) const {
  if (identity < 0 || identity >= static_cast<int>(dragonTextColors.size())) return {};
  return dragonTextColors[identity];
}

std::string GameData::GetTargetDragonName(int identity) { return ColorName(ColorOfIdentity(identity)); }

GameData GameData::Load(engine::World& world, const std::string& assetPath) {
  GameData data;
  const auto json = ReadAsset(world, assetPath);
  if (!json) {
    world.GetLog().Warning("The data asset " + assetPath + " is missing; default prices and rewards are used.");
    return data;
  }
  Read(*json, "playOnCost", data.playOnCost);
  Read(*json, "undoCost", data.undoCost);
  Read(*json, "extraSpaceCost", data.extraSpaceCost);
  Read(*json, "shuffleCost", data.shuffleCost);
  Read(*json, "starReward", data.starReward);
  Read(*json, "levelCompleteReward", data.levelCompleteReward);
  Read(*json, "disableColor", data.disableColor);
  Read(*json, "inSufficientPriceColor", data.inSufficientPriceColor);
  Read(*json, "dailyRewardCoins", data.dailyRewardCoins);
  Read(*json, "dailyRewardUnlockLevel", data.dailyRewardUnlockLevel);
  Read(*json, "dailyRewardBoostersAmount", data.dailyRewardBoostersAmount);
  Read(*json, "dragonTextColors", data.dragonTextColors);
  return data;
}

const GameSetting* GameSetting::Instance(engine::World& world) {
  auto& holder = world.Service<GameSettingHolder>();
  if (!holder.loaded) {
    holder.loaded = true;
    if (const auto json = ReadAsset(world, "data/GameSetting.json")) {
      GameSetting s;
      Read(*json, "developmentMode", s.developmentMode);
      Read(*json, "orginizationName", s.orginizationName);
      Read(*json, "gameName", s.gameName);
      Read(*json, "packageName", s.packageName);
      Read(*json, "version", s.version);
      Read(*json, "build", s.build);
      Read(*json, "signingTeamID", s.signingTeamID);
      Read(*json, "icon", s.icon);
      holder.setting = s;
    }
  }
  return holder.setting ? &*holder.setting : nullptr;
}

}  // namespace carpool
