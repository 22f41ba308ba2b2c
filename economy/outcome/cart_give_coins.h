#pragma once
// A coin sparkle over a vehicle as it leaves its holding point: ten pooled effects used
// in turn. It grants nothing; it only shows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"

namespace engine {
class Node;
class ParticleEffect;
}  // namespace engine

namespace carpool {

class Container;
class ExitArea;

// The marker on a vehicle where its sparkle appears.
class Container : public engine::Component {};

class CartGiveCoins : public engine::Component {
 public:
  engine::Prefab coinsParticleModel;
  engine::Node* bottomBoosters = nullptr;
  ExitArea* exitArea = nullptr;
  engine::Vec3 coinOffsetOnCart{0, 2.5f, 0};

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  void OnCartLeave(Container* container);

  std::vector<engine::ParticleEffect*> _listOfParticles;
  int _coinIndex = 0;
};

}  // namespace carpool
