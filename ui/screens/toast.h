#pragma once
// The toast: the notice service's view. One line shows in the middle of the screen (or
// lower down) for a moment and then hides.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "services/notices/notices.h"

namespace engine {
class Label;
class Node;
class UiRect;
}  // namespace engine

namespace carpool {

struct ToastLine {
  std::string text;
  bool inMiddleOfScreen = false;
  double shownAt = 0;  // real seconds
};

class Toast : public engine::Component, public Notices {
 public:
  float toastSeconds = 1.5f;

  // Builds the toast below `layer` and makes it the world's notice service.
  static Toast& Build(engine::World& world, engine::Node* layer);

  void Show(std::string_view text, bool inMiddleOfScreen) override;
  // The line on screen now, or nullptr.
  const ToastLine* Current() const;
  int Count() const { return count_; }

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;

 private:
  engine::Node* box_ = nullptr;
  engine::Label* label_ = nullptr;
  engine::UiRect* rect_ = nullptr;
  ToastLine line_;
  int count_ = 0;
  int fitted_ = 0;  // the count of the line last laid out in the box
};

}  // namespace carpool
