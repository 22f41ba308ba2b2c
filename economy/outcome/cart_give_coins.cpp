/*
 * Builds a pool of inactive effect nodes on creation, then, while enabled, answers each cart-leave
 * event by moving the next pooled effect to the container and playing it.
 */
#include "economy/outcome/cart_give_coins.h"

#include "board/exit_area/exit_area.h"
#include "engine/core/world.h"
#include "engine/render/animator.h"
#include "frame/managers/actions.h"

namespace carpool {

void CartGiveCoins::OnCreated() {
  if (exitArea) exitArea->SetCoinsBasedCarts();
  if (bottomBoosters) bottomBoosters->SetActive(false);
  if (!coinsParticleModel) return;
  for (int i = 0; i < 10; ++i) {
    engine::Node* node = engine::Instantiate(GetWorld(), coinsParticleModel, &GetNode());
    node->SetActive(false);
    if (auto* effect = node->GetComponent<engine::ParticleEffect>()) _listOfParticles.push_back(effect);
  }
}

void CartGiveCoins::OnEnabled() { GetWorld().Service<Actions>().OnCartLeaveStopPoint.Subscribe(this, &CartGiveCoins::OnCartLeave); }

void CartGiveCoins::OnDisabled() {
  GetWorld().Service<Actions>().OnCartLeaveStopPoint.Unsubscribe(this, &CartGiveCoins::OnCartLeave);
}

void CartGiveCoins::OnCartLeave(Container* container) {
  if (!container || _listOfParticles.empty()) return;
  // Takes the effects in a ring, advancing first: with ten, the first cart gets index 1, and index
  // 9 wraps to 0. Models without a ParticleEffect make the pool smaller, so the modulo uses its
  // real size; the empty check above prevents a division by zero.
  _coinIndex = (_coinIndex + 1) % static_cast<int>(_listOfParticles.size());
  engine::ParticleEffect* effect = _listOfParticles[_coinIndex];
  effect->GetNode().SetPosition(container->GetNode().Position() + coinOffsetOnCart);
  effect->GetNode().SetActive(true);
  effect->Play();
}

}  // namespace carpool
