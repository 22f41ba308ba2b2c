#pragma once
// The settings screen: the sound, vibration and colour-help switches, and in a level the way
// out of it.
// While it shows the game stands still (time scale 0); real-time animations go on. The
// switches remember their state in the preferences and apply it at every start, so the
// mute is in force from the first frames whether or not the screen ever opens.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "ui/panels/base_panel.h"

namespace engine {
class Button;
class Node;
class UiAnimation;
}  // namespace engine

namespace carpool {

struct ScreenContext;
class Sound;

enum class ToggleType { Sounds = 0, Vibrations = 1, ColourHelp = 2 };
// "Sounds", "Vibrations" or "ColourHelp": the preference the switch keeps.
const char* ToggleName(ToggleType type);

// An on/off switch kept in the preference named after its type.
class ButtonToggleBase : public engine::Component {
 public:
  ToggleType toggleType = ToggleType::Sounds;
  std::vector<engine::Node*> onButton;   // shown while the feature is on
  std::vector<engine::Node*> offButton;  // shown while it is off

  // The feature is on (the preference is non-zero); setting it writes 1 or 0.
  bool GetSetPref() const;
  void SetPref(bool on);
  // The switch button: flip, apply, the button sound.
  void Toggle();
  // Shows the looks of the stored state and applies it.
  void checkToggle();

 protected:
  // Turns the feature off (mute) and on (un-mute).
  virtual void OnOnSelected() = 0;
  virtual void OnOffSelected() = 0;
  // Whether the very first start turns the feature on.
  virtual bool OnAtFirstStart() const { return true; }
  void OnStarted() override;
};

class AudioSetting : public ButtonToggleBase {
 public:
  AudioSetting() { toggleType = ToggleType::Sounds; }

 protected:
  void OnCreated() override;
  void OnOnSelected() override;
  void OnOffSelected() override;

 private:
  Sound* sound_ = nullptr;  // none in a scene without sound: the switch then does nothing
};

class VibrationSetting : public ButtonToggleBase {
 public:
  VibrationSetting() { toggleType = ToggleType::Vibrations; }

 protected:
  void OnOnSelected() override;
  void OnOffSelected() override;
};

// The colour-blind help: a symbol for each colour on the board's pieces. Off until chosen; the
// board's badges read the preference themselves.
class ColourHelpSetting : public ButtonToggleBase {
 public:
  ColourHelpSetting() { toggleType = ToggleType::ColourHelp; }

 protected:
  void OnOnSelected() override {}
  void OnOffSelected() override {}
  bool OnAtFirstStart() const override { return false; }
};

// The sub-panels of the settings, opened by name through the world's GameManagerStatic.
enum class PanelIDs { Camera = 0, Control = 1, Default1 = 2, Default2 = 3, Default3 = 4, Default4 = 5, Default5 = 6 };
const char* PanelName(PanelIDs id);

class BaseSettingPanel : public engine::Component {
 public:
  engine::Node* panel = nullptr;
  PanelIDs _panelIDs = PanelIDs::Control;

  // Closes this sub-panel: the settings background comes back.
  void Close();
  void OnReset() { ResetValues(); }
  virtual void ResetValues() = 0;

 protected:
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnSetting(bool value, std::string settingName);
};

class ControlSetting : public BaseSettingPanel {
 public:
  void ResetValues() override {}
};

class Settings;
class TypedField;

// The debug variant's level field: the number typed becomes the player's level.
class LevelNumber : public engine::Component {
 public:
  TypedField* field = nullptr;
  // A level the game has a file for: the player's level and the dictionary store's "Level",
  // and the game loads again as the settings close. Anything else changes nothing.
  void OnValueChanged(const std::string& value);
};

// The debug variant's wipe: the player's whole progress, and a new game as the settings close.
class ResetData : public engine::Component {
 public:
  void ResetFullGame();
};

// A button of the settings that opens one sub-panel over the hidden background.
class SettingPanelButton : public engine::Component {
 public:
  engine::Node* settingBG = nullptr;
  PanelIDs panelID = PanelIDs::Control;
  void OnClick();
};

class Settings : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Button* closeButton = nullptr;
  engine::Button* soundButton = nullptr;
  engine::Button* vibrationButton = nullptr;
  engine::Button* colourHelpButton = nullptr;
  engine::Button* exitButton = nullptr;  // shown only in a level
  engine::Node* versionNote = nullptr;   // in its place in the menu
  AudioSetting* audio = nullptr;
  VibrationSetting* vibration = nullptr;
  ColourHelpSetting* colourHelp = nullptr;
  engine::UiAnimation* viewsPopUpAnimation = nullptr;
  // The debug variant (a debug build): a button opens the sub-panel with the level field and
  // the wipe.
  bool hasToReload = false;
  engine::Node* background = nullptr;  // what a sub-panel hides
  SettingPanelButton* controlPanelButton = nullptr;
  engine::Button* controlButton = nullptr;
  ControlSetting* control = nullptr;
  LevelNumber* levelNumber = nullptr;
  ResetData* resetData = nullptr;
  engine::Button* setLevelButton = nullptr;
  engine::Button* wipeButton = nullptr;
  engine::Button* controlBackButton = nullptr;

  // Opening stops the game; closing lets it go on.
  void OpenView() override;
  void CloseView() override;
  // The close button; after a change of level or a wipe the game loads again.
  void OnClose();
  // The exit button: back to the menu; the level's progress stays.
  void ExitLevel();
};

}  // namespace carpool
