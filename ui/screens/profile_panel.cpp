/*
 * Edits a copy of the player's name and draws the chosen avatar here and on the menu. The manager
 * holds the name and the choice; the panel holds draft and the editing flag. Screen keys and typed
 * text both change draft, and SubmitName offers it to the manager, which can refuse it with a
 * reason. Refresh draws everything from the manager and the draft, so code that changes draft or
 * editing has to see that it runs afterwards.
 */
#include "ui/screens/profile_panel.h"

#include <cctype>

#include "engine/core/world.h"
#include "engine/input/text_input.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"
#include "frame/managers/actions.h"
#include "frame/managers/state_events.h"
#include "meta/profile/profile_manager.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/interface_clips.h"
#include "ui/screens/main_menu_ui.h"
#include "ui/widgets/typing.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;
using widgets::kCentre;
namespace palette = widgets::palette;

// Matches the exact spelling, capitals included. A name not listed, such as "red" or an empty one,
// gives the green of the last line.
Color ColourNamed(const std::string& name) {
  if (name == "Red") return {0.90f, 0.30f, 0.28f, 1};
  if (name == "Blue") return {0.28f, 0.52f, 0.92f, 1};
  if (name == "Purple") return {0.60f, 0.40f, 0.88f, 1};
  if (name == "Orange") return {0.98f, 0.60f, 0.20f, 1};
  if (name == "Pink") return {0.96f, 0.52f, 0.72f, 1};
  if (name == "Teal") return {0.20f, 0.70f, 0.68f, 1};
  if (name == "Yellow") return {0.98f, 0.82f, 0.25f, 1};
  if (name == "Gold") return palette::kGold;
  if (name == "Silver") return {0.80f, 0.82f, 0.86f, 1};
  return {0.36f, 0.74f, 0.36f, 1};
}

// A dragon's head in its round frame, drawn from shapes, filling `parent` of side `side`.
void DrawDragon(engine::World& world, Node* parent, float side, const DragonAvatarProp& avatar) {
  const Color skin = ColourNamed(avatar.Avatar);
  const Color frame = ColourNamed(avatar.Frame);
  // Places and sizes are fractions of side, with places measured from the centre. At side 150 the
  // head is 87 by 78, 3 below the centre, with a corner radius of 87 * 0.45, about 39.
  auto part = [&](const char* name, Vec2 at, Vec2 size, Color color, float round) {
    Node* n = widgets::Box(world, parent, name, {kCentre, at * side, size * side});
    widgets::Shape(n, color, size.x * side * round);
    return n;
  };
  // Later parts cover earlier ones, so the order matters: the head hides the lower ends of the
  // horns, and each pupil lies on its white.
  part("Frame", {0, 0}, {1, 1}, frame, 0.5f);
  part("Back", {0, 0}, {0.86f, 0.86f}, {0.98f, 0.96f, 0.90f, 1}, 0.5f);
  for (float x : {-0.2f, 0.2f})
    widgets::Glyph(world, parent, "Horn", U'\u25B2', widgets::Darker(skin, 0.3f), {kCentre, Vec2{x, -0.28f} * side, Vec2{0.2f, 0.24f} * side}).raycastTarget = false;
  part("Head", {0, 0.02f}, {0.58f, 0.52f}, skin, 0.45f);
  part("Snout", {0, 0.16f}, {0.38f, 0.22f}, widgets::Darker(skin, -0.25f), 0.5f);
  for (float x : {-0.08f, 0.08f}) part("Nostril", {x, 0.15f}, {0.04f, 0.04f}, widgets::Darker(skin, 0.5f), 0.5f);
  for (float x : {-0.13f, 0.13f}) {
    part("Eye", {x, -0.06f}, {0.14f, 0.14f}, palette::kWhite, 0.5f);
    part("Pupil", {x + 0.01f, -0.05f}, {0.07f, 0.07f}, palette::kInk, 0.5f);
  }
}

// The keyboard over the dragons while the name is edited: three rows of letters, then a space,
// rubbing out and done. Its backing takes the taps that miss a key.
void BuildKeyboard(engine::World& world, Node* card, ProfilePanel& panel) {
  panel.keyboard = widgets::Box(world, card, "Keyboard", {{0.5f, 0}, {0, 660}, {900, 460}, {0.5f, 0}});
  widgets::Shape(panel.keyboard, {0.90f, 0.87f, 0.80f, 1}, 30, true);
  constexpr float kKey = 80, kGap = 8, kRow = 106, kTop = 24, kBackspace = 168;
  const Color keyFace{0.99f, 0.98f, 0.95f, 1};
  const char* rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  for (int r = 0; r < 3; ++r) {
    const std::string keys = rows[r];
    // The row's width without a gap after its last key; the third row adds a gap and the wide key.
    // Ten letters give 10 * 88 - 8 = 872, seven with backspace give 608 + 176 = 784.
    const float width = static_cast<float>(keys.size()) * (kKey + kGap) - kGap + (r == 2 ? kGap + kBackspace : 0);
    // x is the centre of a key, so the first row runs from -436 + 40 = -396 to 396.
    float x = -width / 2 + kKey / 2;
    const float y = kTop + static_cast<float>(r) * kRow;
    for (char c : keys) {
      const std::string letter(1, c);
      panel.letterKeys.push_back(&widgets::MakeButton(world, panel.keyboard, "Key" + letter, {{0.5f, 0}, {x, y}, {kKey, 94}, {0.5f, 0}}, keyFace, letter,
                                                      46, [&panel, c] { panel.TypeLetter(c); }));
      x += kKey + kGap;
    }
    if (r == 2) {
      // Here x is 264, the centre an 80-wide key would have. Adding (168 - 80) / 2 = 44 gives 308,
      // which keeps the gap of 8 before the wider key.
      x += (kBackspace - kKey) / 2;
      panel.backspaceKey = &widgets::MakeButton(world, panel.keyboard, "Backspace", {{0.5f, 0}, {x, y}, {kBackspace, 94}, {0.5f, 0}}, palette::kOrange,
                                                "\u2190", 56, [&panel] {
                                                  panel.EraseLast();
                                                  panel.Refresh();
                                                });
    }
  }
  const float y = kTop + 3 * kRow;
  panel.spaceKey = &widgets::MakeButton(world, panel.keyboard, "Space", {{0.5f, 0}, {-140, y}, {520, 94}, {0.5f, 0}}, keyFace, "space", 42, [&panel] {
    panel.draft += ' ';
    panel.Refresh();
  });
  panel.doneKey = &widgets::MakeButton(world, panel.keyboard, "Done", {{0.5f, 0}, {270, y}, {260, 94}, {0.5f, 0}}, palette::kGreen, "Done", 46,
                                       [&panel] { panel.SubmitName(); });
  // Dark letters on the light keys.
  std::vector<engine::Button*> light = panel.letterKeys;
  // The list is a copy, so the space key gets a dark label without joining letterKeys.
  light.push_back(panel.spaceKey);
  for (engine::Button* key : light)
    if (auto* label = key->GetNode().GetComponentInChildren<engine::Label>(true)) label->color = palette::kInk;
  panel.keyboard->SetActive(false);
}

}  // namespace

void ProfilePanel::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  ProfilePanel& panel = MakePanel<ProfilePanel>(world, context.layer, "Profile");
  context.ui.Register(ScreenId::Profile, panel);
  Node* card = widgets::Card(world, panel.popupView, "Card", {940, 1240}, "Profile", palette::kPurple);
  // Plays when the card is enabled, so this panel needs no OpenView of its own to start it.
  widgets::Animated(card, {clips::PanelPop()}).playOnEnable = "PanelPop";
  panel.closeButton = &widgets::CloseButton(world, card, [&panel] { panel.OpenCloseProfilePanel(false); });
  panel.preview = widgets::Box(world, card, "Preview", {{0.5f, 0}, {0, 250}, {240, 240}});
  // The name: tap the field and type; return or Save keeps it.
  panel.nameField = &widgets::MakeButton(world, card, "Name", {{0.5f, 0}, {-90, 440}, {560, 120}, {0.5f, 0}}, palette::kWhite, "", 0, [&panel] {
    panel.editing = true;
    panel.Refresh();
  });
  panel.nameText = &widgets::Text(world, &panel.nameField->GetNode(), "Text", "", 56, palette::kInk, -1, 30, 20);
  panel.saveButton = &widgets::MakeButton(world, card, "Save", {{0.5f, 0}, {300, 440}, {200, 120}, {0.5f, 0}}, palette::kGreen, "Save", 54,
                                          [&panel] { panel.SubmitName(); });
  Node* messageBox = widgets::Box(world, card, "Message", {{0.5f, 0}, {0, 580}, {860, 70}, {0.5f, 0}});
  panel.message = &widgets::Text(world, messageBox, "Text", "", 42, palette::kRed);
  // The dragons to choose from, four to a row.
  const ProfileData data = ProfileData::Load(world);
  for (size_t i = 0; i < data.avatars.size(); ++i) {
    // The 1.5 centres four columns on the card. Avatar 5 is in column 1 of row 1: x = (1 - 1.5) *
    // 200 = -100 and y = 780 + 210 = 990.
    const float x = (static_cast<float>(i % 4) - 1.5f) * 200;
    const float y = 780 + static_cast<float>(i / 4) * 210;
    // The callback keeps this index by value. The loaded data ends with Build, so nothing that
    // lives longer may point into it.
    const int index = static_cast<int>(i);
    engine::Button& button = widgets::MakeButton(world, card, "Avatar" + std::to_string(i), {{0.5f, 0}, {x, y}, {180, 180}}, {0.93f, 0.90f, 0.84f, 1}, "", 0,
                                                 [&world, index] { world.Service<Actions>().AvatarSelected.Raise(index); });
    Node* face = widgets::Box(world, &button.GetNode(), "Dragon", {kCentre, {0, 0}, {150, 150}});
    DrawDragon(world, face, 150, data.avatars[i]);
    Node* tick = widgets::Box(world, &button.GetNode(), "Tick", {{1, 0}, {-10, 10}, {60, 60}});
    widgets::Shape(tick, palette::kGreen, 30);
    widgets::Glyph(world, tick, "Check", U'\u2714', palette::kWhite, {kCentre, {0, 0}, {40, 40}});
    panel._avatarPropertiesList.push_back({tick, &button, index});
  }
  BuildKeyboard(world, card, panel);  // over the dragons
  // The menu's avatar, under the star counter.
  if (MainMenuUI* menu = context.ui.mainMenuUI) {
    // The menu has to be registered before this panel is built. Otherwise openButton and
    // menuAvatar stay null, and Refresh and Update pass over the menu's dragon.
    engine::Button& open = widgets::MakeButton(world, menu->popupView, "Avatar", {{1, 0}, {-80, 300}, {130, 130}}, {1, 1, 1, 0.9f}, "", 0,
                                               [&panel] { panel.OpenCloseProfilePanel(true); });
    open.GetNode().Parent()->GetComponent<engine::UiRect>()->insideSafeArea = true;
    panel.openButton = &open;
    panel.menuAvatar = widgets::Box(world, &open.GetNode(), "Dragon", {kCentre, {0, 0}, {116, 116}});
  }
}

void ProfilePanel::OnCreated() { RegisterUpdate(engine::UpdateOrder::UiFollowers); }

void ProfilePanel::OnEnabled() {
  GetWorld().Service<StateEvents>().ProfileChanged.Subscribe(this, "profile", [this] { Refresh(); });
}

void ProfilePanel::OnDisabled() { GetWorld().Service<StateEvents>().ProfileChanged.UnsubscribeAll(this); }

void ProfilePanel::OpenCloseProfilePanel(bool isActive) {
  engine::World& world = GetWorld();
  world.Require<UiManager>().PlayButtonSound();
  if (isActive) {
    // Each opening starts from the stored name, which drops a draft left by closing without
    // saving.
    draft = world.Require<ProfileManager>().AvatarName();
    editing = false;
    message->SetText("");
    OpenView();
  } else {
    editing = false;
    CloseView();
  }
  Refresh();
}

void ProfilePanel::SubmitName() {
  // A value here is the reason for a refusal. draft and editing then stay as they are, so the
  // player can go on from the same text.
  if (const auto why = GetWorld().Require<ProfileManager>().OnProfileNameEdit(draft)) {
    message->SetText(*why);
    return;
  }
  editing = false;
  message->SetText("");
  // Reads the name back, so draft matches what the manager kept.
  draft = GetWorld().Require<ProfileManager>().AvatarName();
  Refresh();
}

void ProfilePanel::TypeLetter(char letter) {
  // The keys send capitals, and only the first letter of a word stays one. After "Al" an E gives
  // "Ale"; after "Al " it gives "Al E".
  const bool capital = draft.empty() || draft.back() == ' ';
  draft += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(letter)))
                   : static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  Refresh();
}

// Does not redraw; the caller follows with Refresh.
void ProfilePanel::EraseLast() { widgets::EraseLastCharacter(draft); }

void ProfilePanel::Update(float) {
  // Refresh returns early while there is no manager, so the holder stays empty and this asks again
  // at the next update.
  if (menuAvatar && menuAvatar->ChildCount() == 0) Refresh();  // the menu's dragon, once the profile is up
  if (!popupView || !popupView->ActiveSelf() || !editing) {
    GetWorld().Service<engine::TextInput>().Take();  // typing elsewhere fills no field
    return;
  }
  auto typed = GetWorld().Service<engine::TextInput>().Take();
  if (typed.text.empty() && typed.backspaces == 0 && !typed.returned) return;
  // Applied before the return is handled, so letters that arrive in the same update are part of
  // the submitted name.
  widgets::ApplyTyped(draft, typed);
  if (typed.returned) SubmitName();
  // Needed after a refused name too, since SubmitName then returns without drawing.
  Refresh();
}

void ProfilePanel::Refresh() {
  engine::World& world = GetWorld();
  const auto* manager = world.Instance<ProfileManager>();
  if (!manager) return;
  const int chosen = manager->AvatarIndex();
  for (AvatarProperties& a : _avatarPropertiesList) a.tickImg->SetActive(a.index == chosen);
  // The bar at the end is a drawn cursor and is not part of draft.
  nameText->SetText(editing ? draft + "|" : manager->AvatarName());
  if (keyboard) keyboard->SetActive(editing);
  const DragonAvatarProp* avatar = manager->Chosen();
  for (Node* holder : {preview, menuAvatar}) {
    if (!holder) continue;
    // Goes from the last child down, so removing one does not shift those still to come; with no
    // children the loop does not run.
    for (size_t i = holder->ChildCount(); i-- > 0;) holder->Child(i)->Destroy();
    if (avatar) DrawDragon(world, holder, holder == preview ? 240.0f : 116.0f, *avatar);
  }
}

}  // namespace carpool
