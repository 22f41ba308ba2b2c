/*
 * Builds one line of text on a rounded strip in the screen's layer and shows or hides it through
 * the base panel. Build must run before ShowInfo, because it creates the label that ShowInfo
 * writes to.
 */
#include "ui/screens/info_popup.h"

#include "engine/core/world.h"
#include "engine/ui/label.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

const widgets::Place kHint{{0.5f, 0.3f}, {0, 0}, {900, 120}};
constexpr engine::Color kBackground{0.05f, 0.06f, 0.12f, 0.82f};

}  // namespace

void InfoPopup::Build(const ScreenContext& context) {
  engine::World& world = context.world;
  engine::Node* holder = widgets::Fill(world, context.layer, "InfoPopup");
  InfoPopup& popup = holder->AddComponent<InfoPopup>();
  context.ui.Register(ScreenId::InfoPopup, popup);
  engine::Node* hint = widgets::Box(world, holder, "InfoHint", kHint);
  widgets::Shape(hint, kBackground, kHint.size.y / 2);
  popup.infoText = &widgets::Text(world, hint, "Text", "", 50, widgets::palette::kWhite);
  popup.popupView = hint;
  // Only the strip starts hidden; the holder that carries the component is left active.
  hint->SetActive(false);
}

void InfoPopup::ShowInfo(const std::string& info) {
  infoText->SetText(info);
  OpenView();
}

void InfoPopup::HideInfo() { CloseView(); }

}  // namespace carpool
