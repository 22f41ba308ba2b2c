#include "engine/platform/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

namespace engine {

namespace {

bool Write(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, int level, int filter,
           std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "the pixels do not match the picture size";
    return false;
  }
  stbi_write_png_compression_level = level;
  stbi_write_force_png_filter = filter;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

// stb's default (level 8, every filter tried on every row) spends most of a screenshot's
// time compressing; a light level with the one "up" filter stays a valid PNG at a few
// percent more bytes.
bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string* error) {
  return Write(path, rgba, width, height, 2, 2, error);
}

bool WriteSmallPng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string* error) {
  return Write(path, rgba, width, height, 9, -1, error);
}

bool ReadPng(const std::string& path, std::vector<uint8_t>& rgba, int& width, int& height) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) return false;
  rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  width = w;
  height = h;
  return true;
}

}  // namespace engine
