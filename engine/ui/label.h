#pragma once
// A text label. The interface toolkit lays it out and draws it.
#include <string>

#include "engine/core/component.h"

namespace engine {

class Label : public Component {
 public:
  Label() = default;
  explicit Label(std::string text) : text_(std::move(text)) {}
  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace engine
