#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/element.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/ui_group.h"

namespace engine {

namespace {

// The world's live canvases, for the input's hit test.
struct CanvasList : WorldPart {
  std::vector<Canvas*> canvases;
};

// What a node inherits from the groups above it.
struct Inherited {
  float alpha = 1;
  bool raycasts = true;
};

// `inherited` folded with the node's own enabled group, if it has one.
Inherited WithGroup(Inherited inherited, Node& node) {
  if (const UiGroup* group = node.GetComponent<UiGroup>(); group && group->Enabled()) {
    inherited.alpha *= group->alpha;
    inherited.raycasts = inherited.raycasts && group->blocksRaycasts;
  }
  return inherited;
}

// Visits every active node below (and including) `node` in draw order with its laid-out
// rect, units and inherited group state. A node without a UiRect fills its parent's rect.
template <class Visit>
void Walk(Node& node, const Rect& parent, Vec2 unit, Inherited inherited, const Rect& safeArea, Visit& visit) {
  if (!node.ActiveSelf() || node.IsBeingDestroyed()) return;
  Rect rect = parent;
  if (UiRect* r = node.GetComponent<UiRect>()) {
    r->Layout(r->insideSafeArea ? safeArea : parent, unit);
    rect = r->ScreenRect();
    unit = r->UnitScale();
  }
  inherited = WithGroup(inherited, node);
  visit(node, rect, unit, inherited);
  for (const auto& child : node.Children()) Walk(*child, rect, unit, inherited, safeArea, visit);
}

// The elements of a node that take part in drawing and hit tests.
template <class Fn>
void ForEachElement(Node& node, Fn&& fn) {
  for (const auto& c : node.Components())
    if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->Enabled() && !e->IsBeingDestroyed()) fn(*e);
}

}  // namespace

void Canvas::SetScreen(Vec2 screenPixels, Rect safeArea) {
  screen_ = screenPixels;
  safeArea_ = safeArea;
  screenSet_ = true;
}

Vec2 Canvas::Screen() const { return screenSet_ ? screen_ : referenceResolution; }

Rect Canvas::SafeArea() const {
  if (screenSet_) return safeArea_;
  return {0, 0, referenceResolution.x, referenceResolution.y};
}

float Canvas::ScaleFactor() const {
  const Vec2 screen = Screen();
  if (screen.x <= 0 || screen.y <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

namespace {

// Visits the canvas node (its rect is the whole screen, whatever its anchors say) and
// everything active below it, in draw order.
template <class Visit>
void WalkCanvas(const Canvas& canvas, Visit&& visit) {
  const Vec2 screen = canvas.Screen();
  const Rect full{0, 0, screen.x, screen.y};
  const float scale = canvas.ScaleFactor();
  const Vec2 unit{scale, scale};
  const Rect safe = canvas.SafeArea();
  Node& root = canvas.GetNode();
  if (UiRect* r = root.GetComponent<UiRect>()) r->SetLaidOut(full, unit);
  const Inherited inherited = WithGroup({}, root);
  visit(root, full, unit, inherited);
  for (const auto& child : root.Children()) Walk(*child, full, unit, inherited, safe, visit);
}

}  // namespace

void Canvas::Layout() const {
  WalkCanvas(*this, [](Node&, const Rect&, Vec2, Inherited) {});
}

void Canvas::BuildDrawList(UiDrawList& out) {
  out.Clear();
  out.atlas = nullptr;
  if (!IsActiveAndEnabled()) return;
  FontAtlas& fonts = GetWorld().Service<FontAtlas>();
  auto emit = [&](Node& node, const Rect& rect, Vec2 unit, Inherited inherited) {
    if (inherited.alpha <= 0) return;
    const size_t first = out.quads.size();
    ForEachElement(node, [&](UiElement& e) { e.Emit(rect, unit, fonts, out); });
    if (inherited.alpha < 1)
      for (size_t i = first; i < out.quads.size(); ++i) out.quads[i].color.a *= inherited.alpha;
  };
  const uint64_t generation = fonts.Generation();
  WalkCanvas(*this, emit);
  // The atlas filled up and was cleared part way: the earlier glyphs point at lost pixels.
  if (fonts.Generation() != generation) {
    out.Clear();
    WalkCanvas(*this, emit);
  }
  if (fonts.Atlas().width > 0) out.atlas = &fonts.Atlas();
}

UiElement* Canvas::HitTest(Vec2 screenPixel) const {
  if (!IsActiveAndEnabled()) return nullptr;
  UiElement* top = nullptr;
  // Later in draw order is on top, so the last hit wins.
  WalkCanvas(*this, [&](Node& node, const Rect& rect, Vec2, Inherited inherited) {
    if (!inherited.raycasts || !rect.Contains(screenPixel)) return;
    ForEachElement(node, [&](UiElement& e) {
      if (e.raycastTarget) top = &e;
    });
  });
  return top;
}

bool Canvas::Click(Vec2 screenPixel) { return ClickElement(HitTest(screenPixel)); }

bool Canvas::ClickElement(UiElement* hit) {
  if (!hit) return false;
  // The nearest button on the hit element's node or above it, up to the canvas.
  for (Node* node = &hit->GetNode(); node; node = node == &GetNode() ? nullptr : node->Parent()) {
    Button* button = node->GetComponent<Button>();
    if (button && button->Enabled()) return button->Click();
  }
  return false;
}

void Canvas::HandlePointer(PointerInput& input) {
  if (!input.PrimaryPointerDown()) return;
  const Vec2 pixel = input.PrimaryPosition();
  // A tap on the interface is the interface's, even when the click closes the panel it landed on
  // and shows the board under it.
  UiElement* hit = HitTest(pixel);
  if (!hit) return;
  input.ConsumePrimaryDown();
  ClickElement(hit);
}

void Canvas::ConnectHitTest(PointerInput& input) {
  World* world = &GetWorld();
  input.SetInterfaceHitTest([world](Vec2 pixel) {
    const CanvasList* list = world->FindService<CanvasList>();
    if (!list) return false;
    return std::any_of(list->canvases.begin(), list->canvases.end(),
                       [pixel](const Canvas* c) { return c->HitsAnything(pixel); });
  });
}

// Interface clicks come before the board's input reads the same pointer-down.
void Canvas::OnCreated() { RegisterUpdate(UpdateOrder::CanvasLayout); }

void Canvas::Update(float) {
  if (handlesPointer) HandlePointer(GetWorld().Service<PointerInput>());
}

void Canvas::OnEnabled() { GetWorld().Service<CanvasList>().canvases.push_back(this); }

void Canvas::OnDisabled() {
  if (CanvasList* list = GetWorld().FindService<CanvasList>())
    std::erase(list->canvases, this);
}

}  // namespace engine
