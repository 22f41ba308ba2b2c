#pragma once
// The player's profile: a name (sent later to the account server) and an avatar, a dragon
// drawn in its frame, chosen from a list (assets/data/ProfileData.json). Both live in the
// preferences store; a stored avatar outside the list reads as the first.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class World;
}

namespace carpool {

struct DragonAvatarProp {
  std::string Avatar;  // the dragon's colour name ("Green")
  std::string Frame;   // its frame's colour name ("Gold")
};

struct ProfileData {
  std::vector<DragonAvatarProp> avatars;
  int itemCount = 1;
  static ProfileData Load(engine::World& world);
};

class ProfileManager : public engine::Component {
 public:
  static constexpr const char* SelectedAvatar = "SelectedAvatar";
  static constexpr const char* ProfileName = "ProfileName";
  static constexpr size_t kMaxNameLength = 16;

  ProfileData profileData;

  int AvatarIndex() const;
  void SetAvatarIndex(int index);
  std::string AvatarName() const;
  // The avatar chosen: stored, and announced to every picture of it.
  void AvatarSelected(int index);
  // A new name, or why it is refused ("Please enter a name"); the same name stores nothing.
  std::optional<std::string> OnProfileNameEdit(const std::string& text);
  const DragonAvatarProp* Chosen() const;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace carpool
