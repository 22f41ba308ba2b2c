#pragma once
// Shared helpers for tests: a temporary folder and a world whose storage lives there.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/world.h"
#include "engine/storage/scratch_folder.h"
#include "engine/storage/storage.h"

namespace testing_support {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempDir : public engine::ScratchFolder {
 public:
  TempDir() : ScratchFolder("carpool-test-") {}
};

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::filesystem::path FixturesFolder() { return CARPOOL_FIXTURES; }
inline std::filesystem::path ShippedAssets() { return CARPOOL_SOURCE_ASSETS; }

// A quiet world whose persistent folder is `dataDir` and whose shipped data is `assets`.
inline std::unique_ptr<engine::World> MakeWorld(const std::filesystem::path& dataDir,
                                                const std::filesystem::path& assets = ShippedAssets(),
                                                uint32_t seed = 1) {
  auto world = std::make_unique<engine::World>(engine::WorldOptions{.seed = seed, .logToStderr = false});
  world->Service<engine::Storage>().Configure(assets, dataDir);
  return world;
}

}  // namespace testing_support
