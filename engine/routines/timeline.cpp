/*
 * Adds frame time while playing and clamps at the duration; a non-positive duration never starts
 * playing.
 */
#include "engine/routines/timeline.h"

namespace engine {

void TimelinePlayer::Play() {
  time_ = 0;
  playing_ = duration > 0;
}

void TimelinePlayer::Update(float deltaTime) {
  if (!playing_) return;
  time_ += deltaTime;
  if (time_ >= duration) {
    time_ = duration;
    playing_ = false;
  }
}

}  // namespace engine
