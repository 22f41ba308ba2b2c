#pragma once
// The game's next frame as a drawing test looks at it: drawn, then read back as RGBA.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "app/front_end.h"
#include "engine/render/render_system.h"

namespace testing_support {

inline std::vector<uint8_t> DrawnFrame(carpool::FrontEnd& frontEnd) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  frontEnd.Render();
  EXPECT_TRUE(frontEnd.Renderer().ReadPixels(rgba, w, h));
  return rgba;
}

}  // namespace testing_support
