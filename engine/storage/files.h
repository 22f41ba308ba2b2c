#pragma once
// Whole-file reads and crash-safe whole-file replacement.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The whole file as bytes, or empty when it cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

// The whole of a regular file of at most `maxBytes` bytes. A folder, FIFO, device or socket
// is refused without waiting on it, and so is a longer file; `error` then says why
// ("not a regular file (a FIFO)", "larger than 4 MB", or the system's reason).
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, size_t maxBytes, std::string* error = nullptr);

// Replaces `path` with `content` so that a crash at any moment leaves either the old
// or the new file: write a temporary file beside it, flush it to disk, rename it over
// the target, flush the folder. On failure returns false and says why in `error`. Without
// `flush` the file is still replaced whole, but a power cut may lose the write (scratch data).
// The file has permissions `mode` from its first byte (0600 keeps a secret to its owner).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content, std::string* error = nullptr,
                     bool flush = true, unsigned mode = 0644);

// Removes from `folder` the temporary files of WriteFileAtomic that a killed process left
// behind: regular files named "<name>.tmp<pid>" whose process no longer runs, or that are
// older than `startedAt` by a minute (the pid has been reused since; a live writer takes
// milliseconds). Nothing else is touched. Returns the names removed.
std::vector<std::string> RemoveStaleTempFiles(const std::filesystem::path& folder,
                                              std::filesystem::file_time_type startedAt);

}  // namespace engine
