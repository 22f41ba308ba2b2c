/*
 * Moves the camera rig along x by jumps or by a tweened slide, and copies theme colours into the
 * render settings. Both ways of moving can also destroy the environment objects left behind, the
 * slide not before it has finished. The theme is chosen once at start from the level number,
 * wrapping round the theme list.
 */
#include "board/construction/camera_controller.h"

#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/routines/tween.h"

namespace carpool {

void CameraController::ResetCamera() { GetNode().SetPosition({0, 0, 0}); }

void CameraController::SetCameraInstantAtX(float posX) {
  const engine::Vec3 p = GetNode().Position();
  GetNode().SetPosition({posX, p.y, p.z});
}

void CameraController::SetCameraInstantAtX(float posX, const std::vector<engine::Node*>& destroyObjects) {
  SetCameraInstantAtX(posX);
  for (engine::Node* n : destroyObjects)
    if (n) n->Destroy();
}

void CameraController::SetCameraPosition(float xPos, std::vector<engine::Node*> previousEnvObjects) {
  auto& tweens = GetWorld().Tweens();
  engine::Node* node = &GetNode();
  // Runs while the sequence is being built, so all three targets share the y and z the rig has at
  // the call.
  auto at = [node](float x) {
    const engine::Vec3 p = node->Position();
    return engine::Vec3(x, p.y, p.z);
  };
  auto& sequence = tweens.Sequence().SetOwner(this);
  sequence.Append(tweens.Move(node, at(xPos), transitionSpeed).SetEase(engine::Ease::Linear));
  // For an xPos of 50 the rig goes to 50, dips back to 30 and returns to 50; the dip and the
  // return each get a fifth of transitionSpeed.
  sequence.Append(tweens.Move(node, at(xPos - 20), transitionSpeed / 5).SetEase(engine::Ease::OutQuad));
  sequence.Append(tweens.Move(node, at(xPos), transitionSpeed / 5).SetEase(engine::Ease::InQuad));
  // The list is moved into the callback because it must last until the slide ends.
  sequence.OnComplete([objects = std::move(previousEnvObjects)] {
    for (engine::Node* n : objects)
      if (n) n->Destroy();
  });
}

void ThemeManager::OnStarted() {
  if (_themeColor.empty()) return;
  const int level = _startLevel ? *_startLevel : 1;
  const int count = static_cast<int>(_themeColor.size());
  // Levels count from 1 and themes from 0. With four themes level 5 gives 0 again, and level 0
  // gives 3, because adding count keeps the remainder from going negative.
  ApplyTheme(((level - 1) % count + count) % count);
}

void ThemeManager::ApplyTheme(int themeIndex) {
  if (themeIndex < 0 || themeIndex >= static_cast<int>(_themeColor.size())) return;
  auto& settings = GetWorld().Service<engine::RenderSettings>();
  const ThemeColor& theme = _themeColor[themeIndex];
  settings.ambientSkyColor = theme.lightColor;
  settings.ambientEquatorColor = theme.equatorColor;
  settings.ambientGroundColor = theme.groundColor;
  settings.fogColor = theme.fogColor;
}

}  // namespace carpool
