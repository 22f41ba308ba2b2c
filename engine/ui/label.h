#pragma once
// A text label: one line per '\n' (no wrapping), aligned inside its rect, drawn as one
// textured quad per glyph from the world's FontAtlas.
#include <string>
#include <vector>

#include "engine/ui/element.h"

namespace engine {

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

class Label : public UiElement {
 public:
  Label() = default;
  explicit Label(std::string text) { SetText(std::move(text)); }
  const std::string& Text() const { return text_; }
  void SetText(std::string text);

  float fontSize = 36;  // em size, canvas units
  bool bold = false;
  TextAlign alignment = TextAlign::Left;
  TextVerticalAlign verticalAlignment = TextVerticalAlign::Top;

  // The size the text takes at fontSize, canvas units; zero without a font.
  Vec2 PreferredSize() const;
  // One textured quad per visible glyph.
  void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) override;

 private:
  std::string text_;
  std::vector<std::u32string> lines_;  // the text decoded and split at line breaks
};

}  // namespace engine
