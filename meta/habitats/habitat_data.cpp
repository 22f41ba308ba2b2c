/*
 * Reads the numbered habitat assets into one list, checks that list as a whole, and supplies the
 * names that progress keys, pictures and assets go by. LoadHabitats takes each text through
 * ParseJson and the from_json functions, then hands the complete list to ValidateHabitats. A
 * failure in either step is logged and gives an empty list, so a caller gets the whole list or
 * nothing. Other code may therefore index prices by level and look up prerequisites without
 * repeating those checks.
 */
#include "meta/habitats/habitat_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace carpool {

const char* KeyName(KeysValidator key) {
  switch (key) {
    case KeysValidator::Completed: return "Completed";
    case KeysValidator::CurrentLevel: return "CurrentLevel";
    case KeysValidator::AllHabitatCompleted: return "AllHabitatCompleted";
  }
  // Reached only by a value outside the enumerators; the key then has no suffix.
  return "";
}

// The result points into items, so it holds only until that vector changes; an unknown id gives
// null.
const Item* HabitatData::FindItem(int itemID) const {
  auto it = std::find_if(items.begin(), items.end(), [itemID](const Item& item) { return item.itemID == itemID; });
  return it == items.end() ? nullptr : &*it;
}

int HabitatData::TotalLevels() const {
  int total = 0;
  for (const Item& item : items) total += item.maxLevel;
  return total;
}

// The digits are joined without a separator, so different id pairs can give one text;
// ValidateHabitats refuses such lists. Saved progress is found by this text, so a new format would
// lose the player's existing records.
std::string ItemPrefix(int itemID, int habitatID) { return std::to_string(itemID) + std::to_string(habitatID); }

// Returns at the first fault found, as text for the log. An empty list passes.
std::optional<std::string> ValidateHabitats(const std::vector<HabitatData>& habitats) {
  std::map<std::string, std::string> owners;  // progress-key prefix -> the item that holds it
  std::map<int, int> habitatIds;
  for (size_t h = 0; h < habitats.size(); ++h) {
    const HabitatData& data = habitats[h];
    const int habitatID = data.habitat.habitatID;
    // The message counts from 1, as the asset names do, because the id itself is unusable here.
    if (habitatID < 0) return fmt::format("habitat {} has a negative id", h + 1);
    if (!habitatIds.emplace(habitatID, static_cast<int>(h)).second) return fmt::format("two habitats have the id {}", habitatID);
    if (data.items.empty()) return fmt::format("habitat {} has no items", habitatID);
    for (const Item& item : data.items) {
      const std::string who = fmt::format("item {} of habitat {}", item.itemID, habitatID);
      if (item.itemID < 0) return who + " has a negative id";
      if (item.maxLevel < 1 || item.maxLevel > 3) return fmt::format("{} has {} levels (1 to 3)", who, item.maxLevel);
      // One price per level: HabitatManager reads starCost at the current level with only maxLevel
      // as its bound. With maxLevel 3 the levels 0, 1 and 2 each need an entry.
      if (static_cast<int>(item.starCost.size()) != item.maxLevel) return fmt::format("{} has {} prices for {} levels", who, item.starCost.size(), item.maxLevel);
      if (static_cast<int>(item.itemFile.size()) != item.maxLevel) return fmt::format("{} has {} pictures for {} levels", who, item.itemFile.size(), item.maxLevel);
      for (int cost : item.starCost)
        if (cost < 0) return who + " has a negative price";
      for (int pre : item.preItem) {
        // Such an item would wait for its own completion and never be offered.
        if (pre == item.itemID) return who + " needs itself";
        if (!data.FindItem(pre)) return fmt::format("{} needs item {}, which the habitat does not have", who, pre);
      }
      const std::string prefix = ItemPrefix(item.itemID, habitatID);
      // The map spans all habitats, so a clash between two of them is found too. Two items with
      // one id in the same habitat also end here, since their prefixes are equal. The first owner
      // stays in the map and is named in the message.
      auto [it, fresh] = owners.emplace(prefix, who);
      if (!fresh) return fmt::format("{} and {} would keep their progress under the same keys ({})", it->second, who, prefix);
    }
  }
  return std::nullopt;
}

namespace {

// Accepts the number 0 to 3 or the name that RewardName gives; to_json writes the name.
RewardType RewardFromJson(const engine::Json& j) {
  if (j.is_number_integer()) {
    const int v = j.get<int>();
    if (v >= 0 && v <= 3) return static_cast<RewardType>(v);
  } else if (j.is_string()) {
    for (RewardType t : {RewardType::Coins, RewardType::Undo, RewardType::ExtraSpace, RewardType::Shuffle})
      if (j.get<std::string>() == RewardName(t)) return t;
  }
  // Both an unknown name and a number out of range fall through to here. LoadHabitats catches the
  // exception and refuses the list.
  throw engine::Json::other_error::create(501, "unknown reward type", &j);
}

}  // namespace

void to_json(engine::Json& j, const HabitatReward& r) { j = engine::Json{{"rewardType", RewardName(r.rewardType)}, {"rewardAmount", r.rewardAmount}}; }

void from_json(const engine::Json& j, HabitatReward& r) {
  r.rewardType = RewardFromJson(j.at("rewardType"));
  r.rewardAmount = j.at("rewardAmount").get<float>();
}

void to_json(engine::Json& j, const Item& item) {
  j = engine::Json{{"itemID", item.itemID},       {"maxLevel", item.maxLevel}, {"itemFile", item.itemFile},
                   {"itemAnimationFile", item.itemAnimationFile}, {"starCost", item.starCost}, {"preItem", item.preItem},
                   {"left", item.left},           {"top", item.top},           {"right", item.right},
                   {"bottom", item.bottom}};
}

// The first four members are required, as at() throws when one is missing. The members for counts
// to add, current level and large image are not part of the record and keep their values.
void from_json(const engine::Json& j, Item& item) {
  item.itemID = j.at("itemID").get<int>();
  item.maxLevel = j.at("maxLevel").get<int>();
  item.itemFile = j.at("itemFile").get<std::vector<std::string>>();
  item.starCost = j.at("starCost").get<std::vector<int>>();
  engine::ReadMember(j, "itemAnimationFile", item.itemAnimationFile);
  engine::ReadMember(j, "preItem", item.preItem);
  engine::ReadMember(j, "left", item.left);
  engine::ReadMember(j, "top", item.top);
  engine::ReadMember(j, "right", item.right);
  engine::ReadMember(j, "bottom", item.bottom);
}

void to_json(engine::Json& j, const HabitatData& data) {
  j = engine::Json{{"habitat",
                    {{"habitatID", data.habitat.habitatID},
                     {"habitatName", data.habitat.habitatName},
                     {"habitatBg", data.habitat.habitatBg},
                     {"habitatRewards", data.habitat.habitatRewards}}},
                   {"environmentData", data.environmentData},
                   {"items", data.items}};
}

void from_json(const engine::Json& j, HabitatData& data) {
  const engine::Json& h = j.at("habitat");
  data.habitat.habitatID = h.at("habitatID").get<int>();
  data.habitat.habitatName = h.at("habitatName").get<std::string>();
  engine::ReadMember(h, "habitatBg", data.habitat.habitatBg);
  // Without this member the habitat keeps its reward list as it was, empty for a new object, and
  // finishing it pays nothing.
  if (h.contains("habitatRewards")) data.habitat.habitatRewards = h.at("habitatRewards").get<std::vector<HabitatReward>>();
  engine::ReadMember(j, "environmentData", data.environmentData);
  data.items = j.at("items").get<std::vector<Item>>();
  // Derived from the list just read, so the count is not written by to_json and cannot disagree
  // with the file.
  data.itemCount = static_cast<int>(data.items.size());
}

std::string HabitatBackgroundName(int habitatID) { return std::to_string(habitatID) + "/background.png"; }

std::string HabitatItemPictureName(int habitatID, int itemID, int level) {
  return std::to_string(habitatID) + "/item" + std::to_string(itemID) + "-" + std::to_string(level) + ".png";
}

std::string HabitatPicturePath(const std::string& name) { return std::string(kHabitatPictureFolder) + "/" + name; }

std::string HabitatAssetName(int number) { return fmt::format("Habitat {}.json", number); }

std::vector<HabitatData> LoadHabitats(engine::World& world) {
  auto& assets = world.Service<engine::Storage>().Assets();
  std::vector<HabitatData> habitats;
  // The numbering must have no gaps, because the first number without an asset ends the list: with
  // 1, 2 and 4 present, only 1 and 2 are read.
  for (int n = 1;; ++n) {
    const std::string path = std::string(kHabitatFolder) + "/" + HabitatAssetName(n);
    const auto text = assets.ReadText(path);
    if (!text) break;
    std::string error;
    const auto json = engine::ParseJson(*text, &error);
    try {
      // A parse failure joins the conversion failures in the catch below, so both are logged with
      // the path.
      if (!json) throw std::runtime_error(error);
      habitats.push_back(json->get<HabitatData>());
    } catch (const std::exception& e) {
      world.GetLog().Error(fmt::format("The habitat {} could not be read: {}; no habitat is played.", path, e.what()));
      // Habitats already read are dropped too. The player's place is saved as an index into this
      // list, and leaving one out would shift those after it.
      return {};
    }
  }
  // Checked only once the list is complete, since ids and key prefixes must be unique across
  // habitats.
  if (const auto why = ValidateHabitats(habitats)) {
    world.GetLog().Error("The habitats are refused: " + *why + "; no habitat is played.");
    return {};
  }
  return habitats;
}

}  // namespace carpool
