#pragma once
// The debug log: plain text lines to stderr, to a log file in the persistent data
// folder once one is opened, and kept in memory so tests can read what was said.
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log() = default;
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  void SetEcho(bool toStderr) { echo_ = toStderr; }
  // Appends every following line to `path`; false when the file cannot be opened.
  bool OpenFile(const std::string& path);
  void CloseFile();

  // The most recent lines (at most kKeptLines).
  const std::deque<LogLine>& Lines() const { return lines_; }
  // True when a kept line's text is exactly `text`.
  bool Contains(std::string_view text) const;
  // True when a kept line's text contains `fragment`.
  bool AnyContains(std::string_view fragment) const;
  // How many kept lines have exactly `text`.
  size_t Count(std::string_view text) const;
  void ClearLines() { lines_.clear(); }

  static constexpr size_t kKeptLines = 20000;

 private:
  bool echo_ = true;
  std::FILE* file_ = nullptr;
  std::deque<LogLine> lines_;
};

}  // namespace engine
