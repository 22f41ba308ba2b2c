// The profile: the dragon chosen and the name typed, kept across starts; a name the account
// server would refuse is refused with a reason; a stored avatar outside the list reads as the first.
#include <gtest/gtest.h>

#include "engine/input/text_input.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "meta/profile/profile_manager.h"
#include "support/shell_fixture.h"
#include "support/test_world.h"
#include "ui/screens/profile_panel.h"

using namespace carpool;
using testing_support::TempDir;

namespace {

// A shell game with level 3 completed, ready for its profile to be opened. The constructor steps
// the game until the panel's open button can be pressed, so tests may press it straight away.
// Building a second one on the same folder stands for a restart.
struct ProfileGame : testing_support::ShellWorld {
  explicit ProfileGame(const TempDir& dir) : ShellWorld(dir, [](SaveData& save) { save.CurrentMajorLevel = save.LastCompletedLevel = 3; }) {
    player->StepUntil([&] { return player->Reachable(Panel().openButton); }, 10);
  }
  ProfilePanel& Panel() const { return Screen<ProfilePanel>(*world); }
  ProfileManager& Profile() const { return world->Require<ProfileManager>(); }
  // Sends backspaces first, then the text, then return if asked, so old letters go before new ones
  // arrive. The short wait lets the game run frames that take the input in.
  void Type(const std::string& text, int backspaces = 0, bool enter = false) {
    auto& input = world->Service<engine::TextInput>();
    for (int i = 0; i < backspaces; ++i) input.InjectBackspace();
    input.InjectText(text);
    if (enter) input.InjectReturn();
    player->Wait(0.1);
  }
};

}  // namespace

TEST(Profile, ADragonAndANameChosenInThePanelSurviveARestart) {
  TempDir dir;
  {
    // The inner scope ends the first game before another opens the same folder, so what the second
    // one shows must have been stored.
    ProfileGame game(dir);
    EXPECT_EQ(game.Profile().AvatarIndex(), 0) << "a fresh player has the first dragon";
    EXPECT_EQ(game.Profile().AvatarName(), "User");
    ASSERT_TRUE(game.player->Press(game.Panel().openButton));
    game.player->Wait(0.4);
    EXPECT_EQ(game.Panel().nameText->Text(), "User");
    ASSERT_TRUE(game.player->Press(game.Panel().avatarButtons()[2]));
    EXPECT_EQ(game.Profile().AvatarIndex(), 2);
    EXPECT_TRUE(game.Panel()._avatarPropertiesList[2].tickImg->ActiveSelf());
    EXPECT_FALSE(game.Panel()._avatarPropertiesList[0].tickImg->ActiveSelf());
    ASSERT_TRUE(game.player->Press(game.Panel().nameField));
    game.Type("Zoë", 4, true);  // "User" rubbed out, the new name typed, return
    EXPECT_EQ(game.Profile().AvatarName(), "Zoë");
    EXPECT_EQ(game.Panel().nameText->Text(), "Zoë");
  }
  ProfileGame again(dir);
  EXPECT_EQ(again.Profile().AvatarIndex(), 2);
  EXPECT_EQ(again.Profile().AvatarName(), "Zoë");
}

TEST(Profile, AnEmptyOrOverLongNameIsRefusedWithAReason) {
  TempDir dir;
  ProfileGame game(dir);
  struct Case {
    std::string name;
    const char* refusal;  // nullptr: taken
  };
  // The limit is 16 letters, not bytes: the last name takes 32 bytes in UTF-8 and still passes.
  // Spaces alone count as empty.
  const Case cases[] = {
      {"", "Please enter a name"},
      {"   ", "Please enter a name"},
      {std::string(17, 'a'), "at most 16"},
      {std::string(16, 'a'), nullptr},
      {"ÄÖÜäöüÄÖÜäöüÄÖÜä", nullptr},  // sixteen letters, more bytes
  };
  for (const Case& c : cases) {
    // An empty optional means the name was taken, and it is then in place at once. The rows share
    // one game, so the last accepted name, the one with umlauts, is the old name the panel part
    // below expects to keep.
    const auto why = game.Profile().OnProfileNameEdit(c.name);
    if (c.refusal) {
      ASSERT_TRUE(why.has_value()) << c.name;
      EXPECT_NE(why->find(c.refusal), std::string::npos) << *why;
    } else {
      EXPECT_EQ(why, std::nullopt) << c.name;
      EXPECT_EQ(game.Profile().AvatarName(), c.name);
    }
  }
  // In the panel the reason shows and the old name stays.
  ASSERT_TRUE(game.player->Press(game.Panel().openButton));
  game.player->Wait(0.4);
  ASSERT_TRUE(game.player->Press(game.Panel().nameField));
  // Forty backspaces are more than the 16 letters there, so the field ends up empty and the
  // surplus does nothing.
  game.Type("", 40);
  ASSERT_TRUE(game.player->Press(game.Panel().saveButton));
  EXPECT_EQ(game.Panel().message->Text(), "Please enter a name");
  EXPECT_EQ(game.Profile().AvatarName(), "ÄÖÜäöüÄÖÜäöüÄÖÜä");
}

TEST(Profile, TheKeyboardOnTheScreenTypesCapitalsAfterSpacesRubsOutAndKeepsTheNameOnDone) {
  TempDir dir;
  ProfileGame game(dir);
  ProfilePanel& panel = game.Panel();
  ASSERT_TRUE(game.player->Press(panel.openButton));
  game.player->Wait(0.4);
  EXPECT_FALSE(panel.keyboard->ActiveSelf()) << "no keyboard until the name is edited";
  ASSERT_TRUE(game.player->Press(panel.nameField));
  ASSERT_TRUE(panel.keyboard->ActiveSelf());
  ASSERT_EQ(panel.letterKeys.size(), 26u);
  // Finds a key by the name of its parent node, "KeyS" for 'S'. A letter without a key gives
  // nullptr, which press reports as a failure.
  auto key = [&](char letter) {
    for (engine::Button* b : panel.letterKeys)
      if (b->GetNode().Parent()->Name() == std::string("Key") + letter) return b;
    return static_cast<engine::Button*>(nullptr);
  };
  // ASSERT_* leaves only this lambda when it fails, so the test itself carries on with the next
  // press.
  auto press = [&](engine::Button* b) {
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(game.player->Press(b)) << b->GetNode().Parent()->Name() << " is not where a player can press it";
  };
  for (int i = 0; i < 4; ++i) press(panel.backspaceKey);  // "User" rubbed out
  // Keys are named by capitals, but the panel decides the case: a capital at the start and after a
  // space, small letters otherwise. "SKYY" becomes "Skyy", one backspace makes it "Sky", and after
  // the space "RIDER" becomes "Rider". The trailing "|" in the expected text is the cursor.
  for (char c : std::string("SKYY")) press(key(c));
  press(panel.backspaceKey);
  press(panel.spaceKey);
  for (char c : std::string("RIDER")) press(key(c));
  EXPECT_EQ(panel.nameText->Text(), "Sky Rider|");
  // The real keyboard types into the same name.
  game.Type("s");
  press(panel.doneKey);
  EXPECT_EQ(game.Profile().AvatarName(), "Sky Riders");
  EXPECT_FALSE(panel.keyboard->ActiveSelf()) << "done puts it away";
  // A refused name keeps the keyboard up with the reason.
  ASSERT_TRUE(game.player->Press(panel.nameField));
  // "Sky Riders" has ten characters, so twelve presses empty it with two to spare.
  for (int i = 0; i < 12; ++i) press(panel.backspaceKey);
  press(panel.doneKey);
  EXPECT_EQ(panel.message->Text(), "Please enter a name");
  EXPECT_TRUE(panel.keyboard->ActiveSelf());
  EXPECT_EQ(game.Profile().AvatarName(), "Sky Riders");
}

TEST(Profile, AStoredAvatarOutsideTheListReadsAsTheFirst) {
  TempDir dir;
  ProfileGame game(dir);
  auto& prefs = game.world->Service<engine::Storage>().Prefs();
  // The list's size is the first index past its end, so together with -1 it tests both edges.
  // Writing to Prefs directly gets such values stored without going through AvatarSelected.
  for (int stored : {-1, static_cast<int>(game.Profile().profileData.avatars.size()), 999}) {
    prefs.SetInt(ProfileManager::SelectedAvatar, stored);
    EXPECT_EQ(game.Profile().AvatarIndex(), 0) << stored;
  }
  game.Profile().AvatarSelected(999);  // a choice not on the list changes nothing
  EXPECT_EQ(prefs.GetInt(ProfileManager::SelectedAvatar), 999);
}
