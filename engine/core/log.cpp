/*
 * Takes log lines through Write, which keeps each in memory, echoes it to stderr if the settings
 * allow and appends it to the open file. Colour markup is rendered for the echo alone; memory and
 * file hold the text as given. The file's size is counted along the way, and RollFile starts a
 * fresh file once the limit is passed.
 */
#include "engine/core/log.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

namespace engine {

namespace {

// The prefix a level gets on stderr and in the file.
std::string_view LevelPrefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning:
      return "warning: ";
    case LogLevel::Error:
      return "error: ";
    case LogLevel::Info:
      break;
  }
  return {};
}

// Writes one whole line to `out`.
void WriteLine(std::FILE* out, std::string_view prefix, std::string_view text) {
  if (!prefix.empty()) std::fwrite(prefix.data(), 1, prefix.size(), out);
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), out);
  std::fputc('\n', out);
}

// The value of two hex digits, or -1.
int HexPair(std::string_view two) {
  int value = 0;
  for (char c : two) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
    // Each digit shifts the value by 16: "2a" gives 2 * 16 + 10 = 42.
    value = value * 16 + (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return value;
}

}  // namespace

std::string RenderColourMarkup(std::string_view text, bool terminal) {
  constexpr std::string_view kOpen = "<color=#", kClose = "</color>";
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    // A closing tag is handled wherever it stands, without looking for its opening one.
    if (text.compare(i, kClose.size(), kClose) == 0) {
      if (terminal) out += "\x1b[0m";
      i += kClose.size();
      continue;
    }
    // The 7 covers six hex digits and the '>', so the length test must come before the '>' is
    // read.
    if (text.compare(i, kOpen.size(), kOpen) == 0 && i + kOpen.size() + 7 <= text.size() &&
        text[i + kOpen.size() + 6] == '>') {
      const std::string_view hex = text.substr(i + kOpen.size(), 6);
      const int r = HexPair(hex.substr(0, 2)), g = HexPair(hex.substr(2, 2)), b = HexPair(hex.substr(4, 2));
      if (r >= 0 && g >= 0 && b >= 0) {
        if (terminal) out += fmt::format("\x1b[38;2;{};{};{}m", r, g, b);
        i += kOpen.size() + 7;
        continue;
      }
    }
    // Everything else is copied, including an opening tag whose digits are not valid hex.
    out += text[i++];
  }
  return out;
}

// The terminal test is made once, here; a later redirection of stderr does not change it.
Log::Log() : stderrIsTerminal_(::isatty(STDERR_FILENO) == 1) {}

Log::~Log() { CloseFile(); }

void Log::Write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  while (lines_.size() > kKeptLines) lines_.pop_front();
  const std::string_view prefix = LevelPrefix(level);
  if (echo_ && (echoInfo_ || level != LogLevel::Info)) WriteLine(stderr, prefix, RenderColourMarkup(text, stderrIsTerminal_));
  if (file_ != nullptr) {
    WriteLine(file_, prefix, text);
    // Flushed line by line so that a crash keeps everything said before it.
    std::fflush(file_);
    // The 1 is the newline that WriteLine adds.
    fileBytes_ += static_cast<long>(prefix.size() + text.size() + 1);
    // Checked after writing, so a line is never split between two files, and a file can pass the
    // limit by its last line.
    if (fileBytes_ > kMostFileBytes) RollFile();
  }
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
  }
  path_ = path;
  file_ = std::fopen(path.c_str(), "a");
  if (file_ == nullptr) return false;
  // A file opened for appending need not start positioned at its end, and ftell must report the
  // existing size.
  std::fseek(file_, 0, SEEK_END);
  fileBytes_ = std::ftell(file_);
  if (fileBytes_ > kMostFileBytes) RollFile();
  // Tested again because rolling reopens the file and that can fail.
  return file_ != nullptr;
}

void Log::RollFile() {
  // One older file is kept; the one before it goes.
  std::fclose(file_);
  std::error_code ec;
  std::filesystem::rename(path_, path_ + ".1", ec);
  // If this fails, file_ is null and Write leaves out the file part.
  file_ = std::fopen(path_.c_str(), "a");
  fileBytes_ = 0;
}

void Log::CloseFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
  // Cleared so that a second call, such as the destructor's, does nothing.
  file_ = nullptr;
}

bool Log::Contains(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; });
}

bool Log::AnyContains(std::string_view fragment) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

size_t Log::Count(std::string_view text) const {
  return static_cast<size_t>(
      std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& line) { return line.text == text; }));
}

}  // namespace engine
