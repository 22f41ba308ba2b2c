#pragma once
// The garage's body in its own units: width (x), height (y) and depth (z). The model is
// built to it, and level files may not place two garages whose bodies overlap.
#include "engine/core/math.h"

namespace carpool {

inline constexpr engine::Vec3 kGarageBodySize{1.8f, 1.4f, 2.0f};

}  // namespace carpool
