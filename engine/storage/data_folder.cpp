/*
 * Turns paths relative to one root folder into full paths, and reads, tests and lists the files
 * they name. Every lookup goes through Resolve first, so an absolute path bypasses the root.
 * Listing filters file names with WildcardMatch, and a folder that cannot be opened lists as
 * empty.
 */
#include "engine/storage/data_folder.h"

#include <algorithm>
#include <system_error>

#include "engine/storage/files.h"

namespace engine {

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Greedy scan; on a mismatch, let the last '*' swallow one more character and retry.
  size_t p = 0;
  size_t n = 0;
  size_t starAt = std::string_view::npos;
  size_t starName = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      starName = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      // For "*ab" against "aab" the star first takes nothing; 'b' then fails on the second 'a', so
      // the star takes one 'a' and "ab" matches the rest.
      p = starAt + 1;
      n = ++starName;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

DataFolder::DataFolder(const std::filesystem::path& root) {
  std::error_code ec;
  // An empty root stays empty, so relative paths then follow the working directory.
  root_ = root.empty() ? root : std::filesystem::absolute(root, ec);
  if (ec) root_ = root;
}

std::vector<std::filesystem::path> DataFolder::List(std::string_view folder, std::string_view pattern) const {
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  std::filesystem::directory_iterator it(Resolve(std::filesystem::path(folder)), ec);
  if (ec) return found;
  for (const std::filesystem::directory_entry& entry : it) {
    std::error_code typeError;
    if (!entry.is_regular_file(typeError)) continue;
    if (WildcardMatch(pattern, entry.path().filename().string())) found.push_back(entry.path());
  }
  // Directory iteration has no defined order.
  std::sort(found.begin(), found.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
    return a.filename().string() < b.filename().string();
  });
  return found;
}

std::optional<std::string> DataFolder::ReadText(const std::filesystem::path& path) const {
  return ReadFile(Resolve(path));
}

bool DataFolder::Exists(const std::filesystem::path& path) const {
  std::error_code ec;
  return std::filesystem::exists(Resolve(path), ec);
}

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& path) const {
  return path.is_absolute() ? path : root_ / path;
}

}  // namespace engine
