/*
 * Answers the board's look-ups for colours, environments and vehicle tuning, and fills the numeric
 * tuning from a JSON asset. Colour look-ups go through the attempt's palette, which LoadTuning
 * resets to file order and RemapDefaultColors may then permute. Indexes out of range are answered
 * with a stand-by value instead of failing.
 */
#include "board/configuration/gameplay_data.h"

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"

namespace carpool {
namespace {

// A member that is absent, not an array or not three long gives the fallback. An element that is
// not a number throws instead, and LoadTuning catches that.
engine::Vec3 ReadVec3(const engine::Json& j, const char* member, engine::Vec3 fallback) {
  auto it = j.find(member);
  if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace

engine::Color GameplayData::GetTargetColor(int identity) const {
  const auto& palette = remappedColors.empty() ? colors : remappedColors;
  // An identity outside the palette shows as magenta, which stands out on the board.
  if (identity < 0 || identity >= static_cast<int>(palette.size())) return engine::Color{1, 0, 1, 1};
  return palette[identity];
}

engine::Color GameplayData::GetRandomColor(engine::Random& random) const {
  if (colors.empty()) return {};
  return colors[random.Range(0, static_cast<int>(colors.size()))];
}

const engine::Prefab* GameplayData::GetEnvironment(int index) const {
  if (outerEnvironments.empty()) return nullptr;
  // Clamped at both ends: with three environments, -1 gives index 0 and 7 gives index 2.
  if (index < 0) index = 0;
  if (index >= static_cast<int>(outerEnvironments.size())) index = static_cast<int>(outerEnvironments.size()) - 1;
  return &outerEnvironments[index];
}

void GameplayData::RemapDefaultColors(bool isDefault, engine::Random& random) {
  remappedColors.assign(colors.size(), engine::Color{});
  if (isDefault) {
    remappedColors = colors;
    return;
  }
  // Draws without replacement, so no palette entry is used twice. With A, B, C and a first draw of
  // 1, slot 0 gets B and the next draw is between A and C. Both lists start at the same length, so
  // candidates still holds an entry at each draw.
  std::vector<engine::Color> candidates = colors;
  for (size_t i = 0; i < remappedColors.size(); ++i) {
    const int k = random.Range(0, static_cast<int>(candidates.size()));
    remappedColors[i] = candidates[k];
    candidates.erase(candidates.begin() + k);
  }
}

const VehicleTypeValues& GameplayData::GetVehicleTypeValues(int index, engine::Log& log) const {
  // Static because the method returns a reference, which must outlive the call.
  static const VehicleTypeValues kFallback{};
  if (index < 0 || index >= static_cast<int>(vehicleTypeValues.size())) {
    log.Error("Please set the vehicle type values in the GameplayData");
    return kFallback;
  }
  return vehicleTypeValues[index];
}

bool GameplayData::LoadTuning(engine::World& world, const std::string& assetPath) {
  const auto text = world.Service<engine::Storage>().Assets().ReadText(assetPath);
  std::string error;
  // An unreadable asset leaves `error` empty, so the log line below then carries no parser reason.
  const auto json = text ? engine::ParseJson(*text, &error) : std::nullopt;
  if (!json || !json->is_object()) {
    world.GetLog().Error("The data asset " + assetPath + " could not be read" + (error.empty() ? "" : ": " + error));
    return false;
  }
  try {
    // The current value serves as the default, so a member left out of the file keeps what it had.
    distance = json->value("distance", distance);
    busMoveSpeed = json->value("busMoveSpeed", busMoveSpeed);
    passengersMoveSpeed = json->value("passengersMoveSpeed", passengersMoveSpeed);
    customLevelVehiclesSize = ReadVec3(*json, "customLevelVehiclesSize", customLevelVehiclesSize);
    if (auto it = json->find("colors"); it != json->end()) colors = it->get<std::vector<engine::Color>>();
    if (auto it = json->find("vehicleTypeValues"); it != json->end()) {
      // The file's list replaces the old one as a whole, and its order becomes the vehicle type
      // index. Members left out of a record take the struct's defaults, not the previous record's
      // values.
      vehicleTypeValues.clear();
      for (const auto& v : *it) {
        VehicleTypeValues values;
        values.boxSize = ReadVec3(v, "boxSize", values.boxSize);
        values.sizeOnRoad = ReadVec3(v, "sizeOnRoad", values.sizeOnRoad);
        values.sizeOnPickPoint = ReadVec3(v, "sizeOnPickPoint", values.sizeOnPickPoint);
        values.zHitOffset = v.value("zHitOffset", values.zHitOffset);
        vehicleTypeValues.push_back(values);
      }
    }
  } catch (const engine::Json::exception& e) {
    world.GetLog().Error("The data asset " + assetPath + " has a member of the wrong kind: " + e.what());
    return false;
  }
  // GetTargetColor prefers remappedColors, so without this copy an earlier permutation would hide
  // the palette just read.
  remappedColors = colors;
  return true;
}

}  // namespace carpool
