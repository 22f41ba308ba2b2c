#pragma once
// An animation state machine: bool and trigger parameters and named clips. Views read
// its state and time to pose the model; the game only sets parameters and plays clips.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/world.h"

namespace engine {

class Animator : public Component {
 public:
  // Looked up by the name as given: views ask every frame, and a string made for each look-up
  // cost more than the look-up.
  void SetBool(std::string_view name, bool value) {
    if (auto it = bools_.find(name); it != bools_.end())
      it->second = value;
    else
      bools_.emplace(std::string(name), value);
  }
  bool GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
  }
  // Fires a trigger; the view consumes it.
  void SetTrigger(std::string_view name) {
    ++triggerCounts_[std::string(name)];
    Play(name);
  }
  int TriggerCount(std::string_view name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
  }
  // Starts a clip from its beginning, in game time.
  void Play(std::string_view clip) {
    clip_ = std::string(clip);
    clipStart_ = GetWorld().Time().time;
  }
  const std::string& CurrentClip() const { return clip_; }
  // Seconds since the current clip started.
  double ClipTime() const { return GetWorld().Time().time - clipStart_; }

 private:
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, int, std::less<>> triggerCounts_;
  std::string clip_;
  double clipStart_ = 0;
};

// A particle effect that plays for a while from where its node stands.
class ParticleEffect : public Component {
 public:
  explicit ParticleEffect(float duration = 0.5f) : duration_(duration) {}
  void Play() {
    playing_ = true;
    start_ = GetWorld().Time().time;
    ++playCount_;
  }
  void Stop() { playing_ = false; }
  bool IsPlaying() const { return playing_ && GetWorld().Time().time - start_ < duration_; }
  double PlayTime() const { return GetWorld().Time().time - start_; }
  float Duration() const { return duration_; }
  int PlayCount() const { return playCount_; }

 private:
  float duration_;
  bool playing_ = false;
  double start_ = 0;
  int playCount_ = 0;
};

}  // namespace engine
