#pragma once
// A registry of typed object pools: each pool holds copies of one model whose
// component is poolable, handed out by pool id and given back after use.
#include <deque>
#include <string>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/core/world.h"
#include "frame/managers/singleton.h"

namespace carpool {

// What a pooled object offers its pool.
class IPoolable {
 public:
  virtual ~IPoolable() = default;
  virtual void SetID(int id) = 0;
  virtual engine::Node& transform() = 0;
  virtual void Init() = 0;
  virtual void Reset() = 0;
};

struct TransformUtility {
  static void SetActive(engine::Node& target, bool toggle) { target.SetActive(toggle); }
  static void ResetLocalPos(engine::Node& target) { target.SetLocalPosition({0, 0, 0}); }
};

struct Pool {
  bool HideInHierarchy = true;
  int ID = 1;
  int PoolSize = 10;
  engine::Prefab templateObject;
  bool Debug = false;
  engine::Node* PoolParent = nullptr;
  std::deque<IPoolable*> pool;
  std::string _name = "Pool";
  IPoolable* sample = nullptr;  // the first instance made: tells the pool's component type

  void SetName() { _name = (templateObject ? templateObject.name : std::string()) + "-" + std::to_string(ID); }
  void Enqueue(IPoolable* item);
  // The head of the queue; an empty pool first grows by ten.
  IPoolable* Dequeue(engine::World& world);
  IPoolable* MakeOne(engine::World& world);
};

class PoolingSystem : public Singleton<PoolingSystem> {
 public:
  using Singleton::Singleton;

  std::vector<Pool> _pools;

  void MakePool(const std::string& parentName, Pool& pool, int id);
  template <class T>
  T* GetObjectOfType(int id) {
    Pool* pool = FindPool<T>(id);
    return pool ? dynamic_cast<T*>(pool->Dequeue(GetWorld())) : nullptr;
  }
  template <class T>
  void BackToPool(int id, T* value) {
    Pool* pool = FindPool<T>(id);
    auto* poolable = dynamic_cast<IPoolable*>(value);
    if (!pool || !poolable) {
      GetWorld().GetLog().Warning("Type T or " + std::to_string(id) + " not found in Pool!");
      return;
    }
    poolable->transform().SetParent(pool->PoolParent, true);
    TransformUtility::ResetLocalPos(poolable->transform());
    TransformUtility::SetActive(poolable->transform(), false);
    pool->Enqueue(poolable);
  }
  void ResetPool(size_t index);
  void SetName();

 protected:
  void OnInit() override;

 private:
  template <class T>
  Pool* FindPool(int id) {
    for (Pool& pool : _pools)
      if (pool.ID == id && pool.sample && dynamic_cast<T*>(pool.sample)) return &pool;
    return nullptr;
  }
};

}  // namespace carpool
