#pragma once
#include "engine/core/component.h"

namespace carpool {

// Turns the primary pointer going down on the board into a vehicle tap.
class InputScript : public engine::Component {};

}  // namespace carpool
