#pragma once
// Typed text in the interface's own fields (the player's name, the debug menu's numbers):
// what the keyboard gave since the last take, applied to the field's text.
#include <string>

#include "engine/input/text_input.h"

namespace carpool::widgets {

// Rubs out the last character of `text`: its whole UTF-8 sequence, not one byte of it.
inline void EraseLastCharacter(std::string& text) {
  if (text.empty()) return;
  size_t cut = text.size() - 1;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  text.erase(cut);
}

// The backspaces rub out what was there before, then the typed letters follow.
inline void ApplyTyped(std::string& text, const engine::TextInput::Taken& typed) {
  for (int i = 0; i < typed.backspaces && !text.empty(); ++i) EraseLastCharacter(text);
  text += typed.text;
}

}  // namespace carpool::widgets
