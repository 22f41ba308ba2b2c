#pragma once
// The habitat screen: the habitat's background with the items built so far (faint
// silhouettes where items wait), one build button per offered item with its price and
// level marks, the progress panel "built/total" with the count of builds the stars pay for,
// and the celebration of a finished habitat: sparkles, a darkening backdrop, a chest and
// its rewards flying to their places, then "Tap to Continue". The rules are the habitat
// manager's; this screen redraws from them whenever they announce a change.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Image;
class Label;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class HabitatManager;

// A progress panel: the habitat's name, a bar and "built/total", and a badge with the
// number of builds the wallet pays for now (hidden at 0). One in the menu, one on the screen.
class HabitatNameProperties : public engine::Component {
 public:
  engine::Label* progressTxt = nullptr;
  engine::Label* habitatNameTxt = nullptr;
  engine::Image* fillImage = nullptr;
  engine::Label* availableBuildsTxt = nullptr;  // its parent is the badge
  engine::Button* openButton = nullptr;         // the menu's panel opens the screen

  void UpdateHabitatData();
  void UpdateUI(int total, int built, const std::string& habitatName);
  void OpenHabitat();

 protected:
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;
};

// One live build button.
struct BuildButton {
  int itemID = 0;
  engine::Button* btn = nullptr;
  engine::Label* requiredStarts = nullptr;
  std::vector<engine::Image*> fillImages;  // marks and the bars between them
};

class HabitatScreen : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* screenBg = nullptr;     // sky and ground over the whole screen
  engine::Node* scene = nullptr;        // the habitat's square, scaled to the screen's width
  engine::Node* buttonsParent = nullptr;
  engine::Button* exitButton = nullptr;
  engine::UiAnimation* slide = nullptr;  // "MoveDown" in, "MoveUp" out
  HabitatNameProperties* progress = nullptr;
  HabitatNameProperties* menuEntry = nullptr;  // the menu's panel that opens this screen
  std::vector<BuildButton> _generatedbuttons;

  // The celebration.
  engine::Node* celebration = nullptr;
  engine::Image* transparentBg = nullptr;
  engine::Node* sparkles = nullptr;
  engine::Node* chest = nullptr;
  engine::Node* rewardsParent = nullptr;
  engine::Node* title = nullptr;
  engine::Button* tapToContinueBtn = nullptr;

  void OpenView() override;
  void CloseView() override;
  void Refresh();
  // The button of an offered item, or none.
  engine::Button* ButtonFor(int itemID) const;
  // Where n rewards land on the celebration card, centred, in rows of at most four.
  static std::vector<engine::Vec2> RewardPlaces(int count);

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  HabitatManager& Manager() const;
  void OnItemClick(int itemID);
  // Hides the screen once it has slid away.
  void Hide();
  void StartCelebration();
  void StepTwo();
  void OpenChest();
  void ResetData();

  int drawnHabitat_ = -1;
  int justBuilt_ = -1;
};

// The panel shown when a build costs more stars than the wallet holds: its play button
// starts the next level, where stars are won.
class OutOfStars : public BasePanel {
 public:
  static void Build(const ScreenContext& context);
  engine::Button* playButton = nullptr;
  engine::Button* closeButton = nullptr;
};

}  // namespace carpool
