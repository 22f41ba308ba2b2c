/*
 * Keeps analytics events as JSON records in an SQLite table, where the row number serves as the
 * event's id. Open prepares the statements that Push, Oldest and Remove reuse, and falls back to a
 * database in memory when the file cannot be used. count_ mirrors the number of rows, so the size
 * limit is checked without a query; whatever adds or deletes rows must keep it in step. ReadFile
 * and Check use read-only connections of their own and share none of that state.
 */
#include "services/analytics/event_queue.h"

#include <sqlite3.h>

#include <fmt/format.h>

#include "engine/core/log.h"

namespace carpool {
namespace {

// How long SQLite keeps retrying when another connection, such as the one Check opens, holds a
// lock.
constexpr int kBusyTimeoutMs = 2000;

std::string TextColumn(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // A NULL column gives a null pointer, read here as empty text. The byte count is asked for after
  // the text, because fetching the text may convert the value and change its length.
  return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : std::string();
}

// The stored text of an event: its JSON without the id, which is the row's own.
std::string StoredText(const AnalyticsEvent& event) {
  engine::Json json = EventToJson(event);
  // The row has no number yet when Push writes the record; FromRow puts the id back from the row.
  json.erase("id");
  return engine::CompactJson(json);
}

// Expects the id in column 0 and the record in column 1. A record that does not parse gives
// nothing and its row is passed over, so Oldest may return fewer events than asked for.
std::optional<AnalyticsEvent> FromRow(sqlite3_stmt* statement) {
  const auto json = engine::ParseJson(TextColumn(statement, 1));
  if (!json) return std::nullopt;
  auto event = EventFromJson(*json);
  if (event) event->id = sqlite3_column_int64(statement, 0);
  return event;
}

}  // namespace

const char* ProgressionStatusName(ProgressionStatus status) {
  switch (status) {
    case ProgressionStatus::Start: return "start";
    case ProgressionStatus::Complete: return "complete";
    case ProgressionStatus::Fail: return "fail";
    case ProgressionStatus::Undefined: return "undefined";
  }
  return "undefined";
}

engine::Json EventToJson(const AnalyticsEvent& event) {
  engine::Json json;
  json["id"] = event.id;
  json["service"] = event.service;
  if (!event.status.empty()) json["status"] = event.status;
  json["name"] = event.name;
  if (!event.value.empty()) json["value"] = event.value;
  if (!event.params.empty()) {
    engine::Json params = engine::Json::object();
    // If a key is repeated, its last value wins.
    for (const auto& [key, value] : event.params) params[key] = value;
    json["params"] = std::move(params);
  }
  json["time"] = event.time;
  return json;
}

std::optional<AnalyticsEvent> EventFromJson(const engine::Json& json) {
  if (!json.is_object()) return std::nullopt;
  // Separates absent from malformed: a missing member reads as empty text, while one that is not a
  // string gives nullopt and rejects the event.
  auto text = [&](const char* key) -> std::optional<std::string> {
    const auto it = json.find(key);
    if (it == json.end()) return std::string();
    if (!it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  AnalyticsEvent event;
  const auto service = text("service"), name = text("name"), status = text("status"), value = text("value");
  if (!service || !name || !status || !value || service->empty() || name->empty()) return std::nullopt;
  event.service = *service;
  event.name = *name;
  event.status = *status;
  event.value = *value;
  // Stored records carry no id, so its absence is normal and leaves 0 for FromRow to fill in.
  if (const auto id = json.find("id"); id != json.end()) {
    if (!id->is_number_integer()) return std::nullopt;
    event.id = id->get<int64_t>();
  }
  if (const auto time = json.find("time"); time != json.end()) {
    if (!time->is_number_integer()) return std::nullopt;
    event.time = time->get<int64_t>();
  }
  if (const auto params = json.find("params"); params != json.end()) {
    if (!params->is_object()) return std::nullopt;
    for (const auto& [key, item] : params->items()) {
      if (!item.is_string()) return std::nullopt;
      event.params.emplace_back(key, item.get<std::string>());
    }
  }
  return event;
}

EventQueue::~EventQueue() { Close(); }

// Statements are finalized first because sqlite3_close refuses a connection that still has some.
// Null handles are harmless here, so this also clears up after a partly failed Open.
void EventQueue::Close() {
  sqlite3_finalize(insert_);
  sqlite3_finalize(oldest_);
  sqlite3_finalize(erase_);
  insert_ = oldest_ = erase_ = nullptr;
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  persistent_ = false;
  count_ = 0;
}

// SQLite keeps only the latest error of a connection, so call this straight after the failure and
// before Close.
void EventQueue::Report(std::string_view what) {
  if (!log_) return;
  log_->Error(fmt::format("analytics queue: {}: {}", what, db_ ? sqlite3_errmsg(db_) : "no database"));
}

bool EventQueue::Prepare() {
  // AUTOINCREMENT stops SQLite from giving a removed event's id to a later event, which would make
  // the new one look like a repeat to the collector.
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "PRAGMA synchronous=NORMAL;"
      "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT, record TEXT NOT NULL);";
  // The table must exist before the statements are prepared, since SQLite compiles them against
  // the schema. A failure midway leaves the earlier statements for Close to finalize.
  if (sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "INSERT INTO events(record) VALUES(?)", -1, &insert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "SELECT id, record FROM events ORDER BY id LIMIT ?", -1, &oldest_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id=?", -1, &erase_, nullptr) != SQLITE_OK)
    return false;
  sqlite3_stmt* count = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT COUNT(*) FROM events", -1, &count, nullptr) != SQLITE_OK) return false;
  const bool counted = sqlite3_step(count) == SQLITE_ROW;
  // Events left from earlier runs count towards the limit too.
  if (counted) count_ = static_cast<size_t>(sqlite3_column_int64(count, 0));
  sqlite3_finalize(count);
  return counted;
}

bool EventQueue::Open(const std::filesystem::path& file, engine::Log* log, size_t mostEvents) {
  Close();
  log_ = log;
  // A limit of 50 becomes 200. With most_ at least one chunk, the number Push asks DropOldest to
  // remove never exceeds count_.
  most_ = mostEvents < kDropChunk ? kDropChunk : mostEvents;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    if (Prepare()) {
      persistent_ = true;
      return true;
    }
  }
  // The file is left as it is; this run's events are kept in memory.
  Report("cannot open " + file.string() + "; events are kept in memory for this run");
  // Comes after Report, which reads the error from the connection released here.
  Close();
  log_ = log;
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK || !Prepare()) {
    Report("cannot keep events even in memory");
    Close();
  }
  // False only means the events will not outlive this run; Push still works if the memory database
  // opened. If that failed too, insert_ is null and Push returns 0.
  return false;
}

int64_t EventQueue::Push(const AnalyticsEvent& event) {
  if (!insert_) return 0;
  // Leaves room for a whole chunk: at 20000 of 20000 it drops 200, and the next 200 pushes drop
  // nothing. If the file was reopened with a lower limit, say 500 events against 300, it drops 400
  // and leaves 100.
  if (count_ >= most_) DropOldest(count_ - most_ + kDropChunk);
  const std::string text = StoredText(event);
  // SQLITE_STATIC means SQLite does not copy the text, so it must stay alive until the step is
  // done and the binding cleared.
  sqlite3_bind_text(insert_, 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  const bool done = sqlite3_step(insert_) == SQLITE_DONE;
  sqlite3_reset(insert_);
  sqlite3_clear_bindings(insert_);
  if (!done) {
    Report("cannot keep event " + event.name);
    return 0;
  }
  ++count_;
  // The id column is an INTEGER PRIMARY KEY, so the last row id is the event's id.
  return sqlite3_last_insert_rowid(db_);
}

void EventQueue::DropOldest(size_t count) {
  sqlite3_stmt* drop = nullptr;
  if (sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id LIMIT ?)", -1, &drop, nullptr) != SQLITE_OK) {
    Report("cannot drop old events");
    return;
  }
  sqlite3_bind_int64(drop, 1, static_cast<sqlite3_int64>(count));
  if (sqlite3_step(drop) == SQLITE_DONE) {
    const size_t dropped = static_cast<size_t>(sqlite3_changes(db_));
    // Clamped because count_ is unsigned and would wrap round to a huge number if it fell below
    // zero.
    count_ -= dropped < count_ ? dropped : count_;
    if (log_) log_->Warning(fmt::format("analytics queue: full at {} events; dropped the {} oldest", most_, dropped));
  } else {
    Report("cannot drop old events");
  }
  sqlite3_finalize(drop);
}

std::vector<AnalyticsEvent> EventQueue::Oldest(size_t count) const {
  std::vector<AnalyticsEvent> events;
  if (!oldest_) return events;
  sqlite3_bind_int64(oldest_, 1, static_cast<sqlite3_int64>(count));
  while (sqlite3_step(oldest_) == SQLITE_ROW)
    if (auto event = FromRow(oldest_)) events.push_back(std::move(*event));
  // Without the reset, the next call could not bind a new limit to this statement.
  sqlite3_reset(oldest_);
  return events;
}

void EventQueue::Remove(const std::vector<int64_t>& ids) {
  if (!erase_ || ids.empty()) return;
  // One transaction commits the whole batch together instead of once per id.
  sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (int64_t id : ids) {
    sqlite3_bind_int64(erase_, 1, id);
    // Deleting an id that is no longer there also ends in SQLITE_DONE, for example when DropOldest
    // removed the event first. Only a row really deleted lowers count_.
    if (sqlite3_step(erase_) == SQLITE_DONE && sqlite3_changes(db_) > 0 && count_ > 0) --count_;
    sqlite3_reset(erase_);
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) Report("cannot remove sent events");
}

std::vector<AnalyticsEvent> EventQueue::ReadFile(const std::filesystem::path& file, std::string& error) {
  std::vector<AnalyticsEvent> events;
  std::error_code ec;
  // A missing file is not an error here, whereas opening it read-only would fail and fill in the
  // error text.
  if (!std::filesystem::exists(file, ec)) return events;
  sqlite3* db = nullptr;
  sqlite3_stmt* all = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db, "SELECT id, record FROM events ORDER BY id", -1, &all, nullptr) != SQLITE_OK) {
    error = fmt::format("cannot read {}: {}", file.string(), db ? sqlite3_errmsg(db) : "no database");
  } else {
    while (sqlite3_step(all) == SQLITE_ROW)
      if (auto event = FromRow(all)) events.push_back(std::move(*event));
  }
  // Reached on failure as well: SQLite usually hands back a connection even when opening fails,
  // and it must still be closed.
  sqlite3_finalize(all);
  sqlite3_close(db);
  return events;
}

AnalyticsStatus EventQueue::Check(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  // Stays in place when the file cannot be opened, which includes a missing file, since a
  // read-only open creates none.
  AnalyticsStatus status = AnalyticsStatus::UnavailableOther;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_stmt* check = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK) {
      // quick_check answers with the single row "ok" when it finds no problem, and otherwise with
      // rows describing what it found.
      const bool ok = sqlite3_step(check) == SQLITE_ROW && TextColumn(check, 0) == "ok";
      status = ok ? AnalyticsStatus::Available : AnalyticsStatus::UnavailableDamaged;
    } else {
      // The file opened but the check could not even be prepared, which is counted as damage.
      status = AnalyticsStatus::UnavailableDamaged;
    }
    sqlite3_finalize(check);
  }
  sqlite3_close(db);
  return status;
}

}  // namespace carpool
