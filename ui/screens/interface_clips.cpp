/*
 * Describes the interface's motions as data: each function returns a fresh clip made of keyed
 * tracks and plays nothing itself. In each clip the longest track ends exactly at the clip's
 * length, and an ease sits on the key it leads to. Offsets are measured from the resting place,
 * with negative y above it and positive y below. Entrances end at offset 0 and scale 1, except the
 * star, which stays enlarged.
 */
#include "ui/screens/interface_clips.h"

namespace carpool::clips {
namespace {

using engine::Ease;
using engine::UiClip;
using engine::UiKey;
using engine::UiTrack;
using engine::UiTrackKind;

UiTrack Track(UiTrackKind kind, std::vector<UiKey> keys) { return {kind, std::move(keys)}; }
// Puts one number in both components, so a scale key stays uniform; At is for keys whose x and y
// differ.
UiKey K(float time, float value, Ease ease = Ease::Linear) { return {time, {value, value}, ease}; }
UiKey At(float time, engine::Vec2 value, Ease ease = Ease::Linear) { return {time, value, ease}; }

// The defaults suit an entrance: shown on play, left visible at the end. Most exits pass true,
// false, so they hide at the end and do not ask for a hidden node to be shown.
UiClip Clip(const char* name, float length, bool hidesAtEnd = false, bool showsOnPlay = true) {
  UiClip clip;
  clip.name = name;
  clip.length = length;
  clip.activateOnPlay = showsOnPlay;
  clip.deactivateAtEnd = hidesAtEnd;
  return clip;
}

}  // namespace

UiClip PanelPop() {
  UiClip clip = Clip("PanelPop", 0.32f);
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0.72f), K(0.2f, 1.05f, Ease::OutQuad), K(0.32f, 1, Ease::InOutQuad)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.14f, 1)}));
  return clip;
}

UiClip TopAppear(const char* name) {
  UiClip clip = Clip(name, 0.4f);
  // OutBack carries the holder slightly past its place before it settles at 0.
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, -300}), At(0.4f, {0, 0}, Ease::OutBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.2f, 1)}));
  return clip;
}

UiClip TopDisappear(const char* name) {
  UiClip clip = Clip(name, 0.3f, true, false);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 0}), At(0.3f, {0, -300}, Ease::InBack)}));
  // The fade runs only from 0.1 to 0.3 s, so at 0.2 s alpha is 0.5 while the holder is already
  // moving.
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0.1f, 1), K(0.3f, 0)}));
  return clip;
}

UiClip BottomAppear() {
  UiClip clip = Clip("BottomButtonsAppear", 0.45f);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 520}), At(0.45f, {0, 0}, Ease::OutBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.2f, 1)}));
  return clip;
}

UiClip SlideFromBottom() {
  UiClip clip = Clip("SlideFromBottom", 0.4f);
  // OutCubic never overshoots, so the panel does not rise past its place and bare its lower edge.
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 2000}), At(0.4f, {0, 0}, Ease::OutCubic)}));
  return clip;
}

UiClip BottomDisappear() {
  UiClip clip = Clip("BottomButtonsDisappear", 0.3f, true, false);
  // The same 520 as in BottomAppear, so the buttons leave for the spot they return from.
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 0}), At(0.3f, {0, 520}, Ease::InBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0.1f, 1), K(0.3f, 0)}));
  return clip;
}

UiClip BoostersAppear() {
  UiClip clip = Clip("BoostersAppear", 0.4f);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 360}), At(0.4f, {0, 0}, Ease::OutBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.2f, 1)}));
  return clip;
}

UiClip BoostersDisappear() {
  UiClip clip = Clip("BoostersDisappear", 0.3f, true, false);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 0}), At(0.3f, {0, 360}, Ease::InBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0.1f, 1), K(0.3f, 0)}));
  return clip;
}

UiClip HardLevel() {
  UiClip clip = Clip("HardLevelAnim", 2.2f, true);
  // The equal keys at 0.5 and 1.7 s hold the banner still for 1.2 s; it then swells to 1.15 while
  // the alpha track fades it out.
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0.2f), K(0.35f, 1.12f, Ease::OutBack), K(0.5f, 1), K(1.7f, 1), K(2.2f, 1.15f)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.2f, 1), K(1.7f, 1), K(2.2f, 0)}));
  return clip;
}

UiClip OutOfSpaceAppear() {
  UiClip clip = Clip("OutOfSpaceAppear", 0.5f);
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0.3f), K(0.35f, 1.1f, Ease::OutBack), K(0.5f, 1)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0), K(0.2f, 1)}));
  return clip;
}

UiClip OutOfSpaceDisappear() {
  UiClip clip = Clip("OutOfSpaceDisappear", 0.4f, true, false);
  // InBack swells the text slightly above 1 before shrinking it to 0.6.
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 1), K(0.4f, 0.6f, Ease::InBack)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 1), K(0.4f, 0)}));
  return clip;
}

UiClip StarPopup(std::function<void()> whenUp) {
  UiClip clip = Clip("StarPopup", 0.9f);
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0), K(0.4f, 1.9f, Ease::OutBack), K(0.9f, 1.7f)}));
  clip.tracks.push_back(Track(UiTrackKind::RotationZ, {K(0, -40), K(0.4f, 0, Ease::OutQuad)}));
  // Fires at the clip's full length, when the scale has reached 1.7; an earlier time would start
  // the flight while the star is still changing size.
  clip.events.push_back({0.9f, std::move(whenUp)});
  return clip;
}

UiClip Pop(const char* name) {
  UiClip clip = Clip(name, 0.18f, false, false);
  // Starts and ends at 1, so repeated pops leave the counter at its normal size.
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 1), K(0.07f, 1.18f, Ease::OutQuad), K(0.18f, 1, Ease::InQuad)}));
  return clip;
}

UiClip MoveDown() {
  UiClip clip = Clip("MoveDown", 0.35f);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, -2600}), At(0.35f, {0, 0}, Ease::OutCubic)}));
  return clip;
}

UiClip MoveUp(std::function<void()> gone) {
  // Neither flag is set, so the clip does not hide the node itself; that is left to the callback
  // at 0.3 s.
  UiClip clip = Clip("MoveUp", 0.3f, false, false);
  clip.tracks.push_back(Track(UiTrackKind::Offset, {At(0, {0, 0}), At(0.3f, {0, -2600}, Ease::InCubic)}));
  clip.events.push_back({0.3f, std::move(gone)});
  return clip;
}

UiClip ItemBuild(const std::string& name) {
  // The match is exact and case-sensitive. Any other name, even an empty one, returns a clip named
  // "PopUp", so play it by the returned clip's name, not the requested one.
  if (name == "Grow") {
    UiClip clip = Clip("Grow", 0.45f);
    clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0.82f), K(0.18f, 1.14f, Ease::OutQuad), K(0.32f, 0.96f, Ease::InOutQuad), K(0.45f, 1, Ease::OutQuad)}));
    return clip;
  }
  UiClip clip = Clip("PopUp", 0.4f);
  clip.tracks.push_back(Track(UiTrackKind::Scale, {K(0, 0.2f), K(0.24f, 1.12f, Ease::OutQuad), K(0.4f, 1, Ease::InOutQuad)}));
  clip.tracks.push_back(Track(UiTrackKind::Alpha, {K(0, 0.3f), K(0.12f, 1)}));
  return clip;
}

}  // namespace carpool::clips
