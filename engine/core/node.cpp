/*
 * Implements the tree of nodes: activity, parentage, lookup, poses and attached components. A
 * parent owns its children and a node owns its components, while parent_ is a plain pointer back
 * up. Activity and world poses are not stored but worked out by walking up the parents on each
 * call. Whatever changes activity compares ActiveInHierarchy before and after, and sends
 * notifications down the subtree only when the result differs.
 */
#include "engine/core/node.h"

#include <algorithm>

#include "engine/core/world.h"

namespace engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

Node::~Node() = default;

bool Node::ActiveInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->activeSelf_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both results are false, so switching this node sends nothing until
  // the parent comes on.
  const bool wasActive = ActiveInHierarchy();
  activeSelf_ = active;
  const bool isActive = ActiveInHierarchy();
  if (!wasActive && isActive) PropagateActivation();
  if (wasActive && !isActive) PropagateDeactivation();
}

// Created and enabled notifications for everything that just became active, parent first.
void Node::PropagateActivation() {
  if (!activeSelf_) return;
  // Copy: a notification may add components or children.
  std::vector<Component*> components;
  for (auto& c : components_) components.push_back(c.get());
  for (Component* c : components) {
    // Asked again for each component, because a callback may have switched this node or a parent
    // off.
    if (!ActiveInHierarchy()) return;
    if (c->IsBeingDestroyed()) continue;
    // Creation happens on the first activation only; later ones just enable.
    if (!c->created_) c->NotifyCreated();
    c->NotifyEnabledIfNeeded();
  }
  std::vector<Node*> children;
  for (auto& child : children_) children.push_back(child.get());
  for (Node* child : children)
    if (ActiveInHierarchy()) child->PropagateActivation();
}

// Disabled notifications for everything that just became inactive; its routines stop.
void Node::PropagateDeactivation() {
  std::vector<Component*> components;
  for (auto& c : components_) components.push_back(c.get());
  for (Component* c : components) {
    c->NotifyDisabledIfNeeded();
    world_->StopRoutinesOf(c);
  }
  std::vector<Node*> children;
  for (auto& child : children_) children.push_back(child.get());
  // A child switched off by itself was inactive already, so nothing below it needs telling.
  for (Node* child : children)
    if (child->activeSelf_) child->PropagateDeactivation();
}

Node* Node::CreateChild(std::string name) { return world_->CreateNode(std::move(name), this); }

// Hands ownership to the caller: if the result is dropped, the node is deleted. Gives null for a
// node without a parent.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (!parent_) return nullptr;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::SetParent(Node* parent, bool keepWorldPose) {
  if (!parent) parent = &world_->Root();
  // Refusing itself and its own descendants keeps the tree free of cycles.
  if (parent == parent_ || parent == this || parent->IsDescendantOf(this)) return;
  // World values are read before detaching, while the old parents still count.
  const Vec3 worldPos = Position();
  const Quat worldRot = Rotation();
  const Vec3 worldScale = LossyScale();
  const bool wasActive = ActiveInHierarchy();
  std::unique_ptr<Node> self = DetachFromParent();
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  if (keepWorldPose) {
    // These setters convert through parent_, so the new parent must already be in place.
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = parent->LossyScale();
    // World scale 2 under a parent of scale 4 gives 0.5; on an axis where the parent's scale is 0
    // the world value is kept, avoiding a division by zero.
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  // Notifications come last, so callbacks see the new parent and pose.
  const bool isActive = ActiveInHierarchy();
  if (!wasActive && isActive) PropagateActivation();
  if (wasActive && !isActive) PropagateDeactivation();
}

int Node::SiblingIndex() const {
  if (!parent_) return 0;
  auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  // The index is the final position: in A, B, C, D, moving A to 2 leaves B, C, D after the erase
  // and then B, C, A, D.
  index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  auto self = std::move(siblings[from]);
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + index, std::move(self));
}

Node* Node::Find(std::string_view path) const {
  const Node* current = this;
  // Each round goes down one level: "a/b" takes child a, then its child b. An empty path gives
  // this node, and a missing part gives null.
  while (!path.empty() && current) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    // Among children of the same name the first in sibling order wins; those waiting to be
    // destroyed are skipped.
    for (auto& child : current->children_)
      if (child->name_ == part && !child->pendingDestroy_) {
        next = child.get();
        break;
      }
    current = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(current);
}

bool Node::IsDescendantOf(const Node* ancestor) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Mat4 Node::LocalMatrix() const {
  return glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
         glm::scale(Mat4(1.0f), localScale_);
}

Mat4 Node::LocalToWorld() const {
  const Mat4 local = LocalMatrix();
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Mat4 Node::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

Vec3 Node::Position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }

Quat Node::Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }

// Multiplies axis by axis and ignores rotations, so it is only approximate below a rotated node
// with uneven scale.
Vec3 Node::LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

void Node::SetPosition(const Vec3& p) { localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p; }

void Node::SetRotation(const Quat& r) {
  // Normalized so that rounding errors do not build up over repeated changes.
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * r) : r;
}

Vec3 Node::TransformPoint(const Vec3& local) const {
  // Scale, then rotation, then offset: with scale 2, no rotation and position (3, 0, 0), the point
  // (1, 0, 0) becomes (5, 0, 0).
  const Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 Node::InverseTransformPoint(const Vec3& world) const {
  // Undoes the outermost parent first, then each level in reverse order: offset, rotation, scale.
  const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vec3 unrotated = glm::inverse(localRotation_) * (inParent - localPosition_);
  // An axis scaled to 0 cannot be undone and gives 0.
  return Vec3(localScale_.x != 0 ? unrotated.x / localScale_.x : 0, localScale_.y != 0 ? unrotated.y / localScale_.y : 0,
              localScale_.z != 0 ? unrotated.z / localScale_.z : 0);
}

void Node::LookAt(const Vec3& target, const Vec3& up) {
  const Vec3 dir = target - Position();
  // A target at the node's own position gives no direction, so the rotation stays.
  if (glm::length(dir) < 1e-6f) return;
  SetRotation(glm::quatLookAtLH(glm::normalize(dir), up));
}

void Node::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  // Set before any notification, because the component reaches its world through its node.
  c->node_ = this;
  components_.push_back(std::move(component));
  if (ActiveInHierarchy()) {
    c->NotifyCreated();
    // OnCreated may have switched the node off or begun the component's destruction, so both are
    // checked again.
    if (ActiveInHierarchy() && !c->IsBeingDestroyed()) c->NotifyEnabledIfNeeded();
  }
}

void Node::Destroy() {
  if (pendingDestroy_) return;
  // Hides the node from Find at once and makes a repeated call do nothing, so it is queued once.
  pendingDestroy_ = true;
  world_->QueueDestroy(this);
}

}  // namespace engine
