/*
 * Builds the settings screen and carries out its switches, the way out of a level and the debug
 * tools. Each switch keeps its choice in the preferences; checkToggle reads it back, picks the
 * look to show and applies the effect through the subclass's hooks. The debug sub-panel and the
 * button that opens it meet only through the shared _setting event, matched by panel name.
 * Changing the level or wiping progress sets hasToReload, and the scene reload is requested only
 * when OnClose runs. The game's time stands still from OpenView to CloseView.
 */
#include "ui/screens/settings.h"

#include <array>

#include "economy/lives/lives_manager.h"
#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/game_data.h"
#include "frame/managers/scene_reload.h"
#include "persistence/dictionary_store/save_keys.h"
#include "persistence/dictionary_store/save_load.h"
#include "persistence/save_record/save_system.h"
#include "persistence/save_record/preference_keys.h"
#include "persistence/shared_state/game_manager_static.h"
#include "services/notices/notices.h"
#include "services/sound/sound.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/cheat_menu.h"
#include "ui/screens/interface_clips.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

constexpr float kStartUpDelay = 0.1f;  // the stored state is applied this long after the start
constexpr engine::Color kRow{0.90f, 0.86f, 0.76f, 1};
constexpr engine::Color kSwitchOff{0.62f, 0.62f, 0.66f, 1};
const engine::Vec2 kCardSize{860, 1050};
// The extra 190 is one step of the rows, which lie at 210, 400 and 590; the debug button takes the
// next place, 780.
const engine::Vec2 kDebugCardSize{860, 1240};  // room for the debug button
const engine::Vec2 kSwitchSize{250, 110};

engine::Storage& StorageOf(engine::World& world) { return world.Service<engine::Storage>(); }

// One look of a switch: the track in its colour, the knob at one end and the word at the other.
Node* SwitchLook(engine::World& world, Node* parent, const char* name, bool on) {
  Node* look = widgets::Fill(world, parent, name);
  widgets::Shape(look, on ? palette::kGreen : kSwitchOff, kSwitchSize.y / 2);
  // A track 110 high gives a knob of 90, which leaves a margin of 10 above and below, the same as
  // its offset from the end.
  const float knob = kSwitchSize.y - 20;
  // The anchor and the pivot switch sides together, so the same margin holds at either end: on
  // puts the knob's right edge 10 inside the right end, off its left edge 10 inside the left.
  widgets::Shape(widgets::Box(world, look, "Knob", {{on ? 1.0f : 0.0f, 0.5f}, {on ? -10.0f : 10.0f, 0}, {knob, knob}, {on ? 1.0f : 0.0f, 0.5f}}),
                 palette::kWhite, knob / 2);
  Node* word = widgets::Box(world, look, "Word", {{on ? 0.0f : 1.0f, 0.5f}, {on ? 22.0f : -22.0f, 0}, {120, 80}, {on ? 0.0f : 1.0f, 0.5f}});
  widgets::Text(world, word, "Text", on ? "ON" : "OFF", 44, palette::kWhite, on ? -1 : 1);
  return look;
}

// A row of the card: an icon, the switch's name and the switch, whose looks go to `toggle`.
engine::Button& SwitchRow(engine::World& world, Node* card, const char* name, float y, ButtonToggleBase& toggle) {
  // The toggle's type must be set before this call, because it picks both the icon and the label.
  // The toggle must also outlive the button, whose callback holds a reference to it.
  Node* row = widgets::Box(world, card, name, {{0.5f, 0}, {0, y}, {740, 150}, {0.5f, 0}});
  widgets::Shape(row, kRow, 40);
  Node* icon = widgets::Box(world, row, "Icon", {{0, 0.5f}, {30, 0}, {100, 100}, {0, 0.5f}});
  widgets::Shape(icon, palette::kRibbon, 50);
  if (toggle.toggleType == ToggleType::Sounds) {
    widgets::Glyph(world, icon, "Note", U'\u266B', palette::kWhite, {widgets::kCentre, {0, 0}, {60, 60}}).raycastTarget = false;
  } else if (toggle.toggleType == ToggleType::ColourHelp) {
    // Three of the board's symbols.
    const char32_t shapes[] = {U'\u25B2', U'\u25CF', U'\u25A0'};
    // The offsets come out as -29, 0 and 29, so symbols 26 wide stand 3 apart.
    for (int i = 0; i < 3; ++i)
      widgets::Glyph(world, icon, "Symbol", shapes[i], palette::kWhite, {widgets::kCentre, {-29.0f + 29.0f * i, 0}, {26, 26}}).raycastTarget = false;
  } else {
    // A phone with marks either side: it buzzes.
    widgets::Shape(widgets::Box(world, icon, "Phone", {widgets::kCentre, {0, 0}, {38, 62}}), palette::kWhite, 8);
    widgets::Shape(widgets::Box(world, icon, "Screen", {widgets::kCentre, {0, -2}, {26, 42}}), palette::kRibbon, 3);
    for (float x : {-30.0f, 30.0f}) widgets::Shape(widgets::Box(world, icon, "Buzz", {widgets::kCentre, {x, 0}, {7, 34}}), palette::kWhite, 3);
  }
  Node* label = widgets::Box(world, row, "Label", {{0, 0.5f}, {160, 0}, {300, 100}, {0, 0.5f}});
  const char* names[] = {"Sound", "Vibration", "Colour Help"};
  const bool longName = toggle.toggleType == ToggleType::ColourHelp;
  // The type is used as an index, so the order of names must follow the order of ToggleType. A new
  // type needs an entry here as well as a case in ToggleName.
  widgets::Text(world, label, "Text", names[static_cast<int>(toggle.toggleType)], longName ? 40 : 54, palette::kInk, -1);

  Node* holder = widgets::Box(world, row, "Switch", {{1, 0.5f}, {-24, 0}, kSwitchSize, {1, 0.5f}});
  // A fully transparent button on the holder takes the taps. The two looks are its children, so
  // swapping them leaves the button itself active.
  auto& button = holder->AddComponent<engine::Button>(engine::Color{0, 0, 0, 0});
  button.cornerRadius = kSwitchSize.y / 2;
  button.onClick = [&toggle] { toggle.Toggle(); };
  // Both looks exist from now on; the first checkToggle hides the one that does not apply.
  toggle.onButton.push_back(SwitchLook(world, holder, "On", true));
  toggle.offButton.push_back(SwitchLook(world, holder, "Off", false));
  return button;
}

}  // namespace

// The key under which a switch's choice is stored. OnStarted also builds its first-start marker
// from it, so a changed key loses the player's choice and runs the first-start step again.
const char* ToggleName(ToggleType type) {
  switch (type) {
    case ToggleType::Sounds: return PrefKeys::Sounds;
    case ToggleType::Vibrations: return PrefKeys::Vibrations;
    case ToggleType::ColourHelp: return PrefKeys::ColourHelp;
  }
  // Reached only by a value outside the enum, which then shares the sound switch's key.
  return PrefKeys::Sounds;
}

// Read from the preferences at each call, with no copy kept in the component; any value but zero
// counts as on.
bool ButtonToggleBase::GetSetPref() const { return StorageOf(GetWorld()).Prefs().GetInt(ToggleName(toggleType)) != 0; }

void ButtonToggleBase::SetPref(bool on) { StorageOf(GetWorld()).Prefs().SetInt(ToggleName(toggleType), on ? 1 : 0); }

// A first start turns the feature on; every start applies the stored choice a moment later.
void ButtonToggleBase::OnStarted() {
  auto& prefs = StorageOf(GetWorld()).Prefs();
  // Each switch has its own marker, so a switch added later still gets its starting value on a
  // device where the others have been set up.
  const std::string firstTime = std::string("IsFirstTime") + ToggleName(toggleType);
  if (prefs.GetInt(firstTime) == 0) {
    // The starting value comes from OnAtFirstStart, so a subclass can choose it. The marker is
    // written after it, and from then on the stored choice is left alone.
    SetPref(OnAtFirstStart());
    prefs.SetInt(firstTime, 1);
  }
  // Real time keeps this going even when the time scale is 0. Until it fires, the looks and the
  // effect do not yet reflect the stored choice.
  GetWorld().Routines().Delay(this, kStartUpDelay, [this] { checkToggle(); }, engine::TimeBase::Real);
}

void ButtonToggleBase::checkToggle() {
  const bool on = GetSetPref();
  for (Node* node : onButton) node->SetActive(on);
  for (Node* node : offButton) node->SetActive(!on);
  // The hooks' names read the other way round from the switch: a switch that is on calls
  // OnOffSelected, which for sound lifts the mute, and one that is off calls OnOnSelected, which
  // sets it. A new subclass must follow the same sense.
  if (on)
    OnOffSelected();
  else
    OnOnSelected();
}

void ButtonToggleBase::Toggle() {
  // The choice is stored first because checkToggle reads it back from the preferences.
  SetPref(!GetSetPref());
  checkToggle();
  // Comes after the new state is applied, so switching the sound on has already lifted the mute
  // when the click is asked for.
  GetWorld().Require<UiManager>().PlayButtonSound();
}

// May be null when there is no sound service; the switch then still stores and shows its choice,
// but mutes nothing.
void AudioSetting::OnCreated() { sound_ = GetWorld().FindService<Sound>(); }

void AudioSetting::OnOnSelected() {
  if (sound_) sound_->SetMute(true);
}

void AudioSetting::OnOffSelected() {
  if (sound_) sound_->SetMute(false);
}

// Vibration keeps a second, inverted key beside the switch's own: off stores 1 here and on stores
// 0. Both are written on each checkToggle, so the pair agrees again after every start and every
// tap.
void VibrationSetting::OnOnSelected() { StorageOf(GetWorld()).Prefs().SetInt(PrefKeys::MuteVibration, 1); }

void VibrationSetting::OnOffSelected() { StorageOf(GetWorld()).Prefs().SetInt(PrefKeys::MuteVibration, 0); }

// The name is what the _setting event carries, and listeners compare it as text. The array must
// keep the order of PanelIDs, and an id past its seven names would read outside it.
const char* PanelName(PanelIDs id) {
  static constexpr std::array kNames{"Camera", "Control", "Default1", "Default2", "Default3", "Default4", "Default5"};
  return kNames[static_cast<size_t>(id)];
}

void BaseSettingPanel::OnEnabled() {
  GameManagerStatic::Instance(GetWorld())._setting.Subscribe(this, &BaseSettingPanel::OnSetting);
  // The sub-panel starts hidden each time, whatever state it was left in.
  if (panel) panel->SetActive(false);
}

void BaseSettingPanel::OnDisabled() { GameManagerStatic::Instance(GetWorld())._setting.Unsubscribe(this, &BaseSettingPanel::OnSetting); }

void BaseSettingPanel::OnSetting(bool value, std::string settingName) {
  // The background follows every event, whichever panel it names, while the panel answers only to
  // its own name. Opening "Control" raises true, which hides the switches and shows the panel;
  // closing raises false and swaps them back.
  if (Node* background = GameManagerStatic::Instance(GetWorld()).settingBG) background->SetActive(!value);
  if (panel && settingName == PanelName(_panelIDs)) panel->SetActive(value);
}

// Goes through the event rather than hiding the panel directly, so that the background comes back
// too.
void BaseSettingPanel::Close() { GameManagerStatic::Instance(GetWorld())._setting.Raise(false, PanelName(_panelIDs)); }

void SettingPanelButton::OnClick() {
  auto& shared = GameManagerStatic::Instance(GetWorld());
  // Must be set before the event is raised, because OnSetting reads it to know what to hide.
  shared.settingBG = settingBG;
  shared._setting.Raise(true, PanelName(panelID));
}

namespace {

// The Settings component among the parents of `component`.
Settings* SettingsOf(const engine::Component& component) {
  // The search starts at the component's own node and stops at the nearest Settings. From the
  // control panel it climbs through the card and the view to the screen's root.
  for (Node* node = component.GetNode().Parent(); node; node = node->Parent())
    if (auto* settings = node->GetComponent<Settings>()) return settings;
  return nullptr;
}

// The debug variant: a button that opens the sub-panel "Control" with the level field and the
// wipe, over the hidden switches.
void BuildDebugVariant(engine::World& world, Settings& screen, Node* card) {
  const Place button{{0.5f, 0}, {0, 780}, {600, 130}, {0.5f, 0}};
  // The button is made with an empty callback because the opener has to be added to the button's
  // own node first; onClick is filled in below.
  screen.controlButton = &widgets::MakeButton(world, screen.background, "DebugSettings", button, kDebugColour, "Level & Progress", 50, {});
  auto& opener = screen.controlButton->GetNode().AddComponent<SettingPanelButton>();
  opener.settingBG = screen.background;
  opener.panelID = PanelIDs::Control;
  screen.controlPanelButton = &opener;
  screen.controlButton->onClick = [&opener] { opener.OnClick(); };

  // A child of the card, not of the background, since opening it hides the background and would
  // otherwise hide the panel as well.
  Node* panel = widgets::Fill(world, card, "ControlPanel");
  // The listener sits on the card, so it stays enabled and can hear the event while the panel it
  // controls is hidden.
  auto& control = card->AddComponent<ControlSetting>();
  control.panel = panel;
  control._panelIDs = PanelIDs::Control;
  screen.control = &control;
  widgets::Note(world, panel, "The player's level", 110);
  auto& levelNumber = panel->AddComponent<LevelNumber>();
  levelNumber.field = &TypedField::Make(world, panel, "LevelField", -150, 270, 400, "Level number", nullptr);
  screen.levelNumber = &levelNumber;
  // The field is read at the tap, so a half-typed number has no effect before Set is pressed.
  screen.setLevelButton = &widgets::MakeButton(world, panel, "SetLevel", {{0.5f, 0}, {210, 270}, {280, 120}, {0.5f, 0}}, palette::kRibbon, "Set", 50,
                                               [&levelNumber] { levelNumber.OnValueChanged(levelNumber.field->text); });
  auto& reset = panel->AddComponent<ResetData>();
  screen.resetData = &reset;
  screen.wipeButton = &widgets::MakeButton(world, panel, "ResetData", {{0.5f, 0}, {0, 450}, {700, 130}, {0.5f, 0}}, palette::kRed, "Wipe Progress", 54,
                                           [&reset] { reset.ResetFullGame(); });
  screen.controlBackButton = &widgets::MakeButton(world, panel, "Back", {{0.5f, 0}, {0, 640}, {400, 120}, {0.5f, 0}}, palette::kGreen, "Back", 54,
                                                  [&control] { control.Close(); });
  panel->SetActive(false);
}

}  // namespace

// Text that is not an integer is ignored without a word, while a number that LevelCanStart refuses
// brings up a notice. In both cases nothing is stored and no reload is asked for.
void LevelNumber::OnValueChanged(const std::string& value) {
  const auto level = ReadInteger(value);
  if (!level) return;
  engine::World& world = GetWorld();
  LevelManager& levels = world.Require<LevelManager>();
  if (!LevelCanStart(levels, *level)) {
    world.Service<Notices>().Show(kWrongInput, false);
    return;
  }
  // The player's level itself, not only the store that nothing reads back.
  levels.SetCurrentLevel(*level);
  SaveLoad& store = SaveLoad::Of(world);
  store.Save(SaveKeys::_level.Key, *level);
  store.SaveProgress();
  // The scene keeps running as it was until the screen is closed; OnClose then requests the
  // reload.
  if (Settings* settings = SettingsOf(*this)) settings->hasToReload = true;
  world.Require<UiManager>().PlayButtonSound();
}

void ResetData::ResetFullGame() {
  // The whole progress, not only the dictionary store.
  SaveSystem::WipeProgress(GetWorld());
  // The wipe itself has already happened at this point; only the reload that rebuilds the scene
  // waits for OnClose.
  if (Settings* settings = SettingsOf(*this)) settings->hasToReload = true;
  GetWorld().Require<UiManager>().PlayButtonSound();
}

void Settings::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  // The switches live on the screen's root, which is always active, so they start with the scene.
  Node* root = widgets::Fill(world, context.layer, "Settings");
  Settings& screen = root->AddComponent<Settings>();
  context.ui.Register(ScreenId::Settings, screen);
  // The three toggles must exist before the rows are built, because SwitchRow takes references to
  // them and adds its looks to their lists.
  screen.audio = &root->AddComponent<AudioSetting>();
  screen.vibration = &root->AddComponent<VibrationSetting>();
  screen.colourHelp = &root->AddComponent<ColourHelpSetting>();

  Node* view = widgets::Fill(world, root, "View");
  screen.popupView = view;
  widgets::Dimmer(world, view, "Dim");
  const bool debugVariant = world.Service<DebugTools>().enabled;
  Node* card = widgets::Card(world, view, "Card", debugVariant ? kDebugCardSize : kCardSize, "Settings", palette::kRibbon);
  screen.viewsPopUpAnimation = &widgets::Animated(card, {clips::PanelPop()});
  screen.closeButton = &widgets::CloseButton(world, card, [&screen] { screen.OnClose(); });
  // The debug build needs a layer of its own that can be hidden without the card. Otherwise the
  // background is the card itself, and nothing here swaps it.
  screen.background = debugVariant ? widgets::Fill(world, card, "Background") : card;
  screen.soundButton = &SwitchRow(world, screen.background, "SoundRow", 210, *screen.audio);
  screen.vibrationButton = &SwitchRow(world, screen.background, "VibrationRow", 400, *screen.vibration);
  screen.colourHelpButton = &SwitchRow(world, screen.background, "ColourHelpRow", 590, *screen.colourHelp);
  if (debugVariant) BuildDebugVariant(world, screen, card);

  // The exit button and the version note share this place; OpenView decides which of them shows.
  const Place bottom{{0.5f, 1}, {0, -90}, {600, 160}, {0.5f, 1}};
  screen.exitButton = &widgets::MakeButton(world, screen.background, "ExitLevel", bottom, palette::kRed, "Exit Level", 62, [&screen] { screen.ExitLevel(); });
  const GameSetting* setting = GameSetting::Instance(world);
  Node* version = widgets::Box(world, screen.background, "Version", bottom);
  widgets::Text(world, version, "Text", setting ? setting->gameName + " " + setting->version : "", 44, widgets::Darker(palette::kCard, 0.45f));
  screen.versionNote = version;
  // Only the view is hidden, so the toggles on the root can still apply their stored choices.
  view->SetActive(false);
}

void Settings::OpenView() {
  BasePanel::OpenView();
  // A result panel counts as the current panel, so even with isInGamePlay still set the version
  // note is shown instead of the exit button.
  engine::World& world = GetWorld();
  // The way out of a level shows only while the level is played, not over its result panels.
  const bool inLevel = world.Require<LevelManager>().isInGamePlay && !world.Require<UiManager>().GetCurrentPanel();
  exitButton->GetNode().Parent()->SetActive(inLevel);
  versionNote->SetActive(!inLevel);
  viewsPopUpAnimation->Play("PanelPop");
  // Stops game time while the screen is open; anything that must run meanwhile needs the real time
  // base.
  world.SetTimeScale(0);
}

void Settings::CloseView() {
  BasePanel::CloseView();
  // Sets the scale to 1 outright, not to what it was before opening, so another scale in force
  // earlier is not restored.
  GetWorld().SetTimeScale(1);
}

void Settings::OnClose() {
  engine::World& world = GetWorld();
  // Null outside the debug variant.
  if (control) control->Close();  // the next opening shows the switches
  world.Require<UiManager>().ShowScreen(ScreenId::Settings, false);
  world.Require<UiManager>().PlayButtonSound();
  if (hasToReload) {
    // Cleared before the request, so one change leads to one reload and a later close without
    // changes asks for none.
    hasToReload = false;
    world.Service<SceneReload>().Request();
  }
}

// LivesManager decides what leaving the level means; this screen only passes the tap on.
void Settings::ExitLevel() { GetWorld().Require<LivesManager>().ExitLevelFromSetting(); }

}  // namespace carpool
