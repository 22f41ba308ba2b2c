/*
 * Builds flat-coloured pictures out of nodes: rounded boxes and font glyphs placed by fractions of
 * a given rectangle. DrawItem splits a name such as "tree 2" into a kind and a level and hands
 * them to one drawing function, which places its parts through a Pen; DrawBackground and DrawPlot
 * use a Pen directly. Parts are laid from back to front, so the order of calls within a drawing
 * decides what covers what. ThemeOf supplies the colours, and its ground colour also tells
 * DrawItem and GhostOf that the scene is snowy.
 */
#include "ui/screens/habitat_pictures.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_rect.h"
#include "ui/widgets/widgets.h"

namespace carpool::habitat_pictures {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;

constexpr Color kWood{0.62f, 0.40f, 0.22f, 1};
constexpr Color kWoodDark{0.45f, 0.28f, 0.15f, 1};
constexpr Color kLeaf{0.30f, 0.70f, 0.30f, 1};
constexpr Color kLeafDark{0.18f, 0.52f, 0.24f, 1};
constexpr Color kStone{0.78f, 0.76f, 0.72f, 1};
constexpr Color kStoneDark{0.58f, 0.56f, 0.54f, 1};
constexpr Color kWater{0.35f, 0.70f, 0.95f, 1};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{0.92f, 0.30f, 0.28f, 1};
constexpr Color kYellow{1.0f, 0.84f, 0.25f, 1};
constexpr Color kPink{0.98f, 0.55f, 0.72f, 1};
constexpr Color kBlue{0.25f, 0.45f, 0.85f, 1};
constexpr Color kInk{0.10f, 0.13f, 0.24f, 1};
constexpr Color kSilhouette{0.05f, 0.08f, 0.15f, 0.22f};

// Draws into a rect of known size with positions and sizes as fractions of it (y down).
struct Pen {
  engine::World& world;
  Node* parent;
  // The parent's width and height. Positions follow the parent through anchors but sizes are
  // multiplied from here, so a value that differs from the parent's real size would pull the parts
  // out of proportion.
  Vec2 size;
  // Replaces the colour of each part with kSilhouette, translucent ones included, so a lamp's glow
  // then shows as strongly as its globe.
  bool silhouette;

  // (cx, cy) becomes the anchor with no offset, which makes it the part's centre. `round` is a
  // share of the shorter side: 0 gives square corners, 0.5 a full pill. In a 200 by 100 rectangle,
  // w 0.5, h 0.2 and round 0.5 make a box of 100 by 20 with a radius of 10.
  Node* Rect(float cx, float cy, float w, float h, Color color, float round = 0.2f) const {
    const Vec2 s{w * size.x, h * size.y};
    Node* node = widgets::Box(world, parent, "Part", {{cx, cy}, {0, 0}, s});
    widgets::Shape(node, silhouette ? kSilhouette : color, std::min(s.x, s.y) * round);
    return node;
  }
  // The diameter is a share of the rectangle's shorter side, divided by each axis so that Rect
  // multiplies it back to equal sides. With d 0.5 in 200 by 100, w is 0.25 and h is 0.5, both
  // giving 50, so the ball stays round in an oblong place.
  Node* Ball(float cx, float cy, float d, Color color) const { return Rect(cx, cy, d * std::min(size.x, size.y) / size.x, d * std::min(size.x, size.y) / size.y, color, 0.5f); }
  void Glyph(float cx, float cy, float w, float h, char32_t glyph, Color color) const {
    widgets::Glyph(world, parent, "Glyph", glyph, silhouette ? kSilhouette : color, {{cx, cy}, {0, 0}, {w * size.x, h * size.y}}).raycastTarget = false;
  }
};

// Heights are measured up from the bottom edge (1 - k * grow), so the foot of the trunk stays on
// the ground while the tree grows. `grow` is 0.70 at level 1, 0.85 at level 2 and 1.0 at level 3.
void Tree(const Pen& p, int level) {
  const float grow = 0.55f + 0.15f * static_cast<float>(level);
  p.Rect(0.5f, 1 - 0.18f * grow, 0.14f * grow, 0.38f * grow, kWood);
  p.Ball(0.5f, 1 - 0.58f * grow, 0.62f * grow, kLeafDark);
  p.Ball(0.38f, 1 - 0.50f * grow, 0.42f * grow, kLeaf);
  p.Ball(0.62f, 1 - 0.62f * grow, 0.40f * grow, kLeaf);
  // The fruit places are not multiplied by `grow`: they are set for the crown of level 3, where it
  // is exactly 1.
  if (level >= 3)
    for (auto [x, y] : {std::pair{0.36f, 0.45f}, {0.58f, 0.34f}, {0.66f, 0.52f}, {0.47f, 0.56f}}) p.Ball(x, y, 0.09f, kRed);
}

// Stacks level + 1 triangles from the bottom up, each 0.20 higher and 0.22 narrower than the one
// before. Level 1 has two, at 0.72 and 0.52; level 3 has four, the last at 0.12 with a width of
// 0.29. A fifth would be centred above the picture's top edge, so the steps suit levels up to 3.
void Pine(const Pen& p, int level, bool snowy) {
  p.Rect(0.5f, 0.92f, 0.12f, 0.16f, kWood);
  const int tiers = level + 1;
  for (int i = 0; i < tiers; ++i) {
    const float y = 0.72f - 0.20f * static_cast<float>(i);
    const float w = 0.95f - 0.22f * static_cast<float>(i);
    p.Glyph(0.5f, y, w, 0.34f, U'\u25B2', kLeafDark);
    if (snowy) p.Rect(0.5f, y - 0.10f, w * 0.28f, 0.05f, kWhite, 0.5f);
  }
}

// The trunk is five short blocks, each a little right of and above the last, from (0.50, 0.92) to
// (0.58, 0.40), which makes it lean. The fronds are placed round that upper end, so moving the
// trunk means moving them too.
void Palm(const Pen& p, int level) {
  for (int i = 0; i < 5; ++i) p.Rect(0.5f + 0.02f * static_cast<float>(i), 0.92f - 0.13f * static_cast<float>(i), 0.12f, 0.13f, i % 2 ? kWood : kWoodDark);
  for (auto [x, y, w] : {std::tuple{0.30f, 0.30f, 0.42f}, {0.72f, 0.30f, 0.42f}, {0.52f, 0.20f, 0.36f}, {0.26f, 0.40f, 0.30f}, {0.78f, 0.40f, 0.30f}})
    p.Rect(x, y, w, 0.10f, kLeaf, 0.5f);
  if (level >= 2)
    for (float x : {0.47f, 0.58f}) p.Ball(x, 0.36f, 0.10f, kWoodDark);
}

// Level 1 is a bare wooden seat on two legs; from level 2 the seat takes the theme's accent colour
// and a backrest is added.
void Bench(const Pen& p, int level, Color accent) {
  p.Rect(0.5f, 0.62f, 0.90f, 0.14f, level >= 2 ? accent : kWood);
  p.Rect(0.18f, 0.82f, 0.08f, 0.28f, kWoodDark);
  p.Rect(0.82f, 0.82f, 0.08f, 0.28f, kWoodDark);
  if (level >= 2) {
    p.Rect(0.5f, 0.30f, 0.90f, 0.12f, accent);
    p.Rect(0.5f, 0.44f, 0.90f, 0.06f, kWoodDark);
  }
}

void Flowers(const Pen& p, int level) {
  p.Rect(0.5f, 0.78f, 0.96f, 0.40f, kWoodDark, 0.5f);
  p.Rect(0.5f, 0.72f, 0.90f, 0.30f, kLeafDark, 0.5f);
  const Color colors[] = {kRed, kYellow, kPink, kWhite, kBlue};
  // Never 1, since the spacing below divides by count - 1.
  const int count = level >= 2 ? 9 : 4;
  for (int i = 0; i < count; ++i) {
    // Spreads the flowers evenly from 0.12 to 0.88 whatever their number: four of them stand at
    // 0.12, 0.37, 0.63 and 0.88. Odd ones sit higher, which gives two staggered rows.
    const float x = 0.12f + 0.76f * static_cast<float>(i) / static_cast<float>(count - 1);
    p.Ball(x, i % 2 ? 0.52f : 0.62f, 0.30f, colors[i % 5]);
  }
}

// Each level keeps the parts below it: first the basin with water, then a column with a bowl, then
// a jet with drops round it.
void Fountain(const Pen& p, int level) {
  p.Rect(0.5f, 0.84f, 0.94f, 0.26f, kStoneDark, 0.5f);
  p.Rect(0.5f, 0.80f, 0.82f, 0.14f, kWater, 0.5f);
  if (level >= 2) {
    p.Rect(0.5f, 0.58f, 0.12f, 0.36f, kStone);
    p.Rect(0.5f, 0.42f, 0.46f, 0.10f, kStoneDark, 0.5f);
  }
  if (level >= 3) {
    p.Rect(0.5f, 0.24f, 0.06f, 0.26f, kWater, 0.5f);
    for (auto [x, y] : {std::pair{0.32f, 0.30f}, {0.68f, 0.30f}, {0.24f, 0.50f}, {0.76f, 0.50f}, {0.5f, 0.10f}}) p.Ball(x, y, 0.08f, kWater);
  }
}

void Lamp(const Pen& p) {
  p.Rect(0.5f, 0.96f, 0.60f, 0.06f, kStoneDark);
  p.Rect(0.5f, 0.58f, 0.16f, 0.76f, {0.22f, 0.24f, 0.30f, 1});
  // The wide translucent glow goes down first so that the globe is painted over it at full
  // strength.
  p.Ball(0.5f, 0.16f, 0.90f, {1, 0.95f, 0.60f, 0.35f});
  p.Ball(0.5f, 0.16f, 0.55f, kYellow);
}

// The stone is a full oval and the water a smaller one on top, so what remains visible of the
// stone is the rim. From level 2 the surface gets streaks on ice, or leaves and a duck on open
// water.
void Pond(const Pen& p, int level, bool ice) {
  p.Rect(0.5f, 0.5f, 0.98f, 0.92f, kStoneDark, 0.5f);
  p.Rect(0.5f, 0.5f, 0.90f, 0.78f, ice ? Color{0.80f, 0.92f, 1, 1} : kWater, 0.5f);
  if (level >= 2) {
    if (ice) {
      p.Rect(0.35f, 0.45f, 0.20f, 0.08f, kWhite, 0.5f);
      p.Rect(0.65f, 0.58f, 0.26f, 0.08f, kWhite, 0.5f);
    } else {
      p.Ball(0.28f, 0.45f, 0.28f, kLeaf);
      p.Ball(0.70f, 0.60f, 0.24f, kLeaf);
      p.Ball(0.55f, 0.40f, 0.30f, kYellow);  // a duck
      p.Rect(0.62f, 0.40f, 0.08f, 0.06f, {1, 0.55f, 0.1f, 1});
    }
  }
}

void Path(const Pen& p, Color color) {
  p.Rect(0.5f, 0.5f, 0.98f, 0.70f, color, 0.5f);
  for (int i = 0; i < 5; ++i) p.Ball(0.14f + 0.18f * static_cast<float>(i), i % 2 ? 0.40f : 0.60f, 0.30f, kStone);
}

// Works in stages counted back from the finished house, so houses with two or three levels both
// end at stage 3. With maxLevel 3, level 1 is stage 1, walls alone. With maxLevel 2, level 1 is
// already stage 2, walls with roof and door, and level 2 is the finished house.
void House(const Pen& p, int level, int maxLevel, Color wall, Color roof, bool snowy, bool shop) {
  const int stage = level + (3 - maxLevel);  // a two-level house starts with its walls up
  p.Rect(0.5f, 0.72f, 0.80f, 0.52f, stage >= 1 ? wall : kWood, 0.06f);
  if (stage >= 2) {
    p.Rect(0.5f, 0.40f, 0.98f, 0.22f, roof, 0.15f);
    p.Rect(0.5f, 0.28f, 0.70f, 0.16f, roof, 0.15f);
    if (snowy) p.Rect(0.5f, 0.22f, 0.72f, 0.06f, kWhite, 0.5f);
    p.Rect(0.5f, 0.84f, 0.18f, 0.28f, kWoodDark, 0.1f);
  }
  if (stage >= 3) {
    p.Rect(0.26f, 0.66f, 0.16f, 0.14f, {0.70f, 0.88f, 1, 1}, 0.1f);
    p.Rect(0.74f, 0.66f, 0.16f, 0.14f, {0.70f, 0.88f, 1, 1}, 0.1f);
    // A shop is told from a dwelling by its striped awning; the others get a chimney, painted over
    // the roof.
    if (shop) {
      for (int i = 0; i < 5; ++i) p.Rect(0.18f + 0.16f * static_cast<float>(i), 0.52f, 0.15f, 0.07f, i % 2 ? kWhite : kRed, 0.1f);
    } else {
      p.Rect(0.78f, 0.18f, 0.10f, 0.16f, kStoneDark, 0.1f);
    }
  }
}

// The shaft is 0.70 tall at each level; a higher level cuts it into more bands, and as each band
// is 0.05 narrower than the one under it, the tower also tapers more. Level 1 has three bands of
// 0.233, level 3 has five of 0.14, the top one 0.40 wide.
void Tower(const Pen& p, int level, Color a, Color b, char32_t top) {
  const int bands = 2 + level;
  for (int i = 0; i < bands; ++i) {
    const float h = 0.70f / static_cast<float>(bands);
    p.Rect(0.5f, 0.96f - h * (static_cast<float>(i) + 0.5f), 0.60f - 0.05f * static_cast<float>(i), h, i % 2 ? b : a, 0.05f);
  }
  const float topY = 0.96f - 0.70f;
  if (level >= 2) p.Rect(0.5f, topY - 0.04f, 0.70f, 0.06f, kStoneDark);
  if (level >= 3) {
    // A round dot as `top` stands for a lit lamp: the ball itself turns yellow and no glyph is
    // drawn. Other glyphs are inked on a white ball.
    p.Ball(0.5f, topY - 0.13f, 0.40f, top == U'\u25CF' ? kYellow : kWhite);
    if (top != U'\u25CF') p.Glyph(0.5f, topY - 0.13f, 0.34f, 0.12f, top, kInk);
    p.Glyph(0.5f, topY - 0.25f, 0.40f, 0.10f, U'\u25B2', b);
  }
}

// Level 1 is the hull with its rail, level 2 adds a cabin, level 3 a mast and sail.
void Boat(const Pen& p, int level, Color hull) {
  p.Rect(0.5f, 0.80f, 0.96f, 0.28f, hull, 0.5f);
  p.Rect(0.5f, 0.70f, 0.96f, 0.06f, kWhite, 0.5f);
  if (level >= 2) p.Rect(0.42f, 0.52f, 0.34f, 0.26f, kWhite, 0.15f);
  if (level >= 3) {
    p.Rect(0.66f, 0.36f, 0.03f, 0.62f, kWoodDark);
    p.Glyph(0.78f, 0.40f, 0.30f, 0.44f, U'\u25B2', kYellow);
  }
}

void Sandcastle(const Pen& p, int level) {
  const Color sand{0.93f, 0.80f, 0.52f, 1};
  p.Rect(0.5f, 0.78f, 0.70f, 0.40f, sand, 0.1f);
  if (level >= 2) {
    p.Rect(0.20f, 0.62f, 0.22f, 0.66f, sand, 0.1f);
    p.Rect(0.80f, 0.62f, 0.22f, 0.66f, sand, 0.1f);
    p.Rect(0.80f, 0.18f, 0.03f, 0.24f, kWoodDark);
    p.Rect(0.86f, 0.12f, 0.12f, 0.10f, kRed, 0.1f);
  }
}

void Umbrella(const Pen& p, int level) {
  p.Rect(0.5f, 0.62f, 0.05f, 0.72f, kWhite);
  p.Rect(0.5f, 0.24f, 0.96f, 0.22f, kRed, 0.5f);
  // The stripes have the canopy's height and must follow it, or the red would cover them.
  for (float x : {0.22f, 0.5f, 0.78f}) p.Rect(x, 0.24f, 0.14f, 0.22f, kWhite, 0.2f);
  if (level >= 2) {
    p.Rect(0.34f, 0.90f, 0.56f, 0.10f, kBlue, 0.3f);
    p.Ball(0.80f, 0.88f, 0.20f, kYellow);
  }
}

// Level 1 is only the two body balls. Level 2 adds head, hat, nose and scarf; the scarf comes last
// so that it covers the place where head and body meet.
void Snowman(const Pen& p, int level) {
  p.Ball(0.5f, 0.76f, 0.62f, kWhite);
  p.Ball(0.5f, 0.46f, 0.46f, kWhite);
  if (level >= 2) {
    p.Ball(0.5f, 0.22f, 0.34f, kWhite);
    p.Rect(0.5f, 0.07f, 0.30f, 0.10f, kInk, 0.1f);
    p.Rect(0.58f, 0.23f, 0.14f, 0.04f, {1, 0.5f, 0.1f, 1}, 0.5f);
    p.Rect(0.5f, 0.34f, 0.42f, 0.05f, kRed, 0.5f);
  }
}

void Crates(const Pen& p) {
  p.Rect(0.30f, 0.72f, 0.38f, 0.50f, kWood, 0.06f);
  p.Rect(0.70f, 0.72f, 0.38f, 0.50f, kWoodDark, 0.06f);
  p.Rect(0.50f, 0.30f, 0.38f, 0.40f, kWood, 0.06f);
}

void Pier(const Pen& p, int level) {
  p.Rect(0.5f, 0.50f, 1.0f, 0.34f, kWood, 0.06f);
  // Six posts from 0.08 to 0.92; the railing of level 2 repeats the same x steps so that its
  // uprights stand in line with them.
  for (int i = 0; i < 6; ++i) p.Rect(0.08f + 0.168f * static_cast<float>(i), 0.85f, 0.05f, 0.40f, kWoodDark);
  if (level >= 2)
    for (int i = 0; i < 6; ++i) p.Rect(0.08f + 0.168f * static_cast<float>(i), 0.22f, 0.03f, 0.26f, kWhite);
}

void Statue(const Pen& p, int level) {
  p.Rect(0.5f, 0.86f, 0.70f, 0.24f, kStoneDark, 0.06f);
  if (level >= 1) p.Rect(0.5f, 0.70f, 0.50f, 0.10f, kStone, 0.06f);
  if (level >= 2) {
    const Color gold{0.95f, 0.75f, 0.25f, 1};
    p.Rect(0.5f, 0.46f, 0.24f, 0.36f, gold, 0.3f);
    p.Ball(0.5f, 0.20f, 0.26f, gold);
    p.Rect(0.66f, 0.34f, 0.10f, 0.24f, gold, 0.4f);
  }
}

}  // namespace

// A name not listed, "Park" among them, falls through to the green park colours.
Theme ThemeOf(const std::string& background) {
  if (background == "Beach") return {{0.55f, 0.82f, 0.98f, 1}, {0.96f, 0.86f, 0.60f, 1}, {0.20f, 0.65f, 0.85f, 1}};
  // The ground's blue of 1 does a second job: DrawItem and GhostOf recognise snow by a value above
  // 0.99. The next highest, Harbour's, is 0.72, so another theme with such a ground would be taken
  // for snow.
  if (background == "Snow") return {{0.72f, 0.84f, 0.96f, 1}, {0.94f, 0.97f, 1, 1}, {0.35f, 0.55f, 0.85f, 1}};
  if (background == "Harbour") return {{0.60f, 0.80f, 0.96f, 1}, {0.70f, 0.70f, 0.72f, 1}, {0.85f, 0.30f, 0.25f, 1}};
  if (background == "Square") return {{0.62f, 0.82f, 0.98f, 1}, {0.86f, 0.80f, 0.70f, 1}, {0.60f, 0.35f, 0.75f, 1}};
  return {{0.56f, 0.80f, 0.98f, 1}, {0.45f, 0.74f, 0.38f, 1}, {0.95f, 0.55f, 0.20f, 1}};
}

// Paints sky and ground, then sun and clouds, then scattered ground detail, and last the scenery
// of the named place, which covers whatever detail lies under it. An unknown name gets the park's
// colours and hedge, but the hills and flowers need the exact name "Park".
void DrawBackground(engine::World& world, Node* scene, const std::string& name) {
  const Theme theme = ThemeOf(name);
  // Sky above the horizon, ground below it: the top and bottom rows are the colours the
  // screen extends the picture with.
  Node* sky = widgets::Fill(world, scene, "Sky");
  sky->GetComponent<engine::UiRect>()->anchorMax = {1, kHorizon};
  widgets::Shape(sky, theme.sky, 0);
  Node* ground = widgets::Fill(world, scene, "Ground");
  ground->GetComponent<engine::UiRect>()->anchorMin = {0, kHorizon};
  widgets::Shape(ground, theme.ground, 0);
  const Pen p{world, scene, {kSceneSide, kSceneSide}, false};
  p.Ball(0.85f, 0.09f, 0.13f, {1, 0.93f, 0.55f, 1});
  p.Ball(0.85f, 0.09f, 0.18f, {1, 0.95f, 0.70f, 0.35f});
  for (auto [x, y, w] : {std::tuple{0.18f, 0.09f, 0.20f}, {0.55f, 0.06f, 0.16f}, {0.36f, 0.15f, 0.12f}}) {
    p.Rect(x, y, w, 0.05f, {1, 1, 1, 0.92f}, 0.5f);
    p.Ball(x - w * 0.12f, y - 0.02f, 0.06f, {1, 1, 1, 0.92f});
    p.Ball(x + w * 0.15f, y - 0.025f, 0.075f, {1, 1, 1, 0.92f});
  }
  // Low hills along the horizon, then the ground's own little things scattered by a fixed rule,
  // so every drawing of a background is the same.
  const Color hill{theme.ground.r * 0.86f, theme.ground.g * 0.90f, theme.ground.b * 0.88f, 1};
  // Each hill is a whole circle whose centre lies 0.36 of its diameter below the horizon, so 0.14
  // of the diameter rises above it: for 0.34 that is about 0.05.
  if (name == "Park")
    for (auto [x, d] : {std::pair{0.12f, 0.34f}, {0.42f, 0.26f}, {0.70f, 0.38f}, {0.98f, 0.28f}}) p.Ball(x, kHorizon + d * 0.36f, d, hill);
  const Color tuft = name == "Snow" ? Color{0.82f, 0.90f, 0.98f, 1}
                     : name == "Beach" ? Color{0.88f, 0.74f, 0.48f, 1}
                     : name == "Square" || name == "Harbour" ? Color{theme.ground.r * 0.90f, theme.ground.g * 0.90f, theme.ground.b * 0.90f, 1}
                                         : Color{0.36f, 0.62f, 0.30f, 1};
  uint32_t seed = 12345;
  auto next = [&seed] {
    // Unsigned arithmetic wraps on overflow, which this generator relies on.
    seed = seed * 1103515245u + 12345u;
    // The lowest 8 bits are dropped because they repeat in short cycles in a generator of this
    // kind; the next 16 are scaled to 0..1, both ends included.
    return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f;
  };
  for (int i = 0; i < 46; ++i) {
    // Takes two numbers per round, x first and then y. One more call to next() in the loop would
    // move everything after it. y runs from 0.28, just below the horizon, to 0.98.
    const float x = next(), y = kHorizon + 0.06f + next() * (0.98f - kHorizon - 0.06f);
    // Nearer things are larger: the width goes from about 0.024 at the far edge to 0.038 at the
    // near one.
    const float w = 0.018f + 0.02f * y;
    if (name == "Square" || name == "Harbour") {
      p.Rect(x, y, w * 2.2f, w * 0.7f, tuft, 0.3f);  // a loose cobble
    } else {
      p.Ball(x - w * 0.4f, y, w, tuft);
      p.Ball(x + w * 0.4f, y - w * 0.1f, w * 1.1f, tuft);
    }
    if (name == "Park" && i % 5 == 0) p.Ball(x, y - w * 0.6f, w * 0.5f, i % 10 ? kYellow : kWhite);  // a flower in the grass
    if (name == "Beach" && i % 7 == 0) p.Ball(x + 0.03f, y, w * 0.6f, kPink);                         // a shell
  }
  if (name == "Beach" || name == "Harbour") {
    const float top = name == "Beach" ? 0.18f : 0.14f;
    const float height = name == "Beach" ? 0.26f : 0.40f;
    // Starts above the horizon and is wider than the square, so it hides the line between sky and
    // ground across the whole width.
    Node* sea = p.Rect(0.5f, top + height / 2, 1.6f, height, {0.22f, 0.60f, 0.90f, 1}, 0);
    (void)sea;
    for (int i = 0; i < 8; ++i) p.Rect(0.06f + 0.13f * static_cast<float>(i), top + 0.05f + 0.08f * static_cast<float>(i % 3), 0.08f, 0.012f, {1, 1, 1, 0.7f}, 0.5f);
    if (name == "Harbour") p.Rect(0.5f, top + height + 0.02f, 1.6f, 0.04f, {0.50f, 0.50f, 0.54f, 1}, 0);
  } else if (name == "Snow") {
    for (auto [x, w] : {std::pair{0.2f, 0.5f}, {0.55f, 0.6f}, {0.9f, 0.45f}}) {
      p.Glyph(x, 0.125f, w, 0.22f, U'\u25B2', {0.74f, 0.80f, 0.92f, 1});
      p.Glyph(x, 0.06f, w * 0.36f, 0.08f, U'\u25B2', kWhite);  // its snowy top
    }
    // (i * 7) % 5 runs through 0, 2, 4, 1, 3, which scatters the flakes over five heights without
    // drawing on the generator.
    for (int i = 0; i < 14; ++i) p.Ball(0.04f + 0.07f * static_cast<float>(i), 0.05f + 0.03f * static_cast<float>((i * 7) % 5), 0.012f, kWhite);
  } else if (name == "Square") {
    const Color walls[] = {{0.95f, 0.75f, 0.55f, 1}, {0.80f, 0.60f, 0.70f, 1}, {0.65f, 0.75f, 0.85f, 1}, {0.95f, 0.88f, 0.60f, 1}};
    for (int i = 0; i < 6; ++i) {
      const float x = 0.08f + 0.17f * static_cast<float>(i);
      const float h = 0.16f + 0.05f * static_cast<float>((i * 3) % 4);
      // All the fronts stand on 0.30: the centre is raised by half of each height. The heights
      // follow (i * 3) % 4, giving 0.16, 0.31, 0.26, 0.21 and then again from the start.
      p.Rect(x, 0.30f - h / 2, 0.15f, h, walls[i % 4], 0.04f);
      for (int r = 0; r < 2; ++r) p.Rect(x, 0.30f - h + 0.05f + 0.06f * static_cast<float>(r), 0.08f, 0.025f, {0.75f, 0.90f, 1, 1}, 0.2f);
    }
    for (int i = 0; i < 10; ++i) p.Rect(0.05f + 0.1f * static_cast<float>(i), 0.60f, 0.004f, 0.55f, {0.78f, 0.72f, 0.62f, 1}, 0);
  } else {
    // A hedge along the far side of the park.
    for (int i = 0; i < 12; ++i) p.Ball(0.04f + 0.085f * static_cast<float>(i), kHorizon + 0.075f + 0.01f * static_cast<float>(i % 2), 0.09f, kLeafDark);
  }
}

// "tree 2" gives the kind "tree" and level 2. A name without a space is a kind at level 1, and a
// number that is missing, unreadable or below 1 also counts as 1. There is no upper limit here;
// the drawings test with >=, so a level above the last keeps the finished parts.
void DrawItem(engine::World& world, Node* parent, Vec2 size, const std::string& picture, const Theme& theme, bool silhouette) {
  const auto space = picture.find(' ');
  const std::string kind = picture.substr(0, space);
  const int level = space == std::string::npos ? 1 : std::max(1, std::atoi(picture.c_str() + space + 1));
  const Pen p{world, parent, size, silhouette};
  const bool snowy = theme.ground.b > 0.99f;
  // Several kinds share one drawing and differ by arguments. The number after the level in the
  // House calls is how many levels that kind has, and must agree with the levels its pictures are
  // made for. The cabin has snow on its roof under any theme.
  if (kind == "tree") Tree(p, level);
  else if (kind == "pine") Pine(p, level, snowy);
  else if (kind == "palm") Palm(p, level);
  else if (kind == "bench") Bench(p, level, theme.accent);
  else if (kind == "flowers") Flowers(p, level);
  else if (kind == "fountain") Fountain(p, level);
  else if (kind == "lamp") Lamp(p);
  else if (kind == "pond") Pond(p, level, snowy);
  else if (kind == "path") Path(p, snowy ? Color{0.85f, 0.90f, 0.96f, 1} : Color{0.90f, 0.80f, 0.62f, 1});
  else if (kind == "hut") House(p, level, 3, {0.95f, 0.85f, 0.60f, 1}, {0.85f, 0.55f, 0.25f, 1}, false, true);
  else if (kind == "cabin") House(p, level, 3, {0.70f, 0.42f, 0.25f, 1}, {0.55f, 0.20f, 0.20f, 1}, true, false);
  else if (kind == "kiosk") House(p, level, 2, {0.96f, 0.92f, 0.82f, 1}, {0.30f, 0.55f, 0.35f, 1}, false, true);
  else if (kind == "warehouse") House(p, level, 2, {0.75f, 0.35f, 0.28f, 1}, {0.40f, 0.42f, 0.48f, 1}, false, false);
  else if (kind == "tower") Tower(p, level, kWhite, kRed, U'+');
  else if (kind == "lighthouse") Tower(p, level, kWhite, kRed, U'\u25CF');
  else if (kind == "clocktower") Tower(p, level, {0.85f, 0.70f, 0.50f, 1}, {0.70f, 0.50f, 0.35f, 1}, U'\u25F7');
  else if (kind == "boat") Boat(p, level, theme.accent);
  else if (kind == "sandcastle") Sandcastle(p, level);
  else if (kind == "umbrella") Umbrella(p, level);
  else if (kind == "snowman") Snowman(p, level);
  else if (kind == "crates") Crates(p);
  else if (kind == "pier") Pier(p, level);
  else if (kind == "statue") Statue(p, level);
  else p.Rect(0.5f, 0.5f, 0.8f, 0.8f, theme.accent);  // a name no drawing knows: a plain block
}

void DrawPlot(engine::World& world, Node* parent, Vec2 size, const Theme& theme) {
  // A patch of turned earth marked out with stakes.
  const Pen p{world, parent, size, false};
  // Darkens the ground's blue most and its red least, which turns it towards brown while keeping
  // it related to the theme.
  const Color earth{theme.ground.r * 0.78f, theme.ground.g * 0.72f, theme.ground.b * 0.66f, 0.85f};
  p.Rect(0.5f, 0.93f, 0.92f, 0.12f, earth, 0.5f);
  for (float x : {0.08f, 0.92f}) {
    p.Rect(x, 0.88f, 0.035f, 0.14f, kWoodDark, 0.3f);
    p.Rect(x, 0.82f, 0.06f, 0.03f, kRed, 0.3f);
  }
}

Color GhostOf(const Theme& theme) {
  // Light on grass and sand, a cool blue on snow, where light would not show.
  const bool snowy = theme.ground.b > 0.99f;
  return snowy ? Color{0.36f, 0.48f, 0.70f, 0.42f} : Color{1, 1, 1, 0.48f};
}

}  // namespace carpool::habitat_pictures
