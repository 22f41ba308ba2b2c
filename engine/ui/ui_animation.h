#pragma once
// Named interface animations on one node: each clip is a few tracks (offset from the
// rest position, uniform scale, alpha, z rotation) sampled over its length, plus events
// that run once as the clip passes their time. Clips play in real time, so menus move
// while the game is paused; each clip has its own playback speed, which stays set.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/routines/easing.h"

namespace engine {

class UiRect;
class UiGroup;

enum class UiTrackKind { Offset, Scale, Alpha, RotationZ };

// One value over time. Offset keys use x and y (canvas units, y down); the other kinds use x.
struct UiKey {
  float time = 0;
  Vec2 value{0, 0};
  Ease ease = Ease::Linear;  // the curve from the previous key to this one
};

struct UiTrack {
  UiTrackKind kind = UiTrackKind::Scale;
  std::vector<UiKey> keys;  // in time order
  // The track's value at `time` (clamped to the first and last keys).
  Vec2 Sample(float time) const;
};

struct UiClipEvent {
  float time = 0;
  std::function<void()> fn;
};

struct UiClip {
  std::string name;
  float length = 0;  // seconds at speed 1
  std::vector<UiTrack> tracks;
  std::vector<UiClipEvent> events;
  float speed = 1;
  // Shows the node when the clip starts, and hides it at the end.
  bool activateOnPlay = true;
  bool deactivateAtEnd = false;
};

class UiAnimation : public Component {
 public:
  // A clip that starts whenever the node becomes active (a panel's entrance).
  std::string playOnEnable;

  // Adds or replaces a clip by name.
  void AddClip(UiClip clip);
  bool HasClip(std::string_view name) const;
  // Starts a clip from its beginning; an unknown name is logged and ignored.
  void Play(std::string_view name);
  void SetSpeed(std::string_view name, float speed);
  float Speed(std::string_view name) const;
  // Jumps the playing clip to its end (its remaining events run).
  void Finish();
  void Stop();

  bool IsPlaying() const { return playing_ >= 0; }
  // The last clip started, playing or not.
  const std::string& CurrentClip() const { return current_; }
  int PlayCount(std::string_view name) const;
  // Seconds of the clip played so far, at its speed.
  float ClipTime() const { return clipTime_; }

  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnEnabled() override;

 private:
  struct Rest {
    bool taken = false;
    Vec2 anchoredPosition{0, 0};
    Vec3 scale{1, 1, 1};
    Quat rotation{1, 0, 0, 0};
  };
  int Find(std::string_view name) const;
  void TakeRest();
  void Apply(const UiClip& clip, float time);
  void Advance(float realDelta);

  std::vector<UiClip> clips_;
  std::vector<std::pair<std::string, int>> playCounts_;
  int playing_ = -1;
  std::string current_;
  float clipTime_ = 0;
  size_t nextEvent_ = 0;
  unsigned playSerial_ = 0;  // counts Play calls, so an event that restarts the clip is noticed
  Rest rest_;
};

}  // namespace engine
