/*
 * Gives each fuzz input an empty data folder and a world built on it, and turns a broken check
 * into an abort. BoardWorld starts from a QuietWorld and adds the board scene. Both take the
 * folder from the caller, who empties it through FreshDataFolder first.
 */
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "app/scene.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace fuzz_support {
namespace {

// One folder per process, removed when the run ends normally (a crash leaves it for a look).
struct RunFolder {
  std::filesystem::path path;
  RunFolder() {
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    // With an error code, is_directory answers false instead of throwing, so a machine without
    // /dev/shm falls back to the temp directory.
    const auto base = std::filesystem::is_directory(shm, ec) ? shm : std::filesystem::temp_directory_path();
    path = base / ("carpool-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path, ec);
  }
  ~RunFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

const std::filesystem::path& FreshDataFolder() {
  // Made on the first call and destroyed at normal exit; abort skips that destructor.
  static RunFolder folder;
  std::error_code ec;
  std::filesystem::remove_all(folder.path, ec);
  std::filesystem::create_directories(folder.path);
  return folder.path;
}

void WriteText(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) Broken("could not write " + path.string());
}

std::unique_ptr<engine::World> QuietWorld(const std::filesystem::path& folder) {
  auto world = std::make_unique<engine::World>(engine::WorldOptions{.seed = 1, .logToStderr = false});
  // Storage gets its folders before BuildGameScene runs on this world.
  world->Service<engine::Storage>().Configure(carpool::ResolveAssetsFolder({}), folder);
  return world;
}

std::unique_ptr<engine::World> BoardWorld(const std::filesystem::path& folder) {
  auto world = QuietWorld(folder);
  carpool::BuildGameScene(*world, {carpool::ResolveAssetsFolder({}), folder});
  return world;
}

void Broken(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace fuzz_support
