// Analytics on the main thread: queueing an event into the durable queue, and a frame while
// a batch waits on a slow collector (the frame must not wait with it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/world.h"
#include "engine/storage/scratch_folder.h"
#include "engine/storage/storage.h"
#include "services/analytics/queued_analytics.h"
#include "support/loopback_server.h"

namespace {

struct AnalyticsWorld {
  explicit AnalyticsWorld(std::string url = {}) {
    world.Service<engine::Storage>().Configure(CARPOOL_SOURCE_ASSETS, folder.Path());
    analytics = &world.Provide(std::make_shared<carpool::QueuedAnalytics>(world, folder / carpool::kEventQueueFile,
                                                                          carpool::CollectorSettings{.url = std::move(url)}));
  }
  engine::ScratchFolder folder{"carpool-bench-"};
  engine::World world{{.seed = 1, .logToStderr = false}};
  carpool::QueuedAnalytics* analytics = nullptr;
};

// One event into the queue file, as a level's end sends it (no collector).
void BM_QueueAnEvent(benchmark::State& state) {
  AnalyticsWorld setup;
  for (auto _ : state) setup.analytics->SendProgressionEvent(carpool::ProgressionStatus::Complete, "Level_7");
  state.counters["queued"] = static_cast<double>(setup.analytics->Queue().Count());
}
BENCHMARK(BM_QueueAnEvent)->Unit(benchmark::kMicrosecond);

// A frame with one new event while the collector takes 200 ms over every batch.
void BM_FrameWhileTheCollectorIsSlow(benchmark::State& state) {
  testing_support::LoopbackServer server;
  server.Routes().Post("/collect", [](const httplib::Request&, httplib::Response& res) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    res.set_content("{\"accepted\":[]}", "application/json");
  });
  server.Start();
  int64_t inFlightFrames = 0;
  {
    AnalyticsWorld setup(server.Url("/collect"));
    for (auto _ : state) {
      setup.analytics->LogEvent("Level_7");
      setup.world.Step(1.0f / 60);
      inFlightFrames += setup.analytics->Sending() ? 1 : 0;
    }
  }
  state.counters["framesWithABatchOnItsWay"] = static_cast<double>(inFlightFrames);
}
BENCHMARK(BM_FrameWhileTheCollectorIsSlow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
