#pragma once
// Plays a time line of `duration` seconds in game time: Play() starts it from 0 and it
// stops by itself at the end. Others read Time() to show what belongs to that moment.
#include "engine/core/component.h"

namespace engine {

class TimelinePlayer : public Component {
 public:
  float duration = 0;  // seconds

  // Starts again from time 0.
  void Play();
  // Stops where it is.
  void Stop() { playing_ = false; }
  float Time() const { return time_; }
  bool IsPlaying() const { return playing_; }

  // Advances by the frame's game time and stops at the duration.
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override { RegisterUpdate(engine::UpdateOrder::Timelines); }

 private:
  float time_ = 0;
  bool playing_ = false;
};

}  // namespace engine
