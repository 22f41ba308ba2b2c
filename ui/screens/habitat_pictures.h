#pragma once
// The habitats' pictures, drawn from rounded shapes and glyphs: each background by its name
// and each item level by its picture name ("tree 2": a tree with two levels built). An item
// not yet built shows its finished shape as a faint silhouette on its plot. The picture tool
// (carpool-levels habitat-pictures) draws them into the PNG files the habitat screen shows.
#include <string>

#include "engine/core/math.h"
#include "meta/habitats/habitat_data.h"

namespace engine {
class Node;
class World;
}  // namespace engine

namespace carpool::habitat_pictures {

// The square a habitat's item places are given in.
inline constexpr float kSceneSide = kHabitatSceneSide;

struct Theme {
  engine::Color sky, ground, accent;
};
Theme ThemeOf(const std::string& background);

// Where the sky meets the ground, as a fraction of the square from its top.
inline constexpr float kHorizon = 0.22f;

// The background `name` filling `scene` (a kSceneSide square).
void DrawBackground(engine::World& world, engine::Node* scene, const std::string& name);
// The picture `picture` filling `parent`, of size `size`; as a silhouette when asked.
void DrawItem(engine::World& world, engine::Node* parent, engine::Vec2 size, const std::string& picture, const Theme& theme,
              bool silhouette);
// The plot of an item not yet built: marked-out earth, which the picture tool overlays with
// the finished item's shape in one flat colour, GhostOf(theme) (its alpha the ghost's strength).
void DrawPlot(engine::World& world, engine::Node* parent, engine::Vec2 size, const Theme& theme);
engine::Color GhostOf(const Theme& theme);

}  // namespace carpool::habitat_pictures
