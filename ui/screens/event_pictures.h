#pragma once
// Pictures of the daily events, drawn from rounded shapes and glyphs: a small friendly
// dragon in any colour, the stage rewards' icons, and an egg.
#include <string>

#include "engine/core/math.h"
#include "meta/dragon_challenge/dragon_event.h"
#include "ui/widgets/widgets.h"

namespace carpool::pictures {

// A dragon facing right: wings, tail, round body and belly, head with horns, eye and smile.
engine::Node* DrawnDragon(engine::World& world, engine::Node* parent, const std::string& name, const widgets::Place& place,
                          engine::Color body);
// The picture of a stage's reward; double dragons show the day's dragon (the "x2" mark apart).
engine::Node* RewardIcon(engine::World& world, engine::Node* parent, const std::string& name, const widgets::Place& place,
                         DGRewardType type, engine::Color dragon);
// A speckled egg.
engine::Node* DrawnEgg(engine::World& world, engine::Node* parent, const std::string& name, const widgets::Place& place,
                       engine::Color shell);
// The colour a dragon of `color` is drawn in (the vehicles' own palette).
engine::Color DragonColor(engine::World& world, Colors color);

}  // namespace carpool::pictures
