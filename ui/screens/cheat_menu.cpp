/*
 * Lays out a debug panel whose buttons call the game's managers directly, and supplies the number
 * fields it needs. A focused TypedField moves the typed characters into its text on each update; a
 * Set button then reads that text with ReadInteger, hands the number to a manager and reports
 * through Said. The fields share one group, so that a tap on one takes the focus from the others.
 * Wiping progress only marks a reload, which OnClose requests. DebuggerSystem, on the same node,
 * switches the panel off at start unless debug tools are enabled.
 */
#include "ui/screens/cheat_menu.h"

#include <charconv>

#include "economy/coins/currency_manager.h"
#include "economy/lives/lives_manager.h"
#include "engine/core/update_order.h"
#include "engine/core/world.h"
#include "engine/input/text_input.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "frame/level_progression/level_board.h"
#include "frame/level_progression/level_manager.h"
#include "frame/managers/ads_manager.h"
#include "frame/managers/game_manager.h"
#include "frame/managers/scene_reload.h"
#include "meta/habitats/habitat_manager.h"
#include "persistence/save_record/save_system.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/typing.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

constexpr engine::Color kPlaceholder{0.55f, 0.56f, 0.62f, 1};
constexpr float kRowHeight = 120;
constexpr float kFontSize = 46;

engine::Button& RowButton(engine::World& world, Node* card, const std::string& name, float x, float y, float width, engine::Color face,
                          const std::string& text, std::function<void()> onClick) {
  return widgets::MakeButton(world, card, name, {{0.5f, 0}, {x, y}, {width, kRowHeight}, {0.5f, 0}}, face, text, kFontSize, std::move(onClick));
}

}  // namespace

// Accepts the text only if all of it, apart from blanks at the ends, is one int: " +12 " gives 12
// and "-3" gives -3, while "12a", an empty text and 99999999999 give nothing.
std::optional<int> ReadInteger(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return std::nullopt;
  // from_chars takes a minus sign but no plus, so the plus is removed by hand.
  if (text.front() == '+') text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The error covers text without digits and values too large for an int; the end test catches
  // leftovers, as in "12a", where parsing stops after 12.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool LevelCanStart(const LevelManager& levels, int level) { return level >= 1 && levels.levelBoard && levels.levelBoard->HasLevelFile(level); }

// Before the profile panel's update, which drops typing that no field of its own wants.
void TypedField::OnCreated() { RegisterUpdate(engine::UpdateOrder::UiAnimations); }

void TypedField::SetText(std::string value) {
  text = std::move(value);
  Refresh();
}

// An empty field shows its placeholder in grey until it is focused. From then on the text is
// followed by "|" as a cursor, so an empty focused field reads just "|".
void TypedField::Refresh() {
  if (!label) return;
  label->SetText(text.empty() && !focused ? placeholder : text + (focused ? "|" : ""));
  label->color = text.empty() && !focused ? kPlaceholder : palette::kInk;
}

void TypedField::Update(float) {
  // An unfocused field must leave the typing alone: Take() would remove what another field is
  // waiting for.
  if (!focused) return;
  // The focus goes with the panel that shows the field.
  if (!GetNode().ActiveInHierarchy()) {
    focused = false;
    Refresh();
    return;
  }
  auto typed = GetWorld().Service<engine::TextInput>().Take();
  if (typed.text.empty() && typed.backspaces == 0 && !typed.returned) return;
  widgets::ApplyTyped(text, typed);
  if (typed.returned) focused = false;
  Refresh();
}

// Builds a field out of a plain white button. The click handler keeps `group` as a pointer, so the
// list has to live as long as the button; the panel passes its own `fields` member.
TypedField& TypedField::Make(engine::World& world, Node* parent, const std::string& name, float x, float y, float width,
                             const std::string& placeholder, std::vector<TypedField*>* group) {
  engine::Button& button = widgets::MakeButton(world, parent, name, {{0.5f, 0}, {x, y}, {width, kRowHeight}, {0.5f, 0}}, palette::kWhite, "", 0, {});
  auto& field = button.GetNode().AddComponent<TypedField>();
  field.button = &button;
  field.placeholder = placeholder;
  field.label = &widgets::Text(world, &button.GetNode(), "Text", "", kFontSize, palette::kInk, -1, 26, 20);
  button.onClick = [&field, group] {
    if (group)
      for (TypedField* other : *group)
        if (other != &field && other->focused) {
          other->focused = false;
          other->Refresh();
        }
    field.GetWorld().Service<engine::TextInput>().Take();  // what was typed before the tap is not for this field
    field.focused = true;
    field.Refresh();
  };
  if (group) group->push_back(&field);
  field.Refresh();
  return field;
}

void DebuggerSystem::OnStarted() {
  const bool debug = GetWorld().Service<DebugTools>().enabled;
  try {
    // This is the panel's own node, so without debug tools the whole panel is inactive, its fields
    // included.
    GetNode().SetActive(debug);
    if (debug)
      for (Node* node : debugObjects) node->SetActive(true);
  } catch (const std::exception& e) {
    GetWorld().GetLog().Error(std::string("Exception in debugger ") + e.what());
  }
}

void CheatMenuHandler::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  CheatMenuHandler& menu = MakePanel<CheatMenuHandler>(world, context.layer, "CheatMenu");
  context.ui.Register(ScreenId::CheatMenu, menu);
  Node* card = widgets::Card(world, menu.popupView, "Card", {940, 1420}, "Debug Menu", kDebugColour);
  widgets::Animated(card, {clips::PanelPop()}).playOnEnable = "PanelPop";
  menu.closeButton = &widgets::CloseButton(world, card, [&menu] { menu.OnClose(); });

  // Two columns of 400: the left covers -415 to -15 and the right 15 to 415. The wipe button
  // further down is 830 wide and spans both.
  const float left = -215, right = 215, half = 400;
  // y runs down from the card's top in steps of 150 or, where a new group begins, 170. The status
  // line starts at 1280 and, 90 high, ends at 1370 on the 1420 card.
  float y = 170;
  RowButton(world, card, "AddCoinsSmall", left, y, half, palette::kGold, "+" + std::to_string(kCoinsSmall) + " Coins", [&menu] { menu.AddCoins(kCoinsSmall); });
  menu.addCoinsButton = &RowButton(world, card, "AddCoins", right, y, half, palette::kGold, "+" + std::to_string(kCoinsLarge) + " Coins",
                                   [&menu] { menu.AddCoins(kCoinsLarge); });
  y += 150;
  menu.addStarsButton = &RowButton(world, card, "AddStars", left, y, half, palette::kPurple, "+" + std::to_string(kStars) + " Stars",
                                   [&menu] { menu.AddStars(kStars); });
  menu.addLivesButton = &RowButton(world, card, "AddLives", right, y, half, palette::kHeart, "+" + std::to_string(kLives) + " Lives",
                                   [&menu] { menu.RecoverLives(kLives); });
  y += 170;
  menu._levelInputField = &TypedField::Make(world, card, "LevelField", left, y, half, "Level", &menu.fields);
  menu.levelButton = &RowButton(world, card, "SetLevel", right, y, half, palette::kRibbon, "Set Level", [&menu] { menu.ChangeLevel(); });
  y += 150;
  menu._habitatInputField = &TypedField::Make(world, card, "HabitatField", left, y, half, "Habitat", &menu.fields);
  menu.habitatButton = &RowButton(world, card, "SetHabitat", right, y, half, palette::kRibbon, "Set Habitat", [&menu] { menu.ChangeHabitat(); });
  y += 150;
  menu._qualityInputField = &TypedField::Make(world, card, "QualityField", left, y, half, "Quality 0-2", &menu.fields);
  menu.qualityButton = &RowButton(world, card, "SetQuality", right, y, half, palette::kRibbon, "Set Quality", [&menu] { menu.ChangeQuality(); });
  y += 170;
  menu.loadAdButton = &RowButton(world, card, "LoadAd", left, y, half, palette::kGreen, "Load Ad", [&menu] { menu.LoadAd(); });
  menu.showAdButton = &RowButton(world, card, "ShowAd", right, y, half, palette::kGreen, "Show Ad", [&menu] { menu.ShowAd(); });
  y += 170;
  menu.resetButton = &RowButton(world, card, "ResetData", 0, y, 830, palette::kRed, "Wipe Progress", [&menu] { menu.ResetData(); });
  y += 150;
  Node* statusBox = widgets::Box(world, card, "Status", {{0.5f, 0}, {0, y}, {860, 90}, {0.5f, 0}});
  menu.status = &widgets::Text(world, statusBox, "Text", "", 40, widgets::Darker(palette::kCard, 0.55f));

  // The open button on the main menu, low on the left beside the play button, clear of the
  // gear, the title and the avatar; only a debug build shows it.
  if (MainMenuUI* mainMenu = context.ui.mainMenuUI) {
    // The button goes into the main menu's view, so that menu has to be built before this panel;
    // otherwise no button is made.
    Node* holder = widgets::Box(world, mainMenu->popupView, "CheatButtons", {{0, 1}, {30, -210}, {150, 130}, {0, 1}});
    holder->GetComponent<engine::UiRect>()->insideSafeArea = true;
    engine::Button& open = widgets::MakeButton(world, holder, "OpenCheatMenu", {widgets::kCentre, {0, 0}, {150, 130}}, kDebugColour, "Debug", 38,
                                               [&menu] { menu.Open(); });
    context.ui.cheatButtons.push_back(holder);
    context.ui.cheatMenuButton = &open;
    holder->SetActive(false);
  }
  menu.GetNode().AddComponent<DebuggerSystem>();
}

void CheatMenuHandler::ButtonSound() { GetWorld().Require<UiManager>().PlayButtonSound(); }

void CheatMenuHandler::Said(const std::string& text) {
  if (status) status->SetText(text);
  GetWorld().GetLog().Info("Debug menu: " + text);
}

void CheatMenuHandler::Open() {
  ButtonSound();
  Said("");
  OpenView();
}

void CheatMenuHandler::AddCoins(int coins) {
  GetWorld().Require<CurrencyManager>().GiveCoinsWithoutAnimation(Money(coins));
  ButtonSound();
  Said(std::to_string(coins) + " coins given");
}

void CheatMenuHandler::AddStars(int stars) {
  GetWorld().Require<HabitatManager>().AddStars(stars);
  ButtonSound();
  Said(std::to_string(stars) + " stars given");
}

void CheatMenuHandler::RecoverLives(int life) {
  GetWorld().Require<LivesManager>().AddLives(life);
  ButtonSound();
  Said(std::to_string(life) + " lives given");
}

void CheatMenuHandler::ChangeHabitat() {
  const auto index = ReadInteger(_habitatInputField->text);
  if (!index) return;
  HabitatManager& habitats = GetWorld().Require<HabitatManager>();
  // Text that is no number was dropped silently above; a number out of range gets a popup. The
  // upper bound is included and 0 passes too: with 4 habitats, 0 to 4 are accepted and 5 is
  // refused.
  if (*index < 0 || *index > static_cast<int>(habitats.habitatData.size())) {
    habitats.ShowPopup(kWrongInput, false);
    Said(kWrongInput);
    return;
  }
  habitats.CheckHabitat(*index);
  ButtonSound();
  // An entry of 0 is reported as habitat 1.
  Said("Habitat " + std::to_string(std::max(*index, 1)));
}

void CheatMenuHandler::ChangeLevel() {
  const auto level = ReadInteger(_levelInputField->text);
  if (!level) return;
  LevelManager& levels = GetWorld().Require<LevelManager>();
  // Checked before the level is set, so a number without a level file does not become the current
  // level from here.
  if (!LevelCanStart(levels, *level)) {
    GetWorld().Require<HabitatManager>().ShowPopup(kWrongInput, false);
    Said(kWrongInput);
    return;
  }
  levels.SetCurrentLevel(*level);
  ButtonSound();
  _islevelChanged = true;
  Said("Level " + std::to_string(*level));
}

void CheatMenuHandler::ChangeQuality() {
  GameManager& game = GetWorld().Require<GameManager>();
  // An empty field asks instead of setting: the present level goes to the status line. A field
  // holding only blanks is not empty, so it ends at ReadInteger with nothing done.
  if (_qualityInputField->text.empty()) {
    game.GetQualitySettings();
    Said("Quality " + std::to_string(GetWorld().Quality().level));
    return;
  }
  const auto index = ReadInteger(_qualityInputField->text);
  if (!index) return;
  GameManager::GameLog(GetWorld(), "index    " + std::to_string(*index));
  game.SetQualitySettings(*index);
  ButtonSound();
  // Reads the level back rather than repeating the number typed, so the status shows what is in
  // force.
  Said("Quality " + std::to_string(GetWorld().Quality().level));
}

void CheatMenuHandler::LoadAd() {
  GetWorld().Require<AdsManager>().LoadRewardedAd();
  Said("Rewarded video loading");
}

void CheatMenuHandler::ShowAd() {
  // The reward callback is empty, so this handler grants nothing for watching; the result only
  // picks the message.
  const bool shown = GetWorld().Require<AdsManager>().ShowRewardVideo([] {}, AdPlacement::None);
  Said(shown ? "Rewarded video shown" : "No rewarded video ready");
}

void CheatMenuHandler::ResetData() {
  // The wipe happens at once, but the reload waits for the panel to close, which leaves time to
  // read the message or use other buttons first.
  SaveSystem::WipeProgress(GetWorld());
  hasToReload = true;
  ButtonSound();
  Said("Progress wiped: close to start again");
}

void CheatMenuHandler::OnClose() {
  // Drops the focus here rather than at the next update, so no field takes typing meant for what
  // comes after the panel.
  for (TypedField* field : fields) field->focused = false;
  if (hasToReload) {
    GetWorld().Service<SceneReload>().Request();
    // Cleared so that a later close does not ask for another reload.
    hasToReload = false;
  }
  CloseView();
}

}  // namespace carpool
