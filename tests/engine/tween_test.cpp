/*
 * Checks how tweens, sequences and the timeline player behave as a world is stepped frame by
 * frame. A test sets up tweens through the world's manager, steps a number of frames, and then
 * compares what the setters or nodes received with values worked out from the same summed frame
 * time. Callbacks record their name and frame in the fixture, so both order and timing can be
 * checked. Tests that loop over cases build a new world for each one, so its clock starts from
 * zero. The setters and callbacks capture locals by reference, so those locals must outlive the
 * stepping.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/routines/easing.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/timeline.h"
#include "engine/routines/tween.h"

namespace engine {
namespace {

// As a float, 1/60 rounds slightly up, so 30 steps sum to just over 0.5 and 60 to just over 1. The
// tests rely on this when they expect a 0.5 s tween to be finished at frame 30 exactly.
constexpr float kDt = 1.0f / 60.0f;

// Game seconds after n fixed frames, summed the way the world sums them.
double After(int frames) {
  // The sum is a double while each step is a float, so the result carries the step's rounding and
  // is not exactly frames / 60.
  double t = 0;
  for (int i = 0; i < frames; ++i) t += kDt;
  return t;
}

void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public ::testing::Test {
 protected:
  // Must be declared before the reference below, since members are initialised in declaration
  // order. Turning off stderr still leaves the log readable through GetLog, which the throwing
  // callback test uses.
  World world{WorldOptions{.seed = 1, .logToStderr = false}};
  TweenManager& tweens = world.Tweens();
  std::vector<std::string> events;
  // Runs parallel to events: entry i is the frame in which events[i] was noted.
  std::vector<int64_t> eventFrames;
  // A callback that notes its name and frame.
  std::function<void()> Note(std::string name) {
    return [this, name] {
      events.push_back(name);
      eventFrames.push_back(world.Time().frameCount);
    };
  }
  // Gives the frame of the first event with this name, or -1 if it has not happened, so a test can
  // also assert that something is still to come.
  int64_t FrameOf(const std::string& name) const {
    for (size_t i = 0; i < events.size(); ++i)
      if (events[i] == name) return eventFrames[i];
    return -1;
  }
};

// After n frames a tween shows start + (end - start) * ease(elapsed / duration).
TEST_F(TweenTest, ValueFollowsTheEasedCurveFrameByFrame) {
  struct Case {
    Ease ease;
    float from, to, duration;
    float amplitude = 1.70158f;
  };
  const std::vector<Case> cases = {
      {Ease::Linear, 0, 10, 1},          {Ease::OutQuad, -2, 3, 0.75f},     {Ease::InOutCubic, 5, -5, 2},
      {Ease::OutBack, 0, 1, 1},          {Ease::InBack, 1, 2, 0.5f, 3.0f}, {Ease::OutBounce, 0, 100, 1.5f},
      {Ease::InOutElastic, 0, 1, 1, 1}, {Ease::InOutFlash, 0, 1, 1, 5},   {Ease::InExpo, 3, 4, 0.9f},
  };
  for (const Case& c : cases) {
    World w{WorldOptions{.seed = 1, .logToStderr = false}};
    // Lies far outside the range of the cases, so a setter that never ran cannot pass for a
    // correct value.
    float value = -999;
    w.Tweens().Value(c.from, c.to, c.duration, [&](float v) { value = v; }).SetEase(c.ease, c.amplitude);
    int frame = 0;
    // The steps add up, so the samples fall at frames 1, 7, 20 and 40.
    for (int step : {1, 6, 13, 20}) {
      w.StepFrames(step);
      frame += step;
      const double t = After(frame) / c.duration;
      // Past its end a tween no longer follows the formula. The 0.5 s case stops here at frame 40,
      // where t is about 1.33.
      if (t >= 1) break;
      const float expected = c.from + (c.to - c.from) * Evaluate(c.ease, static_cast<float>(t), c.amplitude);
      EXPECT_NEAR(value, expected, 1e-5) << EaseName(c.ease) << " frame " << frame;
    }
  }
}

TEST_F(TweenTest, NodeTweensLandExactlyOnTheirEnd) {
  Node* node = world.CreateNode("n");
  node->SetLocalPosition({0.3f, -1.7f, 2.1f});
  const Vec3 target{1.1f, 2.3f, -0.7f};
  const Vec3 scale{0.7f, 1.3f, 2.9f};
  const Quat turn = EulerDegrees(10, 135, -20);
  int completed = 0;
  tweens.Move(node, target, 0.5f).SetEase(Ease::OutElastic).OnComplete([&] { ++completed; });
  tweens.Scale(node, scale, 0.5f).SetEase(Ease::InOutBack);
  tweens.Rotate(node, turn, 0.5f).SetEase(Ease::Linear);
  world.StepFrames(15);
  // Frame 15 is half-way through 0.5 s, and the node started unrotated, so the expected pose is an
  // even blend from identity to the turn.
  const Quat half = LerpRotation(IdentityQuat(), turn, static_cast<float>(After(15) / 0.5));
  // The dot product of two unit quaternions is 1 when they are equal, so one number compares the
  // whole rotation.
  EXPECT_NEAR(glm::dot(node->Rotation(), half), 1.0f, 1e-5f);
  world.StepFrames(15);
  // Compared without tolerance: start + (end - start) * 1 can miss the end by a rounding error in
  // floats, so the last frame has to give the end value itself.
  EXPECT_EQ(node->Position(), target);
  EXPECT_EQ(node->LocalScale(), scale);
  EXPECT_EQ(node->Rotation(), turn);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(tweens.Count(), 0u);
  // Further frames must not fire the completion a second time.
  world.StepFrames(10);
  EXPECT_EQ(completed, 1);
}

// Start values are read when the tween starts, after its delay, not when it is made.
TEST_F(TweenTest, DelayPostponesTheStartAndTheReadingOfStartValues) {
  float x = 0;
  int setterCalls = 0;
  tweens.To([&] { return x; }, [&](float v) { x = v; ++setterCalls; }, 10, 1)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f)
      .OnStart(Note("start"));
  world.StepFrames(10);
  // Changed at frame 10, during the delay. A tween that had read its start on creation would run
  // from 0 instead of 4.
  x = 4;
  // Stops at frame 29, the last one before the 0.5 s delay is over, so neither the setter nor
  // OnStart may have run.
  world.StepFrames(19);
  EXPECT_EQ(setterCalls, 0);
  EXPECT_TRUE(events.empty());
  world.StepFrames(31);  // frame 60: half-way through
  EXPECT_EQ(FrameOf("start"), 30);
  // With the start read as 4, half of the 1 s tween gives 4 + 6 * 0.5 = 7.
  EXPECT_NEAR(x, 4 + 6 * (After(60) - 0.5), 1e-5);
}

TEST_F(TweenTest, GameTimeTweenFreezesAtTimeScaleZeroRealTimeOneGoesOn) {
  float game = -1, real = -1;
  tweens.Value(0, 1, 1, [&](float v) { game = v; }).SetEase(Ease::Linear);
  tweens.Value(0, 1, 1, [&](float v) { real = v; }).SetEase(Ease::Linear).SetRealTime();
  world.SetTimeScale(0);
  world.StepFrames(30);
  // The value is 0 and no longer -1: the tween did start and write its first value, but no game
  // time passed to move it on.
  EXPECT_EQ(game, 0.0f);
  EXPECT_NEAR(real, After(30), 1e-5);
  world.SetTimeScale(1);
  world.StepFrames(15);
  // Only the 15 frames after the scale returned to 1 count, giving about 0.25. The frozen 30 are
  // not caught up.
  EXPECT_NEAR(game, After(15), 1e-5);
}

TEST_F(TweenTest, LoopsRestartOrComeBack) {
  struct Case {
    LoopType type;
    int loops;
    std::vector<float> expected;  // at frames 30, 60, 90, 120
    bool completes;
  };
  // At frame 60 the restarting tween shows 1, the end of its first loop, and not the 0 at which
  // the next loop begins. Two yoyo loops finish back at 0, and -1 loops never complete.
  const std::vector<Case> cases = {
      {LoopType::Yoyo, 2, {0.5f, 1, 0.5f, 0}, true},
      {LoopType::Restart, 2, {0.5f, 1, 0.5f, 1}, true},
      {LoopType::Yoyo, -1, {0.5f, 1, 0.5f, 0}, false},
  };
  for (const Case& c : cases) {
    World w{WorldOptions{.seed = 1, .logToStderr = false}};
    float value = -1;
    int completed = 0;
    const TweenId id = w.Tweens()
                           .Value(0, 1, 1, [&](float v) { value = v; })
                           .SetEase(Ease::Linear)
                           .SetLoops(c.loops, c.type)
                           .OnComplete([&] { ++completed; })
                           .Id();
    for (float expected : c.expected) {
      w.StepFrames(30);
      EXPECT_NEAR(value, expected, 1e-4) << "loops " << c.loops;
    }
    // A tween that has completed is no longer active, while the endless one still is after two
    // full passes.
    EXPECT_EQ(w.Tweens().IsActive(id), !c.completes);
    EXPECT_EQ(completed, c.completes ? 1 : 0);
  }
}

TEST_F(TweenTest, SequencePlaysAppendJoinInsertAndCallbacksInOrder) {
  Node* node = world.CreateNode("n");
  float inserted = -1;
  // The items fall at these times: first move 0 to 0.5, second move 0.5 to 1, scale joined to it
  // 0.5 to 0.75, inserted value 0.3 to 0.8, callback at 0.5. The interval then pushes the last
  // callback to 1.25 s, which is frame 75.
  Sequence& seq = tweens.Sequence();
  seq.Append(tweens.Move(node, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete(Note("first done")))
      .Append(tweens.Move(node, {1, 2, 0}, 0.5f).SetEase(Ease::Linear).OnStart(Note("second start")))
      .Join(tweens.Scale(node, {3, 3, 3}, 0.25f).SetEase(Ease::Linear))
      .Insert(0.3f, tweens.Value(0, 8, 0.5f, [&](float v) { inserted = v; }).SetEase(Ease::Linear))
      .InsertCallback(0.5f, Note("at half"))
      .AppendInterval(0.25f)
      .AppendCallback(Note("appended"))
      .OnComplete(Note("sequence done"));
  EXPECT_EQ(tweens.Count(), 1u) << "the placed tweens belong to the sequence";
  world.StepFrames(15);
  ExpectVec(node->Position(), {static_cast<float>(After(15) / 0.5), 0, 0});
  EXPECT_EQ(inserted, -1.0f) << "inserted at 0.3 s: not started yet";
  world.StepFrames(15);
  // Three events share frame 30: the end of one move, the start of the next and the inserted
  // callback. The full list at the end of the test checks their order within the frame.
  EXPECT_EQ(FrameOf("first done"), 30);
  EXPECT_EQ(FrameOf("at half"), 30);
  EXPECT_EQ(FrameOf("second start"), 30);
  world.StepFrames(15);  // 0.75 s
  // The second move reads its start when it begins, at (1, 0, 0), so x stays at 1 while y is
  // half-way: 2 * 0.25 / 0.5 = 1.
  ExpectVec(node->Position(), {1, 2 * static_cast<float>((After(45) - 0.5) / 0.5), 0});
  ExpectVec(node->LocalScale(), {3, 3, 3});
  // Started at 0.3 s, so at 0.75 s it is 0.45 s into its 0.5 s: 8 * 0.9 = 7.2.
  EXPECT_NEAR(inserted, 8 * (After(45) - 0.3) / 0.5, 1e-5);
  world.StepFrames(15);  // 1.0 s: the moves are done, the interval runs
  ExpectVec(node->Position(), {1, 2, 0});
  EXPECT_EQ(inserted, 8.0f);
  EXPECT_EQ(FrameOf("appended"), -1);
  world.StepFrames(15);
  EXPECT_EQ(FrameOf("appended"), 75);
  EXPECT_EQ(FrameOf("sequence done"), 75);
  // Items at the same time go in the order they were placed.
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "second start", "at half", "appended", "sequence done"}));
  EXPECT_EQ(tweens.Count(), 0u);
}

// The two tweens move different nodes, so each half of the sequence can be checked by itself in
// the second loop.
TEST_F(TweenTest, SequenceLoopsRewindOrPlayBackwards) {
  for (LoopType type : {LoopType::Restart, LoopType::Yoyo}) {
    World w{WorldOptions{.seed = 1, .logToStderr = false}};
    Node* first = w.CreateNode("first");
    Node* second = w.CreateNode("second");
    int callbacks = 0;
    Sequence& seq = w.Tweens().Sequence();
    seq.Append(w.Tweens().MoveLocal(first, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
        .Append(w.Tweens().MoveLocal(second, {0, 4, 0}, 0.5f).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { ++callbacks; })
        .SetLoops(2, type);
    w.StepFrames(60);
    ExpectVec(first->LocalPosition(), {2, 0, 0});
    ExpectVec(second->LocalPosition(), {0, 4, 0});
    w.StepFrames(15);  // a quarter into the second loop
    // A quarter of a second into the loop is half of a 0.5 s tween: (1.25 - 1) / 0.5 = 0.5.
    // Restarting puts the first node at x = 1, while playing backwards puts the second at y = 2.
    const float quarter = static_cast<float>((After(75) - 1) / 0.5);
    if (type == LoopType::Restart) {
      ExpectVec(first->LocalPosition(), {2 * quarter, 0, 0});
      ExpectVec(second->LocalPosition(), {0, 0, 0});  // rewound with the loop
    } else {
      // Going backwards, the second tween is undone first, so the first node still rests at its
      // end.
      ExpectVec(first->LocalPosition(), {2, 0, 0});
      ExpectVec(second->LocalPosition(), {0, 4 * (1 - quarter), 0});
    }
    w.StepFrames(45);
    ExpectVec(first->LocalPosition(), type == LoopType::Restart ? Vec3{2, 0, 0} : Vec3{0, 0, 0});
    ExpectVec(second->LocalPosition(), type == LoopType::Restart ? Vec3{0, 4, 0} : Vec3{0, 0, 0});
    // One call per loop, so the callback at 0.25 s also fires when the yoyo loop passes it
    // backwards.
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(w.Tweens().Count(), 0u);
  }
}

// Played backwards over two tweens of one node in a single frame, the earlier tween has
// the last word, as it would going forwards.
TEST_F(TweenTest, BackwardsFrameOverTwoTweensShowsTheEarlierOne) {
  Node* node = world.CreateNode("n");
  Sequence& seq = tweens.Sequence();
  seq.Append(tweens.MoveLocal(node, {2, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(tweens.MoveLocal(node, {2, 4, 0}, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, LoopType::Yoyo);
  // The sequence lasts 1 s, so 1.4 s is 0.4 s into the way back, at 0.6. The second tween is then
  // 0.1 s into its 0.5 s, and y = 4 * 0.2 = 0.8.
  for (int i = 0; i < 4; ++i) world.Step(0.35f);  // 1.4 s: back at 0.6
  ExpectVec(node->LocalPosition(), {2, 0.8f, 0});
  world.Step(0.35f);  // back at 0.25, past the second tween's start
  // One step goes from 0.6 to 0.25, so the second tween rewinds to (2, 0, 0) and the first shows x
  // = 1. Were the second to write last, x would be 2.
  ExpectVec(node->LocalPosition(), {1, 0, 0});
}

// Made in a frame before the tweens' turn (here by a delayed call), it first moves next frame.
TEST_F(TweenTest, TweenMadeDuringAFrameFirstMovesInTheNext) {
  float value = -1;
  world.Routines().Delay(nullptr, 0.1f, [&] {
    tweens.Value(0, 1, 1, [&](float v) { value = v; }).SetEase(Ease::Linear);
  });
  // The delayed call fires in frame 6, when 0.1 s has passed, and the new tween must not have
  // written anything in that frame.
  world.StepFrames(6);
  EXPECT_EQ(value, -1.0f);
  world.StepFrames(1);
  EXPECT_NEAR(value, After(1), 1e-6);
}

TEST_F(TweenTest, KillByOwnerStopsWithoutCompleting) {
  int owner = 0, other = 0;
  float a = -1, b = -1;
  tweens.Value(0, 1, 1, [&](float v) { a = v; }).SetOwner(&owner).OnComplete(Note("a done"));
  Sequence& seq = tweens.Sequence();
  // The sequence has a different owner from the tween inside it, so killing by the first owner has
  // to reach the inner tween without going through the sequence.
  seq.Append(tweens.Value(0, 1, 1, [&](float v) { b = v; }).SetOwner(&owner)).SetOwner(&other);
  world.StepFrames(10);
  const float frozenA = a, frozenB = b;
  tweens.KillOwner(&owner);
  tweens.KillOwner(nullptr);
  // Long enough for the 1 s sequence to run out, so the count of 0 below includes the sequence
  // itself.
  world.StepFrames(100);
  EXPECT_EQ(a, frozenA);
  EXPECT_EQ(b, frozenB) << "the owned tween inside a sequence stops too";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.Count(), 0u);
}

// Killing by owner or target still reaches a tween after others of the same owner or target
// ended and were freed, reaches tweens made later, and follows an owner handed over.
TEST_F(TweenTest, KillByOwnerOrTargetReachesWhatIsLeftAndFollowsANewOwner) {
  int owner = 0, next = 0;
  Node* node = world.CreateNode("n");
  float value = -1;
  tweens.Value(0, 1, 1, [&](float v) { value = v; }).SetOwner(&owner).OnComplete(Note("owned"));
  tweens.Move(node, {5, 5, 5}, 1).OnComplete(Note("moved"));
  // Lasts 0.05 s, or three frames, so it is gone before the kill, as is the scale below. Each
  // shares its owner or node with a tween that is still running.
  tweens.Value(0, 1, 0.05f, [&](float v) { value = v; }).SetOwner(&owner);
  tweens.Scale(node, {2, 2, 2}, 0.05f);
  world.StepFrames(10);
  ASSERT_EQ(tweens.Count(), 2u) << "the short ones ended and are freed";
  tweens.KillOwner(&owner);
  tweens.KillTarget(node);
  EXPECT_EQ(tweens.Count(), 0u);

  tweens.Rotate(node, EulerDegrees(0, 90, 0), 1).OnComplete(Note("turned"));
  tweens.KillTarget(node);
  // The second SetOwner replaces the first, so the tween must no longer answer to the old owner.
  tweens.Value(0, 1, 1, [&](float v) { value = v; }).SetOwner(&owner).SetOwner(&next);
  tweens.KillOwner(&owner);
  EXPECT_EQ(tweens.Count(), 1u) << "handed to another owner";
  tweens.KillOwner(&next);
  EXPECT_EQ(tweens.Count(), 0u);
  world.StepFrames(100);
  EXPECT_TRUE(events.empty());
}

// Starts a tween that it owns but that moves another node, so a test can destroy the owner while
// the target lives on.
class Mover : public Component {
 public:
  void Begin(Node* target) { GetWorld().Tweens().Move(target, {5, 5, 5}, 1).SetOwner(this); }
};

TEST_F(TweenTest, DestroyedOwnerOrTargetKillsTheTweenSilently) {
  Node* owner = world.CreateNode("owner");
  Node* moved = world.CreateNode("moved");
  Node* parent = world.CreateNode("parent");
  Node* child = parent->CreateChild("child");
  owner->AddComponent<Mover>().Begin(moved);
  tweens.Move(child, {1, 1, 1}, 1).OnComplete(Note("child done"));
  Sequence& seq = tweens.Sequence();
  float other = -1;
  // Only the scale depends on the child. The joined value has no node, so it shows whether the
  // sequence survives losing one of its items.
  seq.Append(tweens.Scale(child, {2, 2, 2}, 0.5f)).Join(tweens.Value(0, 1, 1, [&](float v) { other = v; }));
  world.StepFrames(10);
  owner->Destroy();
  // Takes the child with it, which ends both the standalone move and the scale inside the
  // sequence.
  parent->Destroy();
  world.StepFrames(1);  // destroyed at the end of this frame
  // Read only after the frame in which the destruction takes effect, as the tween may still move
  // the node during it.
  const Vec3 frozen = moved->Position();
  world.StepFrames(1);
  EXPECT_EQ(tweens.Count(), 1u) << "only the sequence lives on";
  world.StepFrames(100);
  EXPECT_EQ(moved->Position(), frozen);
  EXPECT_NEAR(other, 1, 1e-6) << "the rest of the sequence plays";
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, KillWithCompleteLandsOnTheEndAndFiresOnce) {
  float delayed = -1, looping = -1, plain = -1;
  int completed = 0;
  const TweenId inDelay = tweens.Value(0, 3, 1, [&](float v) { delayed = v; })
                              .SetDelay(5)
                              .OnComplete([&] { ++completed; })
                              .Id();
  const TweenId forever = tweens.Value(0, 7, 1, [&](float v) { looping = v; }).SetLoops(-1, LoopType::Yoyo).Id();
  // Declared ahead of the assignment so that the callback can capture it by reference. It holds
  // the real id by the time the callback runs.
  TweenId self;
  self = tweens.Value(0, 2, 1, [&](float v) { plain = v; })
             .OnComplete([&] {
               ++completed;
               tweens.Kill(self, true);  // already complete: nothing more
             })
             .Id();
  world.StepFrames(20);
  // Still in its 5 s delay at frame 20, so completing has to jump to 3 without the tween ever
  // having started.
  tweens.Kill(inDelay, true);
  // An endless yoyo has no last loop to land on. Completing it gives 7, the end value, and not the
  // 0 to which it would swing back.
  tweens.Kill(forever, true);
  tweens.Kill(self, true);
  tweens.Kill(self, true);
  EXPECT_EQ(delayed, 3.0f);
  EXPECT_EQ(looping, 7.0f);
  EXPECT_EQ(plain, 2.0f);
  // One completion from the delayed tween and one from the tween that kills itself. Neither the
  // nested kill nor the repeated one adds to it.
  EXPECT_EQ(completed, 2);
  world.StepFrames(400);
  EXPECT_EQ(completed, 2);
  EXPECT_FALSE(tweens.IsActive(inDelay));
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenTest, KilledSequenceCompletesItsRemainingCallbacks) {
  Node* node = world.CreateNode("n");
  Sequence& seq = tweens.Sequence();
  seq.Append(tweens.MoveLocal(node, {1, 0, 0}, 1))
      .AppendCallback(Note("middle"))
      .Append(tweens.MoveLocal(node, {1, 1, 0}, 1))
      .OnComplete(Note("done"));
  world.StepFrames(5);
  // At frame 5 the first move is still running, so completing has to finish it, fire the middle
  // callback, play the whole second move and call OnComplete last.
  seq.Kill(true);
  EXPECT_EQ(node->LocalPosition(), Vec3(1, 1, 0));
  EXPECT_EQ(events, (std::vector<std::string>{"middle", "done"}));
}

// OnComplete may start tweens and kill others; a tween made then first moves next frame.
TEST_F(TweenTest, CallbacksMayStartAndKillTweens) {
  float next = -1, victim = -1, quitter = -1;
  TweenId victimId, quitterId;
  tweens.Value(0, 1, 0.5f, [](float) {}).OnComplete([&] {
    tweens.Value(10, 20, 1, [&](float v) { next = v; }).SetEase(Ease::Linear);
    tweens.Kill(victimId);
  });
  victimId = tweens.Value(0, 1, 1, [&](float v) { victim = v; }).Id();
  // The setter kills its own tween while that tween is being updated. The id is captured by
  // reference because it is assigned only after the lambda has been made.
  quitterId = tweens.Value(0, 1, 1, [&](float v) {
                      quitter = v;
                      if (v > 0.2f) tweens.Kill(quitterId);
                    }).Id();
  world.StepFrames(30);
  EXPECT_EQ(next, -1.0f);
  const float victimAt = victim;
  world.StepFrames(6);
  // Made in frame 30 and first moved in frame 31, so by frame 36 it has run for six frames, about
  // 0.1 s: 10 + 10 * 0.1 = 11.
  EXPECT_NEAR(next, 10 + 10 * After(6), 1e-5);
  EXPECT_EQ(victim, victimAt);
  EXPECT_LT(quitter, 0.5f);
  EXPECT_FALSE(tweens.IsActive(quitterId));
  // Only the tween started from OnComplete is left.
  EXPECT_EQ(tweens.Count(), 1u);
}

TEST_F(TweenTest, ColorAndThrowingCallback) {
  Color color{1, 0, 0, 1};
  tweens.ColorTo([&] { return color; }, [&](Color c) { color = c; }, Color{0, 1, 0.5f, 0}, 1).SetEase(Ease::Linear);
  // An exception from a setter must end only its own tween: the step goes on, the message is
  // logged and the colour tween keeps running beside it.
  const TweenId bad = tweens.Value(0, 1, 1, [](float) { throw std::runtime_error("setter broke"); }).Id();
  world.StepFrames(30);
  const float t = static_cast<float>(After(30));
  EXPECT_NEAR(color.r, 1 - t, 1e-5);
  EXPECT_NEAR(color.g, t, 1e-5);
  EXPECT_NEAR(color.b, 0.5f * t, 1e-5);
  EXPECT_FALSE(tweens.IsActive(bad));
  EXPECT_TRUE(world.GetLog().Contains("Tween callback failed: setter broke"));
  world.StepFrames(30);
  // The exact comparison also covers alpha, which the half-way checks leave out.
  EXPECT_EQ(color, (Color{0, 1, 0.5f, 0}));
}

TEST_F(TweenTest, TimelinePlayerRunsInGameTimeAndStopsAtItsDuration) {
  Node* node = world.CreateNode("timeline");
  auto& player = node->AddComponent<TimelinePlayer>();
  player.duration = 1.0f;
  // Adding the player does not start it: time stays at 0 until Play is called.
  world.StepFrames(5);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(player.Time(), 0.0f);
  player.Play();
  world.StepFrames(30);
  EXPECT_NEAR(player.Time(), After(30), 1e-5);
  world.SetTimeScale(0);
  world.StepFrames(30);
  EXPECT_NEAR(player.Time(), After(30), 1e-5);
  world.SetTimeScale(1);
  // Makes 70 running frames, about 1.17 s, so the time has to be clamped to the 1 s duration.
  world.StepFrames(40);
  EXPECT_EQ(player.Time(), 1.0f);
  EXPECT_FALSE(player.IsPlaying());
  // Playing again after the end rewinds at once, before another frame has been stepped.
  player.Play();
  EXPECT_EQ(player.Time(), 0.0f);
  EXPECT_TRUE(player.IsPlaying());
}

}  // namespace
}  // namespace engine
