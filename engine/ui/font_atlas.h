#pragma once
// The world's fonts: DejaVu Sans regular and bold, read with stb_truetype, and one glyph
// atlas that glyphs are rasterised into on demand. Glyphs are cached per pixel-size
// bucket (2 px steps) and scaled to the exact size when drawn. When the atlas is full it
// is cleared and refilled by what is drawn next. Without a font file an error is logged
// once and text draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/draw_list.h"
#include "engine/core/world_part.h"

namespace engine {

class World;

// Decodes UTF-8 into code points; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// One glyph at a requested pixel size, relative to the pen on the baseline (y down).
struct GlyphBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels; empty for blank glyphs
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates
  bool empty = true;                     // nothing to draw (a space, or the atlas gave up)
};

// Vertical metrics at a pixel size: ascent above the baseline, descent below (both >= 0).
struct LineMetrics {
  float ascent = 0, descent = 0, lineGap = 0;
  float LineHeight() const { return ascent + descent; }
};

class FontAtlas : public WorldPart {
 public:
  static constexpr int kAtlasSize = 1024;
  static constexpr int kMaxBucket = 192;  // larger text is scaled up from this size

  explicit FontAtlas(World& world);
  ~FontAtlas();
  FontAtlas(const FontAtlas&) = delete;
  FontAtlas& operator=(const FontAtlas&) = delete;

  // Loads DejaVuSans.ttf and DejaVuSans-Bold.ttf from `directory`, replacing the fonts and
  // clearing the atlas; false (and an error logged) when the regular font cannot be read.
  // Without a call the fonts load from CARPOOL_FONT_DIR on first use.
  bool Load(const std::string& directory);
  // True when text can be drawn.
  bool HasFont();

  // The glyph pixels; empty (0 x 0) until a font is loaded.
  const GlyphAtlas& Atlas() const { return atlas_; }
  // Counts the times the atlas was cleared because it was full.
  uint64_t Generation() const { return generation_; }

  // Metrics of the regular or bold face at `pixelSize` (em size in pixels).
  LineMetrics Metrics(bool bold, float pixelSize);
  // Horizontal advance of a code point, pixels.
  float Advance(bool bold, float pixelSize, char32_t codepoint);
  // The kerning adjustment between two neighbouring code points, pixels.
  float Kerning(bool bold, float pixelSize, char32_t left, char32_t right);
  // The glyph's box and atlas place, rasterising it when needed.
  GlyphBox Glyph(bool bold, float pixelSize, char32_t codepoint);
  // The box Glyph would give, without rasterising or packing anything (no atlas place).
  GlyphBox Measure(bool bold, float pixelSize, char32_t codepoint);

  // The cache bucket for a pixel size: 2 px steps, at least 2, at most kMaxBucket.
  static int Bucket(float pixelSize);

 private:
  struct Face;
  struct CachedGlyph {
    int x = 0, y = 0, w = 0, h = 0;  // place in the atlas (w == 0: blank)
    int offsetX = 0, offsetY = 0;    // bitmap corner relative to the pen, bucket pixels
  };
  struct Shelf {
    int y = 0, height = 0, used = 0;
  };

  // Reads a font file; nullptr when it is missing or not a font.
  static std::unique_ptr<Face> ReadFace(const std::string& path);
  Face* FaceFor(bool bold);
  bool Pack(int w, int h, int shelfHeight, int& x, int& y);
  void ClearPixels();

  World& world_;
  bool loadTried_ = false;
  std::unique_ptr<Face> regular_;
  std::unique_ptr<Face> bold_;
  GlyphAtlas atlas_;
  uint64_t generation_ = 0;
  std::vector<Shelf> shelves_;
  int shelvesBottom_ = 0;
  std::unordered_map<uint64_t, CachedGlyph> cache_;
};

}  // namespace engine
