#pragma once
// The collection's pictures, drawn from rounded shapes: side views of the game's vehicles in
// many shapes and colours, named "<shape> <colour>" ("bus red", "hatch grey"; grey draws the
// silhouette of a car still to win), and the garages they stand in, by background name.
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "ui/widgets/widgets.h"

namespace engine {
class Image;
class Node;
class World;
}  // namespace engine

namespace carpool::car_pictures {

struct CarPicture {
  engine::Node* root = nullptr;  // fills the box it was drawn in
  struct Part {
    engine::Image* image;
    float left, width;  // share of the drawing's width, 0..1
  };
  std::vector<Part> parts;
  // The drawn part of the box (0..1 of it): the car keeps its shape in any box, standing on
  // the box's bottom edge.
  engine::Vec2 visibleMin{0, 0}, visibleMax{1, 1};
  // The centre of the drawn part, for turning and scaling the car about what shows.
  engine::Vec2 VisibleCentre() const { return (visibleMin + visibleMax) * 0.5f; }
};

// The shapes a picture name may start with, and the colours it may end with.
const std::vector<std::string>& Shapes();
const std::vector<std::string>& Colours();
// Width over height of a shape's side view (an unknown shape is a sedan).
float AspectOf(const std::string& picture);
engine::Color ColourOf(const std::string& picture);

// Draws `picture` in a box placed as given under `parent`.
CarPicture DrawCar(engine::World& world, engine::Node* parent, const std::string& name, const std::string& picture,
                   const widgets::Place& place);
// Fills the drawing from the left by `amount` (0..1) of its width, part by part.
void SetFill(CarPicture& car, float amount);

// Where the floors sit inside a garage drawn by DrawGarage: canvas units from its edges.
inline constexpr float kFloorsSide = 22, kFloorsTop = 84, kFloorsBottom = 18;

// The garage's colours by background name ("Park Garage"; unknown names look like the park's).
struct GarageLook {
  engine::Color wall, roof, floor, sign, trim;
};
GarageLook LookOf(const std::string& background);
// The garage building filling `parent`, with `decks` floors of `bays` places each and its
// name on the sign. Returns the floors' area (the node the cars stand in, stretched over it).
engine::Node* DrawGarage(engine::World& world, engine::Node* parent, const std::string& background, int decks, int bays);

}  // namespace carpool::car_pictures
