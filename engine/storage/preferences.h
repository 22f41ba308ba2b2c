#pragma once
// The key-value preferences store: integers, floats and strings under string keys,
// kept in a SQLite file (WAL, prepared upserts) with an in-memory copy for reads.
// A missing key reads as the given default.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

class Preferences {
 public:
  // In memory only (nothing is written).
  Preferences() = default;
  ~Preferences();
  Preferences(const Preferences&) = delete;
  Preferences& operator=(const Preferences&) = delete;

  // Opens (or creates) the store file and loads it. On failure the store stays
  // usable in memory, the reason is logged and false is returned.
  // Without `flush`, SQLite never waits for the disk (synchronous=OFF): a crash of the
  // process loses nothing, a power cut may lose the last writes (scratch data).
  bool Open(const std::filesystem::path& file, Log* log = nullptr, bool flush = true);
  void Close();
  bool IsPersistent() const { return db_ != nullptr; }

  int GetInt(std::string_view key, int defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;

  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // True when the open store file passes SQLite's integrity check (false when not open).
  bool CheckIntegrity();

 private:
  using Value = std::variant<int, float, std::string>;
  void Store(std::string_view key, Value value);
  // Logs a failed store operation with SQLite's message.
  void Report(std::string_view what);
  // Loads every row of the file into the map; false on a read error.
  bool Load();

  std::map<std::string, Value, std::less<>> values_;
  Log* log_ = nullptr;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_ = nullptr;
};

}  // namespace engine
