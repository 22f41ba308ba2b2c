/*
 * Decides whether the colour symbols show, builds their meshes and keeps each badge in step with
 * the paint of its piece. A view's update reads the shared on/off answer, matches the paint
 * against the level's palette and uses the palette index to pick the mesh. An index of -1 stands
 * for nothing to show and hides the badge. Meshes are registered by name, so badges of one colour
 * share one mesh.
 */
#include "board/views/colour_symbols.h"

#include <cmath>
#include <vector>

#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "engine/core/world.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/storage/storage.h"
#include "persistence/save_record/preference_keys.h"

namespace carpool {
namespace {

using engine::Vec2;
using Polygon = std::vector<Vec2>;

constexpr float kPi = 3.14159265f;

// The first corner lies at angle `turn` and the rest follow counter-clockwise. With three sides
// and a quarter turn the first corner points straight up.
Polygon Regular(int sides, float radius, float turn = 0, Vec2 centre = {0, 0}) {
  Polygon p;
  for (int i = 0; i < sides; ++i) {
    const float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    p.push_back(centre + radius * Vec2(std::cos(a), std::sin(a)));
  }
  return p;
}

// A bar from `a` to `b`, `width` across.
Polygon Bar(Vec2 a, Vec2 b, float width) {
  // `a` and `b` must differ, as a bar of no length has no direction to normalize.
  const Vec2 d = glm::normalize(b - a);
  const Vec2 side = Vec2(-d.y, d.x) * (width / 2);
  return {a - side, b - side, b + side, a + side};
}

// The shapes, each made of convex pieces so that they read apart at a glance even when small:
// solid figures, bars and crossings. (x to the right, z up as the badge is seen.)
std::vector<Polygon> SymbolShape(int index) {
  constexpr float kHalfPi = kPi / 2;
  switch (index) {
    case 0: return {Regular(3, 0.46f, kHalfPi, {0, -0.06f})};                                        // triangle
    case 1: return {Regular(16, 0.38f)};                                                               // disc
    case 2: return {Regular(4, 0.46f, kPi / 4)};                                                       // square
    case 3: return {Regular(3, 0.46f, kHalfPi), Regular(3, 0.46f, -kHalfPi)};                          // six-pointed star
    case 4: return {{{0, -0.48f}, {0.3f, 0}, {0, 0.48f}, {-0.3f, 0}}};                                 // diamond
    case 5: return {Bar({-0.42f, 0.2f}, {0.42f, 0.2f}, 0.22f), Bar({-0.42f, -0.2f}, {0.42f, -0.2f}, 0.22f)};  // equals
    case 6: return {Bar({-0.36f, -0.36f}, {0.36f, 0.36f}, 0.22f), Bar({-0.36f, 0.36f}, {0.36f, -0.36f}, 0.22f)};  // cross
    case 7: return {Bar({-0.44f, 0}, {0.44f, 0}, 0.24f), Bar({0, -0.44f}, {0, 0.44f}, 0.24f)};        // plus
    case 8: return {Regular(3, 0.3f, kHalfPi, {0, 0.18f}), Bar({0, -0.46f}, {0, 0.1f}, 0.2f)};        // arrow
    // Takes index 9 and also whatever falls outside 0 to 8, so a longer palette would repeat this
    // shape.
    default: return {{{-0.36f, 0.46f}, {0.36f, 0.46f}, {0, 0}}, {{-0.36f, -0.46f}, {0, 0}, {0.36f, -0.46f}}};  // hourglass
  }
}

}  // namespace

bool ColourHelpShows(engine::World& world) {
  // The forced switch is asked first, so it works even in a world without storage; there the
  // preference counts as off.
  if (const auto* help = world.FindService<ColourHelp>(); help && help->forced) return true;
  auto* storage = world.FindService<engine::Storage>();
  return storage && storage->Prefs().GetInt(PrefKeys::ColourHelp) != 0;
}

std::string ColourSymbolMesh(engine::World& world, int paletteIndex) {
  std::string name = "colour symbol " + std::to_string(paletteIndex);
  auto& library = world.Service<engine::MeshLibrary>();
  if (!library.Find(name)) library.Register(name, engine::MakeExtrudedPolygons(SymbolShape(paletteIndex)));
  return name;
}

void ColourSymbolView::OnCreated() { RegisterUpdate(engine::UpdateOrder::BoardViews); }

int ColourSymbolView::ShownColour() const {
  auto* maker = LevelMaker::Instance(GetWorld());
  if (!paint || !maker || !maker->gameplayData) return -1;
  const engine::Color& c = paint->MaterialColor();
  const auto& palette = maker->gameplayData->colors;
  // The differences in red, green and blue are added up and must stay below 0.001; alpha is not
  // compared. Being 0.0004 off in two channels still matches (0.0008), in all three it does not
  // (0.0012). Of two equal palette entries the first wins.
  for (size_t i = 0; i < palette.size(); ++i)
    if (std::abs(palette[i].r - c.r) + std::abs(palette[i].g - c.g) + std::abs(palette[i].b - c.b) < 1e-3f) return static_cast<int>(i);
  return -1;
}

void ColourSymbolView::Update(float) {
  if (!badge) return;
  // One look at the switch a frame for all the badges: a packed lot has a hundred of them.
  engine::World& world = GetWorld();
  ColourHelp& help = world.Service<ColourHelp>();
  if (help.checkedFrame != world.Time().frameCount) {
    help.shownThisFrame = ColourHelpShows(world);
    help.checkedFrame = world.Time().frameCount;
  }
  const int colour = help.shownThisFrame ? ShownColour() : -1;
  if (colour < 0) {
    if (badge->ActiveSelf()) badge->SetActive(false);
    return;
  }
  // The mesh changes only with the colour. A badge that was hidden keeps its mesh, so showing it
  // again in the same colour needs no lookup.
  if (colour != shown_ && symbol) symbol->SetMesh(ColourSymbolMesh(GetWorld(), colour));
  shown_ = colour;
  if (!badge->ActiveSelf()) badge->SetActive(true);
  // The offset is given in world directions but set as a local position, so the parent's rotation
  // is undone first. Without this the badge would swing around the piece as it turns.
  if (engine::Node* parent = badge->Parent()) badge->SetLocalPosition(glm::inverse(parent->Rotation()) * offset);
  badge->SetRotation(facing);
}

}  // namespace carpool
