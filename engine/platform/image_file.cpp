#include "engine/platform/image_file.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>

namespace engine {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height, std::string* error) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    if (error) *error = "the pixels do not match the picture size";
    return false;
  }
  // stb's default (level 8, every filter tried on every row) spends most of a screenshot's
  // time compressing; a light level with the one "up" filter stays a valid PNG at a few
  // percent more bytes.
  stbi_write_png_compression_level = 2;
  stbi_write_force_png_filter = 2;
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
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
