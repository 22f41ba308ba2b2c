/*
 * Fills each pool with hidden copies of its template during registration, then lends them from the
 * front of a queue and takes them back at its end. A pool is found by its id and by the type of
 * its sample.
 */
#include "frame/pooling/pooling_system.h"

#include <algorithm>

namespace carpool {

void Pool::Enqueue(IPoolable* item) {
  // An item returned twice is queued once; otherwise two callers could be lent the same object.
  if (std::find(pool.begin(), pool.end(), item) == pool.end()) pool.push_back(item);
}

IPoolable* Pool::MakeOne(engine::World& world) {
  engine::Node* node = engine::Instantiate(world, templateObject, PoolParent);
  IPoolable* item = nullptr;
  for (auto& c : node->Components())
    if ((item = dynamic_cast<IPoolable*>(c.get()))) break;
  node->SetActive(false);
  return item;
}

IPoolable* Pool::Dequeue(engine::World& world) {
  if (pool.empty()) {
    for (int i = 0; i < 10; ++i)
      if (IPoolable* item = MakeOne(world)) {
        pool.push_back(item);
        item->Init();
      }
  }
  if (pool.empty()) return nullptr;
  IPoolable* head = pool.front();
  pool.pop_front();
  return head;
}

void PoolingSystem::OnInit() {
  for (Pool& pool : _pools) MakePool((pool.templateObject ? pool.templateObject.name : std::string()) + " " + std::to_string(pool.ID), pool, pool.ID);
}

void PoolingSystem::MakePool(const std::string& parentName, Pool& pool, int id) {
  if (!pool.templateObject) return;
  pool.PoolParent = GetWorld().CreateNode(parentName, &GetNode());
  for (int i = 0; i < pool.PoolSize; ++i) {
    IPoolable* item = pool.MakeOne(GetWorld());
    if (!item) continue;
    // The lookup tests this item's type, so a pool without a sample is never found.
    if (!pool.sample) pool.sample = item;
    pool.pool.push_back(item);
    item->Init();
    item->SetID(id);
  }
}

void PoolingSystem::ResetPool(size_t index) {
  if (index >= _pools.size()) return;
  // Reaches only the items waiting in the queue, not those on loan.
  for (IPoolable* item : _pools[index].pool) item->Reset();
}

void PoolingSystem::SetName() {
  for (Pool& pool : _pools) pool.SetName();
}

}  // namespace carpool
