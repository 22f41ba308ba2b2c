/*
 * Creates a node, keeps it inactive while its world pose is set and the prefab's recipe runs, then
 * activates it; a prefab without a recipe yields nullptr and no node.
 */
#include "engine/core/prefab.h"

#include "engine/core/world.h"

namespace engine {

Node* Instantiate(World& world, const Prefab& prefab, Node* parent, const Vec3& position, const Quat& rotation) {
  if (!prefab) return nullptr;
  Node* root = world.CreateNode(prefab.name, parent);
  root->SetActive(false);
  root->SetPosition(position);
  root->SetRotation(rotation);
  prefab.build(world, *root);
  root->SetActive(true);
  return root;
}

Node* Instantiate(World& world, const Prefab& prefab, Node* parent) {
  return Instantiate(world, prefab, parent, parent ? parent->Position() : Vec3(0), parent ? parent->Rotation() : IdentityQuat());
}

}  // namespace engine
