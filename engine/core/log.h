#pragma once
// The debug log: text lines to a log file in the persistent data folder once one is
// opened (rolled over to "<file>.1" past kMostFileBytes), kept in memory so tests can read
// what was said, and echoed to stderr: warnings and errors always, the rest on request.
// Lines may carry colour markup ("<color=#20E7B0>word</color>"): the file keeps it as
// written, a terminal shows the colour, other streams get the plain words.
#include <cstdio>
#include <deque>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// `text` with its colour markup as terminal colour escapes (`terminal`) or removed.
std::string RenderColourMarkup(std::string_view text, bool terminal);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text) { Write(LogLevel::Info, text); }
  void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  void Error(std::string_view text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, std::string_view text);

  void SetEcho(bool toStderr) { echo_ = toStderr; }
  // Whether informational lines are echoed too (warnings and errors always are).
  void SetEchoInfo(bool info) { echoInfo_ = info; }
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
  static constexpr long kMostFileBytes = 1 << 20;

 private:
  void RollFile();

  bool echo_ = true;
  bool echoInfo_ = false;
  bool stderrIsTerminal_ = false;
  std::string path_;
  long fileBytes_ = 0;
  std::FILE* file_ = nullptr;
  std::deque<LogLine> lines_;
};

}  // namespace engine
