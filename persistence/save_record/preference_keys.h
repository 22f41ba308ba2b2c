/*
 * Gives the entries of the preferences store one shared spelling. The text on the right is what
 * identifies an entry, so changing it cuts the game off from values stored under the old text,
 * while renaming a constant does not. Fixed keys are constants; keys that depend on a garage or a
 * habitat item are built by small functions.
 */
#pragma once
// Every key the game reads or writes in the preferences store. Composite keys are
// plain concatenations of a base, a decimal number and a name.
#include <string>
#include <string_view>

namespace carpool::PrefKeys {

// Advertising.
inline constexpr const char* RvWatch = "rv_watch";
inline constexpr const char* IsWatch = "is_watch";
// Consent and login.
inline constexpr const char* PrivacyAccept = "PrivacyAccept";
inline constexpr const char* IsPrivacyChecked = "IsPrivacyChecked";
inline constexpr const char* IsFirstTimeInGame = "IsFirstTimeInGame";
inline constexpr const char* UniqueID = "UniqueID";
// Profile.
inline constexpr const char* ProfileName = "ProfileName";
// Not a key but a value: ProfileManager::AvatarName passes it as the default for ProfileName.
inline constexpr const char* ProfileNameDefault = "User";
// ProfileManager declares its own constants with this text and that of ProfileName, and uses
// those, so a change has to be made in both places.
inline constexpr const char* SelectedAvatar = "SelectedAvatar";
// Car collection.
inline constexpr const char* CurrentGarageCompleted = "CurrentGarageCompleted";
// The index is written as given: 2 makes "CurrentGarage2CurrentLevel".
inline std::string CurrentGarageLevel(int garageIndex) {
  return "CurrentGarage" + std::to_string(garageIndex) + "CurrentLevel";
}
// Habitats.
inline constexpr const char* CurrentHabitatCompleted = "CurrentHabitatCompleted";
inline constexpr const char* AllHabitatsCompleted = "allHabitatsAllHabitatCompleted";
// The item comes first and nothing separates the parts: "tree" and "lake" make
// "treelakeCurrentLevel".
inline std::string HabitatItemLevel(std::string_view itemId, std::string_view habitatId) {
  return std::string(itemId) + std::string(habitatId) + "CurrentLevel";
}
// Begins like the level key and differs only in its ending: "treelakeCompleted".
inline std::string HabitatItemCompleted(std::string_view itemId, std::string_view habitatId) {
  return std::string(itemId) + std::string(habitatId) + "Completed";
}
inline constexpr const char* IsHabitatCompeted = "IsHabitatCompeted";
// Dragon Challenge.
inline constexpr const char* EventEndTime = "EventEndTime";
inline constexpr const char* DGDragonCount = "DGDragonCount";
inline constexpr const char* DGDragonCountTemp = "DGDragonCountTemp";
inline constexpr const char* DoubleDragon = "DoubleDragon";
inline constexpr const char* IsStageCompleted = "IsStageCompleted";
inline constexpr const char* IsEventStarted = "IsEventStarted";
inline constexpr const char* IsFirstTimeEventOpen = "IsFirstTimeEventOpen";
// The text here and in the next constant starts with a small "i", unlike the name, so use the
// constant rather than retyping it.
inline constexpr const char* IsFirstTimeProgressBarActive = "isFirstTimeProgressBarActive";
inline constexpr const char* IsDCGuidActivated = "isDCGuidActivated";
inline constexpr const char* IsUnlockedDC = "IsUnlockedDC";
// Daily reward.
inline constexpr const char* IsFirstTimeDR = "isFirstTimeDR";
// Lives.
inline constexpr const char* InfinityLives = "InfinityLives";
inline constexpr const char* LastQuitTime = "LastQuitTime";
inline constexpr const char* NextLifeRecoveryTime = "NextLifeRecoveryTime";
inline constexpr const char* DeductLifeFromGame = "DeductLifeFromGame";
// Settings.
inline constexpr const char* Sounds = "Sounds";
inline constexpr const char* Vibrations = "Vibrations";
inline constexpr const char* ColourHelp = "ColourHelp";  // the colour symbols on the board
inline constexpr const char* VideoPointHintShown = "VideoPointHintShown";  // the locked points' bubble, once per player
inline constexpr const char* IsFirstTimeSounds = "IsFirstTimeSounds";
inline constexpr const char* IsFirstTimeVibrations = "IsFirstTimeVibrations";
// An entry of its own, separate from Vibrations.
inline constexpr const char* MuteVibration = "mute_vibration";
// Shop.
inline constexpr const char* StarterPack = "com.pelmoran.starterpack";
inline constexpr const char* LastPopupTime = "LastPopupTime";

}  // namespace carpool::PrefKeys
