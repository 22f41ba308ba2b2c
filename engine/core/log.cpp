#include "engine/core/log.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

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

}  // namespace

Log::~Log() { CloseFile(); }

void Log::Write(LogLevel level, std::string_view text) {
  lines_.push_back({level, std::string(text)});
  while (lines_.size() > kKeptLines) lines_.pop_front();
  const std::string_view prefix = LevelPrefix(level);
  if (echo_) WriteLine(stderr, prefix, text);
  if (file_ != nullptr) {
    WriteLine(file_, prefix, text);
    // Flushed line by line so that a crash keeps everything said before it.
    std::fflush(file_);
  }
}

bool Log::OpenFile(const std::string& path) {
  CloseFile();
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
  }
  file_ = std::fopen(path.c_str(), "a");
  return file_ != nullptr;
}

void Log::CloseFile() {
  if (file_ == nullptr) return;
  std::fclose(file_);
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
