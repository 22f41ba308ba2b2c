#pragma once
// The colour-blind help: every colour of the board palette has its own symbol, shown on a dark
// badge on vehicle roofs and passengers' chests while the help is on. The badge follows the
// colour a piece is painted in, so recolouring (difficulty merges, the boosters' flashes) keeps
// symbol and colour together.
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_part.h"

namespace engine {
class MeshRenderer;
class Node;
class World;
}  // namespace engine

namespace carpool {

// Turns the help on for one run whatever the player's switch says (`--colour-help`, pictures).
struct ColourHelp : engine::WorldPart {
  bool forced = false;
  // What the symbols' views read this frame: every badge asked the preferences each frame.
  int64_t checkedFrame = -1;
  bool shownThisFrame = false;
};
// Whether the symbols show: forced on, or the player's "ColourHelp" preference is set.
bool ColourHelpShows(engine::World& world);
// The mesh of the symbol of palette colour `paletteIndex` (0 to 9), a flat white shape in the
// unit square on x/z, registered in the world's mesh library the first time it is asked for.
std::string ColourSymbolMesh(engine::World& world, int paletteIndex);

// Shows the badge of a piece with the symbol of the colour `paint` has, turned to `facing` (a
// world rotation: flat on a roof, tilted toward the camera on a chest) and placed `offset` away
// from its parent's origin, measured in world directions and the parent's units.
class ColourSymbolView : public engine::Component {
 public:
  const engine::MeshRenderer* paint = nullptr;
  engine::Node* badge = nullptr;
  engine::MeshRenderer* symbol = nullptr;
  engine::Quat facing{1, 0, 0, 0};
  engine::Vec3 offset{0, 0, 0};
  void Update(float deltaTime) override;
  // The palette colour the piece shows now, or -1 (no palette, or a colour outside it).
  int ShownColour() const;

 protected:
  void OnCreated() override;

 private:
  int shown_ = -2;  // the symbol the badge has: -2 none yet
};

}  // namespace carpool
