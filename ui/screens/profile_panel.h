#pragma once
// The profile panel from the menu: the chosen dragon large, the name field (typed on the
// keyboard, or on the keyboard the panel shows while the name is edited; a refused name says
// why), and the grid of dragons to choose from. The menu's
// avatar button shows the chosen dragon and opens it.
#include <string>
#include <vector>

#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace carpool {

struct ScreenContext;

struct AvatarProperties {
  engine::Node* tickImg = nullptr;
  engine::Button* button = nullptr;
  int index = 0;
};

class ProfilePanel : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  std::vector<AvatarProperties> _avatarPropertiesList;
  engine::Button* openButton = nullptr;   // the menu's avatar
  engine::Button* closeButton = nullptr;
  engine::Button* nameField = nullptr;
  engine::Button* saveButton = nullptr;
  engine::Label* nameText = nullptr;
  engine::Label* message = nullptr;
  engine::Node* preview = nullptr;
  engine::Node* menuAvatar = nullptr;
  // The keyboard on the screen, shown while the name is edited: letters, a space, rubbing
  // out one character, and done (which keeps the name, as return does).
  engine::Node* keyboard = nullptr;
  std::vector<engine::Button*> letterKeys;  // A to Z in keyboard order
  engine::Button* spaceKey = nullptr;
  engine::Button* backspaceKey = nullptr;
  engine::Button* doneKey = nullptr;
  std::string draft;  // the name being typed
  bool editing = false;

  std::vector<engine::Button*> avatarButtons() const {
    std::vector<engine::Button*> out;
    for (const AvatarProperties& a : _avatarPropertiesList) out.push_back(a.button);
    return out;
  }
  void OpenCloseProfilePanel(bool isActive);
  void SubmitName();
  // A letter key: a capital at the start of the name and after a space, else a small letter.
  void TypeLetter(char letter);
  // Rubs out the last character (not the last byte).
  void EraseLast();
  void Refresh();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace carpool
