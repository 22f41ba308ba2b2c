#pragma once
// A panel of the stack as most screens have it: a dimmer behind a view, both hidden
// until the panel opens.
#include <string>

#include "engine/core/world.h"
#include "ui/widgets/widgets.h"

namespace carpool {

template <class Panel>
Panel& MakePanel(engine::World& world, engine::Node* layer, const std::string& name) {
  engine::Node* node = widgets::Fill(world, layer, name);
  auto& panel = node->AddComponent<Panel>();
  panel.bg = widgets::Dimmer(world, node, "Dim");
  panel.popupView = widgets::Fill(world, node, "View");
  panel.bg->SetActive(false);
  panel.popupView->SetActive(false);
  return panel;
}

}  // namespace carpool
