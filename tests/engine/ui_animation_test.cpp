// Interface motion and effects: named clips on a node, groups that fade and let taps
// through a branch, glyph images and their fill, spark bursts, and the canvas clicking
// under the pointer by itself.
#include <gtest/gtest.h>

#include "support/ui_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_particles.h"
#include "engine/ui/ui_rect.h"

using engine::Button;
using engine::Canvas;
using engine::Color;
using engine::Ease;
using engine::FillOrigin;
using engine::Image;
using engine::Label;
using engine::Node;
using engine::Rect;
using engine::UiAnimation;
using engine::UiClip;
using engine::UiDrawList;
using engine::UiGroup;
using engine::UiKey;
using engine::UiParticles;
using engine::UiQuad;
using engine::UiRect;
using engine::UiTrack;
using engine::UiTrackKind;
using engine::Vec2;
using engine::Vec3;
using engine::World;

namespace {

using testing_support::MakeCanvas;
using testing_support::MakeQuietWorld;

// A child of `parent` with a point-anchored rect of `size` canvas units at `position` from the parent's top-left.
Node* AddBox(Node& parent, const std::string& name, Vec2 position, Vec2 size) {
  // With anchors and pivot all at the parent's top-left corner, anchoredPosition is the box's own
  // corner and sizeDelta is its whole size. Position (100, 50) with size (200, 100) covers
  // 100..300 by 50..150 canvas units of an unscaled parent.
  Node* node = parent.CreateChild(name);
  auto& r = node->AddComponent<UiRect>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 0};
  r.anchoredPosition = position;
  r.sizeDelta = size;
  return node;
}

// A child stretched over the whole of its parent, for tests where tree order or colour matters and
// the exact place does not.
Node* AddFill(Node& parent, const std::string& name) {
  Node* node = parent.CreateChild(name);
  node->AddComponent<UiRect>().Stretch();
  return node;
}

// Builds a fresh list on each call, so a test can change a component and see the result at once,
// without stepping the world.
UiDrawList Draw(Canvas& canvas) {
  UiDrawList list;
  canvas.BuildDrawList(list);
  return list;
}

// Some atlas ink lies under the quad's atlas window.
bool SamplesInk(const UiDrawList& list, const UiQuad& q) {
  // A list without an atlas counts as no ink, so a glyph drawn without one fails the caller's
  // check and does not crash here.
  if (!list.atlas) return false;
  const engine::GlyphAtlas& atlas = *list.atlas;
  const auto w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
  int ink = 0;
  // The quad's window is in fractions of the atlas, so it is scaled to texels first. Coverage is
  // stored row by row, at y * width + x. An empty or reversed window runs no iterations and leaves
  // the sum at zero.
  for (int y = static_cast<int>(q.v0 * h); y < static_cast<int>(q.v1 * h); ++y)
    for (int x = static_cast<int>(q.u0 * w); x < static_cast<int>(q.u1 * w); ++x)
      ink += atlas.coverage[static_cast<size_t>(y) * static_cast<size_t>(atlas.width) + static_cast<size_t>(x)];
  return ink > 0;
}

// Runs a callback in every frame's update pass at update order 0 (after the canvas, before late work).
class FrameProbe : public engine::Component {
 public:
  // May stay empty, in which case Update does nothing; calling an empty std::function would throw.
  std::function<void()> onUpdate;
  void Update(float) override {
    if (onUpdate) onUpdate();
  }

 protected:
  void OnCreated() override { RegisterUpdate(0); }
};

// Puts one number on both axes, so a scale key of 0.5 halves x and y alike. The overload below
// takes the axes separately, as offsets need.
UiKey Key(float time, float value, Ease ease = Ease::Linear) { return {time, {value, value}, ease}; }
UiKey Key(float time, Vec2 value, Ease ease = Ease::Linear) { return {time, value, ease}; }

// Events and the activate and deactivate flags keep their defaults. Tests that need them set them
// on the returned clip before handing it to AddClip.
UiClip Clip(const std::string& name, float length, std::vector<UiTrack> tracks = {}) {
  UiClip clip;
  clip.name = name;
  clip.length = length;
  clip.tracks = std::move(tracks);
  return clip;
}

// The angle of a rotation about z, degrees.
float AngleZ(const engine::Quat& q) { return glm::degrees(2.0f * std::atan2(q.z, q.w)); }

// An animated panel on a canvas, away from the default pose: anchored at (100, 50),
// scaled (2, 3, 1) and turned 10 degrees.
struct AnimatedPanel {
  // Members are initialised in the order they are declared and each one here uses the one above
  // it, so these four lines must keep their order. The canvas, node and animation are all reached
  // through this world and are of no use after it.
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddBox(canvas.GetNode(), "Panel", {100, 50}, {200, 100});
  UiAnimation& animation = node->AddComponent<UiAnimation>();

  AnimatedPanel() {
    // Neither scale nor rotation is the identity, so a clip that overwrites the rest pose gives
    // different numbers from one that combines with it. A scale key of 0.5 must give (1, 1.5, 1)
    // here, not (0.5, 0.5, 1).
    node->SetLocalScale({2, 3, 1});
    node->SetLocalRotation(engine::EulerDegrees(0, 0, 10));
  }
  UiRect& Rect() const { return *node->GetComponent<UiRect>(); }
  // GetComponent returns a single group, so a second one added by mistake would go unseen; walking
  // the component list reveals it.
  int Groups() const {
    int n = 0;
    for (const auto& c : node->Components())
      if (dynamic_cast<UiGroup*>(c.get())) ++n;
    return n;
  }
};

// The part of a node's state an interface clip may change.
struct Pose {
  // The defaults repeat the pose that AnimatedPanel sets up, so an empty Pose means "at rest".
  // Change the two together, or the tests that expect {} will fail.
  Vec2 position{100, 50};
  Vec3 scale{2, 3, 1};
  float angleZ = 10;
  float alpha = -1;  // -1: no group on the node
};

// Like the three helpers below, starts from the rest pose and changes what it is given. Comparing
// with the result therefore also checks that the clip left the other parts alone.
Pose Moved(Vec2 position) {
  Pose p;
  p.position = position;
  return p;
}
// Takes a position as well, for a scale clip played after a slide that left the panel away from
// its rest position.
Pose Scaled(Vec3 scale, Vec2 position = {100, 50}) {
  Pose p;
  p.scale = scale;
  p.position = position;
  return p;
}
Pose Turned(float angleZ) {
  Pose p;
  p.angleZ = angleZ;
  return p;
}
Pose Faded(float alpha) {
  Pose p;
  p.alpha = alpha;
  return p;
}

// Compares the whole pose, not just the part a test animates, so a track that leaks into another
// property fails here. The text in `where` tells the samples of a table apart.
void ExpectPose(const AnimatedPanel& p, const Pose& expected, const std::string& where) {
  const Vec2 position = p.Rect().anchoredPosition;
  EXPECT_NEAR(position.x, expected.position.x, 1e-3f) << where;
  EXPECT_NEAR(position.y, expected.position.y, 1e-3f) << where;
  const Vec3 scale = p.node->LocalScale();
  EXPECT_NEAR(scale.x, expected.scale.x, 1e-4f) << where;
  EXPECT_NEAR(scale.y, expected.scale.y, 1e-4f) << where;
  EXPECT_NEAR(scale.z, expected.scale.z, 1e-4f) << where;
  const engine::Quat q = p.node->LocalRotation();
  // AngleZ reads just z and w, so its angle means something only while x and y are zero. These two
  // checks establish that before the angle is compared.
  EXPECT_NEAR(q.x, 0, 1e-5f) << where;
  EXPECT_NEAR(q.y, 0, 1e-5f) << where;
  EXPECT_NEAR(AngleZ(q), expected.angleZ, 1e-2f) << where;
  const UiGroup* group = p.node->GetComponent<UiGroup>();
  // A negative alpha asks for no group at all, which catches a clip without an alpha track that
  // adds one to the node anyway.
  if (expected.alpha < 0) {
    EXPECT_EQ(group, nullptr) << where;
  } else {
    // A failed ASSERT returns from this helper before the null group is read. The calling test
    // carries on with its next sample.
    ASSERT_NE(group, nullptr) << where;
    EXPECT_NEAR(group->alpha, expected.alpha, 1e-5f) << where;
    EXPECT_EQ(p.Groups(), 1) << where << ": the clip reuses one group";
  }
}

}  // namespace

// ---- Tracks ----

TEST(UiAnimation, TrackSamplesInterpolateBetweenKeysWithTheLaterKeysEaseAndClamp) {
  struct Case {
    std::string name;
    std::vector<UiKey> keys;
    float time;
    Vec2 expected;
  };
  const std::vector<UiKey> ramp = {Key(0, {0, 0}), Key(1, {10, -20})};
  // Linear to 1 s, then an ease-in quad to 2 s: each segment uses the ease of the key it ends on.
  const std::vector<UiKey> twoSegments = {Key(0, 0), Key(1, 10), Key(2, 20, Ease::InQuad)};
  // Two keys share the time 1 s, so the value steps from 0 to 8 with no ramp between. The samples
  // at 0.99 and 1.01 sit on either side and leave the value at exactly 1 s open.
  const std::vector<UiKey> jump = {Key(0, 0), Key(1, 0), Key(1, 8), Key(2, 8)};
  // The eased rows, traced: at 1.5 s the second segment is half done, ease-in gives 0.5 * 0.5 =
  // 0.25, and 10 + 10 * 0.25 = 12.5. Ease-out at one half gives 1 - 0.25 = 0.75, and 4 * 0.75 = 3.
  // Swapping the two eases, or taking the ease from the earlier key, changes both results.
  const std::vector<Case> cases = {
      {"no keys give zero", {}, 0.5f, {0, 0}},
      {"one key holds its value before", {Key(0.5f, {3, 4})}, 0, {3, 4}},
      {"one key holds its value after", {Key(0.5f, {3, 4})}, 9, {3, 4}},
      {"before the first key", ramp, -1, {0, 0}},
      {"a quarter of the way, both axes", ramp, 0.25f, {2.5f, -5}},
      {"after the last key", ramp, 3, {10, -20}},
      {"first segment stays linear", twoSegments, 0.5f, {5, 5}},
      {"second segment eases in", twoSegments, 1.5f, {12.5f, 12.5f}},
      {"ease out on the only segment", {Key(0, 0), Key(1, 4, Ease::OutQuad)}, 0.5f, {3, 3}},
      {"the first key need not be at zero", {Key(0.5f, 2), Key(1.5f, 4)}, 1, {3, 3}},
      {"two keys at one time jump", jump, 1.01f, {8, 8}},
      {"before the jump", jump, 0.99f, {0, 0}},
  };
  for (const Case& c : cases) {
    // The track is sampled directly, without a node or a clip, so no rest pose enters the expected
    // numbers.
    const UiTrack track{UiTrackKind::Offset, c.keys};
    const Vec2 v = track.Sample(c.time);
    EXPECT_NEAR(v.x, c.expected.x, 1e-4f) << c.name;
    EXPECT_NEAR(v.y, c.expected.y, 1e-4f) << c.name;
  }
}

// Each case plays a single track for one second and compares the full pose at several times, the
// first of them right after Play and before any step.
TEST(UiAnimation, EachTrackKindMovesItsOwnPartOfTheRestPoseOnly) {
  struct Sample {
    float time;  // seconds since Play
    Pose pose;
  };
  struct Case {
    std::string name;
    UiTrack track;
    bool groupBefore;  // the node already has a group of its own
    std::vector<Sample> samples;
  };
  // Traced through the rest pose: the offset at 0.25 s is (10, -5), giving (110, 45). The scale at
  // 0.5 s is 0.5 + 0.75 = 1.25, giving (2.5, 3.75, 1). The alpha keys run from -0.5 to 1.5, so
  // 0.25 s reaches 0 and 0.75 s reaches 1, with clamping outside. The rotation at 0.5 s is 10 + 45
  // = 55 degrees.
  const std::vector<Case> cases = {
      {"offset adds to the rest position",
       {UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {40, -20})}},
       false,
       {{0, {}}, {0.25f, Moved({110, 45})}, {1, Moved({140, 30})}, {1.5f, Moved({140, 30})}}},
      {"scale multiplies the rest scale in x and y, not z",
       {UiTrackKind::Scale, {Key(0, 0.5f), Key(1, 1.5f, Ease::OutQuad)}},
       false,
       {{0, Scaled({1, 1.5f, 1})}, {0.5f, Scaled({2.5f, 3.75f, 1})}, {1, Scaled({3, 4.5f, 1})}}},
      {"alpha adds a group and keeps its value in 0..1",
       {UiTrackKind::Alpha, {Key(0, -0.5f), Key(1, 1.5f)}},
       false,
       {{0, Faded(0)}, {0.25f, Faded(0)}, {0.5f, Faded(0.5f)}, {0.75f, Faded(1)}, {1, Faded(1)}}},
      {"alpha drives a group the node already has",
       {UiTrackKind::Alpha, {Key(0, 1), Key(1, 0)}},
       true,
       {{0, Faded(1)}, {0.5f, Faded(0.5f)}, {1, Faded(0)}}},
      {"rotation turns on from the rest rotation",
       {UiTrackKind::RotationZ, {Key(0, 0), Key(1, 90)}},
       false,
       {{0, {}}, {0.5f, Turned(55)}, {1, Turned(100)}}},
  };
  for (const Case& c : cases) {
    AnimatedPanel p;
    // The group starts at 0.3 while the first sample expects 1, so the track must replace the
    // group's own alpha. Multiplying by it would give 0.3.
    if (c.groupBefore) p.node->AddComponent<UiGroup>(0.3f);
    UiClip clip = Clip("Clip", 1, {c.track});
    p.animation.AddClip(clip);
    p.animation.Play("Clip");
    float now = 0;
    for (const Sample& s : c.samples) {
      // Sample times count from Play, so the world advances by the difference. The sample at zero
      // takes no step, which proves that Play itself applies the first pose.
      if (s.time > now) p.world.Step(s.time - now);
      now = s.time;
      ExpectPose(p, s.pose, c.name + " at " + std::to_string(s.time));
    }
    // The last sample of each case lies at or past the clip's one second, so playback must be over
    // by now.
    EXPECT_FALSE(p.animation.IsPlaying()) << c.name;
  }
}

TEST(UiAnimation, AnAlphaTrackFadesWhatTheCanvasDraws) {
  AnimatedPanel p;
  p.node->AddComponent<Image>(Color{1, 0, 0, 0.8f});
  p.animation.AddClip(Clip("FadeIn", 1, {{UiTrackKind::Alpha, {Key(0, 0), Key(1, 1)}}}));
  p.animation.Play("FadeIn");
  // Drawn straight after Play with no step between. If the first pose waited for the next update,
  // the panel would show at full strength for one frame.
  EXPECT_TRUE(Draw(p.canvas).quads.empty()) << "fully faded at the start: nothing flashes up";
  p.world.Step(0.5f);
  const UiDrawList list = Draw(p.canvas);
  ASSERT_EQ(list.quads.size(), 1u);
  // The image's own alpha of 0.8 times the track's 0.5 at half time.
  EXPECT_NEAR(list.quads[0].color.a, 0.4f, 1e-5f);
}

// Offsets and scales are relative to a rest pose, so that pose has to be kept from the first play.
// Reading it again at each Play would pick up where the last clip ended and push the panel further
// each time.
TEST(UiAnimation, ReplaysStartFromTheFirstRestPoseAndDoNotDrift) {
  AnimatedPanel p;
  p.animation.AddClip(Clip("Slide", 0.5f, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(0.5f, {40, -20})}}}));
  p.animation.AddClip(Clip("Grow", 0.5f, {{UiTrackKind::Scale, {Key(0, 1), Key(0.5f, 2)}}}));
  for (int play = 0; play < 3; ++play) {
    p.animation.Play("Slide");
    // From the second play on, the panel stands at (140, 30) when Play is called and must be back
    // at (100, 50) before any step.
    ExpectPose(p, {}, "start of play " + std::to_string(play));
    p.world.Step(0.25f);
    ExpectPose(p, Moved({120, 40}), "middle of play " + std::to_string(play));
    // Brings the play to 0.75 s, past the clip's 0.5 s, so the end pose must hold at the last key
    // and not run beyond it.
    p.world.Step(0.5f);
    ExpectPose(p, Moved({140, 30}), "end of play " + std::to_string(play));
  }
  // Another clip scales from the same rest scale, and leaves the position where the slide ended.
  p.animation.Play("Grow");
  p.world.Step(1);
  ExpectPose(p, Scaled({4, 6, 1}, {140, 30}), "after the grow");
  p.animation.Play("Grow");
  p.world.Step(0.25f);
  // Halfway the scale factor is 1.5, so (2, 3) becomes (3, 4.5). Had the rest scale been taken
  // from the end of the first grow, (4, 6), this would read (6, 9).
  ExpectPose(p, Scaled({3, 4.5f, 1}, {140, 30}), "grow again");
}

// ---- Playback ----

TEST(UiAnimation, EachClipKeepsItsOwnSpeedAcrossPlaysAndReplacement) {
  AnimatedPanel p;
  const UiTrack slide{UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {100, 0})}};
  p.animation.AddClip(Clip("Slide", 1, {slide}));
  p.animation.AddClip(Clip("Other", 1, {slide}));
  EXPECT_FLOAT_EQ(p.animation.Speed("Slide"), 1);
  // An unknown name reports the default speed, so a caller cannot tell it from a clip left at
  // speed 1; HasClip answers that question.
  EXPECT_FLOAT_EQ(p.animation.Speed("Missing"), 1);
  p.animation.SetSpeed("Missing", 3);  // nothing to set
  EXPECT_FLOAT_EQ(p.animation.Speed("Missing"), 1);

  p.animation.SetSpeed("Slide", 2);
  for (int play = 0; play < 2; ++play) {
    p.animation.Play("Slide");
    // A quarter of a second at speed 2 is 0.5 s of clip time, which puts the slide halfway: 100 +
    // 50 = 150. The second round shows that neither the end of a play nor a new Play resets the
    // speed.
    p.world.Step(0.25f);
    EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0.5f) << "play " << play;
    EXPECT_NEAR(p.Rect().anchoredPosition.x, 150, 1e-3f) << "play " << play;
    p.world.Step(0.25f);
    EXPECT_FALSE(p.animation.IsPlaying()) << "a one-second clip at double speed ends after half a second";
  }

  p.animation.Play("Other");
  p.world.Step(0.25f);
  EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0.25f) << "another clip keeps speed 1";

  // Replacing the clip by name keeps the speed set for it.
  p.animation.AddClip(Clip("Slide", 2, {slide}));
  EXPECT_FLOAT_EQ(p.animation.Speed("Slide"), 2);
  p.animation.Play("Slide");
  // 0.75 s at speed 2 gives 1.5 s of clip time. The replaced one-second clip would have ended by
  // then, so this tells the new length from the old.
  p.world.Step(0.75f);
  EXPECT_FLOAT_EQ(p.animation.ClipTime(), 1.5f);
  EXPECT_TRUE(p.animation.IsPlaying()) << "the new clip is two seconds long";
}

TEST(UiAnimation, ClipsRunOnRealTimeWhileTheGameIsPaused) {
  AnimatedPanel p;
  p.animation.AddClip(Clip("Slide", 1, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {100, 0})}}}));
  // A time scale of zero stops game time, while the seconds given to Step still reach the clip as
  // real time.
  p.world.SetTimeScale(0);
  p.animation.Play("Slide");
  p.world.Step(0.5f);
  EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0.5f);
  EXPECT_NEAR(p.Rect().anchoredPosition.x, 150, 1e-3f);
  p.world.Step(0.5f);
  EXPECT_FALSE(p.animation.IsPlaying());
}

TEST(UiAnimation, EventsRunOnceEachInTimeOrder) {
  AnimatedPanel p;
  std::vector<std::string> ran;
  // Makes a callback that appends its name to `ran`. The name is captured by value because the
  // parameter is gone by the time the event runs; `ran` is shared by reference.
  auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
  UiClip clip = Clip("Intro", 1);
  // Added out of order; two at one time keep the order they were added in.
  clip.events = {{0.6f, note("c")}, {0, note("a")}, {0.3f, note("b1")}, {0.3f, note("b2")}, {1, note("end")}, {0.5f, {}}};
  // The event at 0.5 s has no function. It must be passed over without a call, since calling an
  // empty std::function throws, and it leaves no entry in the lists below.
  p.animation.AddClip(clip);

  p.animation.Play("Intro");
  EXPECT_EQ(ran, (std::vector<std::string>{"a"})) << "an event at zero runs as the clip starts";
  p.world.Step(0.25f);
  EXPECT_EQ(ran, (std::vector<std::string>{"a"}));
  p.world.Step(0.5f);  // passes three events in one frame
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b1", "b2", "c"}));
  p.world.Step(0.25f);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b1", "b2", "c", "end"})) << "an event at the length runs at the end";
  p.world.Step(1);
  EXPECT_EQ(ran.size(), 5u) << "nothing runs twice";

  ran.clear();
  p.animation.Play("Intro");
  // One step longer than the whole clip: the start event runs inside Play, and the rest must all
  // run in this single frame, still sorted by time.
  p.world.Step(2);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b1", "b2", "c", "end"})) << "every play runs them again";
}

TEST(UiAnimation, AnEventThatPlaysAnotherClipEndsTheFirst) {
  AnimatedPanel p;
  std::vector<std::string> ran;
  UiClip first = Clip("First", 1, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {100, 0})}}});
  // Set so that an end wrongly reached by the first clip would show, as a hidden node in the last
  // check.
  first.deactivateAtEnd = true;
  first.events = {{0, [&] { ran.push_back("first start"); }},
                  {0.5f, [&] { p.animation.Play("Second"); }},
                  {0.8f, [&] { ran.push_back("first late"); }}};
  UiClip second = Clip("Second", 0.5f, {{UiTrackKind::Scale, {Key(0, 1), Key(0.5f, 2)}}});
  second.events = {{0.1f, [&] { ran.push_back("second early"); }}, {0.5f, [&] { ran.push_back("second end"); }}};
  p.animation.AddClip(first);
  p.animation.AddClip(second);

  p.animation.Play("First");
  // The frame's tracks are sampled at 0.9 s before its events run, which leaves x at 100 + 90 =
  // 190. Then the event at 0.5 s plays the second clip, and the one at 0.8 s is dropped because
  // its clip is no longer current.
  p.world.Step(0.9f);  // passes both of the first clip's later events in one frame
  EXPECT_EQ(ran, (std::vector<std::string>{"first start"})) << "none of the first clip's events run again or late";
  EXPECT_EQ(p.animation.CurrentClip(), "Second");
  EXPECT_TRUE(p.animation.IsPlaying());
  // The 0.4 s between the event's time and the end of the frame are not carried over, so the
  // second clip is at 0 and its event at 0.1 s has not run yet.
  EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0) << "the second clip starts from its beginning";
  EXPECT_NEAR(p.Rect().anchoredPosition.x, 190, 1e-3f) << "the first clip's tracks stay where that frame left them";

  p.world.Step(0.25f);
  // Half of the second clip gives a factor of 1.5 on the rest scale of 2. It has no offset track,
  // so x stays at 190.
  EXPECT_NEAR(p.node->LocalScale().x, 3, 1e-4f) << "the second clip plays";
  EXPECT_NEAR(p.Rect().anchoredPosition.x, 190, 1e-3f);
  p.world.Step(0.5f);
  EXPECT_EQ(ran, (std::vector<std::string>{"first start", "second early", "second end"}))
      << "the first clip's later events never run";
  EXPECT_TRUE(p.node->ActiveSelf()) << "the first clip never reached its end";
}

TEST(UiAnimation, AnEndEventThatReplaysItsOwnClipLoopsIt) {
  AnimatedPanel p;
  UiClip pulse = Clip("Pulse", 0.5f, {{UiTrackKind::Scale, {Key(0, 1), Key(0.5f, 2)}}});
  pulse.deactivateAtEnd = true;
  // An event at the clip's length runs before the end is handled. Because it starts the clip
  // again, that end must be abandoned, or deactivateAtEnd would hide the node after the first
  // loop.
  pulse.events = {{0.5f, [&] { p.animation.Play("Pulse"); }}};
  p.animation.AddClip(pulse);
  p.animation.Play("Pulse");
  for (int loop = 1; loop <= 3; ++loop) {
    p.world.Step(0.5f);
    EXPECT_TRUE(p.animation.IsPlaying()) << "loop " << loop;
    // The count is one ahead of the loop number because the Play before the loop is counted too.
    EXPECT_EQ(p.animation.PlayCount("Pulse"), loop + 1);
    EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0) << "loop " << loop;
    EXPECT_TRUE(p.node->ActiveSelf()) << "a restarted clip has not ended";
  }
  p.world.Step(0.25f);
  EXPECT_NEAR(p.node->LocalScale().x, 3, 1e-4f) << "it keeps playing";
}

TEST(UiAnimation, ActivateOnPlayShowsAndDeactivateAtEndHides) {
  struct Case {
    std::string name;
    bool activeBefore;
    bool activateOnPlay;
    bool deactivateAtEnd;
    bool activeWhilePlaying;
    bool activeAfterEnd;
  };
  // The flags work independently: one acts when Play is called, the other when the end is reached.
  // The last row has neither, so Play by itself must not reveal a hidden node.
  const std::vector<Case> cases = {
      {"a hidden panel appears and stays", false, true, false, true, true},
      {"a hidden panel appears, then hides at the end", false, true, true, true, false},
      {"a shown panel plays out and hides", true, false, true, true, false},
      {"a shown panel plays and stays", true, false, false, true, true},
      {"a hidden panel is not shown", false, false, false, false, false},
  };
  for (const Case& c : cases) {
    AnimatedPanel p;
    UiClip clip = Clip("Clip", 0.5f, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(0.5f, {10, 0})}}});
    clip.activateOnPlay = c.activateOnPlay;
    clip.deactivateAtEnd = c.deactivateAtEnd;
    p.animation.AddClip(clip);
    p.node->SetActive(c.activeBefore);
    // Lets a frame pass in the starting state, so Play meets a panel that has already been shown
    // or hidden for a while.
    p.world.Step(0.1f);
    p.animation.Play("Clip");
    EXPECT_EQ(p.node->ActiveSelf(), c.activeWhilePlaying) << c.name;
    p.world.Step(0.25f);
    EXPECT_EQ(p.node->ActiveSelf(), c.activeWhilePlaying) << c.name << ": not before the end";
    p.world.Step(0.5f);
    EXPECT_EQ(p.node->ActiveSelf(), c.activeAfterEnd) << c.name;
    // For the panel that stays hidden, the test leaves open whether its clip still counts as
    // playing.
    if (c.activeWhilePlaying) {
      EXPECT_FALSE(p.animation.IsPlaying()) << c.name;
    }
  }
}

// A clip that slides its node 300 units down in 1 s, counts an event at 0.9 s and hides at its end.
void AddLeaveClip(AnimatedPanel& p, int& late) {
  // The event keeps a reference to the caller's counter, so the counter has to live as long as the
  // clip can run.
  UiClip clip = Clip("Leave", 1, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {0, 300})}}});
  clip.deactivateAtEnd = true;
  clip.events = {{0.9f, [&late] { ++late; }}};
  p.animation.AddClip(clip);
}

TEST(UiAnimation, FinishJumpsToTheEndAtAnySpeedAndStopFreezes) {
  // At speed 0 the clip would not get to its end by itself, however long the world steps. Finish
  // therefore has to jump to the clip's length and cannot depend on its speed.
  for (const float speed : {1.0f, 0.25f, 0.0f}) {
    const std::string where = "speed " + std::to_string(speed);
    AnimatedPanel p;
    int late = 0;
    AddLeaveClip(p, late);
    p.animation.SetSpeed("Leave", speed);
    p.animation.Play("Leave");
    p.world.Step(0.1f);
    p.animation.Finish();
    EXPECT_FALSE(p.animation.IsPlaying()) << where;
    EXPECT_FLOAT_EQ(p.animation.ClipTime(), 1) << where;
    // The rest y of 50 plus the full slide of 300.
    EXPECT_NEAR(p.Rect().anchoredPosition.y, 350, 1e-3f) << where;
    EXPECT_EQ(late, 1) << where << ": the remaining events run";
    EXPECT_FALSE(p.node->ActiveSelf()) << where;
    // Shows the node again and steps once more, so a play that had survived Finish would get the
    // chance to run the event a second time.
    p.node->SetActive(true);
    p.world.Step(1);
    EXPECT_EQ(late, 1) << where;
  }

  AnimatedPanel p;
  int late = 0;
  AddLeaveClip(p, late);
  p.animation.Play("Leave");
  // Half the slide: 50 + 150 = 200. Unlike Finish, Stop must leave the position here, skip the
  // event at 0.9 s and keep the node shown.
  p.world.Step(0.5f);
  p.animation.Stop();
  p.world.Step(1);
  EXPECT_FALSE(p.animation.IsPlaying());
  EXPECT_NEAR(p.Rect().anchoredPosition.y, 200, 1e-3f) << "stopped where it was";
  EXPECT_EQ(late, 0);
  EXPECT_TRUE(p.node->ActiveSelf()) << "a stopped clip did not reach its end";
  p.animation.Finish();  // nothing playing: nothing to finish
  EXPECT_EQ(late, 0);
}

TEST(UiAnimation, PlayCountsAreKeptPerClip) {
  AnimatedPanel p;
  // These clips have no tracks or events; their length alone decides when they end.
  p.animation.AddClip(Clip("Pop", 0.2f));
  p.animation.AddClip(Clip("Shake", 0.2f));
  EXPECT_EQ(p.animation.PlayCount("Pop"), 0);
  p.animation.Play("Pop");
  p.animation.Play("Pop");  // a restart counts
  p.world.Step(1);
  p.animation.Play("Shake");
  p.world.Step(1);
  EXPECT_EQ(p.animation.PlayCount("Pop"), 2);
  EXPECT_EQ(p.animation.PlayCount("Shake"), 1);
  EXPECT_EQ(p.animation.PlayCount("Missing"), 0);
  EXPECT_EQ(p.animation.CurrentClip(), "Shake") << "the last clip started, though it has ended";
  EXPECT_FALSE(p.animation.IsPlaying());
}

TEST(UiAnimation, AnUnknownClipIsLoggedAndIgnored) {
  AnimatedPanel p;
  p.animation.AddClip(Clip("Slide", 1, {{UiTrackKind::Offset, {Key(0, {0, 0}), Key(1, {100, 0})}}}));
  p.animation.Play("Slide");
  p.world.Step(0.25f);
  // Must change nothing about the running clip: not its time, its name or its pose.
  p.animation.Play("Missing");
  EXPECT_FALSE(p.animation.HasClip("Missing"));
  EXPECT_TRUE(p.animation.IsPlaying()) << "the playing clip goes on";
  EXPECT_EQ(p.animation.CurrentClip(), "Slide");
  EXPECT_FLOAT_EQ(p.animation.ClipTime(), 0.25f);
  EXPECT_EQ(p.animation.PlayCount("Missing"), 0);
  size_t warnings = 0;
  // Counts warnings that name both the clip and the node. Exactly one is expected, so neither
  // silence nor a message repeated each frame passes.
  for (const auto& line : p.world.GetLog().Lines())
    if (line.level == engine::LogLevel::Warning && line.text.find("Missing") != std::string::npos &&
        line.text.find("Panel") != std::string::npos)
      ++warnings;
  EXPECT_EQ(warnings, 1u) << "the warning names the clip and the node";
  p.world.Step(0.25f);
  // Two steps of 0.25 s reach the middle of the slide, so the failed Play cost the clip no time.
  EXPECT_NEAR(p.Rect().anchoredPosition.x, 150, 1e-3f);

  // On a hidden panel an unknown name shows nothing.
  p.node->SetActive(false);
  p.animation.Play("Missing");
  EXPECT_FALSE(p.node->ActiveSelf());
}

// ---- Groups ----

TEST(UiGroup, AlphaMultipliesEverythingBelowItsNodeAndNestedGroupsMultiply) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  // The red channel tells the quads apart.
  Node* panel = AddFill(canvas.GetNode(), "panel");
  // Alphas multiply from the drawn element up through the groups above it: the panel image gives
  // 0.8 * 0.5 = 0.4, and the image under both groups gives 0.6 * 0.5 * 0.5 = 0.15.
  UiGroup& group = panel->AddComponent<UiGroup>(0.5f);
  panel->AddComponent<Image>(Color{0.1f, 0, 0, 0.8f});
  Node* child = AddFill(*panel, "child");
  child->AddComponent<Image>(Color{0.2f, 0, 0, 1});
  Node* caption = AddBox(*child, "caption", {0, 0}, {600, 100});
  caption->AddComponent<Label>("Ok").color = {0.9f, 0, 0, 1};
  Node* inner = AddFill(*child, "inner");
  UiGroup& innerGroup = inner->AddComponent<UiGroup>(0.5f);
  inner->AddComponent<Image>(Color{0.3f, 0, 0, 0.6f});
  Node* sibling = AddFill(canvas.GetNode(), "sibling");
  sibling->AddComponent<Image>(Color{0.4f, 0, 0, 1});

  // Redraws on each call and collects the alpha of each quad whose red channel matches. Every
  // element has its own red value, so a new one must not reuse a value already taken.
  auto alphaOf = [&](float red) {
    const UiDrawList list = Draw(canvas);
    std::vector<float> alphas;
    for (const UiQuad& q : list.quads)
      if (std::abs(q.color.r - red) < 1e-6f) alphas.push_back(q.color.a);
    return alphas;
  };
  auto expectAlpha = [&](float red, float alpha, const std::string& what) {
    const std::vector<float> alphas = alphaOf(red);
    // Without this check an element that was not drawn at all would pass, because the loop below
    // would have nothing to compare.
    ASSERT_FALSE(alphas.empty()) << what;
    for (float a : alphas) EXPECT_NEAR(a, alpha, 1e-5f) << what;
  };
  expectAlpha(0.1f, 0.4f, "an element on the group's own node");
  expectAlpha(0.2f, 0.5f, "a child");
  expectAlpha(0.9f, 0.5f, "text below the group");
  expectAlpha(0.3f, 0.15f, "a nested group multiplies");
  expectAlpha(0.4f, 1, "a sibling is not faded");
  EXPECT_EQ(alphaOf(0.9f).size(), 2u) << "both glyphs of the caption";

  // The inner image still comes to 0.15, now as 0.6 * 1 * 0.25, so the next check also proves that
  // both changes took effect: either one alone would give another number.
  innerGroup.alpha = 1;
  group.alpha = 0.25f;
  expectAlpha(0.3f, 0.15f, "the inner image at a quarter");
  expectAlpha(0.2f, 0.25f, "the child at a quarter");

  group.SetEnabled(false);
  expectAlpha(0.2f, 1, "a disabled group fades nothing");
  group.SetEnabled(true);

  group.alpha = 0;
  // Quads with zero alpha would not satisfy this: a fully faded branch must add no quads to the
  // list.
  EXPECT_TRUE(alphaOf(0.1f).empty()) << "nothing of a fully faded branch is drawn";
  EXPECT_TRUE(alphaOf(0.3f).empty());
  EXPECT_TRUE(alphaOf(0.9f).empty());
  expectAlpha(0.4f, 1, "the sibling still draws");

  // A group on the canvas itself fades the whole interface.
  group.alpha = 1;
  // The panel's group is enabled again and at 1, and the inner group is at 1 too, so the canvas's
  // 0.5 is the one factor left: the inner image gives 0.6 * 0.5 = 0.3.
  canvas.GetNode().AddComponent<UiGroup>(0.5f);
  expectAlpha(0.4f, 0.5f, "the sibling under a faded canvas");
  expectAlpha(0.2f, 0.5f, "the child under a faded canvas");
  expectAlpha(0.3f, 0.3f, "the inner image under a faded canvas");
}

TEST(UiGroup, AGroupThatDoesNotBlockRaycastsLetsTapsThroughItsWholeBranch) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  // Later siblings lie in front of earlier ones and children in front of their parent. This button
  // comes first and fills the canvas, so it catches whatever the branches above let through.
  Node* back = AddFill(canvas.GetNode(), "back");
  Button& backButton = back->AddComponent<Button>();
  int backClicks = 0;
  backButton.onClick = [&] { ++backClicks; };
  Node* panel = AddBox(canvas.GetNode(), "panel", {0, 0}, {500, 500});
  UiGroup& group = panel->AddComponent<UiGroup>();
  Image& panelImage = panel->AddComponent<Image>();
  Node* child = AddBox(*panel, "child", {100, 100}, {100, 100});
  Button& childButton = child->AddComponent<Button>();
  int childClicks = 0;
  childButton.onClick = [&] { ++childClicks; };
  UiGroup& childGroup = child->AddComponent<UiGroup>();  // blocks, but sits below a group that does not
  // Covers 400..600 on both axes and so overlaps the panel's corner up to 500. The point (450,
  // 450) is inside both, and the later one wins.
  Node* later = AddBox(canvas.GetNode(), "later", {400, 400}, {200, 200});
  Image& laterImage = later->AddComponent<Image>();

  EXPECT_EQ(canvas.HitTest({150, 150}), &childButton);
  EXPECT_EQ(canvas.HitTest({50, 50}), &panelImage);

  group.blocksRaycasts = false;
  EXPECT_EQ(canvas.HitTest({50, 50}), &backButton) << "through the panel";
  EXPECT_EQ(canvas.HitTest({150, 150}), &backButton) << "through the child, whose own group cannot block";
  EXPECT_EQ(canvas.HitTest({450, 450}), &laterImage) << "a later sibling is unaffected";
  // Click follows the same hit test, so the tap that passes through the child runs the callback of
  // the button behind it.
  EXPECT_TRUE(canvas.Click({150, 150}));
  EXPECT_EQ(backClicks, 1);
  EXPECT_EQ(childClicks, 0);

  // Blocking is decided group by group from the top: a non-blocking child group passes only its own branch.
  group.blocksRaycasts = true;
  childGroup.blocksRaycasts = false;
  // The panel's group blocks again, so the tap falls through the child alone and stops at the
  // panel's image, not at the button in the back.
  EXPECT_EQ(canvas.HitTest({150, 150}), &panelImage);
  childGroup.blocksRaycasts = true;

  // Non-blocking and disabled at once: a disabled group must count as absent, not as one that
  // still lets taps through.
  group.blocksRaycasts = false;
  group.SetEnabled(false);
  EXPECT_EQ(canvas.HitTest({150, 150}), &childButton) << "a disabled group lets nothing through";
  group.SetEnabled(true);

  // From the canvas downward this covers every element, including `later`, which no other group
  // affects. The click count below stays at 1 from the earlier tap.
  canvas.GetNode().AddComponent<UiGroup>().blocksRaycasts = false;
  EXPECT_EQ(canvas.HitTest({450, 450}), nullptr) << "a non-blocking canvas takes no taps at all";
  EXPECT_FALSE(canvas.HitsAnything({50, 50}));
  EXPECT_FALSE(canvas.Click({50, 50}));
  EXPECT_EQ(backClicks, 1);
}

// ---- Glyph images ----

TEST(UiImage, AGlyphIsOneTexturedQuadCentredAtTheLargestSizeThatFits) {
  struct Case {
    std::string name;
    Vec2 position, size;  // canvas units; the canvas is at scale 1
  };
  const std::vector<Case> cases = {
      {"wide rect: the height limits", {100, 200}, {400, 100}},
      {"tall rect: the width limits", {50, 300}, {100, 400}},
      {"square rect", {300, 300}, {240, 240}},
  };
  // Collects the width-to-height ratio of the quad from each case, so that the shapes can be
  // compared once all are drawn.
  std::vector<float> aspects;
  for (const Case& c : cases) {
    World world = MakeQuietWorld();
    Canvas& canvas = MakeCanvas(world, {1080, 1920});
    Node* node = AddBox(canvas.GetNode(), "heart", c.position, c.size);
    Image& image = node->AddComponent<Image>(Color{1, 0.2f, 0.3f, 1});
    image.glyph = U'\u2665';
    image.cornerRadius = 30;  // plays no part in a glyph
    const UiDrawList list = Draw(canvas);
    ASSERT_EQ(list.quads.size(), 1u) << c.name;
    const UiQuad& q = list.quads[0];
    const Rect rect = node->GetComponent<UiRect>()->ScreenRect();
    EXPECT_TRUE(q.textured) << c.name;
    EXPECT_EQ(q.color, image.color) << c.name;
    EXPECT_LT(q.u0, q.u1) << c.name;
    EXPECT_LT(q.v0, q.v1) << c.name;
    // A textured quad with a valid window could still point at an empty part of the atlas; this
    // makes sure there is something to see.
    EXPECT_TRUE(SamplesInk(list, q)) << c.name;
    const float w = q.x1 - q.x0, h = q.y1 - q.y0;
    EXPECT_NEAR((q.x0 + q.x1) * 0.5f, rect.Center().x, 0.5f) << c.name;
    EXPECT_NEAR((q.y0 + q.y1) * 0.5f, rect.Center().y, 0.5f) << c.name;
    // Glyph boxes are whole atlas pixels, so "fits" allows a few per cent.
    EXPECT_LE(w, rect.w * 1.04f) << c.name;
    EXPECT_LE(h, rect.h * 1.04f) << c.name;
    // The larger of the two ratios must be close to 1, meaning that at least one side touches the
    // rect. In the 400 by 100 rect that side is the height, and the width ratio stays well below
    // it.
    EXPECT_NEAR(std::max(w / rect.w, h / rect.h), 1, 0.04f) << c.name << ": as large as the rect allows";
    aspects.push_back(w / h);
  }
  for (float aspect : aspects) EXPECT_NEAR(aspect, aspects.front(), 0.05f) << "the shape is not stretched";
}

TEST(UiImage, FillCutsShapesAndGlyphsFromTheirOrigin) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddBox(canvas.GetNode(), "bar", {100, 200}, {400, 100});
  Image& image = node->AddComponent<Image>(Color{0, 1, 0, 1});
  // Sets both fields on the one shared image before drawing, so no call depends on the origin or
  // fill left by the call before it.
  auto quadsAt = [&](FillOrigin origin, float fill) {
    image.fillOrigin = origin;
    image.fillAmount = fill;
    return Draw(canvas).quads;
  };

  // A plain shape.
  struct ShapeCase {
    FillOrigin origin;
    float fill;
    Rect expected;  // x, y, w, h in pixels; w == 0: nothing drawn
  };
  // y grows downward, so a fill from the bottom keeps the lower edge at 300 and moves the top:
  // 0.25 of 100 is 25 units, starting at 275. A fill of 1.5 is held to the full rect.
  const std::vector<ShapeCase> shapes = {
      {FillOrigin::Left, 1, {100, 200, 400, 100}},  {FillOrigin::Left, 0.25f, {100, 200, 100, 100}},
      {FillOrigin::Bottom, 0.25f, {100, 275, 400, 25}}, {FillOrigin::Bottom, 0.5f, {100, 250, 400, 50}},
      {FillOrigin::Bottom, 1.5f, {100, 200, 400, 100}}, {FillOrigin::Bottom, 0, {0, 0, 0, 0}},
  };
  for (const ShapeCase& c : shapes) {
    const std::string where = (c.origin == FillOrigin::Left ? "left " : "bottom ") + std::to_string(c.fill);
    const auto quads = quadsAt(c.origin, c.fill);
    if (c.expected.w == 0) {
      EXPECT_TRUE(quads.empty()) << where;
      continue;
    }
    ASSERT_EQ(quads.size(), 1u) << where;
    EXPECT_FLOAT_EQ(quads[0].x0, c.expected.x) << where;
    EXPECT_FLOAT_EQ(quads[0].y0, c.expected.y) << where;
    EXPECT_FLOAT_EQ(quads[0].x1, c.expected.x + c.expected.w) << where;
    EXPECT_FLOAT_EQ(quads[0].y1, c.expected.y + c.expected.h) << where;
  }

  // A glyph: the quad is cut where the filled part of the rect ends, and its atlas window with it.
  image.glyph = U'\u2605';
  const auto fullQuads = quadsAt(FillOrigin::Left, 1);
  ASSERT_EQ(fullQuads.size(), 1u);
  const UiQuad full = fullQuads[0];
  // These bounds make the later cuts meaningful. The half fill at x = 300 can pass through the
  // star, and the 0.2 fill, ending at 100 + 80 = 180, must miss it.
  ASSERT_GT(full.x0, 200.0f) << "the star is centred in the wide rect, about as wide as it is tall";
  ASSERT_LT(full.x1, 400.0f);
  const float fullW = full.x1 - full.x0, fullH = full.y1 - full.y0;

  const auto left = quadsAt(FillOrigin::Left, 0.5f);  // the cut runs through the star's middle, at x = 300
  ASSERT_EQ(left.size(), 1u);
  EXPECT_TRUE(left[0].textured);
  EXPECT_FLOAT_EQ(left[0].x0, full.x0);
  EXPECT_FLOAT_EQ(left[0].x1, 300);
  EXPECT_FLOAT_EQ(left[0].y0, full.y0);
  EXPECT_FLOAT_EQ(left[0].y1, full.y1);
  EXPECT_FLOAT_EQ(left[0].u0, full.u0);
  // The atlas window must shrink in the same proportion as the quad. Cutting the quad alone would
  // squeeze the whole star into its left half.
  EXPECT_NEAR((left[0].u1 - left[0].u0) / (full.u1 - full.u0), (300 - full.x0) / fullW, 1e-4f);
  EXPECT_FLOAT_EQ(left[0].v0, full.v0);
  EXPECT_FLOAT_EQ(left[0].v1, full.v1);

  const auto bottom = quadsAt(FillOrigin::Bottom, 0.5f);  // the lower half, from y = 250
  ASSERT_EQ(bottom.size(), 1u);
  EXPECT_FLOAT_EQ(bottom[0].x0, full.x0);
  EXPECT_FLOAT_EQ(bottom[0].x1, full.x1);
  EXPECT_FLOAT_EQ(bottom[0].y0, 250);
  EXPECT_FLOAT_EQ(bottom[0].y1, full.y1);
  EXPECT_FLOAT_EQ(bottom[0].u0, full.u0);
  EXPECT_FLOAT_EQ(bottom[0].u1, full.u1);
  // v grows downward like y, so the cut moves v0 and leaves v1, the reverse of the left fill,
  // which moves u1 and leaves u0.
  EXPECT_FLOAT_EQ(bottom[0].v1, full.v1) << "the bottom of the glyph stays";
  EXPECT_NEAR((bottom[0].v1 - bottom[0].v0) / (full.v1 - full.v0), (full.y1 - 250) / fullH, 1e-4f);

  EXPECT_TRUE(quadsAt(FillOrigin::Left, 0.2f).empty()) << "the filled part ends left of the star";
  EXPECT_TRUE(quadsAt(FillOrigin::Bottom, 0).empty());
  // Comes last because the image is shared and its colour is not restored.
  image.color.a = 0;
  EXPECT_TRUE(quadsAt(FillOrigin::Left, 1).empty()) << "a transparent glyph draws nothing";
}

// ---- Sparks ----

TEST(UiParticles, PlayEmitsCountSparksUntilItsDurationOfRealTimeHasPassed) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddBox(canvas.GetNode(), "glow", {400, 400}, {100, 100});
  UiParticles& sparks = node->AddComponent<UiParticles>(Color{1, 1, 0, 1});
  sparks.count = 7;
  sparks.duration = 0.5f;
  world.Step(0.1f);
  EXPECT_TRUE(Draw(canvas).quads.empty()) << "nothing before Play";
  EXPECT_FALSE(sparks.IsPlaying());

  world.SetTimeScale(0);  // the game is paused; sparks run on real time
  sparks.Play();
  EXPECT_TRUE(sparks.IsPlaying());
  EXPECT_EQ(sparks.PlayCount(), 1);
  // Drawn before any step, so Play alone must put the sparks on screen. The node's centre is 400 +
  // 50 = 450 on both axes.
  const auto start = Draw(canvas).quads;
  ASSERT_EQ(start.size(), 7u);
  for (const UiQuad& q : start) {
    EXPECT_NEAR((q.x0 + q.x1) * 0.5f, 450, 1e-3f) << "all start at the centre";
    EXPECT_NEAR((q.y0 + q.y1) * 0.5f, 450, 1e-3f);
    EXPECT_FLOAT_EQ(q.color.a, 1);
  }

  // Half of the duration, where each spark should be partly faded but still drawn.
  world.Step(0.25f);
  const auto middle = Draw(canvas).quads;
  ASSERT_EQ(middle.size(), 7u);
  for (size_t i = 0; i < middle.size(); ++i) {
    const Vec2 centre{(middle[i].x0 + middle[i].x1) * 0.5f, (middle[i].y0 + middle[i].y1) * 0.5f};
    EXPECT_GT(glm::distance(centre, Vec2(450, 450)), 5) << "spark " << i << " flies out";
    // Compares each spark with itself at the start by index, which relies on sparks keeping their
    // order in the draw list from one draw to the next.
    EXPECT_LT(middle[i].x1 - middle[i].x0, start[i].x1 - start[i].x0) << "spark " << i << " shrinks";
    EXPECT_LT(middle[i].color.a, start[i].color.a) << "spark " << i << " fades";
    EXPECT_FALSE(middle[i].textured);
  }

  // Brings the total to 0.55 s, just past the duration of 0.5 s.
  world.Step(0.3f);
  EXPECT_FALSE(sparks.IsPlaying());
  EXPECT_TRUE(Draw(canvas).quads.empty()) << "none after the duration";

  // The second burst must follow the new count, with none of the first seven sparks left over.
  sparks.count = 3;
  sparks.Play();
  EXPECT_EQ(sparks.PlayCount(), 2);
  EXPECT_EQ(Draw(canvas).quads.size(), 3u);
  sparks.Stop();
  EXPECT_FALSE(sparks.IsPlaying());
  EXPECT_TRUE(Draw(canvas).quads.empty());
}

// ---- The canvas's own pointer handling ----

TEST(UiCanvas, APointerDownClicksTheButtonUnderItInTheNextStepWhenTheCanvasHandlesThePointer) {
  struct Case {
    std::string name;
    bool handlesPointer;
    Vec2 pixel;
    int clicks;
  };
  const std::vector<Case> cases = {
      {"on the button", true, {100, 100}, 1},
      {"on the button's caption", true, {240, 140}, 1},
      {"beside the button", true, {300, 100}, 0},
      {"left to the game's input", false, {100, 100}, 0},
  };
  for (const Case& c : cases) {
    World world = MakeQuietWorld();
    Canvas& canvas = MakeCanvas(world, {540, 960});  // scale 0.5: the button spans 50..250 x 50..150 px
    canvas.handlesPointer = c.handlesPointer;
    Node* node = AddBox(canvas.GetNode(), "button", {100, 100}, {400, 200});
    Button& button = node->AddComponent<Button>();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // The caption fills the button and accepts raycasts, so it lies in front of it and takes the
    // hit. The click has to find its way from the label to the button above it in the tree.
    AddFill(*node, "caption")->AddComponent<Label>("Go").raycastTarget = true;
    // Starts at -1, a value no click count can have, so a probe that did not run cannot pass for
    // zero clicks.
    int clicksSeenByTheFrame = -1;
    world.CreateNode("probe")->AddComponent<FrameProbe>().onUpdate = [&] { clicksSeenByTheFrame = clicks; };
    world.Step(1.0f / 60);

    // The press is recorded here and acted on in the next step, which is why the count is checked
    // once before that step and once after.
    world.Service<engine::PointerInput>().InjectPointerDown(c.pixel, false);
    EXPECT_EQ(clicks, 0) << c.name << ": not before the step";
    world.Step(1.0f / 60);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    // The probe copies the count during the same frame's update at order 0. It can match the final
    // count only if the canvas delivered the click before that, so game code updating at this
    // order sees its effect without a frame of delay.
    EXPECT_EQ(clicksSeenByTheFrame, c.clicks) << c.name << ": the click comes early in the frame";
    // Two more frames with no new input: a press left in place after use would click again here.
    world.Step(1.0f / 60);
    world.Step(1.0f / 60);
    EXPECT_EQ(clicks, c.clicks) << c.name << ": one click per pointer-down";
  }
}
