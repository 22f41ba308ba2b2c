// The scene graph, component notifications and the frame loop.
#include <gtest/gtest.h>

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
  ExpectNear(child->Position(), {12, 0, 0});
  ExpectNear(child->Forward(), {1, 0, 0});
  ExpectNear(child->LossyScale(), {2, 2, 2});
  ExpectNear(child->InverseTransformPoint(child->Position()), {0, 0, 0});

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

  b->SetParent(a, true);
  ExpectNear(b->Position(), {1, 2, 3});
  EXPECT_EQ(b->Parent(), a);

  Node* c = world.CreateNode("c");
  c->SetLocalPosition({1, 0, 0});
  c->SetParent(a, false);
  ExpectNear(c->LocalPosition(), {1, 0, 0});
  ExpectNear(c->Position(), {5, 0, -1});

  b->SetParent(nullptr, true);
  EXPECT_EQ(b->Parent(), nullptr);
  ExpectNear(b->Position(), {1, 2, 3});
  EXPECT_EQ(a->Find("c"), c);
  EXPECT_EQ(world.Find("a/c"), c);
}

TEST(SceneGraph, ActiveInHierarchyFollowsEveryAncestor) {
  World world = MakeQuietWorld();
  Node* top = world.CreateNode("top");
  Node* mid = top->CreateChild("mid");
  Node* leaf = mid->CreateChild("leaf");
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
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled"}));

  world.Step(1.0f / 60);
  world.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.created", "a.enabled", "a.started", "a.update", "a.update"}));

  journal.clear();
  node->Destroy();
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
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
  world.Step(1.0f / 60);
  journal.clear();
  world.Step(1.0f / 60);
  EXPECT_EQ(journal, (std::vector<std::string>{"early.update", "early2.update", "late.update"}));
}

TEST(Lifecycle, DestroyTakesChildrenAlongAndHandlesGoEmpty) {
  std::vector<std::string> journal;  // outlives the world, which notifies on teardown
  World world = MakeQuietWorld();
  Node* parent = world.CreateNode("parent");
  Node* child = parent->CreateChild("child");
  parent->AddComponent<Recorder>(journal, "p");
  auto& c = child->AddComponent<Recorder>(journal, "c");
  engine::Handle<Node> childHandle(child);
  engine::Handle<Recorder> componentHandle(&c);
  world.Step(1.0f / 60);
  journal.clear();

  parent->Destroy();
  child->Destroy();  // destroyed twice in one frame: once is enough
  world.Step(1.0f / 60);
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
  journal.clear();

  world.NotifyPause(true);
  world.NotifyFocus(false);
  world.Quit();
  EXPECT_EQ(journal, (std::vector<std::string>{"on.paused", "on.focuslost", "on.quit", "on.disabled", "on.destroyed",
                                               "off.destroyed"}));
  EXPECT_TRUE(world.HasQuit());
}

TEST(FrameTime, TimeScaleZeroStopsGameTimeButNotRealTime) {
  World world = MakeQuietWorld();
  world.StepFrames(60);
  EXPECT_NEAR(world.Time().time, 1.0, 1e-5);
  world.SetTimeScale(0);
  world.StepFrames(60);
  EXPECT_NEAR(world.Time().time, 1.0, 1e-5);
  EXPECT_NEAR(world.Time().realTime, 2.0, 1e-5);
  EXPECT_EQ(world.Time().deltaTime, 0.0f);
  EXPECT_EQ(world.Time().frameCount, 120);
}

TEST(FrameTime, PostedWorkRunsOnTheNextFrame) {
  World world = MakeQuietWorld();
  int ran = 0;
  world.Post([&] { ++ran; });
  EXPECT_EQ(ran, 0);
  world.Step(1.0f / 60);
  EXPECT_EQ(ran, 1);
}

TEST(RandomGenerator, SameSeedSameSequence) {
  engine::Random a(42), b(42), c(43);
  std::vector<int> sa, sb, sc;
  for (int i = 0; i < 20; ++i) {
    sa.push_back(a.Range(0, 100));
    sb.push_back(b.Range(0, 100));
    sc.push_back(c.Range(0, 100));
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  for (int v : sa) EXPECT_TRUE(v >= 0 && v < 100);
}
