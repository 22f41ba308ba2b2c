#pragma once
// `habitat-pictures -o DIR`: draws every habitat's background, each item's plot and each
// level of each item with the game's own shapes into PNG files under DIR, one folder per
// habitat. The drawing runs on the CPU, so the same sources give the same bytes anywhere.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
struct UiDrawList;
}

namespace carpool::tools {

// The interface quads of `list` drawn over a transparent picture of width x height pixels,
// edges smoothed over one pixel: straight-alpha RGBA, top row first.
std::vector<uint8_t> RasterizeDrawList(const engine::UiDrawList& list, int width, int height);

// Draws the pictures of the habitats shipped in `assets` into `folder`, removing any other
// picture from the habitats' folders there; the names written, relative to it, in `written`. False, with a reason, when a habitat cannot be read or a
// file cannot be written.
bool WriteHabitatPictures(const std::filesystem::path& assets, const std::filesystem::path& folder,
                          std::vector<std::string>* written, std::string* error);

int RunHabitatPictures(int argc, char** argv);

}  // namespace carpool::tools
