/*
 * Turns avatar picks and name edits into preference writes, each followed by ProfileChanged. Picks
 * arrive through the Actions event while the component is enabled; the index is checked against
 * profileData.avatars before it is stored and again when it is read. While that list is empty, a
 * pick is ignored and Chosen gives null.
 */
#include "meta/profile/profile_manager.h"

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/storage/json.h"
#include "engine/storage/storage.h"
#include "frame/managers/actions.h"
#include "frame/managers/state_events.h"
#include "persistence/save_record/preference_keys.h"

namespace carpool {

ProfileData ProfileData::Load(engine::World& world) {
  ProfileData data;
  const auto json = engine::ReadDataAsset(world, "data/ProfileData.json");
  if (!json) return data;
  const auto avatars = json->find("avatars");
  if (avatars == json->end() || !avatars->is_array()) {
    world.GetLog().Error("The data asset data/ProfileData.json could not be read: no list of avatars");
    return data;
  }
  for (const auto& a : *avatars) {
    if (!a.is_object()) continue;
    // An object lacking a member still takes a place in the list, with an empty text for it.
    data.avatars.push_back({a.value("Avatar", std::string()), a.value("Frame", std::string())});
  }
  engine::ReadMember(*json, "itemCount", data.itemCount);
  return data;
}

void ProfileManager::OnEnabled() {
  GetWorld().Service<Actions>().AvatarSelected.Subscribe(this, "profile", [this](int index) { AvatarSelected(index); });
}

void ProfileManager::OnDisabled() { GetWorld().Service<Actions>().AvatarSelected.UnsubscribeAll(this); }

int ProfileManager::AvatarIndex() const {
  const int index = GetWorld().Service<engine::Storage>().Prefs().GetInt(SelectedAvatar, 0);
  // Checked on reading too, because the stored index can outlast a change of the list: with 4
  // avatars, 3 stays 3 and 4 reads as 0. The stored number itself is left alone.
  return index >= 0 && index < static_cast<int>(profileData.avatars.size()) ? index : 0;
}

void ProfileManager::SetAvatarIndex(int index) { GetWorld().Service<engine::Storage>().Prefs().SetInt(SelectedAvatar, index); }

std::string ProfileManager::AvatarName() const {
  return GetWorld().Service<engine::Storage>().Prefs().GetString(ProfileName, PrefKeys::ProfileNameDefault);
}

const DragonAvatarProp* ProfileManager::Chosen() const {
  // AvatarIndex gives 0 even for an empty list, so emptiness is tested first. The pointer is valid
  // only until the vector changes.
  return profileData.avatars.empty() ? nullptr : &profileData.avatars[static_cast<size_t>(AvatarIndex())];
}

void ProfileManager::AvatarSelected(int index) {
  if (index < 0 || index >= static_cast<int>(profileData.avatars.size())) return;
  SetAvatarIndex(index);
  GetWorld().Service<StateEvents>().ProfileChanged.Raise();
}

std::optional<std::string> ProfileManager::OnProfileNameEdit(const std::string& text) {
  // The account server takes a name of 1 to 16 characters; spaces around it do not count.
  const auto b = text.find_first_not_of(' ');
  // For "  Ann " b is 2 and the last letter is at 4, so 4 - 2 + 1 = 3 characters are kept.
  const std::string name = b == std::string::npos ? "" : text.substr(b, text.find_last_not_of(' ') - b + 1);
  if (name.empty()) return "Please enter a name";
  size_t letters = 0;
  for (unsigned char c : name) letters += (c & 0xC0) != 0x80;  // UTF-8 characters, not bytes
  if (letters > kMaxNameLength) return fmt::format("A name has at most {} letters", kMaxNameLength);
  if (name != AvatarName()) {
    GetWorld().Service<engine::Storage>().Prefs().SetString(ProfileName, name);
    GetWorld().Service<StateEvents>().ProfileChanged.Raise();
  }
  return std::nullopt;
}

}  // namespace carpool
