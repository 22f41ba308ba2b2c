/*
 * Draws side views of vehicles and garage buildings out of rounded rectangles. A picture name is
 * split into a shape word, which picks a fixed list of pieces, and a colour word, which picks the
 * body paint. DrawCar scales those pieces into the given box, adds one image per piece in list
 * order and records the share of the width each one covers. SetFill works from these recorded
 * shares, so it needs a CarPicture that DrawCar has filled and whose nodes still exist. DrawGarage
 * is independent of the cars and returns the area they are meant to stand in.
 */
#include "ui/widgets/car_pictures.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "engine/core/world.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

namespace carpool::car_pictures {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec2;

// A role names what a piece is, and Paint turns it into a colour. The shape lists can therefore be
// shared by every paint and by the silhouette.
enum class Role { Shadow, Body, Dark, Glass, Tyre, Hub, Lamp, Tail, Sign };

// One rounded rectangle of a side view, in the shape's design units (y down, the ground at
// the shape's height).
struct Piece {
  // The corners are top left (x0, y0) and bottom right (x1, y1). The radius is in the same units,
  // so it has to be scaled along with them.
  float x0, y0, x1, y1, radius;
  Role role;
};

// The order of the pieces is part of the drawing: DrawCar adds them as listed, so glass, stripes
// and lamps come after the bodywork they lie on, and wheels come last.
struct Shape {
  float width, height;
  std::vector<Piece> pieces;
};

// A wheel: tyre and hub about a centre.
void Wheel(std::vector<Piece>& p, float cx, float cy, float d) {
  // A radius of half the width turns the square into a circle. With cx 54, cy 82 and d 34 the tyre
  // covers x 37 to 71 and y 65 to 99, just inside a shape 100 units high.
  p.push_back({cx - d / 2, cy - d / 2, cx + d / 2, cy + d / 2, d / 2, Role::Tyre});
  p.push_back({cx - d * 0.2f, cy - d * 0.2f, cx + d * 0.2f, cy + d * 0.2f, d * 0.2f, Role::Hub});
}

// Windows side by side between x0 and x1.
void Windows(std::vector<Piece>& p, int count, float x0, float x1, float y0, float y1) {
  // The gaps are taken off before the width is shared out, so the row ends exactly at x1. Two
  // windows from 64 to 156 are (92 - 6) / 2 = 43 wide and cover 64 to 107 and 113 to 156.
  const float gap = 6, w = (x1 - x0 - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
  for (int i = 0; i < count; ++i) {
    const float x = x0 + static_cast<float>(i) * (w + gap);
    p.push_back({x, y0, x + w, y1, 6, Role::Glass});
  }
}

// The taxi is the same car with a roof sign and a stripe in the sign's colour. Both use
// Role::Sign, so they stay yellow whatever the body paint, except in the silhouette.
Shape Sedan(bool taxi) {
  Shape s{220, 100, {}};
  auto& p = s.pieces;
  p.push_back({10, 93, 210, 100, 4, Role::Shadow});
  if (taxi) {
    p.push_back({92, 4, 128, 18, 5, Role::Sign});
  }
  // The cabin ends at y 56 and the lower body starts at y 46. The overlap of 10 units hides the
  // rounded corners between them, so the two boxes read as one outline.
  p.push_back({52, 16, 166, 56, 20, Role::Body});
  p.push_back({6, 46, 214, 82, 16, Role::Body});
  Windows(p, 2, 64, 156, 24, 50);
  p.push_back({8, 60, 212, 66, 0, taxi ? Role::Sign : Role::Dark});
  // Headlamps sit at the right end and tail lights at the left in all the shapes, so every vehicle
  // faces right.
  p.push_back({204, 52, 214, 62, 3, Role::Lamp});
  p.push_back({6, 52, 13, 62, 3, Role::Tail});
  Wheel(p, 54, 82, 34);
  Wheel(p, 166, 82, 34);
  return s;
}

Shape Hatch() {
  Shape s{190, 100, {}};
  auto& p = s.pieces;
  p.push_back({10, 93, 180, 100, 4, Role::Shadow});
  p.push_back({26, 14, 144, 54, 18, Role::Body});
  p.push_back({6, 44, 184, 82, 16, Role::Body});
  Windows(p, 2, 38, 136, 22, 48);
  p.push_back({8, 60, 182, 66, 0, Role::Dark});
  p.push_back({176, 50, 184, 60, 3, Role::Lamp});
  p.push_back({6, 50, 12, 60, 3, Role::Tail});
  Wheel(p, 46, 82, 34);
  Wheel(p, 146, 82, 34);
  return s;
}

Shape Sports() {
  Shape s{230, 90, {}};
  auto& p = s.pieces;
  p.push_back({10, 84, 220, 90, 3, Role::Shadow});
  p.push_back({6, 34, 34, 44, 3, Role::Dark});  // the spoiler
  p.push_back({66, 24, 160, 54, 22, Role::Body});
  p.push_back({4, 42, 226, 74, 14, Role::Body});
  p.push_back({78, 30, 150, 48, 10, Role::Glass});
  p.push_back({8, 56, 222, 61, 0, Role::Dark});
  p.push_back({216, 46, 226, 54, 3, Role::Lamp});
  p.push_back({4, 46, 11, 54, 3, Role::Tail});
  Wheel(p, 50, 74, 30);
  Wheel(p, 184, 74, 30);
  return s;
}

Shape Pickup() {
  Shape s{230, 100, {}};
  auto& p = s.pieces;
  p.push_back({10, 93, 220, 100, 4, Role::Shadow});
  p.push_back({118, 14, 194, 56, 14, Role::Body});
  p.push_back({6, 48, 224, 82, 12, Role::Body});
  p.push_back({10, 40, 112, 50, 3, Role::Dark});  // the open bed's rail
  p.push_back({130, 22, 184, 48, 6, Role::Glass});
  p.push_back({8, 62, 222, 68, 0, Role::Dark});
  p.push_back({216, 54, 224, 64, 3, Role::Lamp});
  p.push_back({6, 54, 12, 64, 3, Role::Tail});
  Wheel(p, 56, 82, 36);
  Wheel(p, 180, 82, 36);
  return s;
}

Shape Suv() {
  Shape s{220, 110, {}};
  auto& p = s.pieces;
  p.push_back({10, 103, 210, 110, 4, Role::Shadow});
  p.push_back({40, 6, 170, 13, 3, Role::Dark});  // the roof rack
  p.push_back({22, 12, 192, 58, 12, Role::Body});
  p.push_back({6, 50, 214, 90, 14, Role::Body});
  Windows(p, 3, 34, 182, 20, 48);
  p.push_back({8, 66, 212, 72, 0, Role::Dark});
  p.push_back({206, 58, 214, 68, 3, Role::Lamp});
  p.push_back({6, 58, 12, 68, 3, Role::Tail});
  Wheel(p, 52, 90, 38);
  Wheel(p, 168, 90, 38);
  return s;
}

Shape Van() {
  Shape s{250, 120, {}};
  auto& p = s.pieces;
  p.push_back({10, 113, 240, 120, 4, Role::Shadow});
  p.push_back({6, 12, 244, 98, 18, Role::Body});
  Windows(p, 3, 22, 196, 24, 52);
  p.push_back({206, 24, 238, 56, 8, Role::Glass});  // the windscreen
  p.push_back({8, 70, 242, 77, 0, Role::Dark});
  p.push_back({236, 62, 244, 74, 3, Role::Lamp});
  p.push_back({6, 62, 12, 74, 3, Role::Tail});
  Wheel(p, 58, 98, 38);
  Wheel(p, 196, 98, 38);
  return s;
}

Shape Minibus() {
  Shape s{240, 115, {}};
  auto& p = s.pieces;
  p.push_back({10, 108, 230, 115, 4, Role::Shadow});
  p.push_back({6, 16, 234, 94, 32, Role::Body});
  Windows(p, 4, 26, 206, 28, 54);
  p.push_back({8, 68, 232, 74, 0, Role::Dark});
  p.push_back({224, 62, 234, 72, 3, Role::Lamp});
  p.push_back({6, 62, 12, 72, 3, Role::Tail});
  Wheel(p, 58, 94, 36);
  Wheel(p, 184, 94, 36);
  return s;
}

Shape Bus() {
  Shape s{320, 120, {}};
  auto& p = s.pieces;
  p.push_back({10, 113, 310, 120, 4, Role::Shadow});
  p.push_back({4, 8, 316, 98, 16, Role::Body});
  // Six windows between 18 and 276 are (258 - 30) / 6 = 38 wide. The last one ends at 276, which
  // leaves 10 units before the door.
  Windows(p, 6, 18, 276, 20, 52);
  p.push_back({286, 20, 308, 90, 4, Role::Glass});  // the door
  p.push_back({4, 62, 282, 70, 0, Role::Dark});
  p.push_back({308, 66, 316, 78, 3, Role::Lamp});
  p.push_back({4, 66, 10, 78, 3, Role::Tail});
  Wheel(p, 66, 98, 40);
  Wheel(p, 254, 98, 40);
  return s;
}

Shape Beetle() {
  Shape s{190, 100, {}};
  auto& p = s.pieces;
  p.push_back({12, 93, 178, 100, 4, Role::Shadow});
  p.push_back({40, 10, 150, 60, 40, Role::Body});
  p.push_back({8, 40, 182, 82, 30, Role::Body});
  p.push_back({56, 20, 134, 46, 13, Role::Glass});
  p.push_back({10, 60, 180, 65, 0, Role::Dark});
  p.push_back({172, 50, 182, 60, 4, Role::Lamp});
  p.push_back({8, 50, 14, 60, 3, Role::Tail});
  Wheel(p, 46, 82, 32);
  Wheel(p, 146, 82, 32);
  return s;
}

// Words are separated by white space and anything after the second is ignored. A missing word
// comes back empty, which the lookups treat like an unknown name.
std::pair<std::string, std::string> Split(const std::string& picture) {
  std::istringstream in(picture);
  std::string shape, colour;
  in >> shape >> colour;
  return {shape, colour};
}

const Shape& ShapeOf(const std::string& picture) {
  // Built once on the first call and never changed, so the returned reference stays valid and
  // callers need not copy the shape. The names are repeated in Shapes(): one added there but not
  // here would be drawn as a sedan.
  static const std::map<std::string, Shape> kShapes{
      {"sedan", Sedan(false)}, {"taxi", Sedan(true)}, {"hatch", Hatch()},   {"sports", Sports()}, {"pickup", Pickup()},
      {"suv", Suv()},          {"van", Van()},        {"minibus", Minibus()}, {"bus", Bus()},     {"beetle", Beetle()},
  };
  auto it = kShapes.find(Split(picture).first);
  // The "sedan" entry must stay in the map, because at() throws when the key is missing.
  return it == kShapes.end() ? kShapes.at("sedan") : it->second;
}

// The map is sorted by name, and Colours() passes that order on. The "grey" entry must stay, since
// ColourOf falls back on it.
const std::map<std::string, Color>& Paints() {
  static const std::map<std::string, Color> kPaints{
      {"red", {0.92f, 0.26f, 0.24f, 1}},    {"blue", {0.22f, 0.50f, 0.93f, 1}},  {"yellow", {0.99f, 0.79f, 0.16f, 1}},
      {"green", {0.30f, 0.72f, 0.30f, 1}},  {"orange", {0.98f, 0.55f, 0.14f, 1}}, {"purple", {0.58f, 0.36f, 0.88f, 1}},
      {"pink", {0.96f, 0.46f, 0.70f, 1}},   {"teal", {0.14f, 0.70f, 0.68f, 1}},  {"white", {0.94f, 0.95f, 0.97f, 1}},
      {"black", {0.20f, 0.21f, 0.25f, 1}},  {"grey", {0.56f, 0.58f, 0.62f, 1}},
  };
  return kPaints;
}

Color Paint(Role role, Color body, bool silhouette) {
  if (silhouette) {
    // A car still to win: one flat grey, its glass and wheels a shade apart.
    switch (role) {
      case Role::Shadow: return {0, 0, 0, 0.12f};
      case Role::Glass: return {0.70f, 0.72f, 0.75f, 1};
      case Role::Tyre: return {0.40f, 0.41f, 0.44f, 1};
      case Role::Hub: case Role::Lamp: case Role::Tail: return {0.66f, 0.68f, 0.71f, 1};
      // Body, Dark and Sign all end here, so the stripe and the taxi's sign melt into the bodywork
      // and a flat outline is left.
      default: return body;
    }
  }
  switch (role) {
    case Role::Shadow: return {0, 0, 0, 0.20f};
    case Role::Body: return body;
    // The stripe follows the paint: a red channel of 0.92 becomes 0.92 * 0.78, about 0.72.
    case Role::Dark: return widgets::Darker(body, 0.22f);
    case Role::Glass: return {0.76f, 0.91f, 1.0f, 1};
    case Role::Tyre: return {0.14f, 0.14f, 0.17f, 1};
    case Role::Hub: return {0.80f, 0.82f, 0.86f, 1};
    case Role::Lamp: return {1, 0.93f, 0.55f, 1};
    case Role::Tail: return {0.85f, 0.12f, 0.10f, 1};
    case Role::Sign: return {1, 0.84f, 0.10f, 1};
  }
  return body;
}

// Spreads a box placed on its parent's top or bottom edge across the parent, from `left` to
// `right` (shares of its width); the box keeps its height and its edge.
void Across(Node* box, float left, float right) {
  // The horizontal anchors alone are moved. The callers create these boxes with a width of 0, so
  // the width comes from the anchors: 0.02 to 0.98 covers 96% of the parent.
  auto* rect = box->GetComponent<engine::UiRect>();
  rect->anchorMin.x = left;
  rect->anchorMax.x = right;
}

}  // namespace

const std::vector<std::string>& Shapes() {
  static const std::vector<std::string> kNames{"sedan", "taxi", "hatch", "sports", "pickup", "suv", "van", "minibus", "bus", "beetle"};
  return kNames;
}

const std::vector<std::string>& Colours() {
  // Taken from the paints themselves, so a new paint is listed without a change here. The names
  // come out alphabetically, starting with black, blue and green.
  static const std::vector<std::string> kNames = [] {
    std::vector<std::string> names;
    for (const auto& [name, colour] : Paints()) names.push_back(name);
    return names;
  }();
  return kNames;
}

float AspectOf(const std::string& picture) {
  const Shape& shape = ShapeOf(picture);
  return shape.width / shape.height;
}

Color ColourOf(const std::string& picture) {
  auto it = Paints().find(Split(picture).second);
  return it == Paints().end() ? Paints().at("grey") : it->second;
}

CarPicture DrawCar(engine::World& world, Node* parent, const std::string& name, const std::string& picture,
                   const widgets::Place& place) {
  CarPicture car;
  car.root = widgets::Box(world, parent, name, place);
  const Shape& shape = ShapeOf(picture);
  const Color body = ColourOf(picture);
  // The word itself decides, not the paint. An unknown colour also gets grey paint from ColourOf,
  // but keeps the normal glass, tyres and lamps.
  const bool silhouette = Split(picture).second == "grey";
  // Keep the shape's proportions: as large as the box allows, centred, on its bottom edge.
  const float scale = std::min(place.size.x / shape.width, place.size.y / shape.height);
  // A bus of 320 by 120 in a box of 400 by 200 gets the scale min(1.25, 1.67) = 1.25. It is drawn
  // 400 by 150 with its origin at (0, 50), so the spare height is all above it.
  const Vec2 drawn{shape.width * scale, shape.height * scale};
  const Vec2 origin{(place.size.x - drawn.x) * 0.5f, place.size.y - drawn.y};
  for (const Piece& piece : shape.pieces) {
    // Anchor and pivot are both the top left corner, so a piece's design position maps straight to
    // an offset. In the bus above, the lamp at (308, 66) lands at (385, 132.5) and measures 10 by
    // 15.
    Node* node = widgets::Box(world, car.root, "Part", {{0, 0}, origin + Vec2(piece.x0, piece.y0) * scale,
                                                      Vec2(piece.x1 - piece.x0, piece.y1 - piece.y0) * scale, {0, 0}});
    engine::Image& image = widgets::Shape(node, Paint(piece.role, body, silhouette), piece.radius * scale);
    // The shares are of the shape's width, not the box's, so blank margins beside the car don't
    // count when it is filled. The image pointers are borrowed from the nodes.
    car.parts.push_back({&image, piece.x0 / shape.width, (piece.x1 - piece.x0) / shape.width});
  }
  // The box's size is a divisor here, so both sides must be above zero. For the bus above, the
  // visible part starts at (0, 0.25).
  car.visibleMin = {origin.x / place.size.x, origin.y / place.size.y};
  car.visibleMax = {(origin.x + drawn.x) / place.size.x, 1};
  return car;
}

void SetFill(CarPicture& car, float amount) {
  // Each piece works out how much of itself lies left of the fill edge. At 0.5 a sedan is filled
  // up to 110 of 220 units: the cabin from 52 to 166 gets 58 / 114, about 0.51, and the front
  // wheel, starting at 149, gets 0. The clamp also covers amounts outside 0 to 1.
  for (CarPicture::Part& part : car.parts)
    part.image->fillAmount = part.width <= 0 ? 0 : std::clamp((amount - part.left) / part.width, 0.0f, 1.0f);
}

GarageLook LookOf(const std::string& background) {
  // The test is a case-sensitive search anywhere in the name, and the first match wins: a name
  // with both "Beach" and "Snow" gets the beach colours.
  if (background.find("Beach") != std::string::npos)
    return {{0.96f, 0.86f, 0.66f, 1}, {0.12f, 0.62f, 0.70f, 1}, {0.40f, 0.38f, 0.36f, 1}, {0.99f, 0.97f, 0.90f, 1}, {0.98f, 0.55f, 0.30f, 1}};
  if (background.find("Snow") != std::string::npos)
    return {{0.86f, 0.91f, 0.97f, 1}, {0.95f, 0.97f, 1.0f, 1}, {0.33f, 0.37f, 0.46f, 1}, {0.20f, 0.36f, 0.62f, 1}, {0.55f, 0.70f, 0.90f, 1}};
  return {{0.80f, 0.38f, 0.30f, 1}, {0.30f, 0.52f, 0.30f, 1}, {0.36f, 0.36f, 0.40f, 1}, {0.99f, 0.96f, 0.86f, 1}, {0.62f, 0.26f, 0.20f, 1}};
}

Node* DrawGarage(engine::World& world, Node* parent, const std::string& background, int decks, int bays) {
  const GarageLook look = LookOf(background);
  Node* building = widgets::Fill(world, parent, "Garage");
  Node* shadow = widgets::Box(world, building, "Shadow", {{0.5f, 1}, {0, 14}, {0, 28}, {0.5f, 1}});
  widgets::Shape(shadow, {0, 0, 0, 0.18f}, 14);
  Across(shadow, 0.02f, 0.98f);
  Node* walls = widgets::Fill(world, building, "Walls");
  // The walls start 50 units down while the roof is 70 high, so the roof covers their rounded top
  // corners.
  walls->GetComponent<engine::UiRect>()->Stretch(0, 50, 0, 0);
  widgets::Shape(walls, look.wall, 24);
  // The roof with the garage's name on its sign.
  Node* roof = widgets::Box(world, building, "Roof", {{0.5f, 0}, {0, 0}, {0, 70}, {0.5f, 0}});
  // Shares beyond 0 and 1 let the roof overhang the walls by 1% of the width on each side.
  Across(roof, -0.01f, 1.01f);
  widgets::Shape(roof, look.roof, 30);
  Node* sign = widgets::Box(world, roof, "Sign", {{0.5f, 0.5f}, {0, 0}, {360, 54}});
  widgets::Shape(sign, look.sign, 20);
  widgets::Text(world, sign, "Name", background, 38, look.trim);
  // The open front: floors of bays with white lines between them.
  Node* floors = widgets::Fill(world, building, "Floors");
  // These margins are shared through the header, so code that places cars can work out the same
  // area.
  floors->GetComponent<engine::UiRect>()->Stretch(kFloorsSide, kFloorsTop, kFloorsSide, kFloorsBottom);
  widgets::Shape(floors, widgets::Darker(look.floor, 0.25f), 16);
  for (int d = 0; d < decks; ++d) {
    // Decks are equal shares counted from the top: with three decks, number 1 spans 1/3 to 2/3 of
    // the height.
    const float top = static_cast<float>(d) / static_cast<float>(decks), bottom = static_cast<float>(d + 1) / static_cast<float>(decks);
    Node* deck = widgets::Fill(world, floors, "Deck");
    auto* rect = deck->GetComponent<engine::UiRect>();
    rect->anchorMin = {0, top};
    rect->anchorMax = {1, bottom};
    // The inset of 8 on every side lets the darker floor behind show as a 16-unit gap between
    // neighbouring decks.
    rect->SetOffsets({8, 8}, {-8, -8});
    widgets::Shape(deck, look.floor, 12);
    // The slab reaches from 6 units above the deck's bottom edge to 8 below it, which fills the
    // inset there.
    Node* slab = widgets::Box(world, deck, "Slab", {{0.5f, 1}, {0, 8}, {0, 14}, {0.5f, 1}});
    Across(slab, 0, 1);
    widgets::Shape(slab, look.trim, 4);
    // Starting at 1 puts lines between bays but not at the outer edges: four bays get lines at
    // 0.25, 0.5 and 0.75, and a single bay gets none.
    for (int b = 1; b < bays; ++b) {
      Node* line = widgets::Box(world, deck, "Line", {{static_cast<float>(b) / static_cast<float>(bays), 1}, {0, -6}, {8, 0}, {0.5f, 1}});
      auto* lineRect = line->GetComponent<engine::UiRect>();
      lineRect->anchorMin = {static_cast<float>(b) / static_cast<float>(bays), 0.55f};
      lineRect->anchorMax = {static_cast<float>(b) / static_cast<float>(bays), 1};
      // These anchors and offsets replace the placement given to Box. The line becomes 8 units
      // wide, covers the lower 45% of the deck and stops 6 units above its bottom, where the slab
      // begins.
      lineRect->SetOffsets({-4, 0}, {4, -6});
      widgets::Shape(line, {1, 1, 1, 0.75f}, 3);
    }
  }
  return floors;
}

}  // namespace carpool::car_pictures
