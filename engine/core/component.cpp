/*
 * Keeps a component's lifecycle flags and turns them into callbacks that run at most once per
 * change. Node drives the steps: NotifyCreated must come first, since enabling does nothing before
 * it.
 */
#include "engine/core/component.h"

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace engine {

World& Component::GetWorld() const { return node_->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroying_ && node_ && node_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive node only the flag changes; the node's next activation sends the notification.
  if (!node_ || !node_->ActiveInHierarchy() || !created_) return;
  if (enabled)
    NotifyEnabledIfNeeded();
  else
    NotifyDisabledIfNeeded();
}

void Component::RegisterUpdate(int order) { GetWorld().AddUpdate(this, order); }

void Component::NotifyCreated() {
  if (created_) return;
  created_ = true;
  OnCreated();
}

void Component::NotifyEnabledIfNeeded() {
  if (enabledNotified_ || !enabled_ || destroying_ || !created_) return;
  // Set before the callback, so that a nested call cannot notify twice.
  enabledNotified_ = true;
  if (!started_) GetWorld().QueueStart(this);
  OnEnabled();
}

void Component::NotifyDisabledIfNeeded() {
  if (!enabledNotified_) return;
  enabledNotified_ = false;
  OnDisabled();
}

void Component::NotifyDestroyed() {
  if (destroyedNotified_) return;
  destroyedNotified_ = true;
  if (created_) OnDestroyed();
}

}  // namespace engine
