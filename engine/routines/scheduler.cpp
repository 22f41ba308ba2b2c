/*
 * Keeps waiting coroutines and one-shot callbacks in one list and moves each on when its wait is
 * over. Start runs a coroutine at once up to its first wait, while Add only stores a callback;
 * either way the wait is stamped with the current frame and clock. From a later frame on, Update
 * tests live entries and passes the ready ones to Resume or Fire. Cancelling marks an entry dead
 * and frees what it held, but the Entry stays in the list until Compact runs after the loop, so
 * indexes and references hold meanwhile.
 */
#include "engine/routines/scheduler.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/world.h"

namespace engine {
namespace {

// Float frame times add up to a hair under whole seconds; this much counts as there.
constexpr double kTimeEpsilon = 1e-6;

std::string Describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown exception";
  }
}

}  // namespace

Scheduler::Scheduler(World& world) : world_(world) {}

Scheduler::~Scheduler() {
  // Makes Start and Add refuse, so destructors run by End can't grow the list while it is walked.
  destroying_ = true;
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i]->live) End(*entries_[i]);
}

RoutineId Scheduler::Start(const void* owner, Routine routine) {
  // Ids begin at 1, so the 0 returned here matches no entry, and Stop or IsRunning on it finds
  // nothing.
  if (!routine.Valid() || routine.Done() || destroying_) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId_;
  entry->owner = owner;
  entry->routine = std::move(routine);
  auto& promise = entry->routine.handle_.promise();
  promise.root = &promise;
  promise.leaf = entry->routine.handle_;
  // Each Entry is on the heap, so this pointer stays good when the routine starts others and
  // entries_ reallocates.
  Entry* raw = entry.get();
  entries_.push_back(std::move(entry));
  ++liveCount_;
  if (owner) ++liveByOwner_[owner];
  Resume(*raw);
  return {raw->id};
}

RoutineId Scheduler::Add(const void* owner, detail::Wait wait, std::function<void()> fn) {
  if (!fn || destroying_) return {};
  auto entry = std::make_unique<Entry>();
  entry->id = ++nextId_;
  entry->owner = owner;
  entry->callback = std::move(fn);
  entry->wait = std::move(wait);
  // The wait counts from this call. Stamped in frame 10, it is first tested in frame 11, even for
  // a delay of 0.
  Stamp(entry->wait);
  entries_.push_back(std::move(entry));
  ++liveCount_;
  if (owner) ++liveByOwner_[owner];
  return {nextId_};
}

RoutineId Scheduler::Delay(const void* owner, float seconds, std::function<void()> fn, TimeBase base) {
  detail::Wait wait;
  wait.kind = base == TimeBase::Real ? detail::Wait::Kind::RealSeconds : detail::Wait::Kind::GameSeconds;
  wait.seconds = seconds;
  return Add(owner, std::move(wait), std::move(fn));
}

RoutineId Scheduler::When(const void* owner, std::function<bool()> condition, std::function<void()> fn) {
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Until;
  wait.condition = std::move(condition);
  return Add(owner, std::move(wait), std::move(fn));
}

RoutineId Scheduler::NextFrame(const void* owner, std::function<void()> fn) {
  detail::Wait wait;
  wait.kind = detail::Wait::Kind::Frame;
  return Add(owner, std::move(wait), std::move(fn));
}

// Entries stay sorted by id, so a binary search finds one.
Scheduler::Entry* Scheduler::Find(uint64_t id) const {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), id,
                             [](const std::unique_ptr<Entry>& e, uint64_t value) { return e->id < value; });
  // Dead entries remain in the list until Compact; the live test makes a stopped id look gone at
  // once.
  return it != entries_.end() && (*it)->id == id && (*it)->live ? it->get() : nullptr;
}

void Scheduler::Stop(RoutineId id) {
  if (Entry* entry = Find(id.value)) Cancel(*entry);
}

void Scheduler::CancelOwner(const void* owner) {
  if (!owner || !liveByOwner_.contains(owner)) return;
  // By index: a destructor run while cancelling may start something new.
  for (size_t i = 0; i < entries_.size(); ++i) {
    // An entry added for this owner during the walk lands at the end, so the loop reaches and
    // cancels it too.
    Entry& entry = *entries_[i];
    if (entry.live && entry.owner == owner) Cancel(entry);
  }
}

bool Scheduler::IsRunning(RoutineId id) const { return Find(id.value) != nullptr; }

size_t Scheduler::Count() const { return liveCount_; }

// A routine in the middle of its step is only marked; Resume ends it when the step returns.
void Scheduler::Cancel(Entry& entry) {
  if (entry.running) {
    MarkDead(entry);
    return;
  }
  End(entry);
}

void Scheduler::MarkDead(Entry& entry) {
  entry.live = false;
  --liveCount_;
  if (!entry.owner) return;
  auto it = liveByOwner_.find(entry.owner);
  // A zero count is erased so that contains() in CancelOwner means at least one live entry.
  if (it != liveByOwner_.end() && --it->second == 0) liveByOwner_.erase(it);
}

// Marks the entry dead first, then frees what it held, so re-entrant calls see it gone.
void Scheduler::End(Entry& entry) {
  if (entry.live) MarkDead(entry);
  // The locals destroy the coroutine frame and closures only on return, after the entry has let go
  // of them. A moved-from std::function has no promised state, hence the explicit nullptr below.
  Routine routine = std::move(entry.routine);
  std::function<void()> callback = std::move(entry.callback);
  std::function<bool()> condition = std::move(entry.wait.condition);
  entry.callback = nullptr;
  entry.wait.condition = nullptr;
}

void Scheduler::Stamp(detail::Wait& wait) const {
  const FrameTime& time = world_.Time();
  wait.frame = time.frameCount;
  wait.from = wait.kind == detail::Wait::Kind::RealSeconds ? time.realTime : time.time;
}

bool Scheduler::Ready(const detail::Wait& wait) const {
  const FrameTime& time = world_.Time();
  switch (wait.kind) {
    case detail::Wait::Kind::None:
    case detail::Wait::Kind::Frame: return true;
    // A 1 s wait stamped at 2.0 is over at 2.9999995, since 0.9999995 is at least 0.999999.
    case detail::Wait::Kind::GameSeconds: return time.time - wait.from >= wait.seconds - kTimeEpsilon;
    case detail::Wait::Kind::RealSeconds: return time.realTime - wait.from >= wait.seconds - kTimeEpsilon;
    // An empty condition ends the wait, for While as well.
    case detail::Wait::Kind::Until: return !wait.condition || wait.condition();
    case detail::Wait::Kind::While: return !wait.condition || !wait.condition();
  }
  return true;
}

// Runs the routine's innermost waiting coroutine until it waits again or the root ends.
void Scheduler::Resume(Entry& entry) {
  Routine::Handle root = entry.routine.handle_;
  auto& promise = root.promise();
  entry.wait.condition = nullptr;
  entry.running = true;
  promise.leaf.resume();
  entry.running = false;
  // The routine was stopped during its own step. MarkDead has already lowered the counts, and End
  // won't do so again because live is false.
  if (!entry.live) {
    End(entry);
    return;
  }
  if (root.done()) {
    if (promise.error) world_.GetLog().Error("Routine failed: " + Describe(promise.error));
    End(entry);
    return;
  }
  entry.wait = std::move(promise.wait);
  promise.wait = {};
  Stamp(entry.wait);
}

// The call is marked done before it runs, so it may start or stop anything, itself too.
void Scheduler::Fire(Entry& entry) {
  // Taken out first, or End would destroy the function about to be called.
  std::function<void()> callback = std::move(entry.callback);
  End(entry);
  try {
    callback();
  } catch (const std::exception& e) {
    world_.GetLog().Error(std::string("Delayed call failed: ") + e.what());
  } catch (...) {
    world_.GetLog().Error("Delayed call failed: unknown exception");
  }
}

void Scheduler::Update() {
  // A nested call from a callback would compact the list under the outer loop, whose index and
  // count would no longer fit.
  if (updating_) return;
  updating_ = true;
  const int64_t frame = world_.Time().frameCount;
  // Entries added during the loop began their wait this frame, so they are left alone.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    Entry& entry = *entries_[i];
    if (!entry.live || entry.wait.frame >= frame) continue;
    bool ready = false;
    try {
      ready = Ready(entry.wait);
    } catch (const std::exception& e) {
      world_.GetLog().Error(std::string("Routine condition failed: ") + e.what());
      End(entry);
      continue;
    } catch (...) {
      world_.GetLog().Error("Routine condition failed: unknown exception");
      End(entry);
      continue;
    }
    if (!ready) continue;
    if (entry.routine.Valid())
      Resume(entry);
    else
      Fire(entry);
  }
  updating_ = false;
  Compact();
}

void Scheduler::Compact() {
  // A dead entry that is still running is kept because Resume touches it after the step returns.
  // Erasing keeps the order that Find relies on.
  std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->live && !e->running; });
}

}  // namespace engine
