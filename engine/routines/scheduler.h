#pragma once
// Runs routines and delayed calls once per frame, after the components' updates.
// Everything started has an owner (usually the component that started it, or nullptr
// for none); the world cancels an owner's routines when the component is destroyed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routines/routine.h"

namespace engine {

class World;

class Scheduler {
 public:
  explicit Scheduler(World& world);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Starts a routine: it runs now until its first wait. Returns 0 if it was empty.
  RoutineId Start(const void* owner, Routine routine);
  // Calls fn once, `seconds` after now on the chosen clock (0: in the next frame).
  RoutineId Delay(const void* owner, float seconds, std::function<void()> fn, TimeBase base = TimeBase::Game);
  // Calls fn once, in the first frame from the next one on where condition() holds.
  RoutineId When(const void* owner, std::function<bool()> condition, std::function<void()> fn);
  // Calls fn once, in the next frame.
  RoutineId NextFrame(const void* owner, std::function<void()> fn);

  // Cancels one routine or call: its frame is destroyed and it never runs again.
  // A routine that stops itself goes on to its next co_await, then ends there.
  void Stop(RoutineId id);
  // Cancels everything this owner started (nullptr: does nothing).
  void CancelOwner(const void* owner);
  bool IsRunning(RoutineId id) const;
  // Routines and calls still waiting.
  size_t Count() const;

  // Resumes the routines and fires the calls whose wait is over (World::Step calls it).
  void Update();

 private:
  struct Entry {
    uint64_t id = 0;
    const void* owner = nullptr;
    Routine routine;                // empty for a delayed call
    std::function<void()> callback;  // the delayed call
    detail::Wait wait;
    bool live = true;
    bool running = false;
  };

  RoutineId Add(const void* owner, detail::Wait wait, std::function<void()> fn);
  Entry* Find(uint64_t id) const;
  void Resume(Entry& entry);
  void Fire(Entry& entry);
  void Cancel(Entry& entry);
  void End(Entry& entry);
  void Stamp(detail::Wait& wait) const;
  bool Ready(const detail::Wait& wait) const;
  void Compact();
  // Marks a live entry dead: it no longer counts, for its owner either.
  void MarkDead(Entry& entry);

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;  // in order of id
  // Live entries per owner, so that cancelling an owner with none costs no walk: the world
  // cancels every component it switches off or destroys.
  std::unordered_map<const void*, size_t> liveByOwner_;
  uint64_t nextId_ = 0;
  size_t liveCount_ = 0;
  bool updating_ = false;
  bool destroying_ = false;
};

}  // namespace engine
