#pragma once
// What the fuzz targets share: the input as text, a folder for the player's data that each
// input starts empty, quiet worlds as the game builds them, and a loud stop when a check fails.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace fuzz_support {

inline std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

// The run's folder for the player's data, emptied for this input. It lives in memory
// (/dev/shm) where there is such a place, since the game flushes every file it writes.
const std::filesystem::path& FreshDataFolder();
void WriteText(const std::filesystem::path& path, std::string_view text);

// A quiet world whose player's data lives in `folder`, with the tree's shipped data.
std::unique_ptr<engine::World> QuietWorld(const std::filesystem::path& folder);
// The same holding the game's board scene, as `carpool --headless --level N` builds it.
std::unique_ptr<engine::World> BoardWorld(const std::filesystem::path& folder);

// Prints what broke and aborts, so that libFuzzer keeps the input as a crash.
[[noreturn]] void Broken(const std::string& what);
inline void Check(bool holds, const std::string& what) {
  if (!holds) Broken(what);
}

}  // namespace fuzz_support
