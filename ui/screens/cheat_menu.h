#pragma once
// The team's cheat menu, reached from a button on the main menu in a debug build (or with
// --debug-menu): coins, stars and lives given at once, a jump to a level, a habitat or a
// graphics quality, a rewarded video loaded and shown, and the player's progress wiped. A
// wipe loads the whole game again when the menu closes, as a new player's.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Label;
class Node;
}  // namespace engine

namespace carpool {

class LevelManager;
struct ScreenContext;

// Text read as a whole decimal integer (spaces around it allowed); anything else is empty.
std::optional<int> ReadInteger(std::string_view text);
// Whether the game can start `level`: a number from 1 that it has a level file for. Any other
// number would leave the player on no level.
bool LevelCanStart(const LevelManager& levels, int level);

// What the debug tools say to a number they cannot use, and the colour of their buttons.
inline constexpr const char* kWrongInput = "Wrong Input Format";
inline constexpr engine::Color kDebugColour{0.95f, 0.45f, 0.10f, 1};

// A field typed on the keyboard while it has the focus (a tap on it gives it the focus).
class TypedField : public engine::Component {
 public:
  engine::Button* button = nullptr;
  engine::Label* label = nullptr;
  std::string placeholder;  // shown greyed while the field is empty
  std::string text;
  bool focused = false;

  // Shows the text (with a caret while focused), or the placeholder.
  void Refresh();
  void SetText(std::string value);
  void Update(float deltaTime) override;
  // Made on `parent` at `place`: a white box that takes the focus when tapped; the other
  // fields of `group` lose it.
  static TypedField& Make(engine::World& world, engine::Node* parent, const std::string& name, float x, float y, float width,
                          const std::string& placeholder, std::vector<TypedField*>* group);

 protected:
  void OnCreated() override;
};

// Shows its objects in a debug build only; otherwise it hides itself with them.
class DebuggerSystem : public engine::Component {
 public:
  std::vector<engine::Node*> debugObjects;

 protected:
  void OnStarted() override;
};

class CheatMenuHandler : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  // The amounts the add buttons give.
  static constexpr int kCoinsSmall = 100, kCoinsLarge = 1000, kStars = 10, kLives = 5;

  TypedField* _habitatInputField = nullptr;
  TypedField* _levelInputField = nullptr;
  TypedField* _qualityInputField = nullptr;
  bool hasToReload = false;
  bool _islevelChanged = false;

  engine::Button* closeButton = nullptr;
  engine::Button* addCoinsButton = nullptr;  // the large amount
  engine::Button* addStarsButton = nullptr;
  engine::Button* addLivesButton = nullptr;
  engine::Button* levelButton = nullptr;
  engine::Button* habitatButton = nullptr;
  engine::Button* qualityButton = nullptr;
  engine::Button* loadAdButton = nullptr;
  engine::Button* showAdButton = nullptr;
  engine::Button* resetButton = nullptr;
  engine::Label* status = nullptr;  // what the last button did
  std::vector<TypedField*> fields;

  void AddCoins(int coins);
  void AddStars(int stars);
  void RecoverLives(int life);
  // A habitat counted from 1 (0 is the first too); past the last one: "Wrong Input Format".
  void ChangeHabitat();
  // A level that the game has a file for; any other number: "Wrong Input Format".
  void ChangeLevel();
  // Empty: the current quality is logged; else that quality.
  void ChangeQuality();
  void LoadAd();
  void ShowAd();
  // The progress is wiped at once; closing the menu starts the new game.
  void ResetData();
  void OnClose();
  // Opens the menu (its button on the main menu).
  void Open();

 private:
  void Said(const std::string& text);
  void ButtonSound();
};

}  // namespace carpool
