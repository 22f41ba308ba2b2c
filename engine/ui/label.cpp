/*
 * Turns a string into glyph quads. SetText decodes and splits the text once, and PreferredSize and
 * Emit then walk the stored lines with the same sum of kerning and advance, so measuring and
 * aligning follow one rule. PreferredSize hands fontSize to the atlas directly and so answers in
 * canvas units, while Emit first multiplies it by the vertical unit and works in screen pixels.
 */
#include "engine/ui/label.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/font_atlas.h"

namespace engine {

namespace {

// Width of one line in pixels at `pixelSize`.
float LineWidth(FontAtlas& fonts, bool bold, float pixelSize, const std::u32string& line) {
  float width = 0;
  char32_t previous = 0;
  for (char32_t cp : line) {
    // Kerning belongs to a pair, so the first code point of a line has none; 0 marks that there is
    // no left neighbour yet.
    if (previous != 0) width += fonts.Kerning(bold, pixelSize, previous, cp);
    width += fonts.Advance(bold, pixelSize, cp);
    previous = cp;
  }
  return width;
}

// Height of a block of `count` lines.
float BlockHeight(const LineMetrics& m, size_t count) {
  // Needs a count of at least 1, since count - 1 is unsigned and would wrap at 0. Three lines with
  // ascent 30, descent 10 and gap 5 give 3 * 40 + 2 * 5 = 130.
  return static_cast<float>(count) * m.LineHeight() + static_cast<float>(count - 1) * m.lineGap;
}

}  // namespace

void Label::SetText(std::string text) {
  // Most callers set their text every frame; it is decoded only when it changes.
  if (text == text_) return;
  text_ = std::move(text);
  // One empty line is there from the start, so back() is valid for the first character. A trailing
  // line break leaves a blank last line that still counts towards the height.
  lines_.assign(1, {});
  for (char32_t cp : DecodeUtf8(text_)) {
    if (cp == U'\n')
      lines_.emplace_back();
    else if (cp != U'\r')
      lines_.back().push_back(cp);
  }
}

Vec2 Label::PreferredSize() const {
  FontAtlas& fonts = GetWorld().Service<FontAtlas>();
  if (!fonts.HasFont() || text_.empty()) return {0, 0};
  float width = 0;
  for (const auto& line : lines_) width = std::max(width, LineWidth(fonts, bold, fontSize, line));
  return {width, BlockHeight(fonts.Metrics(bold, fontSize), lines_.size())};
}

void Label::Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) {
  if (text_.empty() || color.a <= 0 || unit.y <= 0 || !fonts.HasFont()) return;
  // Glyphs are made at the vertical pixel size; a different horizontal scale stretches them.
  const float pixelSize = fontSize * unit.y;
  const float stretch = unit.x / unit.y;
  const LineMetrics m = fonts.Metrics(bold, pixelSize);
  const float blockHeight = BlockHeight(m, lines_.size());
  float top = rect.y;
  // A block taller than the rect gives a negative shift here, so it sticks out equally above and
  // below.
  if (verticalAlignment == TextVerticalAlign::Middle) top += (rect.h - blockHeight) * 0.5f;
  if (verticalAlignment == TextVerticalAlign::Bottom) top += rect.h - blockHeight;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::u32string& line = lines_[i];
    const float width = LineWidth(fonts, bold, pixelSize, line) * stretch;
    float pen = rect.x;
    if (alignment == TextAlign::Center) pen += (rect.w - width) * 0.5f;
    if (alignment == TextAlign::Right) pen += rect.w - width;
    // Whole-pixel baselines keep glyphs as sharp as they were rasterised.
    const float baseline = std::round(top + m.ascent + static_cast<float>(i) * (m.LineHeight() + m.lineGap));
    char32_t previous = 0;
    for (char32_t cp : line) {
      if (previous != 0) pen += fonts.Kerning(bold, pixelSize, previous, cp) * stretch;
      const GlyphBox g = fonts.Glyph(bold, pixelSize, cp);
      if (!g.empty) {
        UiQuad q;
        // Only the quad's edge is rounded, not the pen, so rounding errors do not add up along the
        // line.
        q.x0 = std::round(pen + g.x0 * stretch);
        q.x1 = q.x0 + (g.x1 - g.x0) * stretch;
        q.y0 = baseline + g.y0;
        q.y1 = baseline + g.y1;
        q.u0 = g.u0;
        q.v0 = g.v0;
        q.u1 = g.u1;
        q.v1 = g.v1;
        q.color = color;
        q.textured = true;
        out.quads.push_back(q);
      }
      // Blank glyphs advance the pen too; this is what makes a space take up room.
      pen += fonts.Advance(bold, pixelSize, cp) * stretch;
      previous = cp;
    }
  }
}

}  // namespace engine
