#pragma once
// A panel of the stack as most screens have it: a dimmer over the whole screen behind a
// view kept clear of a notch and a home bar, both hidden until the panel opens.
#include <string>

#include "engine/core/world.h"
#include "engine/ui/ui_rect.h"
#include "services/screen/notch_handler.h"
#include "ui/widgets/widgets.h"

namespace carpool {

template <class Panel>
Panel& MakePanel(engine::World& world, engine::Node* layer, const std::string& name) {
  engine::Node* node = widgets::Fill(world, layer, name);
  auto& panel = node->AddComponent<Panel>();
  panel.bg = widgets::Dimmer(world, node, "Dim");
  engine::Node* view = widgets::Fill(world, node, "View");
  panel.popupView = view;
  node->AddComponent<NotchHandler>().safeAreaTransform = view->GetComponent<engine::UiRect>();
  panel.bg->SetActive(false);
  panel.popupView->SetActive(false);
  return panel;
}

}  // namespace carpool
