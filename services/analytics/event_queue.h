#pragma once
// The durable queue of analytics events: one SQLite file in the player's folder (WAL, the same
// engine as the preferences), written as each event happens so that a crash or a kill loses
// nothing. It is bounded: past kMostEvents the oldest are dropped first, with a log line.
// Without a collector it is the local record of what the player did.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/json.h"
#include "services/analytics/analytics.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {
class Log;
}

namespace carpool {

// One event as it is kept and sent.
struct AnalyticsEvent {
  int64_t id = 0;       // the queue's number: stable across resends, so a collector can drop repeats
  std::string service;  // "app", "progression", "design", "attribution", "ad" or "resource"
  std::string name;     // the event's name, or the design event's id
  std::string status;   // progression only: "start", "complete", "fail" or "undefined"
  std::string value;    // attribution only: the event's text value
  EventParams params;   // named parameters (app events with parameters, ad events)
  int64_t time = 0;     // when it happened, in UTC seconds since 1970

  bool operator==(const AnalyticsEvent&) const = default;
};

// {"id":1,"service":"app","name":"play_Scene","time":...}; members left empty are left out.
engine::Json EventToJson(const AnalyticsEvent& event);
// The event of `json`, when it is one (an object with a service and a name).
std::optional<AnalyticsEvent> EventFromJson(const engine::Json& json);
const char* ProgressionStatusName(ProgressionStatus status);

// The file of the queue in the player's folder.
inline constexpr const char* kEventQueueFile = "events.sqlite";

class EventQueue {
 public:
  static constexpr size_t kMostEvents = 20000;  // a day offline of the busiest player fits many times
  static constexpr size_t kDropChunk = 200;     // dropped together, so a full queue logs rarely

  EventQueue() = default;
  ~EventQueue();
  EventQueue(const EventQueue&) = delete;
  EventQueue& operator=(const EventQueue&) = delete;

  // Opens (or creates) the queue file. On failure the queue lives in memory for this run,
  // the reason is logged and false is returned.
  bool Open(const std::filesystem::path& file, engine::Log* log = nullptr, size_t mostEvents = kMostEvents);
  bool IsPersistent() const { return persistent_; }

  // Adds `event` (its id is given here) and returns its id; 0 when it could not be kept.
  int64_t Push(const AnalyticsEvent& event);
  // The oldest `count` events, oldest first.
  std::vector<AnalyticsEvent> Oldest(size_t count) const;
  // Removes the events with these ids (acknowledged by the collector).
  void Remove(const std::vector<int64_t>& ids);
  size_t Count() const { return count_; }

  // Every event of the queue file, oldest first, read without changing it; empty when there
  // is no file. On a file that cannot be read, returns empty and says why in `error`.
  static std::vector<AnalyticsEvent> ReadFile(const std::filesystem::path& file, std::string& error);
  // Whether the queue file can be opened and passes SQLite's quick check. Opens its own
  // connection, so it may run on any thread.
  static AnalyticsStatus Check(const std::filesystem::path& file);

 private:
  bool Prepare();
  void Close();
  void Report(std::string_view what);
  void DropOldest(size_t count);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* oldest_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
  engine::Log* log_ = nullptr;
  size_t count_ = 0;
  size_t most_ = kMostEvents;
  bool persistent_ = false;
};

}  // namespace carpool
