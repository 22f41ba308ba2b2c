/*
 * Keeps typed settings in a map in memory and mirrors each change to an SQLite table. Open
 * prepares the two write statements and loads the table into the map, and the getters then read
 * the map alone. Store and the delete calls change both sides, and a failed database write is
 * logged while the map still changes. With no database open, the same calls work on memory only.
 */
#include "engine/storage/preferences.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/log.h"

namespace engine {

namespace {

// These numbers are saved in the kind column, and Store writes them as the variant's index. They
// must keep the order of the alternatives in Value, and renumbering them would misread existing
// files.
enum Kind { kInt = 0, kFloat = 1, kString = 2 };

constexpr int kBusyTimeoutMs = 2000;

// Binds text without relying on a null-terminated or non-null view (an empty view binds '').
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC makes SQLite keep the pointer without copying, so the text must outlive the
  // step. A null pointer would bind NULL instead of an empty string.
  return sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()),
                           SQLITE_STATIC);
}

}  // namespace

Preferences::~Preferences() { Close(); }

bool Preferences::Open(const std::filesystem::path& file, Log* log, bool flush) {
  // A second Open drops the earlier connection first. The values in memory stay until Load
  // succeeds, so a failed Open does not empty them.
  Close();
  log_ = log;
  std::error_code ec;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);

  const std::string where = "preferences " + file.string();
  if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    Report("cannot open " + where);
    // A failed open usually still yields a handle: Report takes its message from it, so Close
    // comes after.
    Close();
    return false;
  }
  // A lock held by another connection is waited on for up to two seconds before a call fails as
  // busy.
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  sqlite3_exec(db_, flush ? "PRAGMA synchronous=NORMAL;" : "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  const char* setup =
      "PRAGMA journal_mode=WAL;"
      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value);";
  // The order matters: preparing a statement fails unless its table already exists. The upsert
  // keeps one row per key and lets a key change its kind.
  const bool ready =
      sqlite3_exec(db_, setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key,kind,value) VALUES(?,?,?) "
                         "ON CONFLICT(key) DO UPDATE SET kind=excluded.kind, value=excluded.value",
                         -1, &upsert_, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key=?", -1, &erase_, nullptr) == SQLITE_OK;
  if (!ready || !Load()) {
    // The file stays as it is (it may be the player's only copy); we go on in memory.
    Report("cannot open " + where);
    Close();
    return false;
  }
  return true;
}

bool Preferences::Load() {
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &select, nullptr) != SQLITE_OK) return false;
  // Rows gather in a local map, so a read that fails midway leaves values_ untouched.
  std::map<std::string, Value, std::less<>> loaded;
  int rc;
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    // SQLite allows NULL in a TEXT primary key, so such a row is possible and is skipped.
    if (keyText == nullptr) continue;
    std::string key(keyText, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    switch (sqlite3_column_int(select, 1)) {
      case kInt:
        loaded[key] = sqlite3_column_int(select, 2);
        break;
      case kFloat:
        loaded[key] = static_cast<float>(sqlite3_column_double(select, 2));
        break;
      case kString: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
        loaded[key] = text == nullptr ? std::string()
                                      : std::string(text, static_cast<size_t>(sqlite3_column_bytes(select, 2)));
        break;
      }
      default:
        break;  // a kind this build does not know: left alone
    }
  }
  sqlite3_finalize(select);
  // The loop also ends on an error; only SQLITE_DONE means every row was read.
  if (rc != SQLITE_DONE) return false;
  values_ = std::move(loaded);
  return true;
}

void Preferences::Close() {
  // Statements go before the connection, because sqlite3_close refuses to close while any remain.
  // Finalizing null does nothing, and the pointers are cleared, so Close can run after a partial
  // Open or twice.
  sqlite3_finalize(upsert_);
  sqlite3_finalize(erase_);
  upsert_ = nullptr;
  erase_ = nullptr;
  if (db_ != nullptr) sqlite3_close(db_);
  db_ = nullptr;
}

void Preferences::Report(std::string_view what) {
  if (log_ == nullptr) return;
  std::string line(what);
  // The message belongs to the latest SQLite call on this connection, so report before making
  // another.
  if (db_ != nullptr) line += std::string(": ") + sqlite3_errmsg(db_);
  log_->Error(line);
}

int Preferences::GetInt(std::string_view key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // Kinds are not converted: a key stored as the float 2.0 gives the default here, though HasKey
  // is true.
  const int* value = std::get_if<int>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

float Preferences::GetFloat(std::string_view key, float defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const float* value = std::get_if<float>(&it->second);
  return value != nullptr ? *value : defaultValue;
}

std::string Preferences::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values_.find(key);
  if (it != values_.end()) {
    if (const std::string* value = std::get_if<std::string>(&it->second)) return *value;
  }
  return std::string(defaultValue);
}

bool Preferences::HasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void Preferences::SetInt(std::string_view key, int value) { Store(key, value); }

void Preferences::SetFloat(std::string_view key, float value) { Store(key, value); }

void Preferences::SetString(std::string_view key, std::string_view value) { Store(key, std::string(value)); }

void Preferences::Store(std::string_view key, Value value) {
  if (db_ != nullptr) {
    BindText(upsert_, 1, key);
    // SetFloat with 0.5 writes kind 1 and value 0.5, which Load reads back through its kFloat
    // case.
    sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
      sqlite3_bind_double(upsert_, 3, *f);
    } else {
      BindText(upsert_, 3, std::get<std::string>(value));
    }
    if (sqlite3_step(upsert_) != SQLITE_DONE) Report("cannot save preference " + std::string(key));
    sqlite3_reset(upsert_);
    // The bindings still point into `key` and `value`; they are dropped before the value is moved
    // into the map.
    sqlite3_clear_bindings(upsert_);
  }
  auto it = values_.find(key);
  if (it != values_.end()) {
    it->second = std::move(value);
  } else {
    values_.emplace(std::string(key), std::move(value));
  }
}

void Preferences::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  if (db_ == nullptr) return;
  BindText(erase_, 1, key);
  // Deleting a key that has no row also ends in SQLITE_DONE, so it is not reported.
  if (sqlite3_step(erase_) != SQLITE_DONE) Report("cannot delete preference " + std::string(key));
  sqlite3_reset(erase_);
  sqlite3_clear_bindings(erase_);
}

void Preferences::DeleteAll() {
  values_.clear();
  if (db_ == nullptr) return;
  if (sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
    Report("cannot delete the preferences");
}

bool Preferences::CheckIntegrity() {
  if (db_ == nullptr) return false;
  sqlite3_stmt* check = nullptr;
  if (sqlite3_prepare_v2(db_, "PRAGMA integrity_check", -1, &check, nullptr) != SQLITE_OK) return false;
  bool ok = false;
  if (sqlite3_step(check) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    // A sound database gives exactly one row, "ok". The text is compared before the second step,
    // which invalidates its pointer.
    ok = text != nullptr && std::string_view(text) == "ok" && sqlite3_step(check) == SQLITE_DONE;
  }
  sqlite3_finalize(check);
  return ok;
}

}  // namespace engine
