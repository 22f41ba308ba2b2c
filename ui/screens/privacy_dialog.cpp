/*
 * Keeps one answer, checked_, and draws it. Opening the dialog clears it; the box and the line
 * beside it both end in setArgeeButton, which sets the flag and the look of the widgets together.
 * Play then stores the answer, closes the dialog, passes the consent on and calls intoGame, in
 * that order. The pages are sibling nodes switched by setPage, and turning them leaves the answer
 * alone.
 */
#include "ui/screens/privacy_dialog.h"

#include "engine/core/world.h"
#include "engine/storage/storage.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "services/consent/consent.h"
#include "services/store/link_opener.h"
#include "ui/panels/make_panel.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

namespace palette = widgets::palette;
using engine::Node;

// The lines are broken by hand for an 800-wide box at text size 46, and kDetails for size 42, so
// new wording or another size needs new breaks.
constexpr const char* kSummary =
    "Welcome to Carpool!\n"
    "\n"
    "Before you play, please read\n"
    "and accept our Terms of Use\n"
    "and Privacy Policy.\n"
    "\n"
    "We keep your progress on this\n"
    "device and show ads to keep\n"
    "the game free.";

constexpr const char* kDetails =
    "What we use, and why\n"
    "\n"
    "Progress: your levels, coins\n"
    "and settings stay on this device.\n"
    "\n"
    "Ads: our ad partner may use your\n"
    "device's advertising id to choose\n"
    "the ads you see.\n"
    "\n"
    "Account: a random id made for\n"
    "this install signs you in to\n"
    "our game server.";

}  // namespace

void PrivacyAndGDPRDialog::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  auto& dialog = MakePanel<PrivacyAndGDPRDialog>(world, context.layer, "PrivacyDialog");
  context.ui.Register(ScreenId::PrivacyDialog, dialog);
  Node* card = widgets::Card(world, dialog.popupView, "Card", {900, 1500}, "Privacy & Terms", palette::kRibbon);

  dialog._page1 = widgets::Fill(world, card, "Page1");
  Node* summary = widgets::Box(world, dialog._page1, "Text", {{0.5f, 0}, {0, 170}, {800, 620}, {0.5f, 0}});
  dialog._privacyText = &widgets::Text(world, summary, "Label", kSummary, 46, palette::kInk);
  dialog._privacyText->bold = false;
  dialog.moreButton = &widgets::MakeButton(world, dialog._page1, "ReadMore", {{0.5f, 0}, {-200, 820}, {370, 120}, {0.5f, 0}}, palette::kRibbon,
                                           "Read more", 46, [&dialog] { dialog.setPage(false); });
  dialog.policyButton = &widgets::MakeButton(world, dialog._page1, "PrivacyPolicy", {{0.5f, 0}, {200, 820}, {370, 120}, {0.5f, 0}},
                                             palette::kPurple, "Privacy Policy", 40, [&dialog] { dialog.onOpenURL(); });

  dialog._page2 = widgets::Fill(world, card, "Page2");
  Node* details = widgets::Box(world, dialog._page2, "Text", {{0.5f, 0}, {0, 160}, {800, 620}, {0.5f, 0}});
  widgets::Text(world, details, "Label", kDetails, 42, palette::kInk).bold = false;
  dialog.backButton = &widgets::MakeButton(world, dialog._page2, "Back", {{0.5f, 0}, {0, 840}, {370, 120}, {0.5f, 0}}, palette::kRibbon, "Back", 46,
                                           [&dialog] { dialog.setPage(true); });

  // The box and its line, then the play button, on both pages.
  Node* agreeRow = widgets::Box(world, card, "AgreeRow", {{0.5f, 1}, {0, -320}, {800, 150}, {0.5f, 1}});
  Node* box = widgets::Box(world, agreeRow, "CheckBox", {{0, 0.5f}, {10, 0}, {110, 110}, {0, 0.5f}});
  Node* rim = widgets::Fill(world, box, "Rim");
  widgets::Shape(rim, palette::kInk, 24);
  dialog._CheckBox = &widgets::Fill(world, box, "Box")->AddComponent<engine::Button>(dialog._CheckBoxDisableImage);
  // The box fills its 110-wide parent less 16, so it is 94 wide and the rim shows 8 on each side.
  dialog._CheckBox->GetNode().GetComponent<engine::UiRect>()->sizeDelta = {-16, -16};
  dialog._CheckBox->cornerRadius = 18;
  // Passes the state wanted, not the present one: an unticked box sends true.
  dialog._CheckBox->onClick = [&dialog] { dialog.onCheckBoxClieked(!dialog.IsChecked()); };
  // The button serves as its own background image, so setArgeeButton tints it through this
  // pointer.
  dialog._CheckBoxBackground = dialog._CheckBox;
  dialog.checkMark = &widgets::Glyph(world, &dialog._CheckBox->GetNode(), "Tick", U'\u2714', palette::kWhite, {widgets::kCentre, {0, 0}, {80, 80}}).GetNode();
  // The tick lies over the box and would otherwise take the tap meant for it.
  dialog.checkMark->GetComponent<engine::Image>()->raycastTarget = false;
  Node* line = widgets::Box(world, agreeRow, "Agree", {{0, 0.5f}, {145, 0}, {655, 150}, {0, 0.5f}});
  // Alpha 0 leaves the button's face invisible, with the text as the part the player sees and
  // taps.
  dialog._BtnAgree = &line->AddComponent<engine::Button>(engine::Color{1, 1, 1, 0});
  dialog._BtnAgree->onClick = [&dialog] { dialog.onAgreeClicked(); };
  dialog.agreeLabel = &widgets::Text(world, line, "Label", "I have read and accept the\nTerms of Use and Privacy Policy", 36, dialog._AgreeDisableImage, -1);
  dialog._BtnPlay = &widgets::MakeButton(world, card, "Play", {{0.5f, 1}, {0, -70}, {520, 170}, {0.5f, 1}}, dialog._playDisableImage, "PLAY", 76,
                                         [&dialog] { dialog.onPlayClicked(); });
}

bool PrivacyAndGDPRDialog::HasSetting(engine::World& world, const std::string& settingName) {
  return world.Service<engine::Storage>().Prefs().HasKey(settingName);
}

// The store writes every value as it is set.
void PrivacyAndGDPRDialog::SetBool(engine::World& world, const std::string& settingName, bool value) {
  world.Service<engine::Storage>().Prefs().SetInt(settingName, value ? 1 : 0);
}

// Looks for the key, not its value: a stored 0 would count as agreed too, so a refusal has to
// leave the key unset.
bool PrivacyAndGDPRDialog::isGDPRAgreed(engine::World& world) { return HasSetting(world, SettingTag); }

void PrivacyAndGDPRDialog::OpenView() {
  BasePanel::OpenView();
  // Each opening starts over, so a tick from an earlier opening does not carry into this one.
  setArgeeButton(false);
  setPage(true);
}

// The one writer of checked_. Going through it keeps the flag, the play button's interactable
// state and the colours in agreement. Each widget is tested first, so the flag is set even when a
// widget is absent.
void PrivacyAndGDPRDialog::setArgeeButton(bool isEnable) {
  checked_ = isEnable;
  if (_BtnPlay) {
    _BtnPlay->interactable = isEnable;
    _BtnPlay->color = isEnable ? _playEnableImage : _playDisableImage;
  }
  if (agreeLabel) agreeLabel->color = isEnable ? _AgreeEnableImage : _AgreeDisableImage;
  if (_CheckBoxBackground) _CheckBoxBackground->color = isEnable ? _CheckBoxEnableImage : _CheckBoxDisableImage;
  if (checkMark) checkMark->SetActive(isEnable);
}

bool PrivacyAndGDPRDialog::PlayEnabled() const { return _BtnPlay && _BtnPlay->interactable; }

void PrivacyAndGDPRDialog::setPage(bool isMainPage) {
  GetWorld().GetLog().Info(std::string("setPage:") + (isMainPage ? "True" : "False"));
  if (_page1) _page1->SetActive(isMainPage);
  // The second page gets the opposite value, so the two pages never show together.
  if (_page2) _page2->SetActive(!isMainPage);
}

void PrivacyAndGDPRDialog::onCheckBoxClieked(bool isChecked) {
  GetWorld().GetLog().Info(std::string("onCheckBoxClieked:") + (isChecked ? "True" : "False"));
  setArgeeButton(isChecked);
}

void PrivacyAndGDPRDialog::onAgreeClicked() {
  GetWorld().GetLog().Info("onCheckBoxClieked");
  setArgeeButton(!checked_);
}

// Build does not set the address, so the dialog's owner has to do so before the link is tapped.
void PrivacyAndGDPRDialog::onOpenURL() { GetWorld().Service<LinkOpener>().Open(privacyPolicyUrl); }

void PrivacyAndGDPRDialog::onPlayClicked() {
  if (!checked_) return;  // the button cannot be used, but a caller may still try
  engine::World& world = GetWorld();
  world.GetLog().Info("onPlayClicked");
  // Stored first, so the answer is already kept if going into the game is cut short.
  SetBool(world, SettingTag, true);
  CloseView();
  // Going into the game: the ad network hears the choice first.
  world.Service<Consent>().Record(true);
  // An unset intoGame is skipped, as calling an empty std::function throws.
  if (intoGame) intoGame();
}

}  // namespace carpool
