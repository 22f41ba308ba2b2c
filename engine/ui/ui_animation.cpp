/*
 * Plays keyframed clips on a node by writing its position, scale, alpha and rotation. Play records
 * the node's rest pose, resets the clock and event cursor, and applies the first frame; Update
 * then moves the clock through Advance, which poses the node before running the events that are
 * due. Offset, scale and rotation are computed from the stored rest pose, not from the previous
 * frame, so they do not build up. Event functions may call back into Play or Stop, and Advance
 * checks for that after each one.
 */
#include "engine/ui/ui_animation.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/ui_group.h"
#include "engine/ui/ui_rect.h"

namespace engine {
// Finds the first key at or after the time and blends from the key before it. Linear keys of 0 at
// 1 s and 10 at 3 s give 5 at 2 s. Two keys at the same time make a step: the first holds at that
// moment, the second takes over just after. Keys must be in time order.
Vec2 UiTrack::Sample(float time) const {
  if (keys.empty()) return {0, 0};
  if (time <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const UiKey& a = keys[i - 1];
    const UiKey& b = keys[i];
    if (time > b.time) continue;
    const float span = b.time - a.time;
    const float t = span > 0 ? Evaluate(b.ease, (time - a.time) / span) : 1.0f;
    return a.value + (b.value - a.value) * t;
  }
  return keys.back().value;
}

void UiAnimation::OnCreated() { RegisterUpdate(UpdateOrder::UiAnimations); }

void UiAnimation::OnEnabled() {
  // The clip is looked up first, so a name whose clip has not been added yet passes without Play's
  // warning.
  if (!playOnEnable.empty() && HasClip(playOnEnable)) Play(playOnEnable);
}

int UiAnimation::Find(std::string_view name) const {
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  return -1;
}

void UiAnimation::AddClip(UiClip clip) {
  // Advance stops at the first event that is not due, so events must be in time order. The stable
  // sort keeps those with equal times in the order they were given.
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const UiClipEvent& a, const UiClipEvent& b) { return a.time < b.time; });
  if (const int at = Find(clip.name); at >= 0) {
    clip.speed = clips_[at].speed;  // a speed set before stays set
    // Replacing in place keeps every clip's index, so playing_ still points at the right entry.
    clips_[at] = std::move(clip);
  } else {
    clips_.push_back(std::move(clip));
  }
}

bool UiAnimation::HasClip(std::string_view name) const { return Find(name) >= 0; }

void UiAnimation::SetSpeed(std::string_view name, float speed) {
  if (const int at = Find(name); at >= 0) clips_[at].speed = speed;
}

float UiAnimation::Speed(std::string_view name) const {
  const int at = Find(name);
  return at >= 0 ? clips_[at].speed : 1.0f;
}

int UiAnimation::PlayCount(std::string_view name) const {
  for (const auto& [clip, count] : playCounts_)
    if (clip == name) return count;
  return 0;
}

void UiAnimation::TakeRest() {
  // Taken only at the first Play. Taking it again during a clip would make a half-animated pose
  // the new rest, and the node would drift with each replay.
  if (rest_.taken) return;
  rest_.taken = true;
  if (const UiRect* rect = GetNode().GetComponent<UiRect>()) rest_.anchoredPosition = rect->anchoredPosition;
  rest_.scale = GetNode().LocalScale();
  rest_.rotation = GetNode().LocalRotation();
}

void UiAnimation::Play(std::string_view name) {
  const int at = Find(name);
  if (at < 0) {
    GetWorld().GetLog().Warning("No interface animation named " + std::string(name) + " on " + GetNode().Name());
    return;
  }
  TakeRest();
  ++playSerial_;
  playing_ = at;
  current_ = std::string(name);
  clipTime_ = 0;
  nextEvent_ = 0;
  auto counted = std::find_if(playCounts_.begin(), playCounts_.end(), [&](const auto& p) { return p.first == name; });
  if (counted == playCounts_.end())
    playCounts_.emplace_back(std::string(name), 1);
  else
    ++counted->second;
  if (clips_[at].activateOnPlay) GetNode().SetActive(true);
  Apply(clips_[at], 0);
  Advance(0);  // events at time 0 run at once
}

void UiAnimation::Apply(const UiClip& clip, float time) {
  Node& node = GetNode();
  for (const UiTrack& track : clip.tracks) {
    const Vec2 v = track.Sample(time);
    switch (track.kind) {
      case UiTrackKind::Offset:
        if (UiRect* rect = node.GetComponent<UiRect>()) rect->anchoredPosition = rest_.anchoredPosition + v;
        break;
      case UiTrackKind::Scale:
        // Only the x value is used, for both axes, which keeps the scale uniform; 1 means the rest
        // scale.
        node.SetLocalScale({rest_.scale.x * v.x, rest_.scale.y * v.x, rest_.scale.z});
        break;
      case UiTrackKind::Alpha: {
        UiGroup* group = node.GetComponent<UiGroup>();
        // A node without a group gets one at its first alpha key, and keeps it afterwards.
        if (!group) group = &node.AddComponent<UiGroup>();
        group->alpha = std::clamp(v.x, 0.0f, 1.0f);
        break;
      }
      case UiTrackKind::RotationZ:
        node.SetLocalRotation(rest_.rotation * EulerDegrees(0, 0, v.x));
        break;
    }
  }
}

void UiAnimation::Advance(float realDelta) {
  if (playing_ < 0) return;
  const int index = playing_;
  // A negative speed counts as 0, so a clip can hold still but not run backwards. At speed 2, a
  // delta of 0.1 moves it by 0.2.
  clipTime_ += realDelta * std::max(0.0f, clips_[index].speed);
  const float length = clips_[index].length;
  const bool done = clipTime_ >= length;
  // Clamping makes the last pose exact however long the frame was; an event placed beyond the
  // length is never reached.
  if (done) clipTime_ = length;
  Apply(clips_[index], clipTime_);
  // Events may play another clip, or this one again; stop running this play's events once that happens.
  const unsigned play = playSerial_;
  auto samePlay = [&] { return playing_ == index && playSerial_ == play; };
  while (samePlay() && nextEvent_ < clips_[index].events.size() &&
         clips_[index].events[nextEvent_].time <= clipTime_) {
    // The function is copied and the cursor moved before the call, because the event may replace
    // this clip or restart it, which resets the cursor.
    auto fn = clips_[index].events[nextEvent_++].fn;
    if (fn) fn();
  }
  if (done && samePlay()) {
    // Cleared before the node is hidden, so code reacting to the hide already finds no clip
    // playing.
    playing_ = -1;
    if (clips_[index].deactivateAtEnd) GetNode().SetActive(false);
  }
}

void UiAnimation::Update(float) { Advance(GetWorld().Time().realDeltaTime); }

void UiAnimation::Finish() {
  if (playing_ < 0) return;
  // With the clock at the end, a delta of 0 is enough for Advance to apply the last pose, run the
  // remaining events and hide the node if the clip asks for it.
  clipTime_ = clips_[playing_].length;  // whatever the speed, even 0
  Advance(0);
}

// The node stays in its current pose: remaining events do not run and deactivateAtEnd is not
// applied.
void UiAnimation::Stop() { playing_ = -1; }

}  // namespace engine
