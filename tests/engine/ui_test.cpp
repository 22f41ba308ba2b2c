// The interface toolkit: canvas scaling, rect layout, draw order, hit tests, buttons,
// text drawn from the glyph atlas.
#include <gtest/gtest.h>

#include "support/ui_fixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/font_atlas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

using engine::Button;
using engine::Canvas;
using engine::Color;
using engine::FontAtlas;
using engine::Image;
using engine::Label;
using engine::Node;
using engine::Rect;
using engine::UiDrawList;
using engine::UiQuad;
using engine::UiRect;
using engine::Vec2;
using engine::World;

namespace {

using testing_support::MakeCanvas;
using testing_support::MakeQuietWorld;

// A child node with a UiRect set up by `setup`.
Node* AddRectNode(Node& parent, const std::string& name, const std::function<void(UiRect&)>& setup) {
  Node* node = parent.CreateChild(name);
  // The rect is configured as soon as it is added, before the caller attaches an Image, Label or
  // Button to the returned node.
  setup(node->AddComponent<UiRect>());
  return node;
}

// A point-anchored rect of `size` canvas units at `position` from the parent's top-left.
std::function<void(UiRect&)> TopLeftBox(Vec2 position, Vec2 size) {
  // Captured by value because the returned function runs after this call has ended, when
  // references to the parameters would dangle.
  return [=](UiRect& r) {
    // With both anchors and the pivot at zero, anchoredPosition is the rect's top-left corner and
    // sizeDelta is its full size.
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.anchoredPosition = position;
    r.sizeDelta = size;
  };
}

// Compares within a thousandth of a pixel, since scaled layouts are float sums. The label is added
// to each failure so that a table-driven test shows which case broke.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-3f) << what;
  EXPECT_NEAR(actual.h, expected.h, 1e-3f) << what;
}

// True when every textured quad samples some ink from the atlas.
bool EveryGlyphSamplesInk(const UiDrawList& list) {
  // No atlas counts as failure, but a list with an atlas and no textured quads passes, so a caller
  // that needs glyphs has to count them separately.
  if (!list.atlas) return false;
  const engine::GlyphAtlas& atlas = *list.atlas;
  for (const UiQuad& q : list.quads) {
    if (!q.textured) continue;
    // Texture coordinates are fractions of the atlas, so they are multiplied by its size to get
    // texel positions.
    const auto w = static_cast<float>(atlas.width), h = static_cast<float>(atlas.height);
    int ink = 0;
    // The ranges are half open: a quad spanning texels 10 to 14 reads columns 10, 11, 12 and 13.
    // Coverage is stored row by row, hence y times the width plus x.
    for (int y = static_cast<int>(q.v0 * h); y < static_cast<int>(q.v1 * h); ++y)
      for (int x = static_cast<int>(q.u0 * w); x < static_cast<int>(q.u1 * w); ++x)
        ink += atlas.coverage[static_cast<size_t>(y) * static_cast<size_t>(atlas.width) + static_cast<size_t>(x)];
    if (ink == 0) return false;
  }
  return true;
}

// Keeps draw order, so for a single line of text the first entry is its first visible glyph.
std::vector<UiQuad> Textured(const UiDrawList& list) {
  std::vector<UiQuad> out;
  for (const UiQuad& q : list.quads)
    if (q.textured) out.push_back(q);
  return out;
}

// Horizontal extent of a set of quads.
std::pair<float, float> Extent(const std::vector<UiQuad>& quads) {
  // The starting bounds are inverted, so any real quad replaces both. An empty set comes back as
  // {1e9, -1e9}, with the low end above the high one.
  float lo = 1e9f, hi = -1e9f;
  for (const UiQuad& q : quads) {
    lo = std::min(lo, q.x0);
    hi = std::max(hi, q.x1);
  }
  return {lo, hi};
}

}  // namespace

TEST(UiCanvas, ScaleFactorLerpsWidthAndHeightRatiosInLogSpace) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  EXPECT_NEAR(canvas.ScaleFactor(), 1.0f, 1e-5f);
  // Width and height both halve, so every blend of the two ratios gives 0.5.
  canvas.SetScreen({540, 960});
  EXPECT_NEAR(canvas.ScaleFactor(), 0.5f, 1e-5f);
  // The width ratio is 1 and the height ratio 1.21875. Their geometric mean is about 1.1040 and
  // their arithmetic mean about 1.1094, so the tight tolerance tells a log-space blend from a
  // plain one.
  canvas.SetScreen({1080, 2340});
  EXPECT_NEAR(canvas.ScaleFactor(), std::sqrt(2340.0f / 1920.0f), 1e-5f);  // geometric mean of 1 and 1.21875
  // At 0 the height ratio has no influence, and at 1 the width ratio has none.
  canvas.matchWidthOrHeight = 0;
  EXPECT_NEAR(canvas.ScaleFactor(), 1.0f, 1e-5f);
  canvas.matchWidthOrHeight = 1;
  EXPECT_NEAR(canvas.ScaleFactor(), 2340.0f / 1920.0f, 1e-5f);
}

TEST(UiLayout, AnchorsPivotsAndSafeAreaFollowRectTransformRules) {
  struct Case {
    std::string name;
    std::function<void(UiRect&)> setup;
    // Expected rect from the screen size, the scale factor and the safe area.
    std::function<Rect(Vec2, float, Rect)> expected;
  };
  // Anchors are fractions of the parent, so the expected values use s without k. Offsets and sizes
  // are canvas units and are multiplied by k. Stretch takes left, top, right and bottom margins:
  // 10 + 30 gives the 40 taken off the width, and 20 + 40 the 60 taken off the height.
  const std::vector<Case> cases = {
      {"stretch with margins", [](UiRect& r) { r.Stretch(10, 20, 30, 40); },
       [](Vec2 s, float k, Rect) { return Rect{10 * k, 20 * k, s.x - 40 * k, s.y - 60 * k}; }},
      {"centred point anchor", [](UiRect& r) { r.sizeDelta = {200, 100}; },
       [](Vec2 s, float k, Rect) { return Rect{s.x / 2 - 100 * k, s.y / 2 - 50 * k, 200 * k, 100 * k}; }},
      {"top-left corner, offset down and right", TopLeftBox({50, 60}, {200, 100}),
       [](Vec2, float k, Rect) { return Rect{50 * k, 60 * k, 200 * k, 100 * k}; }},
      {"bottom-right corner, pivot bottom-right",
       [](UiRect& r) {
         // The rect's own bottom-right corner sits 10 and 20 units in from the screen's. Its left
         // edge is then 10 + 200 = 210 units from the right, and its top 20 + 100 = 120 units from
         // the bottom.
         r.anchorMin = r.anchorMax = r.pivot = {1, 1};
         r.anchoredPosition = {-10, -20};
         r.sizeDelta = {200, 100};
       },
       [](Vec2 s, float k, Rect) { return Rect{s.x - 210 * k, s.y - 120 * k, 200 * k, 100 * k}; }},
      {"pivot moves the rect around the anchor",
       [](UiRect& r) {
         // The anchors keep their central default. A pivot of {0, 1} puts the rect's bottom-left
         // corner there, and since y grows downwards the rect extends up and to the right.
         r.pivot = {0, 1};
         r.sizeDelta = {200, 100};
       },
       [](Vec2 s, float k, Rect) { return Rect{s.x / 2, s.y / 2 - 100 * k, 200 * k, 100 * k}; }},
      {"stretched anchors place the pivot between them",
       [](UiRect& r) {
         // Horizontally the anchors span half the screen and sizeDelta.x is added to that span.
         // Vertically they coincide, so sizeDelta.y is the whole height. At 1080 by 1920, where k
         // is 1, the rect is x = 270 + 5, y = 960 + 7, w = 540 - 20, h = 80.
         r.anchorMin = {0.25f, 0.5f};
         r.anchorMax = {0.75f, 0.5f};
         r.pivot = {0, 0};
         r.anchoredPosition = {5, 7};
         r.sizeDelta = {-20, 80};
       },
       [](Vec2 s, float k, Rect) { return Rect{s.x * 0.25f + 5 * k, s.y / 2 + 7 * k, s.x / 2 - 20 * k, 80 * k}; }},
      {"top bar inside the safe area",
       [](UiRect& r) {
         // The anchors span the full width with no extra size, so the bar is as wide as the safe
         // area. On the taller screen it starts at y = 120 instead of 0.
         r.anchorMin = {0, 0};
         r.anchorMax = {1, 0};
         r.pivot = {0.5f, 0};
         r.sizeDelta = {0, 150};
         r.insideSafeArea = true;
       },
       [](Vec2, float k, Rect safe) { return Rect{safe.x, safe.y, safe.w, 150 * k}; }},
      {"bottom strip of the safe area, stretched",
       [](UiRect& r) {
         // A width change of -40 with an offset of 20 from the left pivot leaves a 20 unit margin
         // on both sides. On the taller screen the strip ends at 120 + 2150 = 2270, not at 2340.
         r.anchorMin = {0, 1};
         r.anchorMax = {1, 1};
         r.pivot = {0, 1};
         r.sizeDelta = {-40, 100};
         r.anchoredPosition = {20, 0};
         r.insideSafeArea = true;
       },
       [](Vec2, float k, Rect safe) { return Rect{safe.x + 20 * k, safe.y + safe.h - 100 * k, safe.w - 40 * k, 100 * k}; }},
  };
  struct Screen {
    Vec2 size;
    Rect safe;
  };
  // On the first screen the safe area is the whole screen and the scale is 1. The second cuts 120
  // px off the top and 70 off the bottom and has a scale of about 1.104, so a missing k or an
  // ignored insideSafeArea shows up there.
  const std::vector<Screen> screens = {{{1080, 1920}, {0, 0, 1080, 1920}}, {{1080, 2340}, {0, 120, 1080, 2150}}};
  for (const Screen& screen : screens) {
    World world = MakeQuietWorld();
    Canvas& canvas = world.CreateNode("Canvas")->AddComponent<Canvas>();
    canvas.SetScreen(screen.size, screen.safe);
    // Entry i belongs to cases[i]. The pointers are held while more nodes are added, so the test
    // relies on components keeping their address.
    std::vector<UiRect*> rects;
    for (const Case& c : cases) rects.push_back(AddRectNode(canvas.GetNode(), c.name, c.setup)->GetComponent<UiRect>());
    // One pass places all the rects, and it has to come after the last one is added and before any
    // ScreenRect is read.
    canvas.Layout();
    const float k = canvas.ScaleFactor();
    for (size_t i = 0; i < cases.size(); ++i)
      ExpectRect(rects[i]->ScreenRect(), cases[i].expected(screen.size, k, screen.safe),
                 cases[i].name + " at " + std::to_string(static_cast<int>(screen.size.y)));
  }
}

TEST(UiLayout, ChildrenLayOutInsideTheirParentAndFollowItsScale) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {540, 960});  // scale 0.5
  Node* panel = AddRectNode(canvas.GetNode(), "panel", TopLeftBox({100, 200}, {400, 300}));
  Node* inset = AddRectNode(*panel, "inset", [](UiRect& r) { r.Stretch(10, 20, 30, 40); });
  Node* plain = panel->CreateChild("no rect");
  Node* inPlain = AddRectNode(*plain, "in plain", [](UiRect& r) { r.Stretch(); });
  canvas.Layout();
  // Every canvas unit is half a pixel here: 100, 200, 400, 300 becomes 50, 100, 200, 150. The
  // inset starts at 50 + 5 and 100 + 10 and loses 20 px of width and 30 of height to its margins.
  ExpectRect(panel->GetComponent<UiRect>()->ScreenRect(), {50, 100, 200, 150}, "panel");
  ExpectRect(inset->GetComponent<UiRect>()->ScreenRect(), {55, 110, 180, 120}, "inset");
  // Offsets stay in canvas units, untouched by the scale. The right and bottom margins come back
  // negative because they point inwards from the far corner.
  EXPECT_EQ(inset->GetComponent<UiRect>()->OffsetMin(), Vec2(10, 20));
  EXPECT_EQ(inset->GetComponent<UiRect>()->OffsetMax(), Vec2(-30, -40));
  ExpectRect(inPlain->GetComponent<UiRect>()->ScreenRect(), {50, 100, 200, 150}, "a node without a rect passes its parent's");

  // Scaling the panel about its top-left pivot halves it, and its children with it.
  panel->SetLocalScale({0.5f, 0.5f, 1});
  // The new scale reaches the stored rects through another layout pass.
  canvas.Layout();
  ExpectRect(panel->GetComponent<UiRect>()->ScreenRect(), {50, 100, 100, 75}, "scaled panel");
  // The panel's 0.5 multiplies the canvas's 0.5, so margins count a quarter: x = 50 + 10 * 0.25 =
  // 52.5 and w = 100 - 40 * 0.25 = 90.
  ExpectRect(inset->GetComponent<UiRect>()->ScreenRect(), {52.5f, 105, 90, 60}, "inset of the scaled panel");
}

TEST(UiDrawOrder, ParentsBeforeChildrenSiblingsInOrderInactiveSkipped) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  // The red channel serves as each image's identity, so the draw order can be read back as a list
  // of numbers.
  auto colour = [](float r) { return Color{r, 0, 0, 1}; };
  Node* a = AddRectNode(canvas.GetNode(), "a", [](UiRect& r) { r.Stretch(); });
  a->AddComponent<Image>(colour(0.1f));
  Node* a1 = AddRectNode(*a, "a1", [](UiRect& r) { r.Stretch(); });
  a1->AddComponent<Image>(colour(0.2f));
  Node* b = AddRectNode(canvas.GetNode(), "b", [](UiRect& r) { r.Stretch(); });
  auto& bImage = b->AddComponent<Image>(colour(0.3f));
  Node* b1 = AddRectNode(*b, "b1", [](UiRect& r) { r.Stretch(); });
  b1->AddComponent<Image>(colour(0.4f));
  Node* c = AddRectNode(canvas.GetNode(), "c", [](UiRect& r) { r.Stretch(); });
  c->AddComponent<Image>(colour(0.5f));

  auto reds = [&] {
    // Every call rebuilds from the live tree, so each check sees the changes made just before it.
    UiDrawList list;
    canvas.BuildDrawList(list);
    std::vector<float> out;
    for (const UiQuad& q : list.quads) out.push_back(q.color.r);
    return out;
  };
  EXPECT_EQ(reds(), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f, 0.5f}));
  bImage.SetEnabled(false);  // a disabled element hides only itself
  EXPECT_EQ(reds(), (std::vector<float>{0.1f, 0.2f, 0.4f, 0.5f}));
  a->SetActive(false);  // an inactive node hides its whole branch
  EXPECT_EQ(reds(), (std::vector<float>{0.4f, 0.5f}));
  // Nodes b and c are still active here, so the empty list comes from the canvas's own node being
  // inactive.
  canvas.GetNode().SetActive(false);
  EXPECT_TRUE(reds().empty());
}

TEST(UiImage, FillAmountShortensFromTheLeftAndCornersScale) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {540, 960});  // scale 0.5
  Node* bar = AddRectNode(canvas.GetNode(), "bar", TopLeftBox({100, 100}, {400, 60}));
  Image& image = bar->AddComponent<Image>(Color{0, 1, 0, 1});
  image.cornerRadius = 20;
  // The same list is reused for every build below. The counts of one quad hold because
  // BuildDrawList replaces the old contents instead of appending.
  UiDrawList list;
  canvas.BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_FLOAT_EQ(list.quads[0].x1 - list.quads[0].x0, 200);
  EXPECT_FLOAT_EQ(list.quads[0].cornerRadius, 10);
  EXPECT_FALSE(list.quads[0].textured);

  // The full bar is 200 px wide from x = 50, so half of it ends at 150. The left edge and the
  // height do not change.
  image.fillAmount = 0.5f;
  canvas.BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_FLOAT_EQ(list.quads[0].x0, 50);
  EXPECT_FLOAT_EQ(list.quads[0].x1, 150);
  EXPECT_FLOAT_EQ(list.quads[0].y1 - list.quads[0].y0, 30);

  // 200 * 0.05 = 10 px, which lowers the radius from 10 to 5.
  image.fillAmount = 0.05f;  // 10 px wide: the corners cannot be rounder than half of that
  canvas.BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);
  EXPECT_FLOAT_EQ(list.quads[0].cornerRadius, 5);

  // An empty bar produces no quad at all, not one of zero width.
  image.fillAmount = 0;
  canvas.BuildDrawList(list);
  EXPECT_TRUE(list.quads.empty());
}

TEST(UiHitTest, TopmostActiveRaycastTargetWins) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* panel = AddRectNode(canvas.GetNode(), "panel", TopLeftBox({0, 0}, {500, 500}));
  Image& panelImage = panel->AddComponent<Image>();
  Node* child = AddRectNode(*panel, "child", TopLeftBox({100, 100}, {100, 100}));
  Image& childImage = child->AddComponent<Image>();
  // This box spans x 600 to 800 and the next one 700 to 900. A point at 750 is in both, and one at
  // 650 in this one alone.
  Node* first = AddRectNode(canvas.GetNode(), "first", TopLeftBox({600, 0}, {200, 200}));
  Image& firstImage = first->AddComponent<Image>();
  Node* second = AddRectNode(canvas.GetNode(), "second", TopLeftBox({700, 0}, {200, 200}));
  Image& secondImage = second->AddComponent<Image>();
  // The text covers both boxes and is drawn last, so it would win at 650 and 750 if labels were
  // raycast targets by default.
  Node* text = AddRectNode(canvas.GetNode(), "text", TopLeftBox({600, 0}, {300, 200}));
  text->AddComponent<Label>("not a target");

  // There is no Layout call before this, so HitTest has to see up-to-date rects without one.
  EXPECT_EQ(canvas.HitTest({150, 150}), &childImage);   // child over parent
  EXPECT_EQ(canvas.HitTest({50, 50}), &panelImage);
  EXPECT_EQ(canvas.HitTest({750, 100}), &secondImage);  // later sibling over earlier
  EXPECT_EQ(canvas.HitTest({650, 100}), &firstImage);
  EXPECT_EQ(canvas.HitTest({1000, 1000}), nullptr);
  EXPECT_EQ(canvas.HitTest({500, 100}), nullptr);  // right edge is outside

  secondImage.raycastTarget = false;
  EXPECT_EQ(canvas.HitTest({750, 100}), &firstImage);
  // The node is deactivated before its target flag is turned back on, so inactivity is the one
  // reason left for the hit to pass through.
  second->SetActive(false);
  secondImage.raycastTarget = true;
  EXPECT_EQ(canvas.HitTest({750, 100}), &firstImage);
  childImage.SetEnabled(false);
  EXPECT_EQ(canvas.HitTest({150, 150}), &panelImage);

  // The input asks every live canvas.
  engine::PointerInput input(world);
  canvas.ConnectHitTest(input);
  EXPECT_TRUE(input.HitsInterface({50, 50}));
  EXPECT_FALSE(input.HitsInterface({1000, 1000}));
  // The connection stays in place, but an inactive canvas no longer reports hits.
  canvas.GetNode().SetActive(false);
  EXPECT_FALSE(input.HitsInterface({50, 50}));
}

TEST(UiButton, PointerDownClicksTheButtonUnderIt) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {540, 960});  // scale 0.5
  Node* node = AddRectNode(canvas.GetNode(), "button", TopLeftBox({100, 100}, {400, 200}));
  Button& button = node->AddComponent<Button>();
  int clicks = 0;
  button.onClick = [&] { ++clicks; };
  Node* caption = AddRectNode(*node, "caption", [](UiRect& r) { r.Stretch(); });
  // The caption fills the button and is drawn over it, so as a target it takes the hit itself. The
  // click must then find the Button on a parent node.
  caption->AddComponent<Label>("Play").raycastTarget = true;

  engine::PointerInput input(world);
  // One whole tap: press, step a frame, let the canvas handle the pointer, then release. Releasing
  // last keeps the press visible to HandlePointer and makes the next tap a new pointer-down.
  auto tap = [&](Vec2 pixel) {
    input.InjectPointerDown(pixel, true);
    world.Step(1.0f / 60);
    canvas.HandlePointer(input);
    input.InjectPointerUp();
  };
  tap({100, 100});  // on the caption, which belongs to the button
  EXPECT_EQ(clicks, 1);
  // Steps a frame with nothing injected, to show that one press cannot click twice.
  world.Step(1.0f / 60);
  canvas.HandlePointer(input);  // no new pointer-down this frame
  EXPECT_EQ(clicks, 1);
  tap({300, 100});  // outside (the button spans 50..250 px)
  EXPECT_EQ(clicks, 1);

  // A button that is not interactable ignores the click but still counts as hit, so the tap does
  // not fall through to what lies behind the interface.
  button.interactable = false;
  tap({100, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(canvas.HitsAnything({100, 100}));  // still blocks the board
  button.interactable = true;

  // A panel drawn over the button takes the tap.
  Node* cover = AddRectNode(canvas.GetNode(), "cover", [](UiRect& r) { r.Stretch(); });
  // Being translucent makes no difference: the image is a target, and no Button sits on it or
  // above it, so the tap ends here.
  cover->AddComponent<Image>(Color{0, 0, 0, 0.5f});
  tap({100, 100});
  EXPECT_EQ(clicks, 1);
  cover->SetActive(false);
  // Click takes the pixel directly, without PointerInput, and returns true because a button took
  // it.
  EXPECT_TRUE(canvas.Click({100, 100}));
  EXPECT_EQ(clicks, 2);
}

TEST(UiText, DecodesUtf8AndReplacesMalformedBytes) {
  // Covers sequences of one, two, three and four bytes, the last lying beyond the 16-bit range.
  EXPECT_EQ(engine::DecodeUtf8("a\xC3\xA9\xC3\x97\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u00D7\u20AC\U0001F600");
  // The literal is split because a hex escape takes every hex digit that follows, and b is one.
  // Only the bad byte is replaced, and decoding resumes at the next.
  EXPECT_EQ(engine::DecodeUtf8("\xFF" "b"), U"\uFFFDb");
  EXPECT_EQ(engine::DecodeUtf8("\xC3"), U"\uFFFD");              // cut short
  // These two bytes would spell a slash, which fits in one byte, so the longer form is rejected
  // and each byte gets its own replacement.
  EXPECT_EQ(engine::DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD");     // overlong
  EXPECT_EQ(engine::DecodeUtf8("\xED\xA0\x80"), U"\uFFFD\uFFFD\uFFFD");  // surrogate
}

TEST(UiText, LabelDrawsGlyphsFromTheAtlasInsideItsRect) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddRectNode(canvas.GetNode(), "label", TopLeftBox({100, 200}, {800, 120}));
  Label& label = node->AddComponent<Label>("H\u00E9 \u00D71");
  label.fontSize = 60;
  label.color = {1, 1, 0, 1};
  UiDrawList list;
  canvas.BuildDrawList(list);
  // Fatal on failure, because the next line dereferences the atlas.
  ASSERT_NE(list.atlas, nullptr);
  EXPECT_GT(list.atlas->version, 0u);
  const auto glyphs = Textured(list);
  ASSERT_EQ(glyphs.size(), 4u);  // the space draws nothing
  // The rect is read after BuildDrawList, which has laid out the canvas by then.
  const Rect rect = node->GetComponent<UiRect>()->ScreenRect();
  for (const UiQuad& q : glyphs) {
    EXPECT_GE(q.x0, rect.x);
    EXPECT_LE(q.x1, rect.x + rect.w);
    EXPECT_GE(q.y0, rect.y);
    EXPECT_LE(q.y1, rect.y + rect.h);
    EXPECT_EQ(q.color, label.color);
    EXPECT_LT(q.u0, q.u1);
    EXPECT_LT(q.v0, q.v1);
  }
  EXPECT_TRUE(EveryGlyphSamplesInk(list));
  // Glyphs go left to right.
  for (size_t i = 1; i < glyphs.size(); ++i) EXPECT_GT(glyphs[i].x0, glyphs[i - 1].x0);
}

TEST(UiText, AlignmentPlacesTheLineInItsRect) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddRectNode(canvas.GetNode(), "label", TopLeftBox({100, 200}, {800, 300}));
  // The line begins and ends with the same symmetric letter, so its side bearings match and
  // centred ink leaves equal gaps on both sides.
  Label& label = node->AddComponent<Label>("HOH");
  label.fontSize = 80;
  // Needed here because the rect is read before the first draw list is built.
  canvas.Layout();
  const Rect rect = node->GetComponent<UiRect>()->ScreenRect();
  auto glyphs = [&] {
    UiDrawList list;
    canvas.BuildDrawList(list);
    return Textured(list);
  };
  label.alignment = engine::TextAlign::Center;
  auto [lo, hi] = Extent(glyphs());
  EXPECT_NEAR(lo - rect.x, rect.x + rect.w - hi, 1.0f);
  // In an 800 px rect, a gap above 200 on both sides rules out text that merely starts at the
  // left.
  EXPECT_GT(lo - rect.x, 200);

  label.alignment = engine::TextAlign::Right;
  auto [rightLo, rightHi] = Extent(glyphs());
  // The ink stops short of the edge by the last letter's side bearing, which the tolerance of 10
  // px allows for.
  EXPECT_NEAR(rightHi, rect.x + rect.w, 10);
  EXPECT_NEAR(rightHi - rightLo, hi - lo, 1.0f);

  label.alignment = engine::TextAlign::Left;
  EXPECT_NEAR(Extent(glyphs()).first, rect.x, 10);

  // The first glyph is an H, so its top is the cap height and its bottom rests on the baseline.
  auto top = [](const std::vector<UiQuad>& quads) { return quads.front().y0; };
  auto bottom = [](const std::vector<UiQuad>& quads) { return quads.front().y1; };
  label.verticalAlignment = engine::TextVerticalAlign::Top;
  // The line's ascent touches the rect's top, leaving a gap of about 16 px above the capitals at
  // this font size.
  EXPECT_NEAR(top(glyphs()) - rect.y, 80 * 0.2f, 12);  // the cap height is below the ascent
  label.verticalAlignment = engine::TextVerticalAlign::Bottom;
  // The gap below the baseline is the descent, about 19 px.
  EXPECT_NEAR(rect.y + rect.h - bottom(glyphs()), 80 * 0.24f, 6);  // the descent stays below the baseline
  label.verticalAlignment = engine::TextVerticalAlign::Middle;
  const auto middle = glyphs();
  EXPECT_GT(top(middle) - rect.y, 100);
  EXPECT_GT(rect.y + rect.h - bottom(middle), 100);
}

TEST(UiText, PreferredSizeAndBoldUseTheirOwnFaces) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {540, 960});  // scale 0.5
  Node* node = AddRectNode(canvas.GetNode(), "label", TopLeftBox({0, 0}, {1000, 200}));
  Label& label = node->AddComponent<Label>("Level 12");
  label.fontSize = 40;
  // Measured in canvas units: at scale 0.5 the height is still about 46, not 23.
  const Vec2 size = label.PreferredSize();
  EXPECT_GT(size.x, 100);
  EXPECT_NEAR(size.y, 40 * 1.16f, 2);  // DejaVu's ascent plus descent
  label.fontSize = 80;
  const Vec2 doubled = label.PreferredSize();
  EXPECT_NEAR(doubled.x, 2 * size.x, 0.5f);
  // Two equal lines keep the width of one, since lines do not add up sideways, and need at least
  // twice the height.
  label.SetText("Level 12\nLevel 12");
  EXPECT_FLOAT_EQ(label.PreferredSize().x, doubled.x);
  EXPECT_GE(label.PreferredSize().y, 2 * doubled.y);

  // Drawn at half scale, the line is half as wide as at full scale.
  label.SetText("Level 12");
  UiDrawList list;
  canvas.BuildDrawList(list);
  auto [lo, hi] = Extent(Textured(list));
  // At this size the scale is 1, so pixel extents can be compared directly with PreferredSize
  // below.
  canvas.SetScreen({1080, 1920});
  canvas.BuildDrawList(list);
  auto [fullLo, fullHi] = Extent(Textured(list));
  EXPECT_NEAR(hi - lo, (fullHi - fullLo) * 0.5f, 1.5f);
  // The ink lies within the advances, short of them only by the side bearings.
  EXPECT_LE(fullHi - fullLo, label.PreferredSize().x);
  // At font size 80 the side bearings may take up to 20 units.
  EXPECT_GT(fullHi - fullLo, label.PreferredSize().x - 0.25f * label.fontSize);

  const float regularWidth = label.PreferredSize().x;
  // A wider result shows that measuring switches to the bold face. The rebuild then checks that
  // the bold glyphs reached the atlas too.
  label.bold = true;
  EXPECT_GT(label.PreferredSize().x, regularWidth * 1.05f);
  canvas.BuildDrawList(list);
  EXPECT_TRUE(EveryGlyphSamplesInk(list));
}

TEST(UiText, FullAtlasIsRebuiltWithoutLosingTheFrame) {
  World world = MakeQuietWorld();
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddRectNode(canvas.GetNode(), "label", TopLeftBox({0, 0}, {1080, 400}));
  Label& label = node->AddComponent<Label>();
  label.fontSize = 180;  // a few dozen glyphs this large fill the atlas
  FontAtlas& fonts = world.Service<FontAtlas>();
  const std::vector<std::string> texts = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                                          "\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7\u00C8\u00C9",
                                          "0123456789#$%&@?"};
  UiDrawList list;
  for (const std::string& text : texts) {
    label.SetText(text);
    canvas.BuildDrawList(list);
    // Counts code points, not bytes: the accented text has 10 characters in 20 bytes. None of the
    // texts contains a space, so each character must give one quad.
    EXPECT_EQ(Textured(list).size(), engine::DecodeUtf8(text).size()) << text;
    // Catches quads that still point at places cleared by a rebuild in the middle of the frame.
    EXPECT_TRUE(EveryGlyphSamplesInk(list)) << text;
  }
  // Proves that the atlas did overflow. Without a rebuild the checks above would not exercise that
  // path.
  EXPECT_GE(fonts.Generation(), 1u);
}

TEST(UiText, MissingFontLogsOnceAndDrawsNoText) {
  World world = MakeQuietWorld();
  FontAtlas& fonts = world.Service<FontAtlas>();
  // The load fails before any text is measured or drawn, so everything below runs without a font.
  EXPECT_FALSE(fonts.Load("/nonexistent/fonts"));
  Canvas& canvas = MakeCanvas(world, {1080, 1920});
  Node* node = AddRectNode(canvas.GetNode(), "panel", TopLeftBox({0, 0}, {400, 100}));
  node->AddComponent<Image>();
  Label& label = AddRectNode(*node, "label", [](UiRect& r) { r.Stretch(); })->AddComponent<Label>("Hello");
  UiDrawList list;
  canvas.BuildDrawList(list);
  // A second build gives a repeated error the chance to appear in the log.
  canvas.BuildDrawList(list);
  ASSERT_EQ(list.quads.size(), 1u);  // the panel still draws
  EXPECT_FALSE(list.quads[0].textured);
  EXPECT_EQ(list.atlas, nullptr);
  EXPECT_EQ(label.PreferredSize(), Vec2(0, 0));
  // Counts errors naming the regular font file across the load, both builds and the measurement,
  // and ignores other log lines.
  size_t errors = 0;
  for (const auto& line : world.GetLog().Lines())
    if (line.level == engine::LogLevel::Error && line.text.find("DejaVuSans.ttf") != std::string::npos) ++errors;
  EXPECT_EQ(errors, 1u);
}
