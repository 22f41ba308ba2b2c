#pragma once
// Behaviour attached to a node. The world sends the notifications in the order a
// 3D engine gives them: created and enabled when added to an active node, started
// before the first update, disabled before destroyed.
#include <cstddef>

#include "engine/core/object.h"
#include "engine/core/update_order.h"

namespace engine {

class Node;
class World;

class Component : public Object {
 public:
  ~Component() override = default;

  Node& GetNode() const { return *node_; }
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool IsCreated() const { return created_; }
  bool IsStarted() const { return started_; }
  bool IsBeingDestroyed() const { return destroying_; }

  // Per-frame update, called only after RegisterUpdate; lower order runs first.
  virtual void Update(float /*deltaTime*/) {}

 protected:
  virtual void OnCreated() {}
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnStarted() {}
  virtual void OnDestroyed() {}
  virtual void OnPaused(bool /*paused*/) {}
  virtual void OnFocusChanged(bool /*hasFocus*/) {}
  virtual void OnQuit() {}

  // Puts this component on the world's per-frame update list in its slot of the frame.
  void RegisterUpdate(UpdateOrder order) { RegisterUpdate(static_cast<int>(order)); }
  void RegisterUpdate(int order);

 private:
  friend class Node;
  friend class World;

  // Lifecycle steps driven by Node and World.
  void NotifyCreated();
  void NotifyEnabledIfNeeded();
  void NotifyDisabledIfNeeded();
  void NotifyDestroyed();

  static constexpr size_t kNotListed = static_cast<size_t>(-1);

  Node* node_ = nullptr;
  // Where the world lists this component, so that it leaves its lists without a search.
  int updateOrder_ = 0;
  size_t updateIndex_ = kNotListed;  // in the slot of updateOrder_
  size_t startIndex_ = kNotListed;   // in the queue of starts
  bool mayBeInstance_ = false;       // was registered as a single instance
  bool enabled_ = true;
  bool created_ = false;
  bool enabledNotified_ = false;
  bool started_ = false;
  bool destroying_ = false;
  bool destroyedNotified_ = false;
};

}  // namespace engine
