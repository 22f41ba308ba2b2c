/*
 * Creates, copies and serialises the player's record. Instance makes it with new-game values and
 * has SaveSystem fill it, while CreateSaveObject hands out a detached copy with only the members
 * the digest covers. to_json writes the full record, and OverlayFromJson reads the same names back
 * through MemberReader, which checks each member by itself so that a bad one does not cost the
 * others. A new field needs a line in both, and one in CopyForDigest if the digest is to cover it.
 */
#include "persistence/save_record/save_data.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/world.h"
#include "persistence/save_record/save_system.h"

namespace carpool {
namespace {

// Holds the world's live record; it is made and loaded on first access.
struct SaveRecordHolder : engine::WorldPart {
  // Null means that Instance has not run yet in this world.
  std::unique_ptr<SaveData> record;
};

// Reads members of a save text into a record, noting every member that cannot be taken.
class MemberReader {
 public:
  // Only a reference and a pointer are kept, so the JSON and the list must outlive the reader. A
  // null list means that nothing is noted.
  MemberReader(const engine::Json& j, std::vector<std::string>* damage) : j_(j), damage_(damage) {}

  void Bool(const char* member, bool& target) {
    // An absent member is passed over silently, but a JSON null counts as present and is noted as
    // damage.
    if (const engine::Json* v = Find(member)) {
      if (v->is_boolean())
        target = v->get<bool>();
      else
        Damage(member, *v, "is not true or false");
    }
  }

  void String(const char* member, std::string& target) {
    if (const engine::Json* v = Find(member)) {
      if (v->is_string())
        target = v->get<std::string>();
      else
        Damage(member, *v, "is not a text");
    }
  }

  void Int(const char* member, int& target, int min, int max) {
    if (const engine::Json* v = Find(member)) TakeInt(member, *v, target, min, max);
  }

  void IntArray(const char* member, std::array<int, 3>& target, int min, int max) {
    const engine::Json* v = Find(member);
    if (!v) return;
    if (!v->is_array()) {
      Damage(member, *v, "is not a list of numbers");
      return;
    }
    // The length need not match: [4, 7] sets the first two elements and leaves the third, and a
    // fourth number would be ignored. A bad element is noted by its index, such as
    // "BoostersAmount[1]", and the others are still taken.
    for (size_t i = 0; i < target.size() && i < v->size(); ++i)
      TakeInt(fmt::format("{}[{}]", member, i), (*v)[i], target[i], min, max);
  }

  void Coins(const char* member, Money& target) {
    const engine::Json* v = Find(member);
    if (!v) return;
    // find is called only on an object; for other kinds the end iterator stands in and the kind
    // test below stops before using it.
    const auto value = v->is_object() ? v->find("value") : v->end();
    if (!v->is_object() || value == v->end() || !value->is_number())
      Damage(member, *v, "is not an amount of coins");
    else
      target = Money(value->get<double>());  // the parser gives only finite numbers
  }

 private:
  // The pointer leads into the JSON being read, so no value is copied.
  const engine::Json* Find(const char* member) const {
    auto it = j_.find(member);
    return it == j_.end() ? nullptr : &*it;
  }

  // A whole number within [min, max], written as an integer or as a float with no fraction.
  void TakeInt(const std::string& member, const engine::Json& v, int& target, int min, int max) {
    // Stays empty when the value cannot be held as a whole number in range; the checks at the end
    // turn that into a message.
    std::optional<int64_t> whole;
    // Tested before the signed case because is_number_integer is true for unsigned numbers too,
    // and one above the int64_t range would come out wrong there. The cast needs max to be zero or
    // more.
    if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u <= static_cast<uint64_t>(max)) whole = static_cast<int64_t>(u);
    } else if (v.is_number_integer()) {
      whole = v.get<int64_t>();
    } else if (v.is_number_float()) {
      const double d = v.get<double>();
      // Compared as doubles first: casting a float outside the int range is undefined.
      if (std::isfinite(d) && d == std::trunc(d) && d >= min && d <= max) whole = static_cast<int64_t>(d);
    }
    // Separates the two messages: the text "5" is not a number, while 5.5 is one but leaves whole
    // empty and gets the range message. 5.0 passes as 5.
    if (!whole && !v.is_number()) return Damage(member, v, "is not a number");
    if (!whole || *whole < min || *whole > max)
      return Damage(member, v, fmt::format("is not a whole number from {} to {}", min, max));
    target = static_cast<int>(*whole);
  }

  void Damage(const std::string& member, const engine::Json& v, const std::string& why) {
    if (!damage_) return;
    std::string shown = engine::CompactJson(v);
    // 37 bytes and three dots keep a long value at 40.
    if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
    // The wording fits a target that started as a new-game record, since a refused member is
    // simply not assigned.
    damage_->push_back(fmt::format("The save member {} holds {}, which {}; it keeps its new-game value.", member,
                                   shown, why));
  }

  const engine::Json& j_;
  std::vector<std::string>* damage_;
};

}  // namespace

// TotalStars, CurrentLives, BoostersGuidePopup, DG_DragonIndex, DG_StageIndex and HashOfSaveData
// are not copied and keep their new-game values, so changing them does not change the copy.
// Leaving out HashOfSaveData keeps a digest from depending on itself.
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
    // The record is in the holder before it is loaded, so a call to Instance during loading would
    // get this same record instead of starting a second load.
    holder.record = std::make_unique<SaveData>();
    SaveSystem::LoadProgress(world, *holder.record);
  }
  return *holder.record;
}

// May trigger the first load. Changes to the result do not reach the live record.
SaveData SaveData::CreateSaveObject(engine::World& world) { return CopyForDigest(Instance(world)); }

void to_json(engine::Json& j, const SaveData& d) {
  // Starting from a fresh object drops whatever j held before.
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

void OverlayFromJson(const engine::Json& j, SaveData& d, std::vector<std::string>* damage) {
  // Anything but an object leaves the record untouched and notes no damage, so a caller that needs
  // to know must check for itself.
  if (!j.is_object()) return;
  constexpr int kLevel = SaveData::kMaxLevelNumber;
  constexpr int kCount = SaveData::kMaxCount;
  MemberReader r(j, damage);
  r.Coins("Coins", d.Coins);
  r.Bool("Music", d.Music);
  r.Bool("SFX", d.SFX);
  r.Bool("Haptic", d.Haptic);
  // Levels count from 1, so a stored 0 is damage here.
  r.Int("CurrentMajorLevel", d.CurrentMajorLevel, 1, kLevel);
  r.String("LastLogoutTime", d.LastLogoutTime);
  r.Bool("StartPackActive", d.StartPackActive);
  r.Bool("RemoveAds", d.RemoveAds);
  // With kMaxCount as the limit, two counts add up to at most 2,000,000,000, which still fits a
  // 32-bit int.
  r.Int("TotalStars", d.TotalStars, 0, kCount);
  r.Int("CurrentLives", d.CurrentLives, 0, kCount);
  // The range applies to each element, not to their sum.
  r.IntArray("BoostersAmount", d.BoostersAmount, 0, kCount);
  r.IntArray("BoostersGuidePopup", d.BoostersGuidePopup, 0, kCount);
  r.Bool("IsHabitatGuideIsDone", d.IsHabitatGuideIsDone);
  r.Bool("IsDailyGuideIsDone", d.IsDailyGuideIsDone);
  // Level construction sets it to 0 once the level it names has been built.
  r.Int("LastCompletedLevel", d.LastCompletedLevel, 0, kLevel);
  r.String("timers", d.timers);
  // Taken as plain text; nothing is compared with it here.
  r.String("HashOfSaveData", d.HashOfSaveData);
  r.Int("DG_DragonIndex", d.DG_DragonIndex, 0, kCount);
  r.Int("DG_StageIndex", d.DG_StageIndex, 0, kCount);
  r.Bool("RateClicked", d.RateClicked);
  r.Int("BigFailIndex", d.BigFailIndex, 0, kCount);
  r.Bool("EasyPossibility", d.EasyPossibility);
  r.String("GameDifficulty", d.GameDifficulty);
  r.Bool("PlaySceneJoined", d.PlaySceneJoined);
  r.Bool("CanShowStarterPack", d.CanShowStarterPack);
}

}  // namespace carpool
