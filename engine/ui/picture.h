#pragma once
// Pictures shipped as PNG files (the habitats' backgrounds and items): decoded once into
// RGBA pixels that the renderer keeps as textures, and the interface element that shows one.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/world_part.h"
#include "engine/ui/element.h"

namespace engine {

class World;

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // straight alpha, top row first
  uint64_t serial = 0;        // unique within its library: the renderer keys its texture by it
};

// The smallest rectangle holding every pixel whose alpha is above 0.1, with row 0 at the
// bottom of the picture. A picture with no such pixel gives the empty rectangle at 0, 0.
struct PixelBounds {
  int x = 0, y = 0, width = 0, height = 0;
  bool Empty() const { return width <= 0 || height <= 0; }
  bool operator==(const PixelBounds&) const = default;
};
PixelBounds ColoredPixelBounds(const Picture& picture);
// The centre of the visible part as a rect pivot (0..1, y down), so a picture scales about
// what can be seen of it; the picture's centre when nothing is visible.
Vec2 VisibleCentrePivot(const Picture& picture);

// The shipped pictures, each read from the assets folder on first use and kept.
class PictureLibrary : public WorldPart {
 public:
  explicit PictureLibrary(World& world) : world_(world) {}
  // The picture at `path` (relative to the assets folder); null, logged once, when it is
  // missing or not a picture.
  const Picture* Get(const std::string& path);
  // Drops every kept picture (the renderer lets their textures go once no frame uses them);
  // only while nothing shows one, since a PictureImage holds its picture by address.
  void Forget();
  size_t Count() const { return pictures_.size(); }

 private:
  World& world_;
  std::unordered_map<std::string, std::unique_ptr<Picture>> pictures_;  // null: known missing
  uint64_t nextSerial_ = 1;
};

// A picture filling its rect, or fitted inside it with its proportions kept, tinted by `color`.
class PictureImage : public UiElement {
 public:
  PictureImage() { color = {1, 1, 1, 1}; }
  explicit PictureImage(const Picture* p) : PictureImage() { picture = p; }
  const Picture* picture = nullptr;
  bool preserveAspect = false;

  void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) override;
};

}  // namespace engine
