/*
 * Reads the game's prices, rewards and build information from JSON assets into plain records.
 * GameData::Load builds a fresh record on each call and returns it by value, whereas
 * GameSetting::Instance keeps one record per world in a service and hands out a pointer to it.
 */
#include "frame/managers/game_data.h"

#include "frame/shared_types/board_types.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

// loaded records that a read was tried and setting that it succeeded; the two differ when the
// asset could not be read.
struct GameSettingHolder : engine::WorldPart {
  bool loaded = false;
  std::optional<GameSetting> setting;
};

}  // namespace

engine::Color GameData::GetTargetTextColor(int identity) const {
  // Identities index the list from 0, so with three colours 0 to 2 are valid, and 3 or -1 gives a
  // default-constructed colour. An empty list, as when no asset was read, gives that colour for
  // every identity.
  if (identity < 0 || identity >= static_cast<int>(dragonTextColors.size())) return {};
  return dragonTextColors[identity];
}

std::string GameData::GetTargetDragonName(int identity) { return ColorName(ColorOfIdentity(identity)); }

GameData GameData::Load(engine::World& world, const std::string& assetPath) {
  GameData data;
  const auto json = engine::ReadDataAsset(world, assetPath, "default prices and rewards are used");
  if (!json) return data;
  engine::ReadMember(*json, "playOnCost", data.playOnCost);
  engine::ReadMember(*json, "undoCost", data.undoCost);
  engine::ReadMember(*json, "extraSpaceCost", data.extraSpaceCost);
  engine::ReadMember(*json, "shuffleCost", data.shuffleCost);
  engine::ReadMember(*json, "starReward", data.starReward);
  engine::ReadMember(*json, "levelCompleteReward", data.levelCompleteReward);
  engine::ReadMember(*json, "disableColor", data.disableColor);
  engine::ReadMember(*json, "inSufficientPriceColor", data.inSufficientPriceColor);
  engine::ReadMember(*json, "dailyRewardCoins", data.dailyRewardCoins);
  engine::ReadMember(*json, "dailyRewardUnlockLevel", data.dailyRewardUnlockLevel);
  engine::ReadMember(*json, "dailyRewardBoostersAmount", data.dailyRewardBoostersAmount);
  engine::ReadMember(*json, "dragonTextColors", data.dragonTextColors);
  return data;
}

const GameSetting* GameSetting::Instance(engine::World& world) {
  auto& holder = world.Service<GameSettingHolder>();
  if (!holder.loaded) {
    // Set before the read, so an asset that cannot be read is tried once per world and later calls
    // return null without another attempt.
    holder.loaded = true;
    if (const auto json = engine::ReadDataAsset(world, "data/GameSetting.json")) {
      GameSetting s;
      engine::ReadMember(*json, "developmentMode", s.developmentMode);
      engine::ReadMember(*json, "orginizationName", s.orginizationName);
      engine::ReadMember(*json, "gameName", s.gameName);
      engine::ReadMember(*json, "packageName", s.packageName);
      engine::ReadMember(*json, "version", s.version);
      engine::ReadMember(*json, "build", s.build);
      engine::ReadMember(*json, "signingTeamID", s.signingTeamID);
      engine::ReadMember(*json, "icon", s.icon);
      holder.setting = s;
    }
  }
  // The pointer refers into the world's own service, so callers must check it for null and must
  // not keep it beyond the world.
  return holder.setting ? &*holder.setting : nullptr;
}

}  // namespace carpool
