// The analytics queue and its collector in one process: the queue keeps events across opens
// and drops its oldest past its bound, a collector's answer decides what leaves, the first
// app events wait for analytics to be ready, and the level events reach the queue.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "app/scene.h"
#include "engine/core/world.h"
#include "frame/managers/analytics_init.h"
#include "frame/managers/events_manager.h"
#include "services/analytics/analytics_ready.h"
#include "services/analytics/collector_protocol.h"
#include "services/analytics/queued_analytics.h"
#include "support/loopback_server.h"
#include "support/test_world.h"

using namespace carpool;
using testing_support::LoopbackServer;
using testing_support::MakeWorld;
using testing_support::TempDir;

namespace {

AnalyticsEvent Named(const std::string& name) {
  AnalyticsEvent e;
  e.service = "app";
  e.name = name;
  return e;
}

std::vector<std::string> NamesOf(const std::vector<AnalyticsEvent>& events) {
  std::vector<std::string> names;
  for (const auto& e : events) names.push_back(e.name);
  return names;
}

// Steps frames with real pauses until `done` holds (the worker needs wall time).
bool StepUntilReal(engine::World& world, const std::function<bool()>& done, int frames = 1500) {
  // The limit bounds a failing test: 1500 frames sleep at least 3 s of wall time and step the
  // world through 25 s of its own, so the world's clock can run well ahead of the real one. A
  // condition that already holds costs no frame.
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    world.Step(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}

}  // namespace

TEST(EventQueue, KeepsEventsAcrossOpensAndRemovesOnlyWhatIsNamed) {
  TempDir dir;
  const auto file = dir / kEventQueueFile;
  {
    // This queue is gone at the end of the block, so the second one can know the three events from
    // the file alone.
    EventQueue queue;
    ASSERT_TRUE(queue.Open(file));
    AnalyticsEvent ad = Named("ad_impression");
    ad.params = {{"ad_platform", "local"}, {"currency", "USD"}, {"value", "0.02"}};
    EXPECT_EQ(queue.Push(Named("a")), 1);
    EXPECT_EQ(queue.Push(ad), 2);
    EXPECT_EQ(queue.Push(Named("c")), 3);
  }
  EventQueue queue;
  ASSERT_TRUE(queue.Open(file));
  EXPECT_EQ(queue.Count(), 3u);
  const auto oldest = queue.Oldest(2);
  EXPECT_EQ(NamesOf(oldest), (std::vector<std::string>{"a", "ad_impression"}));
  EXPECT_EQ(oldest[1].params, (EventParams{{"ad_platform", "local"}, {"currency", "USD"}, {"value", "0.02"}}));
  // Id 2 is the ad event and 99 was not given to any event: the unknown id is passed over and does
  // not spoil the rest of the call.
  queue.Remove({2, 99});
  EXPECT_EQ(queue.Count(), 2u);
  EXPECT_EQ(NamesOf(queue.Oldest(10)), (std::vector<std::string>{"a", "c"}));
  // Ids are never reused, so a collector can tell a resend from a new event.
  EXPECT_EQ(queue.Push(Named("d")), 4);
  std::string error;
  // Reads by path while the queue still has the file open, so the removal and the last push must
  // already be in the file and not just in the object.
  EXPECT_EQ(NamesOf(EventQueue::ReadFile(file, error)), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(error.empty());
}

TEST(EventQueue, PastItsBoundTheOldestGoFirstWithALogLine) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  EventQueue queue;
  ASSERT_TRUE(queue.Open(dir / kEventQueueFile, &world->GetLog(), EventQueue::kDropChunk * 2));
  // The ids run from 1 to 450 in a new file. A first kept id above 200 therefore means that at
  // least 200 events were dropped and at most 250 are left.
  for (int i = 1; i <= 450; ++i) queue.Push(Named("e" + std::to_string(i)));
  EXPECT_LE(queue.Count(), EventQueue::kDropChunk * 2);
  const auto kept = queue.Oldest(1000);
  // front and back of an empty vector are undefined, so the test has to stop here if nothing was
  // kept.
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.back().name, "e450") << "the newest is always kept";
  EXPECT_GT(kept.front().id, 200) << "the oldest went first";
  EXPECT_EQ(kept.size(), queue.Count());
  EXPECT_NE(testing_support::ReadAll(dir / "carpool.log").find("dropped the"), std::string::npos);
}

TEST(EventQueue, AFileThatIsNoDatabaseIsLeftAloneAndEventsStayInMemory) {
  TempDir dir;
  testing_support::WriteAll(dir / kEventQueueFile, "this is not a database, it is the player's old file");
  auto world = MakeWorld(dir.Path());
  EventQueue queue;
  // A false return does not make the object useless: Push still numbers from 1 and Oldest gives
  // the event back, while the bytes on disk stay as they were.
  EXPECT_FALSE(queue.Open(dir / kEventQueueFile, &world->GetLog()));
  EXPECT_EQ(queue.Push(Named("a")), 1);
  EXPECT_EQ(NamesOf(queue.Oldest(5)), (std::vector<std::string>{"a"}));
  EXPECT_EQ(testing_support::ReadAll(dir / kEventQueueFile), "this is not a database, it is the player's old file");
  EXPECT_EQ(EventQueue::Check(dir / kEventQueueFile), AnalyticsStatus::UnavailableDamaged);
}

// One item that is no whole number voids the whole answer, as with [4,"5"], while an id that was
// not in the batch is just left out: [5,77,-1] gives 5. Repeats fall away and the result comes in
// rising order, so [6,4,4] gives 4, 6.
TEST(CollectorProtocol, OnlyAnAcceptedListOfWholeNumbersAcknowledgesAndOnlyWhatWasSent) {
  const std::vector<int64_t> sent{4, 5, 6};
  struct Case {
    const char* body;
    // No value means the answer is no acknowledgement at all; an empty list is a good answer that
    // took nothing.
    std::optional<std::vector<int64_t>> acknowledged;
  };
  const Case cases[] = {
      {R"({"accepted":[4,5,6]})", std::vector<int64_t>{4, 5, 6}},
      {R"({"accepted":[6,4,4]})", std::vector<int64_t>{4, 6}},
      {R"({"accepted":[5,77,-1]})", std::vector<int64_t>{5}},
      {R"({"accepted":[]})", std::vector<int64_t>{}},
      {R"({"accepted":[4,"5"]})", std::nullopt},
      {R"({"accepted":[4.5]})", std::nullopt},
      {R"({"accepted":4})", std::nullopt},
      {R"({"ok":true})", std::nullopt},
      {R"([4,5,6])", std::nullopt},
      {"", std::nullopt},
      {"OK", std::nullopt},
      {R"({"accepted":[4,5,6])", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseAcknowledgement(c.body, sent), c.acknowledged) << c.body;
  EXPECT_FALSE(ParseAcknowledgement(std::string(kMostAcknowledgementBytes + 1, ' '), sent).has_value());
}

TEST(QueuedAnalytics, OnlyAcknowledgedEventsLeaveAndTheRestAreSentAgain) {
  LoopbackServer server;
  std::mutex mutex;
  std::vector<std::vector<int64_t>> batches;
  // The handler runs on the server's thread while the test thread steps the world, so the batches
  // are touched only under the mutex.
  server.Routes().Post("/c", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    std::vector<int64_t> ids;
    const engine::Json batch = engine::ParseJson(req.body).value_or(engine::Json::object());
    for (const auto& e : batch["events"]) ids.push_back(e["id"].get<int64_t>());
    // Must come before the size check below: a size of 1 then means that this is the first
    // request.
    batches.push_back(ids);
    // The first answer takes only the first event of its batch.
    engine::Json accepted = engine::Json::array();
    if (batches.size() == 1) accepted.push_back(ids.front());
    else for (int64_t id : ids) accepted.push_back(id);
    res.set_content(engine::CompactJson(engine::Json{{"accepted", accepted}}), "application/json");
  });
  server.Start();
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto& analytics = world->Provide(std::make_shared<QueuedAnalytics>(*world, dir / kEventQueueFile, CollectorSettings{.url = server.Url("/c")}));
  // The three calls differ in kind but share one queue and one run of ids, 1 to 3. No frame is
  // stepped between them, so they are waiting together when the first batch is made up.
  analytics.LogEvent("one");
  analytics.SendProgressionEvent(ProgressionStatus::Start, "Level_1");
  analytics.SendDesignEvent("Events", "Daily Rewards", "GetReward_Coins");
  ASSERT_TRUE(StepUntilReal(*world, [&] { return analytics.Queue().Count() == 0; }));
  std::lock_guard lock(mutex);
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0], (std::vector<int64_t>{1, 2, 3})) << "one frame's events go together";
  EXPECT_EQ(batches[1], (std::vector<int64_t>{2, 3}));
}

TEST(QueuedAnalytics, AFailedBatchWaitsLongerEachTimeAndTheFramesGoOn) {
  LoopbackServer server;
  std::mutex mutex;
  std::vector<std::chrono::steady_clock::time_point> arrivals;
  server.Routes().Post("/c", [&](const httplib::Request&, httplib::Response& res) {
    std::lock_guard lock(mutex);
    arrivals.push_back(std::chrono::steady_clock::now());
    res.status = 500;
  });
  server.Start();
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  auto& analytics = world->Provide(std::make_shared<QueuedAnalytics>(
      *world, dir / kEventQueueFile, CollectorSettings{.url = server.Url("/c"), .firstPauseSeconds = 0.1}));
  analytics.LogEvent("kept");
  ASSERT_TRUE(StepUntilReal(*world, [&] {
    std::lock_guard lock(mutex);
    // Four arrivals give three gaps, enough to see the pause double twice.
    return arrivals.size() >= 4;
  }));
  std::lock_guard lock(mutex);
  using std::chrono::milliseconds;
  // Pauses of 0.1, 0.2 and 0.4 s between the tries (allowing for the frames' own steps).
  EXPECT_GE(arrivals[1] - arrivals[0], milliseconds(95));
  // The bounds are wall time, 5 ms under the nominal pause. A pause counted in world time would be
  // too short: 0.2 s is 12 steps, which may take little more than 24 ms here.
  EXPECT_GE(arrivals[2] - arrivals[1], milliseconds(195));
  EXPECT_GE(arrivals[3] - arrivals[2], milliseconds(395));
  EXPECT_EQ(analytics.Queue().Count(), 1u) << "nothing leaves without an acknowledgement";
  // The fourth answer may not have reached the game yet when the wait ends, so only the first
  // three failures are certain.
  EXPECT_GE(analytics.FailuresInARow(), 3);
}

TEST(AnalyticsStart, AppEventsBeforeReadinessWaitAndGoOutInOrderOnceReady) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  carpool::InstallServices(*world, {testing_support::ShippedAssets(), dir.Path(), true});
  auto& readiness = world->Service<AnalyticsReadiness>();
  int announced = 0;
  readiness.WhenReady(&announced, [&] { ++announced; });
  auto& init = world->CreateNode("AnalyticsInit")->AddComponent<AnalyticsInit>();
  init.LogEvent("play_Scene");
  init.LogEvent("second");
  // The cast is unchecked: it relies on InstallServices having put a QueuedAnalytics behind the
  // Analytics service, and an unrelated class there would make this undefined.
  auto& queue = static_cast<QueuedAnalytics&>(world->Service<Analytics>()).Queue();
  EXPECT_EQ(queue.Count(), 0u) << "not ready in the frame it was created";
  EXPECT_FALSE(readiness.IsReady());
  ASSERT_TRUE(StepUntilReal(*world, [&] { return readiness.IsReady(); }, 500));
  EXPECT_EQ(announced, 1);
  EXPECT_EQ(NamesOf(queue.Oldest(10)), (std::vector<std::string>{"play_Scene", "second"}));
  init.LogEvent("after");
  EXPECT_EQ(queue.Count(), 3u) << "once ready an event goes straight in";
  int late = 0;
  readiness.WhenReady(&late, [&] { ++late; });
  EXPECT_EQ(late, 1) << "a late listener hears at once";
}

TEST(EventsManager, TheCatalogueNamesOfTheAdEventsAndDesignIds) {
  TempDir dir;
  auto world = MakeWorld(dir.Path());
  carpool::InstallServices(*world, {testing_support::ShippedAssets(), dir.Path(), true});
  auto& init = world->CreateNode("AnalyticsInit")->AddComponent<AnalyticsInit>();
  world->RegisterInstance(&init);
  auto& events = world->CreateNode("Events")->AddComponent<EventsManager>();
  events.Init();
  // App events wait until readiness, so the test must reach it first for the list below to show
  // them in call order.
  ASSERT_TRUE(StepUntilReal(*world, [&] { return init.IsReady(); }, 500));
  // The count goes out twice under one name, first for the app service and then for attribution,
  // and the number is written into the name: 3 gives rv_watch_3.
  events.RewardedVideoWatched(3);
  events.InterstitialCounted(0);
  events.SendDesignEvent("Events", "Daily Rewards", "GetReward_Coins");
  events.AdImpression("local", "house", "rv_main", "REWARDED", 0.25);
  auto& queue = static_cast<QueuedAnalytics&>(world->Service<Analytics>()).Queue();
  const auto kept = queue.Oldest(20);
  std::vector<std::string> seen;
  for (const auto& e : kept) seen.push_back(e.service + " " + e.name);
  EXPECT_EQ(seen, (std::vector<std::string>{"app rv_watch_3", "attribution rv_watch_3", "app interstitial_count_0",
                                            "attribution interstitial_count_0", "design Events: Daily Rewards: GetReward_Coins",
                                            "app ad_impression"}));
  // The currency is not an argument of AdImpression but is added on the way, and the value 0.25 is
  // stored as text.
  EXPECT_EQ(kept.back().params, (EventParams{{"ad_platform", "local"}, {"ad_source", "house"}, {"ad_unit_name", "rv_main"},
                                             {"ad_format", "REWARDED"}, {"currency", "USD"}, {"value", "0.25"}}));
}
