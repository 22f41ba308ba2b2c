/*
 * Shows the splash at start and fades it out, and opens or closes the loading panel on
 * StartLoading announcements. The fade has two triggers, chosen by isLoadScreenAfterSplash: a
 * timer begun in OnStarted, or the call to DisableSplashScreen once the interface is up. Both end
 * in FadeSplash, which fades picture and logo together and then switches off the node that holds
 * them. interfaceUp_ links the two paths, keeping a late timer from opening a loading panel that
 * nobody would close.
 */
#include "ui/screens/loading_manager.h"

#include "engine/core/world.h"
#include "engine/routines/scheduler.h"
#include "engine/routines/tween.h"
#include "engine/ui/ui_group.h"
#include "frame/managers/actions.h"
#include "ui/panels/screen_table.h"
#include "ui/panels/ui_manager.h"
#include "ui/screens/loading_sprite.h"
#include "ui/widgets/widgets.h"

namespace carpool {
namespace {

using engine::Node;
namespace palette = widgets::palette;

// Finds the node's group or adds one, so a node built without a group can still be faded as a
// whole.
engine::UiGroup& GroupOf(engine::Node& node) {
  if (auto* group = node.GetComponent<engine::UiGroup>()) return *group;
  return node.AddComponent<engine::UiGroup>();
}

}  // namespace

// The splash (the picture and the logo) over the loading panel.
void LoadingManager::Build(const ScreenContext& context) {

  engine::World& world = context.world;
  Node* node = widgets::Fill(world, context.layer, "Loading");
  auto& loading = node->AddComponent<LoadingManager>();
  context.ui.Register(ScreenId::Loading, loading);
  loading.popupView = widgets::Fill(world, node, "LoadingView");
  loading.loadingBg = &widgets::Shape(loading.popupView, {0.16f, 0.40f, 0.86f, 1}, 0, true);
  auto& background = loading.popupView->AddComponent<LoadingSprite>();
  background.spriteRenderer = loading.loadingBg;
  // Must match the colour given to the shape above: LoadingSprite writes its own picture to the
  // image on every enable, and its default is white.
  background.sprite.color = {0.16f, 0.40f, 0.86f, 1};
  Node* loadingText = widgets::Box(world, loading.popupView, "Text", {{0.5f, 0.5f}, {0, 0}, {800, 120}});
  widgets::Text(world, loadingText, "Label", "Loading\u2026", 80, palette::kWhite);
  loading.popupView->SetActive(false);

  Node* splash = widgets::Fill(world, node, "Splash");
  Node* picture = widgets::Fill(world, splash, "Picture");
  widgets::Shape(picture, {0.98f, 0.74f, 0.22f, 1}, 0, true);
  // A corner radius of 750 on a square of 1500 makes a circle.
  widgets::Shape(widgets::Box(world, picture, "Glow", {{0.5f, 0.45f}, {0, 0}, {1500, 1500}}), {1, 0.84f, 0.42f, 1}, 750);
  loading.splashScreen = picture;
  Node* logo = widgets::Box(world, splash, "Logo", {{0.5f, 0.45f}, {0, 0}, {900, 600}});
  widgets::DrawnVehicle(world, logo, "Bus", {{0.5f, 0}, {0, 60}, {520, 240}, {0.5f, 0}}, {0.95f, 0.30f, 0.30f, 1});
  Node* name = widgets::Box(world, logo, "Name", {{0.5f, 1}, {0, -40}, {900, 220}, {0.5f, 1}});
  widgets::Text(world, name, "Text", "Carpool", 180, palette::kWhite);
  loading.splashLogo = logo;
  loading.splash = splash;
}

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
  // With the flag set and the default times, the fade starts at 2.5 seconds and ends at 4.
  // Otherwise nothing is timed here, and the splash stays until DisableSplashScreen.
  if (isLoadScreenAfterSplash)
    GetWorld().Routines().Delay(this, splashTimeBeforeFade, [this] { FadeSplash(true); }, engine::TimeBase::Real);
}

void LoadingManager::DisableSplashScreen() {
  interfaceUp_ = true;
  // Without the flag this call starts the fade. With it the timer owns the fade, and only the
  // loading panel, which may be up under the splash, is closed.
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
    // Counts the fades under way: two with a logo, one without. The one that brings it to 0 hides
    // the holder, so neither picture is cut off while still fading.
    ++fadesRunning_;
    // The callbacks run after this function has returned, so they copy group and splashParent
    // instead of referring to its locals. The fade starts from the current alpha, not from 1.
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
  // The alpha test covers the moment when the picture has faded out but its holder is still
  // active.
  return splashScreen && splashScreen->ActiveInHierarchy() && SplashAlpha() > 0;
}

float LoadingManager::SplashAlpha() const {
  if (!splashScreen) return 0;
  const auto* group = splashScreen->GetComponent<engine::UiGroup>();
  // No group means that no fade has begun, so the splash counts as fully opaque.
  return group ? group->alpha : 1.0f;
}

}  // namespace carpool
