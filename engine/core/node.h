#pragma once
// A node of the scene graph: name, active flag, parent and children, local and world
// pose, and the components attached to it. Nodes are owned by their parent; the
// world owns the roots.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class World;

class Node : public Object {
 public:
  Node(World& world, std::string name);
  ~Node() override;

  World& GetWorld() const { return *world_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Active flags: the node's own flag, and whether it and every ancestor are active.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // Hierarchy.
  // The parent node; nullptr for a node at the top of the scene.
  Node* Parent() const { return parent_ && !parent_->isRoot_ ? parent_ : nullptr; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  size_t ChildCount() const { return children_.size(); }
  Node* Child(size_t index) const { return children_.at(index).get(); }
  Node* CreateChild(std::string name);
  // Moves the node below `parent` (nullptr: the scene root). With keepWorldPose the
  // world position, rotation and scale stay as they are; otherwise the local ones do.
  void SetParent(Node* parent, bool keepWorldPose = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  // The direct child with this name, or a path "a/b/c" of names.
  Node* Find(std::string_view path) const;
  bool IsDescendantOf(const Node* ancestor) const;

  // Local pose, relative to the parent.
  const Vec3& LocalPosition() const { return localPosition_; }
  const Quat& LocalRotation() const { return localRotation_; }
  const Vec3& LocalScale() const { return localScale_; }
  void SetLocalPosition(const Vec3& p) { localPosition_ = p; }
  void SetLocalRotation(const Quat& r) { localRotation_ = r; }
  void SetLocalScale(const Vec3& s) { localScale_ = s; }
  // The local pose as a matrix: translation, then rotation, then scale.
  Mat4 LocalMatrix() const;

  // World pose.
  Vec3 Position() const;
  Quat Rotation() const;
  Vec3 LossyScale() const;
  void SetPosition(const Vec3& p);
  void SetRotation(const Quat& r);
  Mat4 LocalToWorld() const;
  Mat4 WorldToLocal() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return Rotation() * local; }
  Vec3 Forward() const { return Rotation() * Vec3(0, 0, 1); }
  Vec3 Right() const { return Rotation() * Vec3(1, 0, 0); }
  Vec3 Up() const { return Rotation() * Vec3(0, 1, 0); }
  // Turns the node so that +z points at `target` (with +y as close to `up` as possible).
  void LookAt(const Vec3& target, const Vec3& up = Vec3(0, 1, 0));

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) return t;
    return nullptr;
  }
  // The first T on this node or the nearest of its ancestors, active or not.
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* node = this; node; node = node->Parent())
      if (auto* t = node->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    CollectComponents(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Destroys the node with its children at the end of the frame.
  void Destroy();
  bool IsBeingDestroyed() const { return pendingDestroy_; }

  // A node that survives scene loads (a persistent manager's object).
  bool SurvivesSceneLoad() const { return survivesSceneLoad_; }
  void SetSurvivesSceneLoad(bool survives) { survivesSceneLoad_ = survives; }

 private:
  // GetComponentsInChildren below a node known to be active (or with the inactive included):
  // each child then needs only its own switch looked at, not its whole line of parents.
  template <class T>
  void CollectComponents(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsBeingDestroyed()) out.push_back(t);
    for (auto& child : children_)
      if (includeInactive || child->activeSelf_) child->CollectComponents(out, includeInactive);
  }
  friend class World;
  friend class Component;

  void Attach(std::unique_ptr<Component> component);
  void PropagateActivation();
  void PropagateDeactivation();
  std::unique_ptr<Node> DetachFromParent();

  World* world_;
  std::string name_;
  bool activeSelf_ = true;
  bool pendingDestroy_ = false;
  bool isRoot_ = false;
  bool survivesSceneLoad_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
