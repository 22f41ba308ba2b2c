/*
 * Changes values over time: a tween records a start value, then writes blends of start and end as
 * its time moves on. TweenManager owns the top-level tweens; its Update adds the frame's time to
 * each and calls Goto, which turns the total into a loop and a place in it for Seek. Simple kinds
 * write one value there, while a Sequence owns child tweens and drives their Goto from its own
 * play head. Killing only sets dead_, which Goto checks after each callback, and Compact frees
 * dead top-level tweens after the loop.
 */
#include "engine/routines/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Float frame times add up to a hair under whole seconds; this much counts as the end.
constexpr double kEndEpsilon = 1e-6;

// Linear blend that lands exactly on `b` at the end.
template <class T>
T LerpExact(const T& a, const T& b, float e) {
  // With a = 1e8 and b = 1, b - a rounds to -1e8 in float, and the sum would give 0 instead of 1.
  return e == 1.0f ? b : a + (b - a) * e;
}

enum class NodeChannel { Position, LocalPosition, LocalScale };

// Moves a node's position (world or local) or its local scale.
class VectorTween final : public Tween {
 public:
  VectorTween(TweenManager& manager, Node* node, NodeChannel channel, Vec3 target, float duration)
      : Tween(manager, duration), node_(node), raw_(node), channel_(channel), end_(target) {}

 protected:
  // Read when the tween starts, not when it is made, so a tween placed in a sequence begins where
  // the earlier ones left the node.
  void Capture() override {
    Node* n = node_.Get();
    if (!n) return;
    start_ = channel_ == NodeChannel::Position        ? n->Position()
             : channel_ == NodeChannel::LocalPosition ? n->LocalPosition()
                                                      : n->LocalScale();
  }
  void Apply(float eased) override {
    Node* n = node_.Get();
    if (!n) return;
    const Vec3 v = LerpExact(start_, end_, eased);
    switch (channel_) {
      case NodeChannel::Position: n->SetPosition(v); break;
      case NodeChannel::LocalPosition: n->SetLocalPosition(v); break;
      case NodeChannel::LocalScale: n->SetLocalScale(v); break;
    }
  }
  const Node* Target() const override { return raw_; }
  bool TargetAlive() const override { return static_cast<bool>(node_); }

 private:
  Handle<Node> node_;
  // Kept only as a key: it still identifies the node to KillTarget and the reference count after
  // node_ has gone empty, and is not dereferenced.
  const Node* raw_;
  NodeChannel channel_;
  Vec3 start_{0, 0, 0};
  Vec3 end_;
};

// Turns a node (world or local rotation), the short way round.
class RotationTween final : public Tween {
 public:
  RotationTween(TweenManager& manager, Node* node, bool local, Quat target, float duration)
      : Tween(manager, duration), node_(node), raw_(node), local_(local), end_(target) {}

 protected:
  void Capture() override {
    if (Node* n = node_.Get()) start_ = local_ ? n->LocalRotation() : n->Rotation();
  }
  void Apply(float eased) override {
    Node* n = node_.Get();
    if (!n) return;
    const Quat q = eased == 1.0f ? end_ : LerpRotation(start_, end_, eased);
    if (local_)
      n->SetLocalRotation(q);
    else
      n->SetRotation(q);
  }
  const Node* Target() const override { return raw_; }
  bool TargetAlive() const override { return static_cast<bool>(node_); }

 private:
  Handle<Node> node_;
  const Node* raw_;
  bool local_;
  Quat start_ = IdentityQuat();
  Quat end_;
};

// A float handed to a setter: from a fixed start, or from a getter read at the start.
class FloatTween final : public Tween {
 public:
  FloatTween(TweenManager& manager, std::function<float()> getter, std::function<void(float)> setter, float from,
             float to, float duration)
      : Tween(manager, duration), getter_(std::move(getter)), setter_(std::move(setter)), start_(from), end_(to) {}

 protected:
  void Capture() override {
    // Without a getter start_ keeps the constructor's value. Value() relies on this, while To()
    // passes 0 and lets the getter replace it.
    if (getter_) start_ = getter_();
  }
  void Apply(float eased) override {
    if (setter_) setter_(LerpExact(start_, end_, eased));
  }

 private:
  std::function<float()> getter_;
  std::function<void(float)> setter_;
  float start_;
  float end_;
};

class ColorTween final : public Tween {
 public:
  ColorTween(TweenManager& manager, std::function<Color()> getter, std::function<void(Color)> setter, Color target,
             float duration)
      : Tween(manager, duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(target) {}

 protected:
  void Capture() override {
    if (getter_) start_ = getter_();
  }
  void Apply(float eased) override {
    if (setter_) setter_(eased == 1.0f ? end_ : Lerp(start_, end_, eased));
  }

 private:
  std::function<Color()> getter_;
  std::function<void(Color)> setter_;
  Color start_;
  Color end_;
};

}  // namespace

// ---------------------------------------------------------------- Tween

Tween::Tween(TweenManager& manager, double duration)
    : manager_(&manager), duration_(duration > 0 ? duration : 0) {}

// Gives back the counts taken by SetOwner and TweenManager::Add, so the manager must outlive its
// tweens.
Tween::~Tween() {
  manager_->Unreference(owner_);
  manager_->Unreference(target_);
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  ease_ = ease;
  overshoot_ = overshootOrAmplitude;
  period_ = period;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // Any negative count becomes -1, endless; 0 becomes 1, so a finite tween plays at least once.
  loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  loopType_ = type;
  return *this;
}

Tween& Tween::SetRealTime(bool realTime) {
  realTime_ = realTime;
  return *this;
}

Tween& Tween::SetOwner(const void* owner) {
  if (owner == owner_) return *this;
  manager_->Unreference(owner_);
  owner_ = owner;
  manager_->Reference(owner_);
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  onStart_ = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  onUpdate_ = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  onComplete_ = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) { manager_->Kill(Id(), complete); }

// Runs user code so that an exception is logged and kills this tween without breaking the update
// loop. Callers must look at dead_ afterwards.
template <class Fn>
void Tween::Guarded(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    manager_->GetWorld().GetLog().Error(std::string("Tween callback failed: ") + e.what());
    dead_ = true;
  } catch (...) {
    manager_->GetWorld().GetLog().Error("Tween callback failed: unknown exception");
    dead_ = true;
  }
}

void Tween::Invoke(const std::function<void()>& fn) {
  if (fn) Guarded(fn);
}

void Tween::Seek(int64_t /*loop*/, double position) {
  // A zero duration goes straight to the end value. The loop is ignored because Goto has already
  // mirrored the position for yoyo.
  const double t = duration_ > 0 ? std::clamp(position / duration_, 0.0, 1.0) : 1.0;
  Apply(Evaluate(ease_, static_cast<float>(t), overshoot_, period_));
}

void Tween::RewindToStart() {
  // A tween that never started has nothing to undo. started_ isn't cleared here, so a replay
  // needn't capture again or repeat OnStart; clearing completed_ lets it complete again.
  if (!started_) return;
  Guarded([this] { Rewind(); });
  completed_ = false;
}

bool Tween::Goto(double position) {
  if (position < delay_ - kEndEpsilon) {
    RewindToStart();
    return false;
  }
  if (!started_) {
    started_ = true;
    Guarded([this] { Capture(); });
    if (dead_) return false;
    Invoke(onStart_);
    if (dead_) return false;
  }
  const double local = std::max(0.0, position - delay_);
  const bool atEnd = loops_ >= 0 && local >= duration_ * loops_ - kEndEpsilon;
  const bool yoyo = loopType_ == LoopType::Yoyo;
  int64_t loop = 0;
  double at = 0;
  if (atEnd) {
    loop = loops_ - 1;
    // With an even loop count the last yoyo loop runs backward, so the tween ends at 0.
    at = yoyo && loop % 2 == 1 ? 0 : duration_;
  } else if (duration_ > 0) {
    // A hair past a loop's end still shows that loop's end, not the next one's start.
    loop = std::max<int64_t>(0, static_cast<int64_t>(std::floor((local - kEndEpsilon) / duration_)));
    at = std::clamp(local - static_cast<double>(loop) * duration_, 0.0, duration_);
    if (yoyo && loop % 2 == 1) at = duration_ - at;
  }
  Guarded([&] { Seek(loop, at); });
  if (dead_) return false;
  Invoke(onUpdate_);
  // The callback may have killed or finished this tween; returning false keeps OnComplete from
  // firing a second time.
  if (dead_) return false;
  if (!atEnd) {
    completed_ = false;
    return false;
  }
  if (completed_) return false;
  completed_ = true;
  return true;
}

// ---------------------------------------------------------------- Sequence

Sequence::Sequence(TweenManager& manager) : Tween(manager, 0) { SetEase(Ease::Linear); }

// Takes ownership of a top-level tween and makes it an item. The walk up the parents refuses an
// enclosing sequence, which would otherwise end up owning itself. Once placed, the tween gets its
// time from this sequence and no longer from the manager's Update.
void Sequence::Place(double at, Tween& tween) {
  bool refused = &tween == this || tween.parent_ || tween.dead_ || started_;
  for (const Tween* up = parent_; up && !refused; up = up->parent_) refused = up == &tween;
  std::unique_ptr<Tween> owned = refused ? nullptr : Manager().Detach(tween);
  if (!owned) {
    Manager().GetWorld().GetLog().Warning("Sequence: tween not placed (already placed, dead, or started)");
    return;
  }
  owned->parent_ = this;
  // An endless child would leave the sequence without an end, so it plays one loop.
  if (owned->loops_ < 0) owned->loops_ = 1;
  Item item;
  item.start = at;
  item.tween = std::move(owned);
  AddItem(std::move(item));
  // Join reads this. Append of 2 s and of 3 s, then Join of 4 s, start at 0, 2 and 2, and the
  // duration becomes max(5, 6) = 6.
  lastStart_ = at;
}

void Sequence::AddItem(Item item) {
  SetDuration(std::max(duration_, item.End()));
  // Equal starts go after those already there, so items at one moment play forward in the order
  // they were added.
  auto pos = std::upper_bound(items_.begin(), items_.end(), item.start,
                              [](double start, const Item& other) { return start < other.start; });
  items_.insert(pos, std::move(item));
}

Sequence& Sequence::Append(Tween& tween) {
  Place(duration_, tween);
  return *this;
}

Sequence& Sequence::Join(Tween& tween) {
  Place(lastStart_, tween);
  return *this;
}

Sequence& Sequence::Insert(float atTime, Tween& tween) {
  Place(atTime > 0 ? atTime : 0, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (seconds > 0) SetDuration(duration_ + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  Item item;
  // lastStart_ is left alone, so a following Join still lines up with the last placed tween.
  item.start = duration_;
  item.callback = std::move(fn);
  AddItem(std::move(item));
  return *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> fn) {
  Item item;
  item.start = atTime > 0 ? atTime : 0;
  item.callback = std::move(fn);
  AddItem(std::move(item));
  return *this;
}

void Sequence::Touch(size_t index, double to) {
  Item& item = items_[index];
  if (!item.tween) {
    const std::function<void()> fn = item.callback;  // the list may change while it runs
    // Invoked on the sequence, so a callback that throws ends the whole sequence; a throwing child
    // tween ends only itself.
    Invoke(fn);
    return;
  }
  Tween& child = *item.tween;
  if (child.dead_) return;
  if (!child.TargetAlive()) {
    child.dead_ = true;
    return;
  }
  const double local = std::clamp(to - item.start, 0.0, child.FullDuration());
  if (child.Goto(local) && !child.dead_) {
    const std::function<void()> fn = child.onComplete_;
    child.Invoke(fn);
  }
}

// Forward, an item is shown when its span reaches past `from` (or touches it in a fresh
// loop) and starts by `to`; backward, when it starts before `from` and ends at or after
// `to`. So a callback fires each time the play head arrives at it, in either direction.
void Sequence::Advance(double from, double to) {
  // A callback at 2.0 fires on the step from 1.9 to 2.0; the next step finds end == from and skips
  // it. In a fresh loop nothing has been shown yet, so a callback at 0 does fire.
  const bool fresh = fresh_;
  fresh_ = false;
  if (to >= from) {
    for (size_t i = 0; i < items_.size(); ++i) {
      const double end = items_[i].End();
      if (items_[i].start > to || end < from || (end == from && !fresh)) continue;
      Touch(i, to);
      if (Dead()) return;
    }
  } else {
    for (size_t i = items_.size(); i-- > 0;) {
      if (items_[i].start >= from || items_[i].End() < to) continue;
      Touch(i, to);
      if (Dead()) return;
    }
  }
}

void Sequence::Rewind() {
  // Last item first, so where two items drive one value the earlier one has the last word.
  for (size_t i = items_.size(); i-- > 0;)
    if (items_[i].tween && !items_[i].tween->dead_ && items_[i].tween->TargetAlive()) items_[i].tween->RewindToStart();
  loop_ = 0;
  position_ = 0;
  fresh_ = true;
}

// The position is a place on the time line, already mirrored by Goto for backward loops. Going
// from loop 0 at 1.5 to loop 2 at 0.5, with duration 2 and no yoyo, plays 1.5 to 2, rewinds, plays
// 0 to 2, rewinds, then plays 0 to 0.5.
void Sequence::Seek(int64_t loop, double position) {
  const bool yoyo = loopType_ == LoopType::Yoyo;
  auto forward = [yoyo](int64_t l) { return !(yoyo && l % 2 == 1); };
  // An earlier loop is reached by rewinding to loop 0 and playing forward again.
  if (loop < loop_) Rewind();
  if (loop != loop_) {
    // Finish the current loop, play any skipped whole, then begin the new one.
    Advance(position_, forward(loop_) ? duration_ : 0);
    if (Dead()) return;
    // The first l is read before Rewind resets loop_ to 0.
    for (int64_t l = loop_ + 1; l <= loop; ++l) {
      // Yoyo turns where it has arrived, so nothing is rewound and fresh_ stays false: an item at
      // the turning point isn't shown twice.
      if (!yoyo) Rewind();
      position_ = forward(l) ? 0 : duration_;
      if (l < loop) {
        Advance(position_, forward(l) ? duration_ : 0);
        if (Dead()) return;
      }
    }
    loop_ = loop;
  }
  Advance(position_, position);
  position_ = position;
}

// ---------------------------------------------------------------- TweenManager

template <class Fn>
void TweenManager::Visit(Tween& tween, Fn& fn) {
  fn(tween);
  if (engine::Sequence* s = tween.AsSequence())
    for (auto& item : s->items_)
      if (item.tween) Visit(*item.tween, fn);
}

template <class Fn>
void TweenManager::VisitAll(Fn fn) const {
  for (const auto& slot : tweens_)
    if (slot) Visit(*slot, fn);
}

TweenManager::TweenManager(World& world) : world_(world) {}

TweenManager::~TweenManager() {
  // Callbacks destroyed with the tweens may reach back here; let them find nothing.
  std::vector<std::unique_ptr<Tween>> doomed;
  doomed.swap(tweens_);
  // Done in the body, while referenced_ still exists for ~Tween to give its counts back.
  doomed.clear();
}

template <class T>
T& TweenManager::Add(std::unique_ptr<T> tween) {
  // The reference is meant for setting the tween up. It dies with the tween in a later Compact, so
  // longer-lived code should keep the id.
  T& ref = *tween;
  ref.id_ = ++nextId_;
  ref.createdFrame_ = world_.Time().frameCount;
  Tween& base = ref;  // Target() is protected in the tween kinds
  ref.target_ = base.Target();
  Reference(ref.target_);
  tweens_.push_back(std::move(tween));
  return ref;
}

// Owners and target nodes share one count, which lets KillOwner and KillTarget skip the walk for
// keys no tween uses.
void TweenManager::Reference(const void* key) {
  if (key) ++referenced_[key];
}

void TweenManager::Unreference(const void* key) {
  if (!key) return;
  auto it = referenced_.find(key);
  if (it != referenced_.end() && --it->second == 0) referenced_.erase(it);
}

Tween& TweenManager::Move(Node* node, Vec3 target, float duration) {
  return Add(std::make_unique<VectorTween>(*this, node, NodeChannel::Position, target, duration));
}

Tween& TweenManager::MoveLocal(Node* node, Vec3 target, float duration) {
  return Add(std::make_unique<VectorTween>(*this, node, NodeChannel::LocalPosition, target, duration));
}

Tween& TweenManager::Scale(Node* node, Vec3 target, float duration) {
  return Add(std::make_unique<VectorTween>(*this, node, NodeChannel::LocalScale, target, duration));
}

Tween& TweenManager::Rotate(Node* node, Quat target, float duration) {
  return Add(std::make_unique<RotationTween>(*this, node, false, target, duration));
}

Tween& TweenManager::RotateLocal(Node* node, Quat target, float duration) {
  return Add(std::make_unique<RotationTween>(*this, node, true, target, duration));
}

Tween& TweenManager::Value(float from, float to, float duration, std::function<void(float)> setter) {
  return Add(std::make_unique<FloatTween>(*this, nullptr, std::move(setter), from, to, duration));
}

Tween& TweenManager::To(std::function<float()> getter, std::function<void(float)> setter, float target,
                        float duration) {
  return Add(std::make_unique<FloatTween>(*this, std::move(getter), std::move(setter), 0.0f, target, duration));
}

Tween& TweenManager::ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color target,
                             float duration) {
  return Add(std::make_unique<ColorTween>(*this, std::move(getter), std::move(setter), target, duration));
}

engine::Sequence& TweenManager::Sequence() { return Add(std::make_unique<engine::Sequence>(*this)); }

// Finds top-level tweens only. The slot is left empty instead of erased, as Update may be walking
// tweens_ by index; Compact removes it.
std::unique_ptr<Tween> TweenManager::Detach(Tween& tween) {
  for (auto& slot : tweens_)
    if (slot.get() == &tween) return std::move(slot);
  return nullptr;
}

Tween* TweenManager::Find(uint64_t id) const {
  Tween* found = nullptr;
  if (id == 0) return nullptr;
  VisitAll([&](Tween& t) {
    if (t.id_ == id) found = &t;
  });
  return found;
}

void TweenManager::Kill(TweenId id, bool complete) {
  Tween* t = Find(id.value);
  if (!t || t->dead_) return;
  // A child in a sequence is only stopped: its time belongs to the parent, so it isn't jumped to
  // the end.
  if (!complete || t->parent_) {
    t->dead_ = true;
    return;
  }
  Finish(*t);
}

// Jumps to the end (an endless tween ends its first loop), then fires OnComplete once.
void TweenManager::Finish(Tween& t) {
  // Goto runs OnStart and OnUpdate, which may ask for completion again; without this test that
  // would recurse.
  if (t.completing_) return;
  t.completing_ = true;
  if (t.loops_ < 0) t.loops_ = 1;
  const bool reached = t.TargetAlive() && t.Goto(t.FullDuration());
  const bool fire = reached && !t.dead_;
  t.dead_ = true;
  if (fire) {
    const std::function<void()> fn = t.onComplete_;
    t.Invoke(fn);
  }
}

bool TweenManager::IsActive(TweenId id) const {
  const Tween* t = Find(id.value);
  if (!t) return false;
  // Killing a sequence marks only the sequence itself, so a child is active only while all its
  // parents are too.
  for (; t; t = t->parent_)
    if (t->dead_) return false;
  return true;
}

// Marks without freeing, so callbacks inside Update may call it. Nested tweens are matched on
// their own owner, and a sequence goes on without them.
void TweenManager::KillOwner(const void* owner) {
  if (!owner || !referenced_.contains(owner)) return;
  VisitAll([owner](Tween& t) {
    if (t.owner_ == owner) t.dead_ = true;
  });
}

void TweenManager::KillTarget(const Node* node) {
  if (!node || !referenced_.contains(node)) return;
  VisitAll([node](Tween& t) {
    if (t.Target() == node) t.dead_ = true;
  });
}

size_t TweenManager::Count() const {
  return static_cast<size_t>(
      std::count_if(tweens_.begin(), tweens_.end(), [](const std::unique_ptr<Tween>& t) { return t && !t->dead_; }));
}

void TweenManager::Update() {
  // A nested call would add the frame's time twice and let Compact shrink the list under the outer
  // loop.
  if (updating_) return;
  updating_ = true;
  const FrameTime& time = world_.Time();
  // Tweens made during the loop were made this frame and wait for the next one.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    Tween* t = tweens_[i].get();
    if (!t || t->dead_ || t->createdFrame_ >= time.frameCount) continue;
    if (!t->TargetAlive()) {
      t->dead_ = true;
      continue;
    }
    t->elapsed_ += t->realTime_ ? time.realDeltaTime : time.deltaTime;
    if (t->Goto(t->elapsed_) && !t->dead_) {
      // Set before OnComplete, so the callback already sees the tween as inactive.
      t->dead_ = true;
      const std::function<void()> fn = t->onComplete_;
      t->Invoke(fn);
    }
  }
  updating_ = false;
  Compact();
}

void TweenManager::Compact() {
  // Frees dead tweens and drops the slots Detach emptied; a dead child stays with its sequence.
  std::erase_if(tweens_, [](const std::unique_ptr<Tween>& t) { return !t || t->dead_; });
}

}  // namespace engine
