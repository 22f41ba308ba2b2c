#pragma once
// The ring of collision effects made when the scene starts, so a bump costs nothing.
#include <vector>

#include "engine/core/prefab.h"
#include "frame/managers/singleton.h"

namespace engine {
class ParticleEffect;
}

namespace carpool {

class PoolingHandler : public Singleton<PoolingHandler> {
 public:
  using Singleton::Singleton;

  engine::Prefab collideEffect;
  int poolAmount = 10;

  // The next effect of the ring, moved to `pos` and shown; the caller plays it.
  engine::ParticleEffect* PoolCollideEffect(const engine::Vec3& pos);
  const std::vector<engine::ParticleEffect*>& Effects() const { return _listOfCollideEffects; }

 protected:
  void OnStarted() override { SpawnPools(); }

 private:
  void SpawnPools();

  std::vector<engine::ParticleEffect*> _listOfCollideEffects;
  int _collideEffectIndex = 0;
};

}  // namespace carpool
