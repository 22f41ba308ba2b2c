#pragma once
// Dressing for environments: level environments, wall materials and props to scatter.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace engine {
class MeshRenderer;
class Node;
class Random;
class World;
}  // namespace engine

namespace carpool {

// A surface look: a name and a colour.
struct Material {
  std::string name;
  engine::Color color;
  friend bool operator==(const Material&, const Material&) = default;
};

class EnvironmentData {
 public:
  std::vector<engine::Prefab> levelEnvironments;
  std::vector<Material> wallMaterials;
  Material crackedWallHorizontalMaterial, crackedWallVerticalMaterial, gridTileMaterial;
  std::vector<engine::Prefab> fillProps;
  float sizeMinRange = 0.3f, sizeMaxRange = 1;
  float rotationRange = 360;
  int minimumBlocksForOneProp = 8, maxBlocksForOneProp = 8;
  int maxProps = 10;

  // The last wall material, or empty.
  const Material* WallSideMaterial() const { return wallMaterials.empty() ? nullptr : &wallMaterials.back(); }
  const engine::Prefab* GetEnvironment(engine::Random& random) const;
  // A random prop below `parent` with a random size and yaw.
  engine::Node* GetRandomProp(engine::World& world, engine::Node* parent) const;
};

// On an environment model: the outer walls that take the wall materials.
class OuterEnvironment : public engine::Component {
 public:
  std::vector<engine::MeshRenderer*> outerWalls;
  engine::MeshRenderer* combined = nullptr;
  std::vector<std::vector<Material>> wallMaterialsOf;  // per outer wall
  std::vector<Material> combinedMaterials;

  void SetOuterWallsMaterial(const std::vector<Material>& wallMaterials);
};

}  // namespace carpool
