/*
 * Builds two cards under one canvas node and leaves them hidden, taking no decision itself. Each
 * button looks up the login handler when pressed and passes the press on to it. For a card to be
 * seen, both the canvas and that card's own panel have to be active.
 */
#include "ui/screens/privacy_panel.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "frame/account/login_handler.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

namespace palette = widgets::palette;
using engine::Node;

// The handler is found when a button is pressed: it registers after the screens are built.
LoginHandler& Handler(engine::World& world) { return world.Require<LoginHandler>(); }

}  // namespace

void PrivacyPanel::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  Node* node = widgets::Fill(world, context.layer, "PrivacyCanvas");
  auto& panel = node->AddComponent<PrivacyPanel>();
  context.ui.Register(ScreenId::PrivacyPanel, panel);
  panel.privacyCanvas = node;
  // The canvas is the view and also carries this component, so switching the view off disables the
  // component too.
  panel.popupView = node;

  panel.privacyPanel = widgets::Fill(world, node, "PrivacyPanel");
  widgets::Dimmer(world, panel.privacyPanel, "Dim");
  Node* card = widgets::Card(world, panel.privacyPanel, "Card", {900, 1080}, "Your Privacy", palette::kPurple);
  // The text box ends at 170 + 480 = 650 on the 1080-high card and the policy button starts at
  // 1080 - 300 - 120 = 660, so longer text needs a taller card.
  Node* text = widgets::Box(world, card, "Text", {{0.5f, 0}, {0, 170}, {840, 480}, {0.5f, 0}});
  widgets::Text(world, text, "Label",
                "We use your device's advertising\n"
                "id to show ads that fit you, and\n"
                "a random id to sign this install\n"
                "in to our game server.\n"
                "\n"
                "Tap Agree to accept and play.",
                46, palette::kInk)
      .bold = false;
  panel.policyButton = &widgets::MakeButton(world, card, "PrivacyPolicy", {{0.5f, 1}, {0, -300}, {520, 120}, {0.5f, 1}}, palette::kRibbon,
                                            "Privacy Policy", 50, [&world] { Handler(world).OpenUrl(Handler(world).privacyPolicyUrl); });
  panel.agreeButton = &widgets::MakeButton(world, card, "Agree", {{0.5f, 1}, {0, -70}, {520, 160}, {0.5f, 1}}, palette::kGreen, "Agree", 72,
                                           [&world] { Handler(world).AgreeClick(); });

  panel.noConnectionPanel = widgets::Fill(world, node, "NoConnection");
  // This panel has a dimmer of its own because the other one goes away with the privacy panel.
  widgets::Dimmer(world, panel.noConnectionPanel, "Dim");
  Node* offline = widgets::Card(world, panel.noConnectionPanel, "Card", {880, 700}, "No Connection", palette::kRed);
  widgets::Note(world, offline, "Please check your internet\nconnection and try again.", 220, 50);
  panel.retryButton = &widgets::MakeButton(world, offline, "Retry", {{0.5f, 1}, {0, -70}, {440, 150}, {0.5f, 1}}, palette::kGreen, "Retry", 66,
                                           [&world] { Handler(world).RetryClick(); });

  // The inner panels are switched off separately, so turning the canvas on shows neither until its
  // own node is turned on.
  panel.privacyPanel->SetActive(false);
  panel.noConnectionPanel->SetActive(false);
  node->SetActive(false);
}

}  // namespace carpool
