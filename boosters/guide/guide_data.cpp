/*
 * Reads the guide asset from JSON into a list of texts by level. Load fetches the file and hands
 * its text to Parse; a missing or unreadable file is logged and leaves the guide empty, so the
 * game goes on without teaching.
 */
#include "boosters/guide/guide_data.h"

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"

namespace carpool {

std::vector<GuideGetInfo> GuideData::GuidesOfLevel(int level) const {
  std::vector<GuideGetInfo> found;
  for (const GuideGetInfo& guide : listOfGuides)
    if (guide.levelNo == level) found.push_back(guide);
  return found;
}

bool GuideData::Parse(const std::string& text, GuideData& out, std::string* error) {
  auto json = engine::ParseJson(text, error);
  if (!json || !json->is_object()) return false;
  // Filled on the side and moved to `out` only at the end, so a fault in the third entry does not
  // leave two entries behind.
  GuideData data;
  try {
    if (auto it = json->find("listOfGuides"); it != json->end()) {
      for (const auto& entry : *it) {
        GuideGetInfo info;
        const int type = entry.value("guideType", 0);
        // Checked before the cast, as the enum has no other values. The throw lands in the catch
        // below, which turns it into `error` and a false result.
        if (type != 0 && type != 1) throw std::runtime_error("guideType " + std::to_string(type) + " is neither 0 nor 1");
        info.guideType = static_cast<GuideType>(type);
        // An absent key takes the default given here; a value of the wrong type throws and rejects
        // the whole asset.
        info.levelNo = entry.value("levelNo", 0);
        info.guideInfo = entry.value("guideInfo", std::string());
        info.yPositionOffset = entry.value("yPositionOffset", 0.0f);
        data.listOfGuides.push_back(std::move(info));
      }
    }
    data.maxLevelsForHandShow = json->value("maxLevelsForHandShow", 0);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  out = std::move(data);
  return true;
}

GuideData GuideData::Load(engine::World& world, const std::string& assetPath) {
  GuideData data;
  const auto text = world.Service<engine::Storage>().Assets().ReadText(assetPath);
  if (!text) {
    world.GetLog().Warning("The data asset " + assetPath + " is missing; no level is guided.");
    return data;
  }
  std::string error;
  if (!Parse(*text, data, &error)) world.GetLog().Error("The data asset " + assetPath + " could not be read: " + error);
  return data;
}

}  // namespace carpool
