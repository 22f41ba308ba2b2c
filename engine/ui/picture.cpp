/*
 * Loads image files into RGBA pixels, finds the visible part of a picture and draws one as a
 * single quad. PictureLibrary::Get decodes a file on first request and afterwards hands out the
 * same address, which a PictureImage keeps and passes on in its quad. The bounds and pivot
 * functions only read the pixels, and turn rows stored from the top into coordinates counted from
 * the bottom and back.
 */
#include "engine/ui/picture.h"

#include <stb_image.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/storage/storage.h"

namespace engine {

PixelBounds ColoredPixelBounds(const Picture& picture) {
  const int w = picture.width, h = picture.height;
  // The buffer must cover width * height * 4 bytes before the loops index it; widening to size_t
  // first keeps the product from overflowing int.
  if (w <= 0 || h <= 0 || picture.rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return {};
  int xMin = w, yMin = h, xMax = -1, yMax = -1;
  constexpr int kVisible = 26;  // alpha above 0.1 of 255
  for (int row = 0; row < h; ++row) {
    const uint8_t* line = picture.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(w) * 4;
    const int y = h - 1 - row;  // counted from the bottom
    for (int x = 0; x < w; ++x) {
      if (line[x * 4 + 3] < kVisible) continue;
      xMin = std::min(xMin, x);
      xMax = std::max(xMax, x);
      yMin = std::min(yMin, y);
      yMax = std::max(yMax, y);
    }
  }
  // Nothing visible: an empty rectangle rather than one of negative size.
  if (xMax < 0) return {};
  // Both extremes are inclusive, hence the + 1: columns 3 to 5 are 3 wide.
  return {xMin, yMin, xMax - xMin + 1, yMax - yMin + 1};
}

Vec2 VisibleCentrePivot(const Picture& picture) {
  const PixelBounds b = ColoredPixelBounds(picture);
  if (b.Empty()) return {0.5f, 0.5f};
  const float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
  // In a picture 100 high, bounds at y 20 with height 40 have their centre at 40 from the bottom,
  // so 0.4 here and a pivot y of 0.6.
  const float fromBottom = (static_cast<float>(b.y) + static_cast<float>(b.height) / 2) / h;
  return {(static_cast<float>(b.x) + static_cast<float>(b.width) / 2) / w, 1 - fromBottom};
}

const Picture* PictureLibrary::Get(const std::string& path) {
  if (auto it = pictures_.find(path); it != pictures_.end()) return it->second.get();
  // The entry is made before the file is read, so a failed read leaves a null behind and later
  // calls return it without reading or logging again.
  std::unique_ptr<Picture>& slot = pictures_[path];
  const std::string file = world_.Service<Storage>().Assets().Resolve(path).string();
  int w = 0, h = 0, channels = 0;
  stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    world_.GetLog().Error("The picture " + path + " could not be read.");
    return nullptr;
  }
  slot = std::make_unique<Picture>();
  slot->width = w;
  slot->height = h;
  slot->rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  slot->serial = nextSerial_++;
  stbi_image_free(pixels);
  return slot.get();
}

// The serial counter is not reset, so a picture read again gets a new serial and cannot be taken
// for its earlier self.
void PictureLibrary::Forget() { pictures_.clear(); }

void PictureImage::Emit(const Rect& rect, Vec2, FontAtlas&, UiDrawList& out) {
  if (!picture || picture->width <= 0 || picture->height <= 0 || color.a <= 0 || rect.w <= 0 || rect.h <= 0) return;
  Rect r = rect;
  if (preserveAspect) {
    // The smaller ratio wins so that both sides fit: a 200 x 100 picture in a 100 x 100 rect gets
    // 0.5, becomes 100 x 50 and sits 25 down.
    const float fit = std::min(rect.w / static_cast<float>(picture->width), rect.h / static_cast<float>(picture->height));
    r.w = static_cast<float>(picture->width) * fit;
    r.h = static_cast<float>(picture->height) * fit;
    r.x = rect.x + (rect.w - r.w) / 2;
    r.y = rect.y + (rect.h - r.h) / 2;
  }
  UiQuad q;
  q.x0 = r.x;
  q.y0 = r.y;
  q.x1 = r.x + r.w;
  q.y1 = r.y + r.h;
  q.u0 = 0;
  q.v0 = 0;
  q.u1 = 1;
  q.v1 = 1;
  q.color = color;
  q.picture = picture;
  out.quads.push_back(q);
}

}  // namespace engine
