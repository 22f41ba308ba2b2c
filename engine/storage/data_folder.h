#pragma once
// The read-only data shipped with the game (the assets folder).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True when `name` matches `pattern`, where '*' matches any run of characters and '?' one.
bool WildcardMatch(std::string_view pattern, std::string_view name);

class DataFolder {
 public:
  DataFolder() = default;
  // The root is kept absolute, so paths listed from it resolve to the same files.
  explicit DataFolder(const std::filesystem::path& root);

  const std::filesystem::path& Root() const { return root_; }
  // Files directly inside `folder` (relative to the root) whose names match `pattern`,
  // as full paths sorted by file name.
  std::vector<std::filesystem::path> List(std::string_view folder, std::string_view pattern) const;
  // A file's text; `path` is relative to the root or absolute.
  std::optional<std::string> ReadText(const std::filesystem::path& path) const;
  bool Exists(const std::filesystem::path& path) const;
  std::filesystem::path Resolve(const std::filesystem::path& path) const;

 private:
  std::filesystem::path root_;
};

}  // namespace engine
