/*
 * Stamps events with the time, stores them in a queue and drains that queue to a collector in
 * batches. The logging methods build an event and hand it to Push, which stores it and asks
 * ScheduleSend for a later SendBatch. OnAnswer then removes what was acknowledged or starts a
 * pause, and calls ScheduleSend again, so the cycle runs until the queue is empty. inFlight_ and
 * scheduled_ keep a second cycle from starting beside the first. FlushBeforeQuit drives the same
 * steps in a blocking loop instead of through the scheduler.
 */
#include "services/analytics/queued_analytics.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include <fmt/format.h>

#include "engine/core/world.h"
#include "engine/net/web_client.h"
#include "engine/routines/scheduler.h"
#include "services/analytics/collector_protocol.h"

namespace carpool {

QueuedAnalytics::QueuedAnalytics(engine::World& world, const std::filesystem::path& queueFile, CollectorSettings collector)
    : world_(world), file_(queueFile), collector_(std::move(collector)) {
  if (!collector_.url.empty() && !engine::IsWebUrl(collector_.url)) {
    world_.GetLog().Warning("analytics: the collector address is not an http or https address; events are kept here only");
    collector_.url.clear();
  }
  // An empty file_ marks a queue held in memory only, and CheckDependencies then reports it
  // available without checking a file.
  if (!queue_.Open(file_, &world_.GetLog())) file_.clear();
  // The web client is made first, so that it outlives this backend in the world.
  if (!collector_.url.empty()) {
    world_.Service<engine::WebClient>();
    world_.GetLog().Info(fmt::format("analytics: {} queued events; collector {}", queue_.Count(), engine::LoggableUrl(collector_.url)));
    // Events left over from an earlier run go out without waiting for a new one.
    ScheduleSend();
  }
}

QueuedAnalytics::~QueuedAnalytics() { *alive_ = false; }

void QueuedAnalytics::Push(AnalyticsEvent event) {
  // Set here so that every kind of event gets its time the same way: whole Unix seconds, rounded
  // down.
  event.time = static_cast<int64_t>(std::floor(world_.Clock().UtcNow().ToUnixSeconds()));
  // A zero from the queue schedules nothing.
  if (queue_.Push(event) != 0) ScheduleSend();
}

namespace {

AnalyticsEvent Event(std::string_view service, std::string_view name) {
  AnalyticsEvent event;
  event.service = service;
  event.name = name;
  return event;
}

}  // namespace

void QueuedAnalytics::LogEvent(std::string_view name) { Push(Event("app", name)); }

void QueuedAnalytics::SendProgressionEvent(ProgressionStatus status, std::string_view eventName) {
  AnalyticsEvent event = Event("progression", eventName);
  event.status = ProgressionStatusName(status);
  Push(std::move(event));
}

void QueuedAnalytics::SendDesignEvent(std::string_view category, std::string_view subCategory, std::string_view outcome) {
  Push(Event("design", DesignEventId(category, subCategory, outcome)));
}

void QueuedAnalytics::SendAttributionEvent(std::string_view name) { Push(Event("attribution", name)); }

void QueuedAnalytics::LogEventWithParameters(std::string_view name, const EventParams& params) {
  AnalyticsEvent event = Event("app", name);
  event.params = params;
  Push(std::move(event));
}

void QueuedAnalytics::SendAttributionEventWithValue(std::string_view name, std::string_view value) {
  AnalyticsEvent event = Event("attribution", name);
  event.value = value;
  Push(std::move(event));
}

void QueuedAnalytics::SendResourceEvent(std::string_view flow, std::string_view currency, double amount) {
  AnalyticsEvent event = Event("resource", flow);
  // Parameters are text, so the amount is formatted: 2.5 becomes "2.5".
  event.params = {{"currency", std::string(currency)}, {"amount", fmt::format("{}", amount)}};
  Push(std::move(event));
}

void QueuedAnalytics::SendAdEvent(std::string_view action, std::string_view type, std::string_view network, std::string_view placement) {
  AnalyticsEvent event = Event("ad", action);
  event.params = {{"type", std::string(type)}, {"network", std::string(network)}, {"placement", std::string(placement)}};
  Push(std::move(event));
}

AnalyticsStatus QueuedAnalytics::CheckDependencies() {
  return file_.empty() ? AnalyticsStatus::Available : EventQueue::Check(file_);
}

void QueuedAnalytics::ScheduleSend() {
  // Many pushes in one frame lead to one send, because the first sets scheduled_ and the rest
  // return here. While a batch is in flight nothing is scheduled either; OnAnswer does that when
  // the answer comes.
  if (collector_.url.empty() || inFlight_ || scheduled_ || queue_.Count() == 0) return;
  scheduled_ = true;
  std::weak_ptr<bool> alive = alive_;
  auto send = [this, alive] {
    if (alive.expired()) return;
    // Cleared before sending, or no later event could schedule a send again.
    scheduled_ = false;
    SendBatch();
  };
  // The events of this frame go together in the next; after a failure, once the pause is over.
  if (failures_ == 0) {
    world_.Routines().NextFrame(alive_.get(), std::move(send));
  } else {
    // The expiry test comes first, so pauseUntil_ is not read once this object is gone, and the
    // wait ends then too.
    world_.Routines().When(alive_.get(), [this, alive] { return alive.expired() || std::chrono::steady_clock::now() >= pauseUntil_; },
                           std::move(send));
  }
}

void QueuedAnalytics::SendBatch() {
  if (collector_.url.empty() || inFlight_) return;
  const std::vector<AnalyticsEvent> batch = queue_.Oldest(collector_.batchSize);
  if (batch.empty()) return;
  inFlightIds_.clear();
  // The ids are kept until the answer comes, to match the acknowledgement against what was sent.
  for (const AnalyticsEvent& event : batch) inFlightIds_.push_back(event.id);
  engine::WebRequest request;
  request.method = engine::WebRequest::Method::Post;
  request.url = collector_.url;
  request.body = BatchJson(batch);
  request.headers = {"Content-Type: application/json"};
  request.maxAnswerBytes = kMostAcknowledgementBytes;
  std::weak_ptr<bool> alive = alive_;
  inFlight_ = world_.Service<engine::WebClient>().Send(std::move(request), [this, alive](engine::WebResponse response) {
    if (!alive.expired()) OnAnswer(response);
  });
}

void QueuedAnalytics::OnAnswer(const engine::WebResponse& response) {
  // Must come before ScheduleSend below, which returns early while a call is in flight.
  inFlight_.reset();
  const auto acknowledged = response.Ok() ? ParseAcknowledgement(response.body, inFlightIds_) : std::nullopt;
  // A partial acknowledgement counts as success: with 60 of 100 events acknowledged, the other 40
  // stay queued and go with the next batch. An empty one counts as failure, or the same batch
  // would be sent again at once without a pause.
  if (acknowledged && !acknowledged->empty()) {
    queue_.Remove(*acknowledged);
    failures_ = 0;
  } else {
    ++failures_;
    // With the default settings the pauses are 0.25, 0.5, 1, 2 s and so on; the ninth failure
    // gives 0.25 * 256 = 64, cut to 60. The exponent stops at 30 however long the failures go on.
    const double pause = std::min(collector_.firstPauseSeconds * std::pow(2.0, std::min(failures_ - 1, 30)), collector_.longestPauseSeconds);
    pauseUntil_ = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(pause));
    const std::string why = !response.transferred ? response.error
                            : !response.Ok()      ? fmt::format("status {}", response.status)
                            : acknowledged        ? std::string("none of the batch acknowledged")
                                                  : std::string("an answer that is not an acknowledgement");
    world_.GetLog().Warning(fmt::format("analytics: sending {} events to {} failed ({}); trying again in {:.2f} s", inFlightIds_.size(),
                                        engine::LoggableUrl(collector_.url), why, pause));
  }
  inFlightIds_.clear();
  ScheduleSend();
}

void QueuedAnalytics::FlushBeforeQuit(double seconds) {
  if (collector_.url.empty()) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
  while (queue_.Count() > 0) {
    if (inFlight_) {
      // Running out of time leaves the batch in the queue, since only OnAnswer removes events.
      if (!inFlight_->WaitUntil(deadline)) return;
      auto answer = inFlight_->Claim();
      if (!answer) return;
      OnAnswer(*answer);
      continue;
    }
    if (failures_ > 0) {
      // A pause that ends after the deadline is not worth starting: with 2 s given and 4 s of
      // pause left, this returns at once.
      if (pauseUntil_ > deadline) return;
      std::this_thread::sleep_until(pauseUntil_);
    }
    SendBatch();
    // Without a call in flight the loop could not make progress and would spin while the queue
    // holds events.
    if (!inFlight_) return;
  }
}

}  // namespace carpool
