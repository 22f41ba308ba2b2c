#include "engine/storage/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

namespace {

const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// "4 MB" for whole megabytes, else the byte count.
std::string SizeText(size_t bytes) {
  constexpr size_t kMegabyte = 1024 * 1024;
  return bytes % kMegabyte == 0 ? std::to_string(bytes / kMegabyte) + " MB" : std::to_string(bytes) + " bytes";
}

}  // namespace

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string* error) {
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why;
    return std::nullopt;
  };
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return fail(std::strerror(errno));
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const std::string why = std::strerror(errno);
    ::close(fd);
    return fail(why);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(std::string("not a regular file (") + KindOf(info.st_mode) + ")");
  }
  const std::string tooLarge = "larger than " + SizeText(maxBytes);
  if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
    ::close(fd);
    return fail(tooLarge);
  }
  // The file may grow while it is read: never take more than one byte past the limit.
  std::string content;
  content.reserve(static_cast<size_t>(info.st_size));
  char buffer[65536];
  for (;;) {
    const size_t room = maxBytes + 1 - content.size();
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, room));
    if (n < 0) {
      if (errno == EINTR) continue;
      const std::string why = std::strerror(errno);
      ::close(fd);
      return fail(why);
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
    if (content.size() > maxBytes) {
      ::close(fd);
      return fail(tooLarge);
    }
  }
  ::close(fd);
  return content;
}

bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error, bool flush, unsigned mode) {
  std::filesystem::path folder = path.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    if (error != nullptr) *error = "cannot create " + folder.string() + ": " + ec.message();
    return false;
  }

  const std::filesystem::path temp = folder / AtomicTempName(path.filename().string(), ::getpid());
  // A temporary file left by an earlier run keeps its old permissions: it goes first.
  ::unlink(temp.c_str());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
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
  if (flush && ::fsync(fd) != 0) return fail("cannot flush " + temp.string(), true);
  if (::close(fd) != 0) return fail("cannot close " + temp.string(), false);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace " + path.string(), false);
  if (flush) SyncFolder(folder);
  return true;
}

}  // namespace engine
