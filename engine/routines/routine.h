#pragma once
// Timed routines as C++20 coroutines. A function returning Routine is started by the
// scheduler and runs at once, synchronously, until its first co_await; it then waits
// for one of:
//   co_await WaitSeconds{s};        game seconds (stops while the time scale is 0)
//   co_await WaitRealSeconds{s};    real seconds
//   co_await WaitUntil{condition};  until condition() holds, checked once per frame
//   co_await WaitWhile{condition};  as long as condition() holds
//   co_await NextFrame{};           the next frame
//   co_await Other(args);           another routine, run inside this one; this one
//                                   carries on in the same frame the other one ends
// A wait begun in frame N is first checked in frame N+1, after the components' updates.
//
// Write routines as member functions or free functions that take their parameters by
// value. Never write a lambda with captures as a coroutine: the captures live in the
// lambda object, which is gone by the time the routine resumes. A member-function
// routine must be started with its component as the owner, so it is cancelled before
// the component goes away.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Scheduler;

// Which clock a wait or a delayed call counts.
enum class TimeBase { Game, Real };

// Names one started routine or delayed call; 0 names none.
struct RoutineId {
  uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

struct WaitSeconds {
  float seconds = 0;
};
struct WaitRealSeconds {
  float seconds = 0;
};
struct WaitUntil {
  std::function<bool()> condition;
};
struct WaitWhile {
  std::function<bool()> condition;
};
struct NextFrame {};

namespace detail {

// What a suspended routine waits for; the scheduler stamps `frame` and `from`.
struct Wait {
  enum class Kind { None, Frame, GameSeconds, RealSeconds, Until, While };
  Kind kind = Kind::None;
  double seconds = 0;
  double from = 0;
  int64_t frame = 0;
  std::function<bool()> condition;
};

}  // namespace detail

// The coroutine return type. It owns its coroutine frame and destroys it with itself.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  // Whether it holds a coroutine, and whether that one ran to its end.
  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return handle_ && handle_.done(); }

 private:
  friend class Scheduler;

  // Destroys the coroutine frame (its locals are destructed).
  void Reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }

  Handle handle_;
};

struct Routine::promise_type {
  // The routine the scheduler started; nested routines point at it.
  promise_type* root = this;
  // The routine to go on with when this nested one ends.
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
  // Kept on the root only: the innermost suspended routine and what it waits for.
  std::coroutine_handle<> leaf;
  detail::Wait wait;

  // Hands control back to the awaiting routine, or to the scheduler for the root.
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) const noexcept {
      auto next = self.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  // Starts a nested routine and resumes the awaiting one when it ends.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) const noexcept {
      child.promise().root = parent.promise().root;
      child.promise().continuation = parent;
      return child;
    }
    void await_resume() const {
      if (child && child.promise().error) std::rethrow_exception(child.promise().error);
    }
  };

  Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
  std::suspend_always initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() {}
  void unhandled_exception() { error = std::current_exception(); }

  // Each wait is written on the root and the routine suspends; the scheduler checks it.
  std::suspend_always await_transform(WaitSeconds w) { return Suspend(detail::Wait::Kind::GameSeconds, w.seconds, {}); }
  std::suspend_always await_transform(WaitRealSeconds w) {
    return Suspend(detail::Wait::Kind::RealSeconds, w.seconds, {});
  }
  std::suspend_always await_transform(WaitUntil w) { return Suspend(detail::Wait::Kind::Until, 0, std::move(w.condition)); }
  std::suspend_always await_transform(WaitWhile w) { return Suspend(detail::Wait::Kind::While, 0, std::move(w.condition)); }
  std::suspend_always await_transform(NextFrame) { return Suspend(detail::Wait::Kind::Frame, 0, {}); }
  ChildAwaiter await_transform(Routine&& child) { return {child.handle_}; }
  ChildAwaiter await_transform(Routine& child) { return {child.handle_}; }

 private:
  // Records what this routine waits for on the root.
  std::suspend_always Suspend(detail::Wait::Kind kind, double seconds, std::function<bool()> condition) {
    root->leaf = Handle::from_promise(*this);
    root->wait.kind = kind;
    root->wait.seconds = seconds;
    root->wait.condition = std::move(condition);
    return {};
  }
};

inline Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    Reset();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

}  // namespace engine
