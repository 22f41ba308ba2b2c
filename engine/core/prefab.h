#pragma once
// A model to instantiate: a named recipe that fills a new node with children and
// components. Models are made in code, not loaded.
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {

class Node;
class World;

struct Prefab {
  std::string name;
  // Fills `root`, which is still inactive, so the model's components wake with its pose set.
  std::function<void(World& world, Node& root)> build;

  explicit operator bool() const { return static_cast<bool>(build); }
};

// Makes the model below `parent` (nullptr: the scene's top) at a world pose and wakes it.
Node* Instantiate(World& world, const Prefab& prefab, Node* parent, const Vec3& position, const Quat& rotation);
Node* Instantiate(World& world, const Prefab& prefab, Node* parent);

}  // namespace engine
