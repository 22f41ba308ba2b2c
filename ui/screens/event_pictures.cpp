/*
 * Builds small pictures as trees of nodes from rounded shapes and glyphs. Each drawing function
 * makes a root under the parent it is given, fills it and returns it, so destroying that root
 * removes the whole picture. The dragon and the egg are laid out in a 100 by 100 design square
 * that a helper scales to the requested size. Parts overlap in the order they are added, later
 * ones on top, so that order is part of the drawing.
 */
#include "ui/screens/event_pictures.h"

#include "board/configuration/gameplay_data.h"
#include "board/construction/level_maker.h"
#include "engine/core/world.h"
#include "engine/render/renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"

namespace carpool::pictures {
namespace {

using engine::Node;
using widgets::Place;
namespace palette = widgets::palette;

engine::Color Lighter(engine::Color c, float amount) {
  return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount, c.a};
}

// A part placed in a 100 by 100 design square stretched over the picture.
struct Sheet {
  engine::World& world;
  Node* root;
  engine::Vec2 size;
  // Coordinates are percentages of the picture's size, from its top left corner. In a picture 160
  // wide, a part at x 50 starts at 80.
  Node* Part(const std::string& name, float x, float y, float w, float h) const {
    return widgets::Box(world, root, name, {{0, 0}, {x * size.x / 100, y * size.y / 100}, {w * size.x / 100, h * size.y / 100}, {0, 0}});
  }
  void Round(const std::string& name, float x, float y, float w, float h, engine::Color color) const {
    // The radius is half the part's shorter side: 200 undoes the percentage and halves in one
    // step. Raycasts are off so that a picture does not take the clicks of a button beneath it.
    widgets::Shape(Part(name, x, y, w, h), color, std::min(w * size.x, h * size.y) / 200).raycastTarget = false;
  }
  void Sign(const std::string& name, char32_t glyph, float x, float y, float w, float h, engine::Color color) const {
    Node* node = Part(name, x, y, w, h);
    auto& image = widgets::Shape(node, color, 0);
    image.glyph = glyph;
    image.raycastTarget = false;
  }
};

}  // namespace

engine::Color DragonColor(engine::World& world, Colors color) {
  // Without a level maker or its data the dragon falls back to green, so a picture can still be
  // drawn.
  if (auto* maker = world.Instance<LevelMaker>(); maker && maker->gameplayData)
    return engine::LitFacingUp(maker->gameplayData->GetTargetColor(IdentityOf(color)), world.Service<engine::RenderSettings>());
  return palette::kGreen;
}

Node* DrawnDragon(engine::World& world, Node* parent, const std::string& name, const Place& place, engine::Color body) {
  Node* root = widgets::Box(world, parent, name, place);
  const Sheet s{world, root, place.size};
  const engine::Color dark = widgets::Darker(body, 0.3f);
  const engine::Color belly = Lighter(body, 0.55f);
  s.Sign("WingBack", U'\u25B2', 24, 6, 30, 34, dark);
  s.Sign("Tail", U'\u25C0', 0, 52, 26, 22, dark);
  s.Round("Body", 14, 38, 58, 48, body);
  s.Round("Belly", 28, 52, 34, 30, belly);
  s.Sign("WingFront", U'\u25B2', 34, 14, 28, 30, Lighter(body, 0.2f));
  s.Round("LegBack", 22, 78, 14, 14, dark);
  s.Round("LegFront", 48, 78, 14, 14, dark);
  s.Sign("HornBack", U'\u25B2', 60, 0, 12, 16, palette::kGold);
  s.Sign("HornFront", U'\u25B2', 80, 2, 12, 16, palette::kGold);
  // Added after the horns, so it overlaps their lower ends.
  s.Round("Head", 54, 10, 44, 40, body);
  s.Round("Snout", 76, 28, 24, 18, belly);
  s.Round("Eye", 70, 18, 14, 14, palette::kWhite);
  s.Round("Pupil", 75, 21, 7, 8, palette::kInk);
  s.Round("Cheek", 64, 34, 9, 6, {1, 0.55f, 0.6f, 0.8f});
  s.Round("Nostril", 92, 32, 3, 3, widgets::Darker(belly, 0.4f));
  return root;
}

Node* RewardIcon(engine::World& world, Node* parent, const std::string& name, const Place& place, DGRewardType type,
                 engine::Color dragon) {
  // These two make their own root, so they return before the shared one is created.
  if (type == DGRewardType::Coins) return widgets::CoinIcon(world, parent, name, place);
  if (type == DGRewardType::DoubleDragons) return DrawnDragon(world, parent, name, place, dragon);
  Node* root = widgets::Box(world, parent, name, place);
  // The shorter side keeps the badge square: a 130 by 90 place gives a badge of 90 and a glyph of
  // 63.
  const float side = std::min(place.size.x, place.size.y);
  const Place centre{{0.5f, 0.5f}, {0, 0}, {side * 0.7f, side * 0.7f}};
  const auto badge = [&](engine::Color face) {
    widgets::Shape(widgets::Box(world, root, "Badge", {{0.5f, 0.5f}, {0, 0}, {side, side}}), face, side * 0.3f).raycastTarget = false;
  };
  switch (type) {
    case DGRewardType::Undo:
      badge(palette::kPurple);
      widgets::Glyph(world, root, "Arrows", U'\u21C4', palette::kWhite, centre).raycastTarget = false;
      break;
    case DGRewardType::ExtraSpace:
      badge(palette::kRibbon);
      widgets::Glyph(world, root, "Star", U'\u2605', palette::kGold, centre).raycastTarget = false;
      break;
    case DGRewardType::Shuffle:
      badge(palette::kOrange);
      widgets::Glyph(world, root, "Arrows", U'\u21C5', palette::kWhite, centre).raycastTarget = false;
      break;
    case DGRewardType::InfiniteLives: {
      widgets::Glyph(world, root, "Heart", U'\u2665', palette::kInfinityHeart, {{0.5f, 0.5f}, {0, 0}, {side, side}}).raycastTarget = false;
      Node* sign = widgets::Box(world, root, "Infinity", {{0.5f, 0.5f}, {0, -side * 0.04f}, {side, side * 0.6f}});
      widgets::Text(world, sign, "Text", "\u221E", side * 0.5f, palette::kWhite);
      break;
    }
    // Other types yield an empty root, not null.
    default: break;
  }
  return root;
}

Node* DrawnEgg(engine::World& world, Node* parent, const std::string& name, const Place& place, engine::Color shell) {
  Node* root = widgets::Box(world, parent, name, place);
  const Sheet s{world, root, place.size};
  s.Round("Shadow", 14, 84, 72, 14, {0, 0, 0, 0.18f});
  // Reaches down to 96 while the face added later ends at 92, which leaves a darker rim at the
  // bottom.
  s.Round("Shell", 16, 38, 68, 58, widgets::Darker(shell, 0.15f));
  s.Round("Top", 20, 2, 60, 70, shell);
  s.Round("Face", 16, 30, 68, 62, shell);
  s.Round("Shine", 30, 14, 14, 22, Lighter(shell, 0.7f));
  s.Round("Spot1", 56, 30, 12, 10, widgets::Darker(shell, 0.25f));
  s.Round("Spot2", 28, 58, 10, 9, widgets::Darker(shell, 0.25f));
  s.Round("Spot3", 60, 66, 14, 11, widgets::Darker(shell, 0.25f));
  return root;
}

}  // namespace carpool::pictures
