#include "app/board_models.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "app/scene_layout.h"
#include "board/garages/garage_obstacle.h"
#include "board/queue/passenger.h"
#include "board/vehicles/bus_movement.h"
#include "board/views/board_views.h"
#include "board/views/colour_symbols.h"
#include "boosters/vip_space/vip_space.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "engine/render/animator.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace carpool {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;

constexpr Color kTyre{0.12f, 0.12f, 0.14f, 1};
constexpr Color kGlass{0.62f, 0.78f, 0.88f, 1};
constexpr Color kLamp{1.0f, 0.97f, 0.85f, 1};
constexpr Color kOutline{0.07f, 0.07f, 0.09f, 1};
constexpr Color kBadge{0.09f, 0.09f, 0.11f, 1};
constexpr Color kSymbol{1, 1, 1, 1};

// A primitive shape as a child node: position, size and colour in the parent's units.
engine::MeshRenderer& Part(engine::World& world, Node* parent, const char* name, const char* mesh, Vec3 position, Vec3 size,
                           Color color) {
  Node* node = world.CreateNode(name, parent);
  node->SetLocalPosition(position);
  node->SetLocalScale(size);
  return node->AddComponent<engine::MeshRenderer>(mesh, color);
}

// The colour-blind help's badge below `parent`, hidden until the help shows: a dark disc of
// `diameter` with the colour's white symbol on its face (+y).
void AddColourBadge(engine::World& world, Node* parent, const engine::MeshRenderer& paint, float diameter, engine::Quat facing,
                    Vec3 offset) {
  Node* badge = world.CreateNode("ColourBadge", parent);
  Part(world, badge, "Disc", "cylinder", {0, 0, 0}, {diameter, diameter * 0.08f, diameter}, kBadge);
  auto& symbol = Part(world, badge, "Symbol", "cube", {0, diameter * 0.05f, 0}, {diameter * 0.7f, diameter * 0.04f, diameter * 0.7f}, kSymbol);
  badge->SetActive(false);
  auto& view = parent->AddComponent<ColourSymbolView>();
  view.paint = &paint;
  view.badge = badge;
  view.symbol = &symbol;
  view.facing = facing;
  view.offset = offset;
}

// A primitive shape with a dark outline: its own mesh turned inside out, `thickness` larger all round.
engine::MeshRenderer& OutlinedPart(engine::World& world, Node* parent, const char* name, const char* mesh, Vec3 position, Vec3 size,
                                   Color color, float thickness) {
  Part(world, parent, "Outline", (std::string(mesh) + " hull").c_str(), position, size + Vec3(2 * thickness), kOutline);
  return Part(world, parent, name, mesh, position, size, color);
}

// One mesh from several built-in solids, each placed by its centre and size; `grow` widens every
// one by that much all round and turns it inside out, for the outline of the whole.
engine::Mesh MergedSolids(const engine::MeshLibrary& library, std::initializer_list<std::tuple<const char*, Vec3, Vec3>> solids,
                          float grow = 0) {
  engine::Mesh merged;
  for (const auto& [name, centre, size] : solids) {
    const engine::Mesh* mesh = library.Find(name);
    if (!mesh) continue;
    const Vec3 scale = size + Vec3(2 * grow);
    const auto base = static_cast<uint32_t>(merged.vertices.size());
    for (const engine::Vertex& v : mesh->vertices) merged.vertices.push_back({centre + v.position * scale, glm::normalize(v.normal / scale)});
    for (uint32_t index : mesh->indices) merged.indices.push_back(base + index);
  }
  return grow > 0 ? engine::MakeInvertedHull(merged) : merged;
}

// The passenger's coat and cap in one painted mesh: the cap's top is what the camera sees best,
// lit as a roof is, so the colour reads true above the head; the coat's sides are in shade.
const char* PassengerCoatMesh(engine::World& world, bool outline) {
  auto& library = world.Service<engine::MeshLibrary>();
  const char* name = outline ? "passenger coat outline" : "passenger coat";
  if (!library.Find(name)) {
    constexpr float kLine = 0.04f;
    constexpr float kCoatRadius = 0.17f;
    auto coat = [&](const std::string& cylinder) {
      return MergedSolids(library,
                          {{cylinder.c_str(), {0, 0.48f, 0}, {2 * kCoatRadius, 0.42f, 0.3f}},
                           {cylinder.c_str(), {0, 0.96f, 0.04f}, {0.2f, 0.07f, 0.2f}}},
                          outline ? kLine : 0);
    };
    engine::Mesh full = coat("cylinder");
    // The renderer measures the coat by its height; its roundness goes with the body's radius.
    const Vec3 half = engine::HalfExtents(full);
    const float perRadius = std::max({half.x, half.y, half.z}) / (kCoatRadius + (outline ? kLine : 0));
    library.Register(name, std::move(full));
    for (const int sides : engine::kCoarserSides) {
      const std::string n = " " + std::to_string(sides);
      library.Register(std::string(name) + n, coat("cylinder" + n));
      // Each side of the coat is lit on its own: fewer sides show as wider bands of shade, so a
      // coarser coat stands in only once its sides are under a pixel and a half wide.
      const float narrowSides = 1.5f * static_cast<float>(sides) / (2 * 3.14159265f);
      library.RegisterCoarser(name, std::min(narrowSides, engine::RoundEnoughPixels(sides)) * perRadius, std::string(name) + n);
    }
  }
  return name;
}

}  // namespace

engine::Prefab VehicleModel(int vehicleType) {
  static const char* kNames[] = {"FourSeater", "SixSeater", "TenSeater"};
  const layout::VehicleShape shape = layout::kVehicleShapes.at(vehicleType);
  return {kNames[vehicleType], [shape](engine::World& world, Node& root) {
            const float l = shape.length, w = shape.width, h = shape.height;
            auto& bus = root.AddComponent<BusMovement>();
            bus.rayCollider =
                &root.AddComponent<engine::BoxCollider>(Vec3(0, h / 2, 0), Vec3(w, h, l), layout::kVehicleLayer);
            bus.hitAnimation = &root.AddComponent<engine::Animator>();
            Node* body = world.CreateNode("Body", &root);  // the part that shakes when bumped
            root.AddComponent<VehicleView>().body = body;
            bus.meshRenderer.push_back(&Part(world, body, "Chassis", "cube", {0, h * 0.3f, 0}, {w, h * 0.36f, l}, {}));
            // Floor and seats wear the colour too: a parked vehicle, roof off, reads as its colour.
            // Under the roof the floor shows only as a strip in front of the windows, where the
            // chassis top below it wears the same colour, so it is shut in with the seats.
            auto& floor = Part(world, body, "Floor", "cube", {0, h * 0.5f, 0}, {w * 0.86f, 0.04f, l * 0.86f}, {});
            bus.meshRenderer.push_back(&floor);
            bus.underRoofParts.push_back(&floor.GetNode());
            floor.GetNode().SetActive(false);  // the roof starts on
            // Open on the side that sits inside the chassis, where no camera sees.
            for (int side : {-1, 1})
              for (float z : {l * 0.32f, -l * 0.32f})
                Part(world, body, "Wheel", "cup", {side * w * 0.46f, h * 0.17f, z}, {h * 0.34f, w * 0.16f, h * 0.34f}, kTyre)
                    .GetNode()
                    .SetLocalRotation(engine::EulerDegrees(0, 0, side * 90.0f));
            for (int side : {-1, 1})
              Part(world, body, "Lamp", "cube", {side * w * 0.3f, h * 0.34f, l * 0.5f}, {w * 0.18f, h * 0.1f, 0.04f}, kLamp);
            // The roof hides on the road, so the seats and who sits there show.
            Node* roof = world.CreateNode("Roof", body);
            bus.roofParts.push_back(roof);
            // The windows' top is inside the roof's top: an open box.
            Part(world, roof, "Windows", "open box", {0, h * 0.62f, -l * 0.04f}, {w * 0.9f, h * 0.26f, l * 0.78f}, kGlass);
            bus.meshRenderer.push_back(&Part(world, roof, "Top", "cube", {0, h * 0.8f, -l * 0.04f}, {w * 0.94f, h * 0.12f, l * 0.82f}, {}));
            bus.passengersParent = world.CreateNode("Passengers", &root);
            // Seats in rows of two from the front to the back.
            const int rows = shape.seats / 2;
            const float spacing = l * 0.78f / rows;
            for (int i = 0; i < shape.seats; ++i) {
              Node* seat = world.CreateNode("Seat " + std::to_string(i), &root);
              seat->SetLocalPosition({i % 2 == 0 ? -w * 0.22f : w * 0.22f, h * 0.55f, l * 0.36f - spacing * (i / 2 + 0.5f)});
              auto& cushion = Part(world, seat, "Cushion", "cube", {0, -0.02f, -0.05f}, {w * 0.34f, 0.06f, spacing * 0.7f}, {});
              bus.meshRenderer.push_back(&cushion);
              bus.underRoofParts.push_back(&cushion.GetNode());
              cushion.GetNode().SetActive(false);  // the roof starts on
              bus.passengerSeats.push_back(seat);
            }
            // Over the roof's middle, flat and upright on screen whichever way the vehicle faces.
            AddColourBadge(world, body, *bus.meshRenderer.front(), w * 0.72f, engine::Quat(1, 0, 0, 0), {0, h * 0.86f + w * 0.04f, 0});
          }};
}

engine::Prefab GarageModel() {
  return {"Garage", [](engine::World& world, Node& root) {
            auto& garage = root.AddComponent<GarageObstacle>();
            const Vec3 size = layout::kGarageSize;
            garage.rayCollider = &root.AddComponent<engine::BoxCollider>(Vec3(0, size.y / 2, 0), size, layout::kVehicleLayer);
            garage.placementForwardOffsets.assign(layout::kGaragePushOut.begin(), layout::kGaragePushOut.end());
            garage.rayDistances.assign(layout::kGarageClearance.begin(), layout::kGarageClearance.end());
            Part(world, &root, "Walls", "cube", {0, size.y * 0.45f, 0}, {size.x, size.y * 0.9f, size.z}, {0.86f, 0.84f, 0.78f, 1});
            // A charcoal roof: a red one passed for a red vehicle, and for brown and green ones to red-green colour blindness.
            Part(world, &root, "Roof", "wedge", {0, size.y * 0.95f, 0}, {size.x * 1.08f, size.y * 0.2f, size.z * 1.08f}, {0.17f, 0.18f, 0.21f, 1});
            Part(world, &root, "Mouth", "cube", {0, size.y * 0.36f, size.z * 0.5f}, {size.x * 0.8f, size.y * 0.7f, 0.04f}, {0.16f, 0.16f, 0.2f, 1});
            // The barrier pole swings up from the left of the mouth.
            Node* pole = world.CreateNode("Pole", &root);
            pole->SetLocalPosition({-size.x * 0.45f, size.y * 0.3f, size.z * 0.5f + 0.12f});
            Part(world, pole, "Bar", "cube", {size.x * 0.45f, 0, 0}, {size.x * 0.9f, 0.07f, 0.07f}, {0.95f, 0.28f, 0.22f, 1});
            Part(world, pole, "Stripe", "cube", {size.x * 0.45f, 0, 0.01f}, {size.x * 0.2f, 0.075f, 0.075f}, {1, 1, 1, 1});
            garage.poleAnimation = &pole->AddComponent<engine::Animator>();
            pole->AddComponent<GaragePoleView>();
            garage.spawnPosition = world.CreateNode("SpawnPosition", &root);
            Node* counter = world.CreateNode("Counter", &root);
            counter->SetLocalPosition({0, size.y + 0.5f, 0});
            garage.countPoint = counter;
          }};
}

engine::Prefab PassengerModel() {
  return {"Passenger", [](engine::World& world, Node& root) {
            auto& passenger = root.AddComponent<Passenger>();
            passenger.animator = &root.AddComponent<engine::Animator>();
            Node* figure = world.CreateNode("Figure", &root);
            figure->SetLocalScale({1.6f, 1.6f, 1.6f});  // readable in the queue from the camera's height
            // Dark outlines keep white and yellow coats apart from the white path.
            constexpr float kLine = 0.04f;
            Part(world, figure, "Outline", PassengerCoatMesh(world, true), {0, 0, 0}, {1, 1, 1}, kOutline);
            passenger.meshRenderer = &Part(world, figure, "Coat", PassengerCoatMesh(world, false), {0, 0, 0}, {1, 1, 1}, {});
            OutlinedPart(world, figure, "Head", "sphere", {0, 0.85f, 0}, {0.26f, 0.26f, 0.26f}, {0.96f, 0.80f, 0.66f, 1}, kLine);
            Node* legs[2];
            for (int side = 0; side < 2; ++side) {
              legs[side] = world.CreateNode(side ? "RightLeg" : "LeftLeg", figure);
              legs[side]->SetLocalPosition({side ? 0.08f : -0.08f, 0.27f, 0});
              OutlinedPart(world, legs[side], "Leg", "cube", {0, -0.13f, 0}, {0.1f, 0.27f, 0.1f}, {0.2f, 0.22f, 0.3f, 1}, kLine);
            }
            // On the chest, on the side the camera sees, tilted to face it.
            AddColourBadge(world, figure, *passenger.meshRenderer, 0.24f, engine::EulerDegrees(-28, 0, 0), {0, 0.52f, -0.2f});
            root.AddComponent<PassengerView>(figure, legs[0], legs[1]);
          }};
}

engine::Prefab CollideEffectModel() {
  return {"CollideEffect", [](engine::World&, Node& root) { root.AddComponent<engine::ParticleEffect>(0.4f); }};
}

engine::Prefab EnvironmentModel(int garageIndex) {
  struct Look {
    Color ground, trunk, crown, accent;
  };
  static const Look kLooks[] = {
      {{0.47f, 0.66f, 0.38f, 1}, {0.45f, 0.30f, 0.18f, 1}, {0.22f, 0.52f, 0.26f, 1}, {0.95f, 0.85f, 0.3f, 1}},  // park
      {{0.90f, 0.80f, 0.58f, 1}, {0.55f, 0.42f, 0.25f, 1}, {0.36f, 0.62f, 0.30f, 1}, {0.30f, 0.70f, 0.85f, 1}},  // beach
      {{0.86f, 0.90f, 0.95f, 1}, {0.40f, 0.32f, 0.26f, 1}, {0.20f, 0.42f, 0.34f, 1}, {0.85f, 0.25f, 0.25f, 1}},  // snow
  };
  const Look look = kLooks[garageIndex % 3];
  return {"Environment " + std::to_string(garageIndex), [look, garageIndex](engine::World& world, Node& root) {
            Part(world, &root, "Ground", "plane", {0, -0.05f, 0}, {90, 1, 120}, look.ground).SetBackdrop(true);
            // Trees and props along both sides of the board, different per place.
            for (int i = 0; i < 14; ++i) {
              const float side = i % 2 ? 1.0f : -1.0f;
              const float z = -22.0f + 3.3f * static_cast<float>(i);
              Node* prop = world.CreateNode("Prop", &root);
              prop->SetLocalPosition({side * (13.5f + (i % 3)), 0, z});
              if (garageIndex % 3 == 1 && i % 3 == 0) {
                Part(world, prop, "Umbrella", "cone", {0, 1.4f, 0}, {1.6f, 0.5f, 1.6f}, look.accent);
                Part(world, prop, "Stick", "cylinder", {0, 0.6f, 0}, {0.08f, 1.2f, 0.08f}, look.trunk);
              } else {
                Part(world, prop, "Trunk", "cylinder", {0, 0.5f, 0}, {0.3f, 1.0f, 0.3f}, look.trunk);
                Part(world, prop, "Crown", garageIndex % 3 == 2 ? "cone" : "sphere", {0, 1.6f, 0}, {1.4f, 1.6f, 1.4f}, look.crown);
              }
            }
          }};
}

engine::Prefab HelicopterModel() {
  return {"VipHelicopter", [](engine::World& world, Node& root) {
            constexpr Color kPaint{0.30f, 0.26f, 0.78f, 1};   // deep violet: no vehicle wears it
            constexpr Color kStripe{1.0f, 0.78f, 0.16f, 1};   // the VIP gold
            constexpr Color kMetal{0.18f, 0.18f, 0.22f, 1};
            constexpr Color kRope{0.55f, 0.45f, 0.32f, 1};
            auto& heli = root.AddComponent<VipHelicopter>();
            heli.animator = &root.AddComponent<engine::Animator>();
            heli.colliders.push_back(&root.AddComponent<engine::BoxCollider>(Vec3(0, 1.1f, -0.6f), Vec3(3.0f, 2.4f, 6.2f),
                                                                            layout::kHelicopterLayer));
            // The origin is the hook's eye: a carried vehicle hangs 1.5 units below it, roof to hook.
            Node* body = world.CreateNode("Body", &root);
            body->SetLocalScale({1.25f, 1.25f, 1.25f});
            auto paint = [&](const char* name, const char* mesh, Vec3 at, Vec3 size, Color color) {
              heli.meshRenderers.push_back(&Part(world, body, name, mesh, at, size, color));
              return &heli.meshRenderers.back()->GetNode();
            };
            paint("Cabin", "sphere", {0, 0.95f, 0.25f}, {1.3f, 1.15f, 2.3f}, kPaint);
            paint("Cockpit", "sphere", {0, 1.12f, 0.85f}, {1.0f, 0.78f, 1.15f}, kGlass);
            paint("Stripe", "cube", {0, 0.78f, 0.1f}, {1.34f, 0.14f, 1.6f}, kStripe);
            paint("TailBoom", "cube", {0, 1.05f, -1.85f}, {0.28f, 0.28f, 2.4f}, kPaint);
            paint("TailFin", "wedge", {0, 1.42f, -2.95f}, {0.08f, 0.75f, 0.55f}, kPaint);
            paint("Stabiliser", "cube", {0, 1.08f, -2.75f}, {1.0f, 0.06f, 0.3f}, kStripe);
            paint("Mast", "cylinder", {0, 1.62f, 0.15f}, {0.16f, 0.2f, 0.16f}, kMetal);
            for (int side : {-1, 1}) {
              paint("Skid", "cube", {side * 0.62f, 0.06f, 0.25f}, {0.1f, 0.08f, 2.3f}, kMetal);
              for (float z : {-0.35f, 0.85f}) paint("Strut", "cube", {side * 0.55f, 0.22f, z}, {0.07f, 0.32f, 0.07f}, kMetal);
            }
            paint("Rope", "cube", {0, -0.3f, 0.25f}, {0.05f, 1.1f, 0.05f}, kRope);
            paint("Hook", "cube", {0, -0.86f, 0.25f}, {0.22f, 0.1f, 0.22f}, kStripe);
            // The rotors spin: two long blades crossed on the mast, and the small one on the fin.
            Node* rotor = world.CreateNode("MainRotor", body);
            rotor->SetLocalPosition({0, 1.76f, 0.15f});
            for (float yaw : {0.0f, 90.0f}) {
              Node* blade = world.CreateNode("Blade", rotor);
              blade->SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
              heli.meshRenderers.push_back(&Part(world, blade, "Blade", "cube", {0, 0, 0}, {0.2f, 0.04f, 5.4f}, kMetal));
            }
            heli.mainRotors.push_back(rotor);
            Node* tail = world.CreateNode("TailRotor", body);
            tail->SetLocalPosition({0.1f, 1.45f, -3.05f});
            for (float roll : {0.0f, 90.0f}) {
              Node* blade = world.CreateNode("Blade", tail);
              blade->SetLocalRotation(engine::EulerDegrees(roll, 0, 0));
              heli.meshRenderers.push_back(&Part(world, blade, "Blade", "cube", {0, 0, 0}, {0.04f, 0.9f, 0.12f}, kMetal));
            }
            heli.tailRotors.push_back(tail);
            // Over the cabin: a green badge with a plus when there is stock, a golden play sign when not.
            Node* badge = world.CreateNode("Badge", &root);
            badge->SetLocalPosition({1.9f, 2.6f, 0});
            heli.amountRenderers.push_back(&Part(world, badge, "Disc", "cylinder", {0, 0, 0}, {1.3f, 0.06f, 1.3f}, {0.18f, 0.74f, 0.3f, 1}));
            heli.amountRenderers.push_back(&Part(world, badge, "PlusBar", "cube", {0, 0.05f, 0}, {0.75f, 0.04f, 0.18f}, {1, 1, 1, 1}));
            heli.amountRenderers.push_back(&Part(world, badge, "PlusPost", "cube", {0, 0.05f, 0}, {0.18f, 0.04f, 0.75f}, {1, 1, 1, 1}));
            Node* video = world.CreateNode("VideoIcon", &root);
            video->SetLocalPosition({1.9f, 2.6f, 0});
            Part(world, video, "Disc", "cylinder", {0, 0, 0}, {1.3f, 0.06f, 1.3f}, kStripe);
            Part(world, video, "Play", "cone", {0, 0.05f, 0}, {0.7f, 0.04f, 0.7f}, {1, 1, 1, 1})
                .GetNode()
                .SetLocalRotation(engine::EulerDegrees(0, 90, 0));
            video->SetActive(false);
            heli._videoIcon = video;
            heli.body = body;
          }};
}

}  // namespace carpool
