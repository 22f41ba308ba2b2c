#pragma once
// PNG pictures on disk: screenshots out, and reading them back (tests, tools).
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Writes RGBA pixels (top row first) as a PNG; false (with a reason) on failure.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
              std::string* error = nullptr);
// The same, packed as tightly as stb affords (every row filter tried, the strongest level):
// slower, for pictures shipped with the game.
bool WriteSmallPng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height,
                   std::string* error = nullptr);
// Reads a PNG as RGBA pixels, top row first; false when it cannot be read.
bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height);

}  // namespace engine
