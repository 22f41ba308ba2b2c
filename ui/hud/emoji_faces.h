#pragma once
// Emoji faces drawn from rounded shapes (and the bold font's heart and star for eyes).
#include <string>

#include "board/emoji/emoji_manager.h"
#include "ui/widgets/widgets.h"

namespace carpool {

// A face of `size` canvas units placed as given; returns its root node.
engine::Node* EmojiFaceIcon(engine::World& world, engine::Node* parent, const std::string& name, EmojiFace face,
                            const widgets::Place& place);

}  // namespace carpool
