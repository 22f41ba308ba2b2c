/*
 * Builds hidden effect instances under its own node at start and hands them out in turn, so the
 * oldest is taken again even if it still shows.
 */
#include "frame/pooling/pooling_handler.h"

#include "engine/core/world.h"
#include "engine/render/animator.h"

namespace carpool {

void PoolingHandler::SpawnPools() {
  for (int i = 0; i < poolAmount; ++i) {
    if (!collideEffect) continue;
    engine::Node* node = engine::Instantiate(GetWorld(), collideEffect, &GetNode());
    auto* effect = node->GetComponent<engine::ParticleEffect>();
    // A prefab whose root lacks the component gets one, so the list holds no null.
    if (!effect) effect = &node->AddComponent<engine::ParticleEffect>();
    _listOfCollideEffects.push_back(effect);
    node->SetActive(false);
  }
}

engine::ParticleEffect* PoolingHandler::PoolCollideEffect(const engine::Vec3& pos) {
  if (_listOfCollideEffects.empty()) return nullptr;
  engine::ParticleEffect* effect = _listOfCollideEffects[_collideEffectIndex];
  effect->GetNode().SetPosition(pos);
  // With ten effects, index 9 wraps to 0.
  _collideEffectIndex = (_collideEffectIndex + 1) % static_cast<int>(_listOfCollideEffects.size());
  effect->GetNode().SetActive(true);
  return effect;
}

}  // namespace carpool
