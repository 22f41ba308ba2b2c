/*
 * Advances the scene one frame at a time and takes nodes apart while callbacks may still be
 * changing it. A step moves the clocks, then runs posted tasks, starts, updates, routines and
 * tweens, and frees destroyed nodes last. The start and update lists hold components by raw
 * pointer, and each component stores its own index there, so a departing one blanks its entry
 * instead of shifting the others. Entry and stored index must change together.
 */
#include "engine/core/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"

namespace engine {

std::string TypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter; when it fails, the
  // raw type name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

World::World(WorldOptions options) : seed_(options.seed), random_(options.seed) {
  log_.SetEcho(options.logToStderr);
  root_ = std::make_unique<Node>(*this, "Scene");
  root_->isRoot_ = true;
  scheduler_ = std::make_unique<Scheduler>(*this);
  tweens_ = std::make_unique<TweenManager>(*this);
}

World::~World() {
  // Destroying components calls into the scheduler and the tweens, so the scene has to go while
  // both exist.
  TearDownScene();
  // Routines may still reach the tweens while their frames are destroyed.
  scheduler_.reset();
  tweens_.reset();
  instances_.clear();
  // Services go in reverse order of creation: later ones may use earlier ones.
  services_.clear();
  while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

Node* World::CreateNode(std::string name, Node* parent) {
  if (!parent) parent = root_.get();
  auto node = std::make_unique<Node>(*this, std::move(name));
  Node* raw = node.get();
  raw->parent_ = parent;
  parent->children_.push_back(std::move(node));
  return raw;
}

void World::Step(float realDelta) {
  if (realDelta < 0) realDelta = 0;
  time_.realDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.realTime += realDelta;
  time_.time += time_.deltaTime;
  // Raised before any task or component runs, so a pointer press stamped with frameCount + 1
  // between steps matches during this frame.
  ++time_.frameCount;

  RunPosted();
  RunStarts();
  RunUpdates();
  scheduler_->Update();
  tweens_->Update();
  FlushDestroyed();
}

void World::StepFrames(int frames, float frameDelta) {
  for (int i = 0; i < frames && !quit_ && !StopRequested(); ++i) Step(frameDelta);
}

// The condition is tested before each frame and once more after the loop: up to three times for
// maxFrames 2, and once without stepping for 0.
bool World::StepUntil(const std::function<bool()>& done, int maxFrames, float frameDelta) {
  for (int i = 0; i < maxFrames && !quit_ && !StopRequested(); ++i) {
    if (done()) return true;
    Step(frameDelta);
  }
  return done();
}

void World::Post(std::function<void()> task) {
  std::lock_guard lock(postedMutex_);
  posted_.push_back(std::move(task));
}

void World::RunPosted() {
  std::vector<std::function<void()>> tasks;
  {
    // Swapping the list out lets a task call Post without locking the mutex a second time; what it
    // posts runs in the next frame.
    std::lock_guard lock(postedMutex_);
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

void World::QueueStart(Component* component) {
  if (component->startIndex_ != Component::kNotListed) return;
  component->startIndex_ = pendingStarts_.size();
  pendingStarts_.push_back(component);
}

// Started comes before a component's first update, for every component enabled since the last frame;
// one enabled by another's start is started in the same pass.
void World::RunStarts() {
  for (size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c) continue;
    pendingStarts_[i] = nullptr;
    // Unlisted before the checks below, so a component that is skipped here can be queued again
    // later.
    c->startIndex_ = Component::kNotListed;
    if (c->started_ || !c->IsActiveAndEnabled() || !c->enabledNotified_) continue;
    c->started_ = true;
    c->OnStarted();
  }
  pendingStarts_.clear();
}

void World::AddUpdate(Component* component, int order) {
  if (component->updateIndex_ != Component::kNotListed) return;
  UpdateSlot& slot = updates_[order];
  component->updateOrder_ = order;
  component->updateIndex_ = slot.entries.size();
  slot.entries.push_back({updateSequence_++, component});
}

void World::RunUpdates() {
  // Entries registered during the walk wait for the next frame; removed ones leave holes.
  const uint64_t registeredBefore = updateSequence_;
  updating_ = true;
  for (auto& [order, slot] : updates_) {
    for (size_t i = 0; i < slot.entries.size(); ++i) {
      // Copied, because an Update may register components and make the vector reallocate.
      const UpdateEntry entry = slot.entries[i];
      if (entry.sequence >= registeredBefore) break;
      Component* c = entry.component;
      if (c && c->started_ && c->IsActiveAndEnabled()) c->Update(time_.deltaTime);
    }
  }
  updating_ = false;
  for (auto& [order, slot] : updates_)
    if (slot.holes) CompactUpdates(slot);
}

void World::CompactUpdates(UpdateSlot& slot) {
  size_t kept = 0;
  for (const UpdateEntry& entry : slot.entries)
    if (entry.component) {
      // With entries A, hole, C, the last moves from index 2 to 1; without the new index its later
      // removal would blank the wrong entry.
      entry.component->updateIndex_ = kept;
      slot.entries[kept++] = entry;
    }
  slot.entries.resize(kept);
  slot.holes = 0;
}

void World::StopRoutinesOf(Component* component) { scheduler_->CancelOwner(component); }

void World::RemoveComponentReferences(Component* component) {
  if (component->updateIndex_ != Component::kNotListed) {
    UpdateSlot& slot = updates_[component->updateOrder_];
    // Blanked rather than erased, since erasing would shift the indexes other components hold and
    // the entries RunUpdates may be walking. In a slot of four, two holes are left alone and the
    // third triggers compaction.
    slot.entries[component->updateIndex_].component = nullptr;
    component->updateIndex_ = Component::kNotListed;
    // Between frames the holes are squeezed out once they are half the slot, so leaving stays O(1) on average.
    if (++slot.holes * 2 > slot.entries.size() && !updating_) CompactUpdates(slot);
  }
  if (component->startIndex_ != Component::kNotListed) {
    pendingStarts_[component->startIndex_] = nullptr;
    component->startIndex_ = Component::kNotListed;
  }
  // The whole registry is scanned because one component can be registered under several types; the
  // flag spares the rest this cost.
  if (component->mayBeInstance_)
    for (auto it = instances_.begin(); it != instances_.end();)
      it = it->second == component ? instances_.erase(it) : std::next(it);
  scheduler_->CancelOwner(component);
  tweens_->KillOwner(component);
}

void World::QueueDestroy(Node* node) { pendingDestroys_.push_back(node); }

void World::FlushDestroyed() {
  while (!pendingDestroys_.empty()) {
    std::vector<Handle<Node>> batch;
    for (Node* node : pendingDestroys_) batch.emplace_back(node);
    pendingDestroys_.clear();
    // A node may sit below another one destroyed in the same batch; it is gone then.
    for (auto& handle : batch)
      if (Node* node = handle.Get()) DestroyNow(node);
  }
}

// Disabled for the whole subtree first, then destroyed, then freed.
void World::DestroyNow(Node* node) {
  // The subtree in depth-first order, parents before their children, without recursion.
  std::vector<Node*> subtree;
  std::vector<Node*> pending{node};
  while (!pending.empty()) {
    Node* n = pending.back();
    pending.pop_back();
    n->pendingDestroy_ = true;
    subtree.push_back(n);
    // Pushed last to first so that the first child is popped first: A with children B and C, and D
    // below B, gives A, B, D, C.
    for (auto child = n->children_.rbegin(); child != n->children_.rend(); ++child) pending.push_back(child->get());
  }
  for (Node* n : subtree)
    for (auto& c : n->components_) c->NotifyDisabledIfNeeded();
  for (Node* n : subtree)
    for (auto& c : n->components_) {
      c->destroying_ = true;
      c->NotifyDestroyed();
      RemoveComponentReferences(c.get());
    }
  for (Node* n : subtree) tweens_->KillTarget(n);
  // The root node itself stays, because root_ must keep pointing at a node; its children are
  // freed.
  if (node == root_.get()) {
    root_->children_.clear();
    return;
  }
  std::unique_ptr<Node> owned = node->DetachFromParent();
  owned.reset();
}

void World::ForEachLiveComponent(const std::function<void(Component&)>& fn) {
  // Gathered before any call and held by handle, so a callback may change the tree and a component
  // it frees is skipped.
  std::vector<Handle<Component>> targets;
  std::function<void(Node*)> collect = [&](Node* n) {
    if (!n->activeSelf_) return;
    for (auto& c : n->components_)
      if (c->created_ && !c->destroying_) targets.emplace_back(c.get());
    for (auto& child : n->children_) collect(child.get());
  };
  collect(root_.get());
  for (auto& h : targets)
    if (Component* c = h.Get()) fn(*c);
}

void World::NotifyPause(bool paused) {
  ForEachLiveComponent([paused](Component& c) { c.OnPaused(paused); });
}

void World::NotifyFocus(bool hasFocus) {
  ForEachLiveComponent([hasFocus](Component& c) { c.OnFocusChanged(hasFocus); });
}

void World::Quit() {
  if (quit_) return;
  ForEachLiveComponent([](Component& c) { c.OnQuit(); });
  quit_ = true;
  TearDownScene();
}

void World::TearDownScene() {
  if (tearingDown_) return;
  tearingDown_ = true;
  FlushDestroyed();
  std::vector<Node*> tops;
  // DestroyNow edits the root's child list, so the top nodes are copied before the walk.
  for (auto& child : root_->children_) tops.push_back(child.get());
  for (Node* n : tops) DestroyNow(n);
  pendingDestroys_.clear();
  // Lowered again so that the destructor can run the teardown once more after Quit.
  tearingDown_ = false;
}

}  // namespace engine
