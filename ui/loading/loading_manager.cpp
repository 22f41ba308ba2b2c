#include "ui/loading/loading_manager.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/ui/ui_group.h"
#include "frame/managers/actions.h"

namespace carpool {
namespace {

engine::UiGroup& GroupOf(engine::Node& node) {
  if (auto* group = node.GetComponent<engine::UiGroup>()) return *group;
  return node.AddComponent<engine::UiGroup>();
}

}  // namespace

void LoadingManager::OnCreated() {
  if (debugger) debugger->SetActive(debugBuild);
}

void LoadingManager::OnEnabled() { GetWorld().Service<Actions>().StartLoading.Subscribe(this, &LoadingManager::StartLoading); }

void LoadingManager::OnDisabled() {
  GetWorld().Service<Actions>().StartLoading.Unsubscribe(this, &LoadingManager::StartLoading);
}

void LoadingManager::StartLoading(bool flag) {
  if (flag)
    OpenView();
  else
    CloseView();
}

// The pictures are laid out by their rects, which already fill the screen whatever its shape.
void LoadingManager::OnStarted() {
  if (isLoadScreenAfterSplash)
    GetWorld().Routines().Delay(this, splashTimeBeforeFade, [this] { FadeSplash(true); }, engine::TimeBase::Real);
}

void LoadingManager::DisableSplashScreen() {
  interfaceUp_ = true;
  if (!isLoadScreenAfterSplash)
    FadeSplash(false);
  else
    GetWorld().Service<Actions>().StartLoading.Raise(false);
}

void LoadingManager::FadeSplash(bool announceLoading) {
  if (!splashScreen) return;
  engine::World& world = GetWorld();
  engine::Node* splashParent = splashScreen->Parent();
  auto fade = [&](engine::Node* node) {
    if (!node) return;
    engine::UiGroup* group = &GroupOf(*node);
    ++fadesRunning_;
    world.Tweens()
        .Value(group->alpha, 0, splashFadeTime, [group](float a) { group->alpha = a; })
        .SetEase(engine::Ease::Linear)
        .SetRealTime()
        .SetOwner(this)
        .OnComplete([this, splashParent] {
          if (--fadesRunning_ == 0 && splashParent) splashParent->SetActive(false);
        });
  };
  fade(splashScreen);
  // The loading panel goes up under the fading splash only while the interface is still on its way;
  // once it is up nothing would close the panel again.
  if (announceLoading && !interfaceUp_) world.Service<Actions>().StartLoading.Raise(true);
  fade(splashLogo);
}

bool LoadingManager::SplashShown() const {
  return splashScreen && splashScreen->ActiveInHierarchy() && SplashAlpha() > 0;
}

float LoadingManager::SplashAlpha() const {
  if (!splashScreen) return 0;
  const auto* group = splashScreen->GetComponent<engine::UiGroup>();
  return group ? group->alpha : 1.0f;
}

}  // namespace carpool
