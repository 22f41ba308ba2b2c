// The scene graph, component notifications and the frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"

using engine::Component;
using engine::Node;
using engine::Quat;
using engine::Vec3;
using engine::World;

namespace {

// Writes every notification it receives into a shared journal.
class Recorder : public Component {
 public:
  // A negative order, the default, means the component never asks for an update slot and so
  // journals no updates. The journal is held by reference and must outlive the component.
  Recorder(std::vector<std::string>& journal, std::string name, int updateOrder = -1)
      : journal_(journal), name_(std::move(name)), updateOrder_(updateOrder) {}
  void Update(float) override { journal_.push_back(name_ + ".update"); }

 protected:
  void OnCreated() override {
    journal_.push_back(name_ + ".created");
    if (updateOrder_ >= 0) RegisterUpdate(updateOrder_);
  }
  void OnEnabled() override { journal_.push_back(name_ + ".enabled"); }
  void OnDisabled() override { journal_.push_back(name_ + ".disabled"); }
  void OnStarted() override { journal_.push_back(name_ + ".started"); }
  void OnDestroyed() override { journal_.push_back(name_ + ".destroyed"); }
  void OnPaused(bool p) override { journal_.push_back(name_ + (p ? ".paused" : ".resumed")); }
  void OnFocusChanged(bool f) override { journal_.push_back(name_ + (f ? ".focus" : ".focuslost")); }
  void OnQuit() override { journal_.push_back(name_ + ".quit"); }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  int updateOrder_;
};

// Journals its updates and starts like a Recorder, and runs a hook in them.
class Hooked : public Component {
 public:
  // Unlike Recorder it leaves creation, enabling and destruction out of the journal, so the
  // expected lists hold only starts and updates. Either hook may be left empty.
  Hooked(std::vector<std::string>& journal, std::string name, int updateOrder, std::function<void()> onUpdate = {},
         std::function<void()> onStarted = {})
      : journal_(journal), name_(std::move(name)), updateOrder_(updateOrder), onUpdate_(std::move(onUpdate)),
        onStarted_(std::move(onStarted)) {}
  void Update(float) override {
    journal_.push_back(name_ + ".update");
    // The hook runs last because it may destroy this very component; no member may be touched
    // after it. The check is needed since calling an empty std::function throws.
    if (onUpdate_) onUpdate_();
  }
  // Asks for a slot now (a component keeps the first one it asked for).
  void Register(int order) { RegisterUpdate(order); }

 protected:
  void OnCreated() override {
    if (updateOrder_ >= 0) RegisterUpdate(updateOrder_);
  }
  void OnStarted() override {
    journal_.push_back(name_ + ".started");
    if (onStarted_) onStarted_();
  }

 private:
  std::vector<std::string>& journal_;
  std::string name_;
  int updateOrder_;
  std::function<void()> onUpdate_;
  std::function<void()> onStarted_;
};

// The updates of one frame, without the starts.
std::vector<std::string> UpdatesOfOneFrame(World& world, std::vector<std::string>& journal) {
  // Empties the caller's journal, so anything recorded before this frame is lost. Starts that fall
  // in the frame stay in the journal but are left out of the result.
  journal.clear();
  world.Step(1.0f / 60);
  std::vector<std::string> updates;
  for (auto& line : journal)
    if (line.ends_with(".update")) updates.push_back(line);
  return updates;
}

// Returned as a temporary, so the world is built directly in the caller's variable without a copy
// or move. The fixed seed keeps runs repeatable.
World MakeQuietWorld() { return World(engine::WorldOptions{.seed = 1, .logToStderr = false}); }

void ExpectNear(const Vec3& a, const Vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

}  // namespace

TEST(SceneGraph, WorldPoseComposesParentTranslationRotationAndScale) {
  World world = MakeQuietWorld();
  Node* parent = world.CreateNode("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation(engine::EulerDegrees(0, 90, 0));  // +z turns to +x
  parent->SetLocalScale({2, 2, 2});
  Node* child = parent->CreateChild("child");
  child->SetLocalPosition({0, 0, 1});
  // The local point is scaled, then rotated, then moved: (0, 0, 1) becomes (0, 0, 2), then (2, 0,
  // 0), then (12, 0, 0).
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->Forward(), {1, 0, 0});
  ExpectNear(child->LossyScale(), {2, 2, 2});
  ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});

  // The same steps backwards: the offset from the parent is (0, 0, -4), undoing the turn gives (4,
  // 0, 0), and halving it gives (2, 0, 0).
  child->SetPosition({10, 0, -4});
  ExpectNear(child->LocalPosition(), {2, 0, 0});
}

TEST(SceneGraph, ReparentingKeepsTheWorldPoseOrTheLocalPose) {
  World world = MakeQuietWorld();
  Node* a = world.CreateNode("a");
  a->SetLocalPosition({5, 0, 0});
  a->SetLocalRotation(engine::EulerDegrees(0, 90, 0));
  Node* b = world.CreateNode("b");
  b->SetLocalPosition({1, 2, 3});

  // True keeps the world pose, so the local pose has to be recomputed against the new parent.
  b->SetParent(a, true);
  ExpectNear(b->Position(), {1, 2, 3});
  EXPECT_EQ(b->Parent(), a);

  Node* c = world.CreateNode("c");
  c->SetLocalPosition({1, 0, 0});
  // False keeps the local pose, so the node moves in the world: the parent's turn takes +x to -z,
  // and (1, 0, 0) ends at (5, 0, 0) + (0, 0, -1).
  c->SetParent(a, false);
  ExpectNear(c->LocalPosition(), {1, 0, 0});
  ExpectNear(c->Position(), {5, 0, -1});

  b->SetParent(nullptr, true);
  EXPECT_EQ(b->Parent(), nullptr);
  ExpectNear(b->Position(), {1, 2, 3});
  // A node looks up names among its children, while the world starts at the roots and takes a path
  // separated by slashes.
  EXPECT_EQ(a->Find("c"), c);
  EXPECT_EQ(world.Find("a/c"), c);
}

TEST(SceneGraph, ActiveInHierarchyFollowsEveryAncestor) {
  World world = MakeQuietWorld();
  Node* top = world.CreateNode("top");
  Node* mid = top->CreateChild("mid");
  Node* leaf = mid->CreateChild("leaf");
  // Switched off two levels above the leaf, so checking only the direct parent would not be
  // enough. The leaf's own flag stays on, which is what lets it come back when the top does.
  top->SetActive(false);
  EXPECT_TRUE(leaf->ActiveSelf());
  EXPECT_FALSE(leaf->ActiveInHierarchy());
  top->SetActive(true);
  EXPECT_TRUE(leaf->ActiveInHierarchy());
}

TEST(Lifecycle, NotificationsComeInEngineOrder) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* node = world.CreateNode("n");
  node->AddComponent<Recorder>(journal, "a", 0);
  // Creation and enabling are reported inside AddComponent itself, whereas the start waits for the
  // next frame and comes before the first update.
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled"}));

  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled", "a.started", "a.update", "a.update"}));

  journal.clear();
  node->Destroy();
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
  // The node gets one more update, because destruction is carried out after the updates of the
  // frame in which it is due.
  world.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.disabled", "a.destroyed"}));
}

TEST(Lifecycle, InactiveNodeDefersCreationUntilActivated) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* node = world.CreateNode("n");
  node->SetActive(false);
  node->AddComponent<Recorder>(journal, "a", 0);
  world.Step(1.0f / 60);
  EXPECT_TRUE(journal.empty());

  // Activation delivers the creation that was held back. Switching the node off and on afterwards
  // repeats only the disabled and enabled notes, not the creation.
  node->SetActive(true);
  world.Step(1.0f / 60);
  node->SetActive(false);
  node->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled", "a.started", "a.update", "a.disabled",
                                               "a.enabled"}));
}

TEST(Lifecycle, DisabledComponentIsNotStartedOrUpdatedUntilEnabled) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  auto& r = world.CreateNode("n")->AddComponent<Recorder>(journal, "a", 0);
  // The component was enabled on being added, so the disabled note follows at once. It leaves
  // before any frame has started it, and the start is still owed when it is enabled again.
  r.SetEnabled(false);
  world.StepFrames(2);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled", "a.disabled"}));
  r.SetEnabled(true);
  world.Step(1.0f / 60);
  EXPECT_EQ(journal.back(), "a.update");
  EXPECT_EQ(journal[journal.size() - 2], "a.started");
}

TEST(Lifecycle, UpdatesRunInTheirWrittenOrder) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* node = world.CreateNode("n");
  node->AddComponent<Recorder>(journal, "late", 20);
  node->AddComponent<Recorder>(journal, "early", 10);
  node->AddComponent<Recorder>(journal, "early2", 10);
  // This first frame uses up the starts, so that after the clear the journal holds nothing but
  // updates.
  world.Step(1.0f / 60);
  journal.clear();
  world.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"early.update", "early2.update", "late.update"}));
}

// Within one slot updates run in the order the components registered, across frames too;
// a component keeps the first slot it asked for.
TEST(UpdateList, OneSlotRunsInRegistrationOrderAndKeepsTheFirstSlotAsked) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b");
  b->AddComponent<Hooked>(journal, "b1", 10);
  a->AddComponent<Hooked>(journal, "a1", 20);
  auto& a2 = a->AddComponent<Hooked>(journal, "a2", 10);
  world.Step(1.0f / 60);
  b->AddComponent<Hooked>(journal, "b2", 10);
  a->AddComponent<Hooked>(journal, "a3", 5);
  // Has no effect: a2 already holds slot 10 and keeps its place there, between b1 from before it
  // and b2 from a later frame. Had the call counted, a2 would come last, after a1 in slot 20.
  a2.Register(30);
  EXPECT_EQ(UpdatesOfOneFrame(world, journal),
            (std::vector<std::string>{"a3.update", "b1.update", "a2.update", "b2.update", "a1.update"}));
}

// What registers during the walk waits for the next frame, whichever slot it asks for; what is
// destroyed during the walk (by a flush inside an update) is not updated again, itself included.
TEST(UpdateList, RegistrationsAndDestructionsDuringTheWalk) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* spawner = world.CreateNode("spawner");
  Node* doomed = world.CreateNode("doomed");
  Node* self = world.CreateNode("self");
  // Order -1 asks for no slot. Both components are started by the first frame, so when they
  // register later, in the middle of a walk, the registration alone is being tested.
  auto& lateEarly = world.CreateNode("lateEarly")->AddComponent<Hooked>(journal, "lateEarly", -1);
  auto& lateAfter = world.CreateNode("lateAfter")->AddComponent<Hooked>(journal, "lateAfter", -1);
  bool armed = false;
  spawner->AddComponent<Hooked>(journal, "spawner", 10, [&] {
    if (!armed) return;
    // Disarmed first so that the body runs in one frame only. A second run would add the
    // components again and call Destroy through pointers to nodes that are already gone.
    armed = false;
    spawner->AddComponent<Hooked>(journal, "before", 5);
    spawner->AddComponent<Hooked>(journal, "same", 10);
    spawner->AddComponent<Hooked>(journal, "after", 20);
    lateEarly.Register(5);  // started already: only the registration waits
    lateAfter.Register(20);
    doomed->Destroy();
    self->Destroy();
    // Destroys both nodes now instead of at the end of the frame, while their slots 15 and 20 are
    // still ahead in the walk. Neither may be reached any more.
    world.FlushDestroyed();
  });
  self->AddComponent<Hooked>(journal, "self", 15, [&] {
    if (!armed) return;
    self->Destroy();
    world.FlushDestroyed();
  });
  doomed->AddComponent<Hooked>(journal, "doomed", 20);
  world.CreateNode("last")->AddComponent<Hooked>(journal, "last", 20);
  world.Step(1.0f / 60);
  armed = true;

  // Only two updates: even the new components in slot 20, which the walk has yet to reach, are
  // held back until the next frame.
  EXPECT_EQ(UpdatesOfOneFrame(world, journal), (std::vector<std::string>{"spawner.update", "last.update"}));
  // Within each slot the earlier registration leads: lateEarly follows the component added before
  // it in slot 5, and last, registered before the walk, precedes both newcomers in slot 20.
  EXPECT_EQ(UpdatesOfOneFrame(world, journal),
            (std::vector<std::string>{"before.update", "lateEarly.update", "spawner.update", "same.update",
                                      "last.update", "after.update", "lateAfter.update"}));

  Node* lone = world.CreateNode("lone");
  // The node is destroyed from inside its own update. That update is still journaled, as the note
  // is written before the hook runs, and the following components must not be skipped.
  lone->AddComponent<Hooked>(journal, "lone", 15, [&] { lone->Destroy(); world.FlushDestroyed(); });
  EXPECT_EQ(UpdatesOfOneFrame(world, journal),
            (std::vector<std::string>{"before.update", "lateEarly.update", "spawner.update", "same.update",
                                      "lone.update", "last.update", "after.update", "lateAfter.update"}));
  EXPECT_EQ(UpdatesOfOneFrame(world, journal),
            (std::vector<std::string>{"before.update", "lateEarly.update", "spawner.update", "same.update",
                                      "last.update", "after.update", "lateAfter.update"}));
}

// Components built and destroyed between frames, many at a time, leave the others in their
// order; one destroyed before its first frame is neither started nor updated.
TEST(UpdateList, ManyBuiltAndDestroyedBetweenFramesKeepTheOthersInOrder) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  std::vector<Node*> nodes;
  auto add = [&](int i, int order) {
    // Nodes are added in rising order, so the index in the vector equals the number in the name.
    // Entries of flushed nodes stay behind and must not be used again.
    nodes.push_back(world.CreateNode("n" + std::to_string(i)));
    nodes.back()->AddComponent<Hooked>(journal, std::to_string(i), order);
  };
  for (int i = 0; i < 20; ++i) add(i, 3);
  add(20, 7);
  // Removes a whole run from the front of slot 3 before any frame has run. The next ten then join
  // the same slot behind the survivors.
  for (int i = 0; i <= 10; ++i) nodes[i]->Destroy();
  world.FlushDestroyed();
  for (int i = 21; i < 31; ++i) add(i, 3);
  nodes[12]->Destroy();
  nodes[26]->Destroy();
  world.FlushDestroyed();
  std::vector<std::string> started, updated;
  for (int i = 11; i < 31; ++i)
    if (i != 12 && i != 26 && i != 20) {
      started.push_back(std::to_string(i) + ".started");
      updated.push_back(std::to_string(i) + ".update");
    }
  // Starts follow the order of enabling and ignore slots. Eight survivors, 11 and 13 to 19, come
  // before number 20, hence index 8. Among the updates it goes last, as slot 7 follows slot 3.
  started.insert(started.begin() + 8, "20.started");
  updated.push_back("20.update");
  world.Step(1.0f / 60);
  // All 18 starts must come before the first update of the frame, so they are exactly the head of
  // the journal. The updates are then compared in a second frame.
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + static_cast<long>(started.size())), started);
  EXPECT_EQ(UpdatesOfOneFrame(world, journal), updated);
}

// Starts run in the order components were enabled; one enabled by a start is started in the
// same pass and updated in the same frame; one switched off and on before its frame starts once.
TEST(UpdateList, StartsAddedDuringStartsRunInTheSamePass) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* node = world.CreateNode("n");
  auto& flicker = node->AddComponent<Hooked>(journal, "flicker", 10);
  node->AddComponent<Hooked>(journal, "first", 10, nullptr,
                             [&] { node->AddComponent<Hooked>(journal, "born", 5); });
  // Switched off and on after "first" was enabled, yet its start is still expected ahead of that
  // one: the component keeps its original place in the queue.
  flicker.SetEnabled(false);
  flicker.SetEnabled(true);
  // By the time this hook runs, flicker has been started. Toggling it now must neither start it
  // again nor cost it its update in this frame.
  node->AddComponent<Hooked>(journal, "second", 10, nullptr, [&] { flicker.SetEnabled(false); flicker.SetEnabled(true); });
  world.Step(1.0f / 60);
  // "born" is started last, as it was added last, but updated first because of its slot 5. So a
  // component added during the starts joins this frame, unlike one added during the updates.
  EXPECT_EQ(journal, (std::vector<std::string>{"flicker.started", "first.started", "second.started", "born.started",
                                               "born.update", "flicker.update", "first.update", "second.update"}));
}

// The single-instance registry forgets an instance when it is destroyed, and only then.
TEST(UpdateList, DestroyingAnotherComponentKeepsTheRegisteredInstance) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* a = world.CreateNode("a");
  Node* b = world.CreateNode("b");
  auto& ra = a->AddComponent<Recorder>(journal, "a");
  auto& rb = b->AddComponent<Recorder>(journal, "b");
  world.RegisterInstance<Recorder>(&ra);
  // The later registration replaces the earlier one. Destroying the first component must then
  // leave the entry alone, since it no longer points to it.
  world.RegisterInstance<Recorder>(&rb);
  a->Destroy();
  world.FlushDestroyed();
  EXPECT_EQ(world.Instance<Recorder>(), &rb);
  b->Destroy();
  world.FlushDestroyed();
  EXPECT_EQ(world.Instance<Recorder>(), nullptr);
}

TEST(Lifecycle, DestroyTakesChildrenAlongAndHandlesGoEmpty) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* parent = world.CreateNode("parent");
  Node* child = parent->CreateChild("child");
  parent->AddComponent<Recorder>(journal, "p");
  auto& c = child->AddComponent<Recorder>(journal, "c");
  // Handles notice that their target is gone, whereas the raw pointers beside them would be left
  // dangling after the destruction.
  engine::Handle<Node> childHandle(child);
  engine::Handle<Recorder> componentHandle(&c);
  world.Step(1.0f / 60);
  journal.clear();

  parent->Destroy();
  child->Destroy();  // destroyed twice in one frame: once is enough
  world.Step(1.0f / 60);
  // The whole subtree is disabled before any part of it is destroyed, parent first in both passes.
  // Both recorders have no update slot, so the frame adds no other lines.
  EXPECT_EQ(journal, (std::vector<std::string>{"p.disabled", "c.disabled", "p.destroyed", "c.destroyed"}));
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(componentHandle);
  EXPECT_EQ(world.Find("parent"), nullptr);
}

TEST(Lifecycle, ApplicationNotificationsReachActiveComponentsAndQuitTearsDown) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  world.CreateNode("on")->AddComponent<Recorder>(journal, "on");
  Node* off = world.CreateNode("off");
  off->AddComponent<Recorder>(journal, "off");
  off->SetActive(false);
  // Drops the notes from setting up, including the one for switching "off" off, so that only the
  // application notifications and the teardown are compared.
  journal.clear();

  world.NotifyPause(true);
  world.NotifyFocus(false);
  world.Quit();
  // The inactive component hears nothing of pause, focus or quit, but it is destroyed like the
  // other. It gets no second disabled note, having been disabled already.
  EXPECT_EQ(journal, (std::vector<std::string>{"on.paused", "on.focuslost", "on.quit", "on.disabled", "on.destroyed",
                                               "off.destroyed"}));
  EXPECT_TRUE(world.HasQuit());
}

TEST(FrameTime, TimeScaleZeroStopsGameTimeButNotRealTime) {
  World world = MakeQuietWorld();
  // Sixty frames make one second, so the default step is a sixtieth of a second.
  world.StepFrames(60);
  EXPECT_NEAR(world.Time().time, 1.0, 1e-5);
  world.SetTimeScale(0);
  world.StepFrames(60);
  EXPECT_NEAR(world.Time().time, 1.0, 1e-5);
  // Real time goes on to 2 seconds while game time stands at 1. Frames are still counted, with a
  // delta of zero, so code that divides by the delta must allow for that.
  EXPECT_NEAR(world.Time().realTime, 2.0, 1e-5);
  EXPECT_EQ(world.Time().deltaTime, 0.0f);
  EXPECT_EQ(world.Time().frameCount, 120);
}

TEST(FrameTime, PostedWorkRunsOnTheNextFrame) {
  World world = MakeQuietWorld();
  int ran = 0;
  // Posting only queues the work. The lambda refers to a local variable, which must still exist
  // when the next step runs it.
  world.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  world.Step(1.0f / 60);
  EXPECT_EQ(ran, 1);
}

TEST(RandomGenerator, SameSeedSameSequence) {
  // The draws are interleaved, so two generators that shared hidden state would fall out of step
  // and fail the equality.
  engine::Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 20; ++i) {
    sa.push_back(a.Range(0, 100));
    sb.push_back(b.Range(0, 100));
    sc.push_back(c.Range(0, 100));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  // The upper bound is exclusive: values run from 0 to 99.
  for (int v : sa) EXPECT_TRUE(v >= 0 && v < 100);
}
