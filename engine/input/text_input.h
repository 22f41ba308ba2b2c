#pragma once
// Typed text for the field that has the keyboard: letters as they are typed, backspaces and
// the return key, taken by the field each frame. The window feeds it from the keyboard.
#include <string>
#include <string_view>

#include "engine/core/world_part.h"

namespace engine {

class TextInput : public WorldPart {
 public:
  void InjectText(std::string_view text) { typed_ += text; }
  // A backspace takes back a letter typed since the last take, else one before it.
  void InjectBackspace() {
    if (typed_.empty()) {
      ++backspaces_;
      return;
    }
    size_t cut = typed_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(typed_[cut]) & 0xC0) == 0x80) --cut;
    typed_.erase(cut);
  }
  void InjectReturn() { returned_ = true; }

  // Since the last take: letters to rub out of what was there before, then the text to add;
  // whether return was pressed.
  struct Taken {
    std::string text;
    int backspaces = 0;
    bool returned = false;
  };
  Taken Take() {
    Taken t{std::move(typed_), backspaces_, returned_};
    typed_.clear();
    backspaces_ = 0;
    returned_ = false;
    return t;
  }

 private:
  std::string typed_;
  int backspaces_ = 0;
  bool returned_ = false;
};

}  // namespace engine
