#pragma once
// What the interface hands the renderer each frame: coloured quads in screen pixels
// (top-left origin, y down), drawn in order after the 3D scene, some textured from
// the glyph atlas, some showing a whole picture. The atlas is one-channel coverage; a quad
// with `textured` false and no picture is a solid colour.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct Picture;

struct UiQuad {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates 0..1, when textured
  Color color;
  bool textured = false;
  float cornerRadius = 0;  // pixels; rounded rectangles for panels and buttons
  const Picture* picture = nullptr;  // when set, the quad shows it (u, v over the picture), tinted by `color`
};

struct GlyphAtlas {
  int width = 0, height = 0;
  std::vector<uint8_t> coverage;  // width * height bytes, row 0 at the top
  uint64_t version = 0;           // changes whenever the pixels change
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  const GlyphAtlas* atlas = nullptr;
  void Clear() { quads.clear(); }
};

}  // namespace engine
