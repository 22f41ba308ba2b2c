#pragma once
// The table of screens: each row names a screen, the layer it is drawn on and the function
// that builds it. The interface is built by walking the table in order, so a screen may
// use the screens of the rows above it. Adding a screen is one file and one row.
#include <array>
#include <cstddef>

#include "frame/managers/screen_requests.h"

namespace engine {
class Canvas;
class Node;
class World;
}  // namespace engine

namespace carpool {

class GameData;
class LevelHud;
class UiManager;

// The interface's layers, bottom to top.
enum class Layer { Menu, Overlay, Panels, Top, Effects, Hint, Loading, Count };

// What a screen's build function gets: the world, the panel stack it registers with, the
// canvas and the layer it is drawn on, and the board's HUD (its top holder is shared).
struct ScreenContext {
  engine::World& world;
  UiManager& ui;
  engine::Canvas& canvas;
  LevelHud& hud;
  const GameData& gameData;
  engine::Node* layer;  // the row's layer
  const std::array<engine::Node*, static_cast<size_t>(Layer::Count)>& layers;
  engine::Node* LayerNode(Layer which) const { return layers[static_cast<size_t>(which)]; }
};

struct ScreenRow {
  ScreenId id;
  Layer layer;
  void (*build)(const ScreenContext& context);
};

// Builds the layers and then every screen of the table on the HUD's canvas.
void BuildScreens(engine::World& world, UiManager& ui, LevelHud& hud, const GameData& gameData);

}  // namespace carpool
