#pragma once
// Tweens: values, node poses and colours moved over time along an easing curve, and
// sequences of them. Made through world.Tweens(); each maker returns the tween so its
// settings chain:
//   world.Tweens().Move(node, {0, 2, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete(fn);
// The returned reference is for chaining in the frame it was made; keep a TweenId across
// frames. Start values are read when the tween starts, after its delay. A tween made in
// frame N first advances in frame N+1. Tweens on a node die silently with the node.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/routines/easing.h"

namespace engine {

class World;
class Node;
class TweenManager;
class Sequence;

enum class LoopType { Restart, Yoyo };

// Names one tween or sequence; 0 names none.
struct TweenId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(TweenId, TweenId) = default;
};

class Tween {
 public:
  virtual ~Tween();
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  TweenId Id() const { return {id_}; }
  // Length of one loop, without the delay.
  float Duration() const { return static_cast<float>(duration_); }

  // The curve of the tween; OutQuad unless set.
  Tween& SetEase(Ease ease, float overshootOrAmplitude = 1.70158f, float period = 0);
  // Waits this many seconds before starting (and reading the start values).
  Tween& SetDelay(float seconds);
  // Plays `loops` times (-1: forever); Yoyo plays every second loop backwards.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Counts real time, ignoring the time scale.
  Tween& SetRealTime(bool realTime = true);
  // KillOwner(owner) kills it; the world does so when that component is destroyed.
  Tween& SetOwner(const void* owner);
  Tween& OnStart(std::function<void()> fn);
  Tween& OnUpdate(std::function<void()> fn);
  Tween& OnComplete(std::function<void()> fn);
  // Same as TweenManager::Kill(Id(), complete).
  void Kill(bool complete = false);

 protected:
  Tween(TweenManager& manager, double duration);

  // Reads the start values, when the tween starts.
  virtual void Capture() {}
  // Sets the target to the eased progress (0 is the start, 1 the end).
  virtual void Apply(float eased) { (void)eased; }
  // Shows position `position` (0..duration) of loop `loop`.
  virtual void Seek(int64_t loop, double position);
  // Goes back to the start values after having started.
  virtual void Rewind() { Apply(0); }
  // The node it moves, if any; it dies when that node is gone.
  virtual const Node* Target() const { return nullptr; }
  virtual bool TargetAlive() const { return true; }

  // The sequence it is, if it is one.
  virtual Sequence* AsSequence() { return nullptr; }

  TweenManager& Manager() const { return *manager_; }
  bool Dead() const { return dead_; }
  void SetDuration(double duration) { duration_ = duration; }

  // Runs a user callback; one that throws is logged and its tween killed.
  void Invoke(const std::function<void()>& fn);
  // Runs user code (callbacks, getters, setters) the same way.
  template <class Fn>
  void Guarded(Fn&& fn);

 private:
  friend class TweenManager;
  friend class Sequence;

  // Shows the tween at `position` seconds since it began (delay included). True when
  // this call brought it to its end; OnComplete is left to the caller.
  bool Goto(double position);
  // Back to before its start, keeping the start values read the first time.
  void RewindToStart();
  // Seconds from beginning to end, delay and every loop included (loops >= 1).
  double FullDuration() const { return delay_ + duration_ * (loops_ < 1 ? 1 : loops_); }

  TweenManager* manager_;
  uint64_t id_ = 0;
  int64_t createdFrame_ = 0;
  double duration_ = 0;
  double delay_ = 0;
  double elapsed_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  float overshoot_ = 1.70158f;
  float period_ = 0;
  bool realTime_ = false;
  const void* owner_ = nullptr;
  const Node* target_ = nullptr;  // Target() as the manager noted it
  Sequence* parent_ = nullptr;
  std::function<void()> onStart_, onUpdate_, onComplete_;
  bool started_ = false;
  bool completed_ = false;
  bool completing_ = false;
  bool dead_ = false;
};

// Tweens and callbacks placed on one time line, played as one tween. A tween put in a
// sequence is played by it alone; infinite loops inside a sequence play once. The time
// line plays linearly (the sequence's own ease is not used). Build it in the frame it
// is made, before it starts.
class Sequence : public Tween {
 public:
  explicit Sequence(TweenManager& manager);

  // Places `tween` at the end of the time line.
  Sequence& Append(Tween& tween);
  // Places `tween` at the same time as the last one appended or inserted.
  Sequence& Join(Tween& tween);
  // Places `tween` at `atTime` seconds.
  Sequence& Insert(float atTime, Tween& tween);
  // Lengthens the time line by `seconds`.
  Sequence& AppendInterval(float seconds);
  // Calls fn at the end of the time line as it is now.
  Sequence& AppendCallback(std::function<void()> fn);
  // Calls fn at `atTime` seconds.
  Sequence& InsertCallback(float atTime, std::function<void()> fn);

  // The Tween settings, returning the sequence so a chain can go on.
  Sequence& SetDelay(float seconds) { Tween::SetDelay(seconds); return *this; }
  Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) { Tween::SetLoops(loops, type); return *this; }
  Sequence& SetRealTime(bool realTime = true) { Tween::SetRealTime(realTime); return *this; }
  Sequence& SetOwner(const void* owner) { Tween::SetOwner(owner); return *this; }
  Sequence& OnStart(std::function<void()> fn) { Tween::OnStart(std::move(fn)); return *this; }
  Sequence& OnUpdate(std::function<void()> fn) { Tween::OnUpdate(std::move(fn)); return *this; }
  Sequence& OnComplete(std::function<void()> fn) { Tween::OnComplete(std::move(fn)); return *this; }

 protected:
  void Seek(int64_t loop, double position) override;
  void Rewind() override;
  Sequence* AsSequence() override { return this; }

 private:
  friend class TweenManager;

  struct Item {
    double start = 0;
    std::unique_ptr<Tween> tween;    // or
    std::function<void()> callback;  // at `start`
    double End() const { return tween ? start + tween->FullDuration() : start; }
  };

  // Puts `tween` on the time line at `at`, taking it from the manager.
  void Place(double at, Tween& tween);
  void AddItem(Item item);
  // Shows one item at play-head time `to`.
  void Touch(size_t index, double to);
  // Moves the play head from `from` to `to` inside one loop, in either direction.
  void Advance(double from, double to);

  std::vector<Item> items_;  // by start time, then by order of placing
  double lastStart_ = 0;
  int64_t loop_ = 0;
  double position_ = 0;
  bool fresh_ = true;  // nothing shown yet in this loop
};

class TweenManager {
 public:
  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Node poses: world position, local position, local scale, world and local rotation.
  Tween& Move(Node* node, Vec3 target, float duration);
  Tween& MoveLocal(Node* node, Vec3 target, float duration);
  Tween& Scale(Node* node, Vec3 target, float duration);
  Tween& Rotate(Node* node, Quat target, float duration);
  Tween& RotateLocal(Node* node, Quat target, float duration);
  // A float from `from` to `to`, handed to `setter` every frame.
  Tween& Value(float from, float to, float duration, std::function<void(float)> setter);
  // A float read through `getter` when the tween starts and moved to `target`.
  Tween& To(std::function<float()> getter, std::function<void(float)> setter, float target, float duration);
  // A colour read through `getter` when the tween starts and moved to `target`.
  Tween& ColorTo(std::function<Color()> getter, std::function<void(Color)> setter, Color target, float duration);
  // An empty sequence to fill.
  engine::Sequence& Sequence();

  // Kills a tween; with complete it first jumps to its end and fires OnComplete.
  void Kill(TweenId id, bool complete = false);
  bool IsActive(TweenId id) const;
  // Kills every tween with this owner (nullptr: does nothing), or moving this node.
  void KillOwner(const void* owner);
  void KillTarget(const Node* node);
  // Live tweens and sequences, not counting those inside sequences.
  size_t Count() const;

  // Advances every tween by this frame's time (World::Step calls it).
  void Update();

  World& GetWorld() const { return world_; }

 private:
  friend class Tween;
  friend class engine::Sequence;

  template <class T>
  T& Add(std::unique_ptr<T> tween);
  // Takes a top-level tween out of the list, for a sequence.
  std::unique_ptr<Tween> Detach(Tween& tween);
  Tween* Find(uint64_t id) const;
  // Calls fn on a tween and everything inside it, or on every tween.
  template <class Fn>
  static void Visit(Tween& tween, Fn& fn);
  template <class Fn>
  void VisitAll(Fn fn) const;
  void Finish(Tween& tween);
  void Compact();
  // Counts the tweens (alive or not yet freed) that name `key` as owner or target.
  void Reference(const void* key);
  void Unreference(const void* key);

  World& world_;
  // Owners and targets of the tweens, so that killing those of a component or node that has
  // none costs no walk: the world asks for every component and node it destroys.
  std::unordered_map<const void*, size_t> referenced_;
  std::vector<std::unique_ptr<Tween>> tweens_;  // emptied slots are removed after Update
  uint64_t nextId_ = 0;
  bool updating_ = false;
};

}  // namespace engine
