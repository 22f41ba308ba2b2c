#pragma once
// A burst of little round sparks drawn over the interface: each flies out from the
// centre of the element's rect, shrinks and fades. Used for glows and sparkles.
#include <vector>

#include "engine/ui/element.h"

namespace engine {

class UiParticles : public UiElement {
 public:
  UiParticles() = default;
  explicit UiParticles(Color c) { color = c; }

  int count = 18;
  float duration = 0.8f;    // real seconds
  float reach = 1.6f;       // how far the sparks fly, in rect widths
  float sparkSize = 26;     // canvas units at the start

  void Play();
  void Stop() { playing_ = false; }
  bool IsPlaying() const;
  int PlayCount() const { return playCount_; }
  void Emit(const Rect& rect, Vec2 unit, FontAtlas& fonts, UiDrawList& out) override;

 private:
  struct Spark {
    Vec2 direction;
    float speed;
  };
  std::vector<Spark> sparks_;
  bool playing_ = false;
  double start_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
