#pragma once
// A fresh folder under the system's temporary folder, removed afterwards: the player's
// data of a scratch world (the level tools), a test's files. A folder that only lives as long
// as one short process can ask for memory instead (/dev/shm where there is one): on a busy
// disk, making and removing a folder there costs milliseconds, more than a small level's solve.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>

namespace engine {

class ScratchFolder {
 public:
  enum class Place { TemporaryFolder, Memory };

  // Named `prefix`, the process and a count, so that parallel runs never share one.
  explicit ScratchFolder(const std::string& prefix, Place place = Place::TemporaryFolder) {
    static std::atomic<int> counter{0};
    path_ = Root(place) / (prefix + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  static std::filesystem::path Root(Place place) {
    if (place == Place::Memory) {
      const std::filesystem::path shm = "/dev/shm";
      std::error_code ec;
      if (std::filesystem::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    }
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

}  // namespace engine
