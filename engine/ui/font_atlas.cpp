/*
 * Decodes UTF-8, measures glyphs and draws each needed one into a shared one-channel atlas.
 * Metrics and glyph calls go through FaceFor, which loads the fonts on first use. On a cache miss
 * Glyph rasterises at a rounded size into a place found by Pack, then scales the box to the size
 * asked for. When no place is left, pixels, shelves and cache are emptied together and the
 * generation rises, so boxes obtained earlier must be asked for again.
 */
#include "engine/ui/font_atlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/world.h"

namespace engine {

struct FontAtlas::Face {
  // `info` keeps a pointer into these bytes, so they must stay alive and unchanged as long as the
  // face is used.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float ascent = 0, descent = 0, lineGap = 0;  // font units
  std::unordered_map<char32_t, int> glyphIndex;

  // The glyph index of a code point, looked up once.
  int Index(char32_t cp) {
    auto it = glyphIndex.find(cp);
    if (it != glyphIndex.end()) return it->second;
    // A code point the font lacks gives index 0, the font's missing-glyph shape, and that answer
    // is remembered too.
    const int index = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
    glyphIndex.emplace(cp, index);
    return index;
  }
};

namespace {

constexpr int kPadding = 1;  // blank pixels around each glyph so sampling never bleeds

// Length of the UTF-8 sequence that starts with `lead`, 0 when it cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // 0xC0 and 0xC1 are left out because they could only start overlong forms; 0x80 to 0xBF are
  // continuation bytes and cannot lead.
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = SequenceLength(lead);
    // The length check comes before the loop, so a sequence cut off by the end of the text is
    // never read past it.
    bool valid = length > 0 && i + static_cast<size_t>(length) <= text.size();
    // Keeps the payload bits of the lead; each continuation byte then adds six. E2 82 AC goes 0x2,
    // 0x82, 0x20AC, the euro sign.
    char32_t cp = length == 1 ? lead : (length == 2 ? lead & 0x1F : (length == 3 ? lead & 0x0F : lead & 0x07));
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((next & 0xC0) != 0x80) valid = false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are malformed too.
    if (valid && ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
                  (cp >= 0xD800 && cp <= 0xDFFF)))
      valid = false;
    if (valid) {
      out.push_back(cp);
      i += static_cast<size_t>(length);
    } else {
      out.push_back(U'\uFFFD');
      // Skips one byte only, so a good character after a broken sequence survives: E2 82 41 gives
      // two replacement characters and then "A".
      ++i;
    }
  }
  return out;
}

std::unique_ptr<FontAtlas::Face> FontAtlas::ReadFace(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  auto face = std::make_unique<Face>();
  face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (face->data.empty()) return nullptr;
  const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) return nullptr;
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&face->info, &ascent, &descent, &gap);
  face->ascent = static_cast<float>(ascent);
  // Fonts store the descent as a negative number; it is negated so that ascent + descent is the
  // height of a line.
  face->descent = static_cast<float>(-descent);
  face->lineGap = static_cast<float>(gap);
  return face;
}

FontAtlas::FontAtlas(World& world) : world_(world) {}

FontAtlas::~FontAtlas() = default;

bool FontAtlas::Load(const std::string& directory) {
  // Set before reading, so that HasFont does not retry a failed load on every call.
  loadTried_ = true;
  cache_.clear();
  const std::string regularPath = directory + "/DejaVuSans.ttf";
  const std::string boldPath = directory + "/DejaVuSans-Bold.ttf";
  regular_ = ReadFace(regularPath);
  bold_ = regular_ ? ReadFace(boldPath) : nullptr;
  if (!regular_) {
    world_.GetLog().Error("FontAtlas: cannot read the font " + regularPath + "; text is not drawn");
    // A zero width also makes the canvas hand out a draw list without an atlas.
    atlas_.width = 0;
    atlas_.height = 0;
    ClearPixels();
    return false;
  }
  if (!bold_) world_.GetLog().Warning("FontAtlas: cannot read the font " + boldPath + "; bold text uses the regular font");
  atlas_.width = kAtlasSize;
  atlas_.height = kAtlasSize;
  ClearPixels();
  return true;
}

bool FontAtlas::HasFont() {
  if (!loadTried_) Load(CARPOOL_FONT_DIR);
  return regular_ != nullptr;
}

FontAtlas::Face* FontAtlas::FaceFor(bool bold) {
  if (!HasFont()) return nullptr;
  return bold && bold_ ? bold_.get() : regular_.get();
}

// Rounds to an even size so that close sizes share one bitmap: 17 gives lround(8.5) = 9 and so 18,
// while 16.8 gives 16.
int FontAtlas::Bucket(float pixelSize) {
  const int even = 2 * static_cast<int>(std::lround(pixelSize * 0.5f));
  return std::clamp(even, 2, kMaxBucket);
}

// Scales by the exact size, not the bucket, so line spacing follows the requested size smoothly.
LineMetrics FontAtlas::Metrics(bool bold, float pixelSize) {
  Face* face = FaceFor(bold);
  if (!face) return {};
  const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, pixelSize);
  return {face->ascent * scale, face->descent * scale, face->lineGap * scale};
}

float FontAtlas::Advance(bool bold, float pixelSize, char32_t codepoint) {
  Face* face = FaceFor(bold);
  if (!face) return 0;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&face->info, face->Index(codepoint), &advance, &bearing);
  return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&face->info, pixelSize);
}

float FontAtlas::Kerning(bool bold, float pixelSize, char32_t left, char32_t right) {
  Face* face = FaceFor(bold);
  if (!face) return 0;
  const int kern = stbtt_GetGlyphKernAdvance(&face->info, face->Index(left), face->Index(right));
  return static_cast<float>(kern) * stbtt_ScaleForMappingEmToPixels(&face->info, pixelSize);
}

GlyphBox FontAtlas::Glyph(bool bold, float pixelSize, char32_t codepoint) {
  Face* face = FaceFor(bold);
  if (!face || pixelSize <= 0) return {};
  const int bucket = Bucket(pixelSize);
  // Tests the face really used, so bold text that fell back to the regular font shares the regular
  // entries.
  const bool useBold = face == bold_.get();
  // The face is in bit 63, the bucket from bit 32 up and the code point in the low 32 bits, so no
  // two combinations collide.
  const uint64_t key = (static_cast<uint64_t>(useBold) << 63) | (static_cast<uint64_t>(bucket) << 32) | codepoint;
  auto it = cache_.find(key);
  if (it == cache_.end()) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(bucket));
    const int index = face->Index(codepoint);
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBox(&face->info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
    CachedGlyph g;
    g.offsetX = ix0;
    g.offsetY = iy0;
    const int w = ix1 - ix0, h = iy1 - iy0;
    // A blank glyph such as a space takes no atlas room but is still cached below.
    if (w > 0 && h > 0 && !stbtt_IsGlyphEmpty(&face->info, index)) {
      // Shelves as tall as a line of this size, so that most glyphs of it share one.
      const int shelf = static_cast<int>(std::ceil((face->ascent + face->descent) * scale)) + 2 * kPadding;
      int x = 0, y = 0;
      if (!Pack(w + 2 * kPadding, h + 2 * kPadding, shelf, x, y)) {
        // Full: start over with an empty atlas; what is drawn next fills it again.
        ClearPixels();
        // Canvas::BuildDrawList compares this count before and after its walk, and builds the list
        // again when it changed.
        ++generation_;
        if (!Pack(w + 2 * kPadding, h + 2 * kPadding, shelf, x, y)) return {};
      }
      g.x = x + kPadding;
      g.y = y + kPadding;
      g.w = w;
      g.h = h;
      // The stride is the atlas width, so each glyph row lands one atlas row below the last.
      stbtt_MakeGlyphBitmap(&face->info, &atlas_.coverage[static_cast<size_t>(g.y) * kAtlasSize + g.x], w, h,
                            kAtlasSize, scale, scale, index);
      ++atlas_.version;
    }
    it = cache_.emplace(key, g).first;
  }
  const CachedGlyph& g = it->second;
  GlyphBox box;
  if (g.w == 0) return box;
  // Shrinks or stretches the bucket's bitmap to the real size: at 17 pixels from bucket 18, a
  // glyph 9 pixels wide is drawn 8.5 wide. Only the screen box is scaled; the atlas coordinates
  // keep the stored size.
  const float k = pixelSize / static_cast<float>(bucket);
  const float size = static_cast<float>(kAtlasSize);
  box.x0 = static_cast<float>(g.offsetX) * k;
  box.y0 = static_cast<float>(g.offsetY) * k;
  box.x1 = static_cast<float>(g.offsetX + g.w) * k;
  box.y1 = static_cast<float>(g.offsetY + g.h) * k;
  box.u0 = static_cast<float>(g.x) / size;
  box.v0 = static_cast<float>(g.y) / size;
  box.u1 = static_cast<float>(g.x + g.w) / size;
  box.v1 = static_cast<float>(g.y + g.h) / size;
  box.empty = false;
  return box;
}

// Repeats the box arithmetic of Glyph, rounding included, so both agree on the extents. Nothing is
// rasterised or packed, so measuring cannot fill the atlas.
GlyphBox FontAtlas::Measure(bool bold, float pixelSize, char32_t codepoint) {
  Face* face = FaceFor(bold);
  if (!face || pixelSize <= 0) return {};
  const int bucket = Bucket(pixelSize);
  const float scale = stbtt_ScaleForMappingEmToPixels(&face->info, static_cast<float>(bucket));
  const int index = face->Index(codepoint);
  int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
  stbtt_GetGlyphBitmapBox(&face->info, index, scale, scale, &ix0, &iy0, &ix1, &iy1);
  GlyphBox box;
  if (ix1 <= ix0 || iy1 <= iy0 || stbtt_IsGlyphEmpty(&face->info, index)) return box;
  const float k = pixelSize / static_cast<float>(bucket);
  box.x0 = static_cast<float>(ix0) * k;
  box.y0 = static_cast<float>(iy0) * k;
  box.x1 = static_cast<float>(ix1) * k;
  box.y1 = static_cast<float>(iy1) * k;
  box.empty = false;
  return box;
}

bool FontAtlas::Pack(int w, int h, int shelfHeight, int& x, int& y) {
  // A glyph taller than its line raises the shelf to its own height.
  shelfHeight = std::max(shelfHeight, h);
  if (w > kAtlasSize || shelfHeight > kAtlasSize) return false;
  // The lowest shelf with room that is no taller than a line of this size.
  Shelf* best = nullptr;
  // The upper height limit keeps small text from using up shelves opened for larger text.
  for (Shelf& s : shelves_)
    if (h <= s.height && s.height <= shelfHeight && s.used + w <= kAtlasSize && (!best || s.height < best->height))
      best = &s;
  if (!best) {
    // Shelves are stacked downwards and their room is not given back one by one, only by
    // ClearPixels.
    if (shelvesBottom_ + shelfHeight > kAtlasSize) return false;
    shelves_.push_back({shelvesBottom_, shelfHeight, 0});
    shelvesBottom_ += shelfHeight;
    best = &shelves_.back();
  }
  x = best->used;
  y = best->y;
  best->used += w;
  return true;
}

// Cached glyphs hold positions in these pixels, so the three are dropped together. The size is
// read from `atlas_`, which Load must set first.
void FontAtlas::ClearPixels() {
  atlas_.coverage.assign(static_cast<size_t>(atlas_.width) * static_cast<size_t>(atlas_.height), 0);
  shelves_.clear();
  shelvesBottom_ = 0;
  cache_.clear();
  ++atlas_.version;
}

}  // namespace engine
