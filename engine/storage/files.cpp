#include "engine/storage/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <system_error>

namespace engine {

namespace {

// Puts `what` and the current errno's text into `error`, when asked for.
void SetError(std::string* error, const std::string& what) {
  const int saved = errno;
  if (error != nullptr) *error = what + ": " + std::strerror(saved);
}

// Writes every byte of `content` to `fd`, riding over short writes and signals.
bool WriteAll(int fd, std::string_view content) {
  size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Flushes a folder's entries (the rename) to disk; some file systems cannot, which is harmless.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The name WriteFileAtomic gives its temporary file for `name` in process `pid`.
std::string AtomicTempName(std::string_view name, long pid) { return std::string(name) + ".tmp" + std::to_string(pid); }

// The pid in a name "<name>.tmp<pid>", or empty when the name is not one of ours.
std::optional<long> TempFilePid(std::string_view name) {
  const size_t mark = name.rfind(".tmp");
  if (mark == std::string_view::npos || mark == 0) return std::nullopt;
  const std::string_view digits = name.substr(mark + 4);
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  const long pid = std::stol(std::string(digits));
  return pid > 0 ? std::optional<long>(pid) : std::nullopt;
}

// True when process `pid` runs (one of another user's answers EPERM, and runs too).
bool ProcessRuns(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

}  // namespace

std::vector<std::string> RemoveStaleTempFiles(const std::filesystem::path& folder,
                                              std::filesystem::file_time_type startedAt) {
  std::vector<std::string> removed;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) return removed;
  const auto longAgo = startedAt - std::chrono::minutes(1);
  for (const std::filesystem::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    const std::optional<long> pid = TempFilePid(name);
    std::error_code typeError;
    if (!pid || !entry.is_regular_file(typeError)) continue;
    const auto written = entry.last_write_time(typeError);
    if (typeError) continue;
    if (ProcessRuns(*pid) && written >= longAgo) continue;
    if (std::filesystem::remove(entry.path(), typeError)) removed.push_back(name);
  }
  return removed;
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;  // a folder, or a read error
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }

  const std::filesystem::path temp = folder / AtomicTempName(path.filename().string(), ::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create " + temp.string());
    return false;
  }
  const auto fail = [&](const std::string& what, bool stillOpen) {
    SetError(error, what);
    if (stillOpen) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  if (!WriteAll(fd, content)) return fail("cannot write " + temp.string(), true);
  if (::fsync(fd) != 0) return fail("cannot flush " + temp.string(), true);
  if (::close(fd) != 0) return fail("cannot close " + temp.string(), false);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string(), false);
  SyncFolder(folder);
  return true;
}

}  // namespace engine
