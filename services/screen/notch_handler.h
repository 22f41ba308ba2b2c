#pragma once
// Fits an interface panel into the screen's safe area, the part a notch, the status bar and
// the home bar leave free, and fits it again when the safe area or the orientation changes.
// The handlers of one world share what they last saw of the screen; the first of them
// watches it every frame.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/world_part.h"
#include "engine/ui/ui_rect.h"

namespace engine {
class Canvas;
class World;
}  // namespace engine

namespace carpool {

#ifdef __ANDROID__
inline constexpr bool kPhoneBuild = true;
#else
inline constexpr bool kPhoneBuild = false;
#endif

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Anchors of a panel fitted to `safeArea` (screen pixels, top-left origin) on a `screen`:
// half the bottom inset is given back at the top, so a panel stands a little higher than
// the middle of the safe area; its top never goes past the top of the screen.
struct NotchAnchors {
  engine::Vec2 min, max;
};
NotchAnchors FitNotchAnchors(const engine::Rect& safeArea, engine::Vec2 screen);

class NotchHandler : public engine::Component {
 public:
  // What every handler of a world shares: the handlers alive, the screen as last seen.
  struct Shared : engine::WorldPart {
    std::vector<NotchHandler*> instances;  // in the order they woke
    ScreenOrientation orientation = ScreenOrientation::Portrait;
    engine::Vec2 resolution{0, 0};
    engine::Rect safeArea;
    bool taken = false;  // the three above were recorded
    bool isLandscape = false;
    engine::Event<> onOrientationChange;
    engine::Event<> onResolutionChange;
    // The platform's part: a phone watches its turns, a desktop its window's resolution.
    bool mobilePlatform = kPhoneBuild;
    ScreenOrientation deviceOrientation = ScreenOrientation::Portrait;
  };
  static Shared& State(engine::World& world);
  static bool IsLandscape(engine::World& world) { return State(world).isLandscape; }
  // The first handler's own rectangle, screen pixels; zero without a handler.
  static engine::Vec2 GetCanvasSize(engine::World& world);
  // The first fitted panel's size, screen pixels, or the canvas size when none has a panel.
  static engine::Vec2 GetSafeAreaSize(engine::World& world);

  engine::Canvas* canvas = nullptr;            // found above the handler when not given
  engine::UiRect* rectTransform = nullptr;     // its own; taken as it wakes when not given
  engine::UiRect* safeAreaTransform = nullptr;  // the fitted panel; without it nothing is done
  std::vector<engine::UiRect*> upperNotchObjects;  // given the panel's anchors too
  engine::UiRect* bottomSafeArea = nullptr;         // moved to bottomSafePosition on inset screens
  std::vector<engine::UiRect*> bottomNotchObjects;
  engine::UiRect* bottomSafePosition = nullptr;
  engine::Node* notchBg = nullptr;  // shown on inset screens, hidden on others

  // Fits the panel to the canvas's safe area now.
  void ApplySafeArea();
  void Update(float deltaTime) override;

 protected:
  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  // Puts `rect`'s pivot where bottomSafePosition's pivot is.
  void MoveToBottomPosition(engine::UiRect& rect) const;
};

}  // namespace carpool
