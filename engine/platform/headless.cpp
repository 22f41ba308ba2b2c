/*
 * No clock is read: Quit follows the last fixed-length step.
 */
#include "engine/platform/headless.h"

#include "engine/core/world.h"

namespace engine {

void HeadlessRunner::Run(int frames) {
  world_.StepFrames(frames, kFrameDelta);
  world_.Quit();
}

}  // namespace engine
