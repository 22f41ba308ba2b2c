/*
 * Picks environments and props from the configured prefab lists at random and paints the outer
 * walls of an environment; an empty list gives null or leaves the colours as they are.
 */
#include "board/configuration/environment_data.h"

#include "engine/core/world.h"
#include "engine/render/renderer.h"

namespace carpool {

const engine::Prefab* EnvironmentData::GetEnvironment(engine::Random& random) const {
  if (levelEnvironments.empty()) return nullptr;
  return &levelEnvironments[random.Range(0, static_cast<int>(levelEnvironments.size()))];
}

engine::Node* EnvironmentData::GetRandomProp(engine::World& world, engine::Node* parent) const {
  if (fillProps.empty()) return nullptr;
  // Index, size and yaw come from the world's generator in this order, so swapping the draws
  // changes what a given seed produces. The index is used unchecked and so relies on the integer
  // Range leaving out its upper bound.
  const engine::Prefab& prop = fillProps[world.Rand().Range(0, static_cast<int>(fillProps.size()))];
  engine::Node* node = engine::Instantiate(world, prop, parent);
  const float size = world.Rand().Range(sizeMinRange, sizeMaxRange);
  node->SetLocalScale({size, size, size});
  node->SetRotation(engine::EulerDegrees(0, world.Rand().Range(0.0f, rotationRange), 0));
  return node;
}

void OuterEnvironment::SetOuterWallsMaterial(const std::vector<Material>& wallMaterials) {
  // Null walls get an entry too, which keeps wallMaterialsOf aligned with outerWalls by index. The
  // entry holds the whole list, although painting uses the front colour.
  wallMaterialsOf.assign(outerWalls.size(), wallMaterials);
  for (auto* wall : outerWalls)
    if (wall && !wallMaterials.empty()) wall->SetColor(wallMaterials.front().color);
  if (combined && !wallMaterials.empty()) {
    combinedMaterials = {wallMaterials.front()};
    combined->SetColor(wallMaterials.front().color);
  }
}

}  // namespace carpool
