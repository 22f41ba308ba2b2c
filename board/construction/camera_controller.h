#pragma once
// The camera rig. The board only resets it; the other moves slide it along x.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Node;
}

namespace carpool {

class CameraController : public engine::Component {
 public:
  float transitionSpeed = 1;
  float elasticStrength = 0.3f;

  // Puts the rig at the world origin.
  void ResetCamera();
  void SetCameraInstantAtX(float posX);
  void SetCameraInstantAtX(float posX, const std::vector<engine::Node*>& destroyObjects);
  // Slides to x with an elastic overshoot, then destroys the previous environment objects.
  void SetCameraPosition(float xPos, std::vector<engine::Node*> previousEnvObjects);
};

// Applies the level's theme colours to the scene's ambient light and fog.
struct ThemeColor {
  engine::Color lightColor{0.8f, 0.85f, 0.95f, 1};
  engine::Color equatorColor{0.6f, 0.65f, 0.7f, 1};
  engine::Color groundColor{0.4f, 0.4f, 0.4f, 1};
  engine::Color fogColor{0.75f, 0.85f, 0.95f, 1};
};

class ThemeManager : public engine::Component {
 public:
  std::vector<ThemeColor> _themeColor;
  const int* _startLevel = nullptr;  // the level number the theme follows

  void ApplyTheme(int themeIndex);

 protected:
  void OnStarted() override;
};

}  // namespace carpool
