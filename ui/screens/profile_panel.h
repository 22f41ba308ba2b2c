#pragma once
// The profile panel from the menu: the chosen dragon large, the name field (typed on the
// keyboard; a refused name says why), and the grid of dragons to choose from. The menu's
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
  std::string draft;  // the name being typed
  bool editing = false;

  std::vector<engine::Button*> avatarButtons() const {
    std::vector<engine::Button*> out;
    for (const AvatarProperties& a : _avatarPropertiesList) out.push_back(a.button);
    return out;
  }
  void OpenCloseProfilePanel(bool isActive);
  void SubmitName();
  void Refresh();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
};

}  // namespace carpool
