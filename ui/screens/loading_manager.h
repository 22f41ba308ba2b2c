#pragma once
// The splash and the full-screen loading panel. At start the splash shows, then fades
// (at once, or when the main interface is up); afterwards the panel opens and closes on
// every StartLoading announcement while a level is built or torn down.
#include "ui/panels/base_panel.h"

namespace engine {
class Image;
class Node;
}  // namespace engine

namespace carpool {

struct ScreenContext;

class LoadingManager : public BasePanel {
 public:
  static void Build(const ScreenContext& context);

  engine::Node* splash = nullptr;  // the splash's holder: the picture and the logo
  // Scene-set.
  engine::Image* loadingBg = nullptr;
  engine::Node* splashScreen = nullptr;  // the splash picture (faded as a whole)
  engine::Node* splashLogo = nullptr;
  float splashTimeBeforeFade = 2.5f;
  float splashFadeTime = 1.5f;
  engine::Node* debugger = nullptr;
  bool isLoadScreenAfterSplash = false;
  bool debugBuild = false;

  void StartLoading(bool flag);
  // The main interface is up (0.5 s after it started).
  void DisableSplashScreen();
  bool SplashShown() const;
  // The splash's current opacity, 0..1.
  float SplashAlpha() const;

 protected:
  void OnCreated() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnStarted() override;

 private:
  void FadeSplash(bool announceLoading);
  int fadesRunning_ = 0;
  bool interfaceUp_ = false;
};

}  // namespace carpool
