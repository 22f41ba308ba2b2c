#pragma once
// Fades and switches a whole part of the interface: every element below the group's node
// is drawn with its colour's alpha multiplied by the group's (and by any group above),
// and a group that does not block raycasts lets taps through everything below it.
#include "engine/core/component.h"

namespace engine {

class UiGroup : public Component {
 public:
  UiGroup() = default;
  explicit UiGroup(float a) : alpha(a) {}

  float alpha = 1;
  bool blocksRaycasts = true;
};

}  // namespace engine
