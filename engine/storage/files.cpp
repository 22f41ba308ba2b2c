#include "engine/storage/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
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

}  // namespace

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

  const std::filesystem::path temp = folder / (path.filename().string() + ".tmp" + std::to_string(::getpid()));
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
