/*
 * Starts coroutines and delayed calls on a world's scheduler, steps the world by whole frames and
 * checks the frame in which a wait ends. The coroutines write a label and the current frame number
 * into a Trace, which the tests compare with frames worked out by hand. Start() runs a routine up
 * to its first wait before it returns, so marks made before that wait carry the frame of the
 * start, 0 in a new world. Guard locals inside the coroutines count destructions and so show when
 * a stopped routine's frame is freed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/routines/routine.h"
#include "engine/routines/scheduler.h"

namespace engine {
namespace {

// Counts destructions, to see that a cancelled routine's locals are destroyed.
struct Guard {
  int* destroyed;
  ~Guard() { ++*destroyed; }
};

// What a test routine saw: a list of (label, frame) marks.
struct Trace {
  // Grows in step with frames: entry i of both belongs to the same mark, which lets FrameOf() use
  // one index for the two.
  std::vector<std::string> marks;
  std::vector<int64_t> frames;
  void Mark(const World& world, std::string label) {
    marks.push_back(std::move(label));
    frames.push_back(world.Time().frameCount);
  }
  bool Has(const std::string& label) const {
    for (auto& m : marks)
      if (m == label) return true;
    return false;
  }
  // Gives the frame of the first mark with this label, so later repeats stay hidden. A missing
  // label gives -1, which no test expects as a frame, so the comparison fails.
  int64_t FrameOf(const std::string& label) const {
    for (size_t i = 0; i < marks.size(); ++i)
      if (marks[i] == label) return frames[i];
    return -1;
  }
};

// A coroutine copies its parameters into its frame, but these are pointers: the world and the
// trace must live until the routine has ended or been stopped.
Routine WaitGame(World* world, Trace* trace, float seconds) {
  trace->Mark(*world, "begin");
  co_await WaitSeconds{seconds};
  trace->Mark(*world, "end");
}

Routine WaitReal(World* world, Trace* trace, float seconds) {
  co_await WaitRealSeconds{seconds};
  trace->Mark(*world, "real");
}

// The loop has no exit of its own, so it takes the destruction of the suspended coroutine frame to
// run the guard's destructor. That makes the counter a direct sign of a stop or a teardown.
Routine Forever(World* world, Trace* trace, int* destroyed) {
  Guard guard{destroyed};
  for (;;) {
    co_await NextFrame{};
    trace->Mark(*world, "tick");
  }
}

class RoutinesTest : public ::testing::Test {
 protected:
  // Declared before the world: routines still waiting at the end are destroyed with it.
  Trace trace;
  // Guards in frames that the world frees on its way out still write here, so this too has to
  // outlive the world.
  int destroyed = 0;
  World world{WorldOptions{.seed = 1, .logToStderr = false}};
  Scheduler& routines = world.Routines();
};

// A wait of s game seconds ends in the first frame where at least s seconds went by
// since it began; 60 frames of 1/60 s make one second.
TEST_F(RoutinesTest, GameSecondsWaitEndsInTheFirstFrameItIsOver) {
  struct Case {
    float seconds;
    int64_t frame;
  };
  // At 60 frames a second 0.5 s is 30 frames and 2.5 s is 150. A wait of 0 s still ends in frame 1
  // and not inside Start().
  for (const Case& c : {Case{0.0f, 1}, Case{1.0f / 60, 1}, Case{0.5f, 30}, Case{1.0f, 60}, Case{2.5f, 150}}) {
    // A new world for each case starts again at frame 0, so c.frame can be compared with the frame
    // number directly.
    World w{WorldOptions{.seed = 1, .logToStderr = false}};
    Trace t;
    w.Routines().Start(nullptr, WaitGame(&w, &t, c.seconds));
    ASSERT_TRUE(t.Has("begin")) << "runs at once until its first wait";
    // Stops one frame short of the end, after 29 frames for 0.5 s. For the two cases that end in
    // frame 1 this steps 0 frames.
    w.StepFrames(static_cast<int>(c.frame) - 1);
    EXPECT_FALSE(t.Has("end")) << c.seconds << " s ended early";
    w.StepFrames(1);
    EXPECT_EQ(t.FrameOf("end"), c.frame) << c.seconds << " s";
    EXPECT_EQ(w.Routines().Count(), 0u);
  }
}

TEST_F(RoutinesTest, GameWaitStopsAtTimeScaleZeroWhileRealWaitGoesOn) {
  routines.Start(nullptr, WaitGame(&world, &trace, 1.0f));
  routines.Start(nullptr, WaitReal(&world, &trace, 1.0f));
  // Set before the first step, so the game wait makes no progress at all in the 300 frames, while
  // the real one ends after its 60.
  world.SetTimeScale(0);
  world.StepFrames(300);
  EXPECT_EQ(trace.FrameOf("real"), 60);
  EXPECT_FALSE(trace.Has("end"));
  world.SetTimeScale(2);
  // At scale 2 a frame adds 2/60 s of game time, so the whole second takes 30 frames. 29 are not
  // enough, and the next one is frame 300 + 30 = 330.
  world.StepFrames(29);
  EXPECT_FALSE(trace.Has("end"));
  world.StepFrames(1);
  EXPECT_EQ(trace.FrameOf("end"), 330);
}

// The WaitWhile branch tests the negated flag, so both branches end on the same event, the flag
// turning true, and can share one expected frame.
Routine WaitFlag(World* world, Trace* trace, bool* flag, bool until) {
  if (until)
    co_await WaitUntil{[flag] { return *flag; }};
  else
    co_await WaitWhile{[flag] { return !*flag; }};
  trace->Mark(*world, "done");
}

TEST_F(RoutinesTest, ConditionWaitsEndInTheFrameTheConditionHolds) {
  for (bool until : {true, false}) {
    World w{WorldOptions{.seed = 1, .logToStderr = false}};
    Trace t;
    bool flag = false;
    w.Routines().Start(nullptr, WaitFlag(&w, &t, &flag, until));
    w.StepFrames(10);
    EXPECT_FALSE(t.Has("done"));
    // Changed between two steps, after frame 10, so frame 11 is the first in which the condition
    // can be seen to hold.
    flag = true;
    w.StepFrames(1);
    EXPECT_EQ(t.FrameOf("done"), 11) << (until ? "WaitUntil" : "WaitWhile");
  }
}

TEST_F(RoutinesTest, NextFrameResumesOncePerFrame) {
  const RoutineId id = routines.Start(nullptr, Forever(&world, &trace, &destroyed));
  world.StepFrames(3);
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_TRUE(routines.IsRunning(id));
  EXPECT_EQ(routines.Count(), 1u);
}

// The name is taken by value because the routine uses it again after a wait. For the routine
// stored in "kept", the temporary string made from "c" is long gone by then. With frames at 0 the
// body runs through without waiting.
Routine Child(World* world, Trace* trace, std::string name, int frames) {
  trace->Mark(*world, name + " in");
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  trace->Mark(*world, name + " out");
}

Routine Parent(World* world, Trace* trace) {
  trace->Mark(*world, "parent in");
  co_await Child(world, trace, "a", 2);
  trace->Mark(*world, "parent mid");
  co_await Child(world, trace, "b", 0);  // ends at once: no frame is lost
  // Keeps the routine in a local of the parent's frame and awaits it by name, where the two calls
  // above await a temporary.
  Routine kept = Child(world, trace, "c", 1);
  co_await kept;
  trace->Mark(*world, "parent out");
}

TEST_F(RoutinesTest, NestedRoutineResumesItsParentInTheFrameItEnds) {
  routines.Start(nullptr, Parent(&world, &trace));
  world.StepFrames(5);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"parent in", "a in", "a out", "parent mid", "b in", "b out", "c in",
                                                   "c out", "parent out"}));
  // "a" starts in frame 0 and waits two frames, so it ends in 2. The parent goes on at once, runs
  // "b" and starts "c" in that same frame, and the one wait of "c" moves the last two marks to 3.
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{0, 0, 2, 2, 2, 2, 2, 3, 3}));
  EXPECT_EQ(routines.Count(), 0u);
}

// With 0 frames it throws before any wait, that is inside Start(); with n it throws in frame n.
Routine Thrower(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  throw std::runtime_error("boom");
}

Routine Catcher(World* world, Trace* trace) {
  try {
    co_await Thrower(1);
  } catch (const std::runtime_error& e) {
    trace->Mark(*world, e.what());
  }
  // A co_await is not allowed inside a catch handler, so this wait stands after it. It shows that
  // the routine can still wait once it has caught its child's exception.
  co_await NextFrame{};
  trace->Mark(*world, "after");
}

TEST_F(RoutinesTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
  routines.Start(nullptr, Thrower(0));
  routines.Start(nullptr, Thrower(2));
  routines.Start(nullptr, Forever(&world, &trace, &destroyed));
  // Checked before any step: the first routine failed inside Start(), which logged the exception
  // and did not pass it on to the caller. The second one fails in frame 2.
  EXPECT_EQ(world.GetLog().Count("Routine failed: boom"), 1u);
  world.StepFrames(3);
  EXPECT_EQ(world.GetLog().Count("Routine failed: boom"), 2u);
  EXPECT_EQ(routines.Count(), 1u);
  EXPECT_EQ(trace.marks.size(), 3u) << "the healthy routine kept ticking";
}

TEST_F(RoutinesTest, ExceptionOfNestedRoutineReachesItsParent) {
  routines.Start(nullptr, Catcher(&world, &trace));
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"boom", "after"}));
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2}));
  // An exception that the parent catches is not a failed routine, so nothing may reach the log.
  EXPECT_FALSE(world.GetLog().AnyContains("boom"));
}

// Holds a guard of its own besides the one in the child it awaits, so destroying this routine adds
// 2 to the counter.
Routine NestedForever(World* world, Trace* trace, int* destroyed) {
  Guard guard{destroyed};
  co_await Forever(world, trace, destroyed);
}

TEST_F(RoutinesTest, StopDestroysTheFrameAndNeverResumes) {
  const RoutineId flat = routines.Start(nullptr, Forever(&world, &trace, &destroyed));
  const RoutineId nested = routines.Start(nullptr, NestedForever(&world, &trace, &destroyed));
  world.StepFrames(2);
  routines.Stop(flat);
  // The frame is freed inside Stop(), without waiting for another step. The flat routine adds 1
  // here, the nested pair adds 2 below.
  EXPECT_EQ(destroyed, 1);
  routines.Stop(nested);
  EXPECT_EQ(destroyed, 3) << "parent and child locals";
  EXPECT_FALSE(routines.IsRunning(flat));
  EXPECT_FALSE(routines.IsRunning(nested));
  EXPECT_EQ(routines.Count(), 0u);
  const size_t marks = trace.marks.size();
  world.StepFrames(3);
  EXPECT_EQ(trace.marks.size(), marks);
  routines.Stop(flat);  // stopping twice does nothing
  routines.Stop(RoutineId{});
}

TEST_F(RoutinesTest, CancelOwnerStopsOnlyThatOwnersRoutinesAndCalls) {
  // The two ints serve as owners by their address alone; their values are not used.
  int a = 0, b = 0;
  int calls = 0;
  routines.Start(&a, Forever(&world, &trace, &destroyed));
  routines.Start(&a, Forever(&world, &trace, &destroyed));
  routines.Delay(&a, 0.1f, [&] { ++calls; });
  // The condition already holds, yet the call does not fire on registration. Cancelling before the
  // first step must therefore leave calls at 0.
  routines.When(&a, [] { return true; }, [&] { ++calls; });
  const RoutineId kept = routines.Start(&b, Forever(&world, &trace, &destroyed));
  routines.CancelOwner(&a);
  routines.CancelOwner(nullptr);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(routines.Count(), 1u);
  world.StepFrames(10);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(routines.IsRunning(kept));
  // One routine ticking for 10 frames gives 10 marks; a surviving routine of the first owner would
  // add more.
  EXPECT_EQ(trace.marks.size(), 10u);
}

// Cancelling an owner still reaches all its work after some of it fired, ended or was stopped,
// and reaches work it starts after everything earlier is gone.
TEST_F(RoutinesTest, CancelOwnerReachesWhatIsLeftAfterSomeWorkEnded) {
  int a = 0;
  int calls = 0;
  const RoutineId lasting = routines.Start(&a, Forever(&world, &trace, &destroyed));
  routines.Delay(&a, 0, [&] { ++calls; });
  routines.Start(&a, WaitGame(&world, &trace, 0.05f));
  // Stopped as soon as it is started. Together with the delayed call and the short wait it covers
  // the three ways in which work can leave its owner before the cancel.
  routines.Stop(routines.Start(&a, Forever(&world, &trace, &destroyed)));
  world.StepFrames(10);
  ASSERT_EQ(calls, 1);
  ASSERT_TRUE(trace.Has("end"));
  ASSERT_EQ(routines.Count(), 1u);
  routines.CancelOwner(&a);
  EXPECT_FALSE(routines.IsRunning(lasting));

  // The owner has no work left at this point, so these three are registered for it afresh. The 60
  // frames stepped below are twice the 0.5 s of the delay.
  routines.Delay(&a, 0.5f, [&] { ++calls; });
  routines.When(&a, [] { return false; }, [&] { ++calls; });
  routines.Start(&a, Forever(&world, &trace, &destroyed));
  routines.CancelOwner(&a);
  EXPECT_EQ(routines.Count(), 0u);
  world.StepFrames(60);
  EXPECT_EQ(calls, 1);
}

// The id comes in by pointer because Start() returns it only after the routine has run to its
// first wait. That wait has to come before *self is read. The guard stays alive through the
// running step, as a coroutine cannot be destroyed while it executes.
Routine StopsItself(World* world, Trace* trace, RoutineId* self, int* destroyed) {
  Guard guard{destroyed};
  co_await NextFrame{};
  world->Routines().Stop(*self);
  trace->Mark(*world, "stopped");  // the step in progress runs on to its next wait
  co_await NextFrame{};
  trace->Mark(*world, "resumed");
}

TEST_F(RoutinesTest, RoutineMayStopItself) {
  RoutineId self;
  self = routines.Start(nullptr, StopsItself(&world, &trace, &self, &destroyed));
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"stopped"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(routines.Count(), 0u);
}

Routine StopsOther(World* world, Trace* trace, RoutineId* other) {
  co_await NextFrame{};
  world->Routines().Stop(*other);
  trace->Mark(*world, "stopper");
}

// The stopper is started first and gets its turn first in frame 1. The other routine is due in
// that frame too, but must not tick even once.
TEST_F(RoutinesTest, RoutineMayStopAnotherDueInTheSameFrame) {
  RoutineId other;
  routines.Start(nullptr, StopsOther(&world, &trace, &other));
  other = routines.Start(nullptr, Forever(&world, &trace, &destroyed));
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"stopper"}));
  EXPECT_EQ(destroyed, 1);
}

Routine Spawner(World* world, Trace* trace, int depth) {
  trace->Mark(*world, "spawn " + std::to_string(depth));
  // Started before this routine has reached its own first wait, so the starts nest: 2 starts 1,
  // which starts 0, and after that they wait from the innermost outwards.
  if (depth > 0) world->Routines().Start(nullptr, Spawner(world, trace, depth - 1));
  co_await NextFrame{};
  trace->Mark(*world, "woke " + std::to_string(depth));
}

// Waits a frame first, so that the spawning happens during a scheduler step and not from the test
// body.
Routine SpawnLater(World* world, Trace* trace) {
  co_await NextFrame{};
  world->Routines().Start(nullptr, Spawner(world, trace, 2));
}

// Started from inside a step, a routine runs at once and waits from that frame on.
TEST_F(RoutinesTest, RoutineStartedInsideAStepRunsAtOnce) {
  routines.Start(nullptr, SpawnLater(&world, &trace));
  world.StepFrames(1);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"spawn 2", "spawn 1", "spawn 0"}));
  // The routine that did the spawning has ended; the three it led to are waiting.
  EXPECT_EQ(routines.Count(), 3u);
  world.StepFrames(1);
  EXPECT_EQ(trace.FrameOf("woke 0"), 2);
  EXPECT_EQ(trace.FrameOf("woke 2"), 2);
  EXPECT_EQ(routines.Count(), 0u);
}

// Its first lines run inside the Start() call of the routine it stops, which is therefore still
// executing.
Routine StopsStarter(World* world, Trace* trace, RoutineId* starter) {
  world->Routines().Stop(*starter);
  trace->Mark(*world, "child");
  co_await NextFrame{};
  trace->Mark(*world, "child again");
}

Routine StartsStopper(World* world, Trace* trace, RoutineId* self, int* destroyed) {
  Guard guard{destroyed};
  co_await NextFrame{};
  // Returns once the child has reached its wait. By then this routine is stopped, but it carries
  // on to the co_await below and is not resumed from there.
  world->Routines().Start(nullptr, StopsStarter(world, trace, self));
  trace->Mark(*world, "starter goes on");
  co_await NextFrame{};
  trace->Mark(*world, "starter resumed");
}

// The starter is in the middle of its step when the routine it started stops it.
TEST_F(RoutinesTest, RoutineMayStopTheRoutineThatStartedIt) {
  RoutineId starter;
  starter = routines.Start(nullptr, StartsStopper(&world, &trace, &starter, &destroyed));
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"child", "starter goes on", "child again"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(routines.Count(), 0u);
}

Routine MarkNextFrame(World* world, Trace* trace) {
  trace->Mark(*world, "started");
  co_await NextFrame{};
  trace->Mark(*world, "next");
}

// Starts a routine and a delayed call from its first update.
class Starter : public Component {
 public:
  explicit Starter(Trace* trace) : trace_(trace) {}
  // The flag limits this to the first update, in frame 1, so the marks below have a single start
  // to count from.
  void Update(float) override {
    if (done_) return;
    done_ = true;
    GetWorld().Routines().Start(this, MarkNextFrame(&GetWorld(), trace_));
    GetWorld().Routines().NextFrame(this, [this] { trace_->Mark(GetWorld(), "call"); });
  }

 protected:
  void OnCreated() override { RegisterUpdate(0); }

 private:
  Trace* trace_;
  bool done_ = false;
};

// Started in a component's update, before the scheduler's turn, a wait still ends next frame.
TEST_F(RoutinesTest, WaitBegunInAnUpdateEndsInTheNextFrame) {
  world.CreateNode("starter")->AddComponent<Starter>(&trace);
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"started", "next", "call"}));
  // The scheduler still has its turn in frame 1 after the update. Waits that ended in that turn
  // would show a 1 in place of the 2s.
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2, 2}));
}

TEST_F(RoutinesTest, DelayedCallsFireOnceAtTheirTime) {
  bool flag = false;
  routines.Delay(nullptr, 0.5f, [&] { trace.Mark(world, "game"); });
  routines.Delay(nullptr, 0.5f, [&] { trace.Mark(world, "real"); }, TimeBase::Real);
  routines.Delay(nullptr, 0.0f, [&] { trace.Mark(world, "zero"); });
  routines.NextFrame(nullptr, [&] { trace.Mark(world, "next"); });
  routines.When(nullptr, [&] { return flag; }, [&] { trace.Mark(world, "when"); });
  // Halves game time from the start, so the game delay of 0.5 s needs 60 frames while the real one
  // is over after 30. The flag set after frame 30 is noticed in 31.
  world.SetTimeScale(0.5f);
  world.StepFrames(30);
  flag = true;
  world.StepFrames(40);
  EXPECT_EQ(trace.FrameOf("zero"), 1);
  EXPECT_EQ(trace.FrameOf("next"), 1);
  EXPECT_EQ(trace.FrameOf("real"), 30);
  EXPECT_EQ(trace.FrameOf("when"), 31);
  EXPECT_EQ(trace.FrameOf("game"), 60);
  EXPECT_EQ(trace.marks.size(), 5u) << "each fires once";
  EXPECT_EQ(routines.Count(), 0u);
}

// A call may start new calls and stop others, itself included; a new one waits a frame.
TEST_F(RoutinesTest, DelayedCallMayStartAndStopCalls) {
  // The lambdas capture the ids by reference, since each is assigned only after its lambda exists.
  RoutineId self, victim;
  self = routines.NextFrame(nullptr, [&] {
    // A call no longer counts as running while it fires, so the Stop() on itself finds nothing to
    // do.
    EXPECT_FALSE(routines.IsRunning(self));
    routines.Stop(self);
    routines.Stop(victim);
    routines.NextFrame(nullptr, [&] { trace.Mark(world, "chained"); });
    trace.Mark(world, "first");
  });
  victim = routines.NextFrame(nullptr, [&] { trace.Mark(world, "victim"); });
  // Due in the same frame as the first call. Its exception ends up in the log and does not keep
  // the chained call from firing in frame 2.
  routines.Delay(nullptr, 0, [] { throw std::runtime_error("bad call"); });
  world.StepFrames(3);
  EXPECT_EQ(trace.marks, (std::vector<std::string>{"first", "chained"}));
  EXPECT_EQ(trace.frames, (std::vector<int64_t>{1, 2}));
  EXPECT_TRUE(world.GetLog().Contains("Delayed call failed: bad call"));
}

// A component's member-function routine, stopped by the world when it goes away.
class Blinker : public Component {
 public:
  Blinker(Trace* trace, int* destroyed) : trace_(trace), destroyed_(destroyed) {}
  void Begin() { GetWorld().Routines().Start(this, Blink()); }

 private:
  // The coroutine frame holds the component's this pointer and uses it after each wait, so the
  // routine must be stopped before the component is gone. Passing this as the owner to Start()
  // makes that possible.
  Routine Blink() {
    Guard guard{destroyed_};
    for (;;) {
      co_await WaitSeconds{0.1f};
      trace_->Mark(GetWorld(), "blink");
    }
  }
  Trace* trace_;
  int* destroyed_;
};

TEST_F(RoutinesTest, WorldStopsTheRoutinesOfDestroyedAndDeactivatedComponents) {
  Node* gone = world.CreateNode("gone");
  Node* hidden = world.CreateNode("hidden");
  gone->AddComponent<Blinker>(&trace, &destroyed).Begin();
  hidden->AddComponent<Blinker>(&trace, &destroyed).Begin();
  world.StepFrames(12);
  // 12 frames are 0.2 s, so the two components have blinked twice each.
  EXPECT_EQ(trace.marks.size(), 4u);
  gone->Destroy();
  // The destroyed node's routine is checked after one more frame, the deactivated one's right
  // after the call. Frame 13 adds no blink, as the next is due in 18.
  world.StepFrames(1);
  EXPECT_EQ(destroyed, 1);
  hidden->SetActive(false);
  EXPECT_EQ(destroyed, 2);
  world.StepFrames(30);
  EXPECT_EQ(trace.marks.size(), 4u);
  EXPECT_EQ(routines.Count(), 0u);
}

// Routines still waiting when the world goes have their frames destroyed.
TEST(RoutinesTeardown, WorldDestroysWaitingRoutines) {
  int destroyed = 0;
  Trace trace;
  {
    // The inner scope ends the world while the counter and the trace still exist for the frames it
    // destroys.
    World world{WorldOptions{.seed = 1, .logToStderr = false}};
    world.Routines().Start(nullptr, Forever(&world, &trace, &destroyed));
    world.Routines().Start(nullptr, NestedForever(&world, &trace, &destroyed));
    world.StepFrames(2);
  }
  // One guard from the flat routine and two from the nested pair.
  EXPECT_EQ(destroyed, 3);
}

}  // namespace
}  // namespace engine
