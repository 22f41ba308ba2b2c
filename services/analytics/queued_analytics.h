#pragma once
// The analytics backend that really works: every event goes into the durable queue in the
// player's folder as it happens; when a collector address is set, batches are POSTed to it
// (collector_protocol.h) one at a time on the web client's worker, and an event leaves the
// queue only once the collector acknowledges it. A failed batch is sent again after a pause
// that doubles, from a quarter second up to a minute. Nothing here waits on the network
// during a frame; only the flush at quit waits, and for at most the time it is given.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics/analytics.h"
#include "services/analytics/event_queue.h"

namespace engine {
class World;
class WebCall;
struct WebResponse;
}  // namespace engine

namespace carpool {

struct CollectorSettings {
  std::string url;  // empty: no collector, the queue is the local record
  size_t batchSize = 100;
  double firstPauseSeconds = 0.25;
  double longestPauseSeconds = 60;
};

class QueuedAnalytics final : public Analytics {
 public:
  // Opens the queue at `queueFile` (in memory for this run when it cannot be opened).
  QueuedAnalytics(engine::World& world, const std::filesystem::path& queueFile, CollectorSettings collector);
  ~QueuedAnalytics() override;

  void LogEvent(std::string_view name) override;
  void SendProgressionEvent(ProgressionStatus status, std::string_view eventName) override;
  void SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome) override;
  void SendAttributionEvent(std::string_view name) override;
  void LogEventWithParameters(std::string_view name, const EventParams& params) override;
  void SendAttributionEventWithValue(std::string_view name, std::string_view value) override;
  void SendAdEvent(std::string_view action, std::string_view type, std::string_view network, std::string_view placement) override;
  void SendResourceEvent(std::string_view flow, std::string_view currency, double amount) override;
  // The queue file opens and passes SQLite's quick check (an in-memory queue is available).
  AnalyticsStatus CheckDependencies() override;
  // Sends what is queued, waiting for answers and pauses, for at most `seconds`.
  void FlushBeforeQuit(double seconds) override;

  EventQueue& Queue() { return queue_; }
  // A batch is on its way to the collector.
  bool Sending() const { return inFlight_ != nullptr; }
  // Failed batches in a row.
  int FailuresInARow() const { return failures_; }

 private:
  using SteadyTime = std::chrono::steady_clock::time_point;
  void Push(AnalyticsEvent event);
  // Sends the next batch in a coming frame, unless one is on its way or a pause runs.
  void ScheduleSend();
  void SendBatch();
  void OnAnswer(const engine::WebResponse& response);

  engine::World& world_;
  std::filesystem::path file_;
  CollectorSettings collector_;
  EventQueue queue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for callbacks that outlive us
  std::shared_ptr<engine::WebCall> inFlight_;
  std::vector<int64_t> inFlightIds_;
  bool scheduled_ = false;
  int failures_ = 0;
  SteadyTime pauseUntil_{};
};

}  // namespace carpool
