/*
 * Builds the interface's common pieces in code, from plain boxes up to buttons, cards and a simple
 * vehicle. Box and Fill create a node with its rectangle, Shape and Text put something visible on
 * it or below it, and the larger builders combine these. Children are added from back to front, so
 * shadows come before faces and faces before labels. The builders return the node or component
 * that callers go on to change, which for a button is the component on its face and not the outer
 * box.
 */
#include "ui/widgets/widgets.h"

#include <algorithm>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_animation.h"
#include "engine/ui/ui_rect.h"

namespace carpool::widgets {

using engine::Node;
using engine::Vec2;

// An amount of 0 keeps the colour and 1 gives black. Alpha is left alone, so a see-through colour
// stays as see-through as it was.
engine::Color Darker(engine::Color c, float amount) {
  return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a};
}

engine::Node* Box(engine::World& world, engine::Node* parent, const std::string& name, const Place& place) {
  engine::Node* node = world.CreateNode(name, parent);
  auto& rect = node->AddComponent<engine::UiRect>();
  // With both anchors on one point the box has a fixed size and doesn't stretch with its parent.
  // Code that needs stretching moves the anchors afterwards.
  rect.anchorMin = rect.anchorMax = place.anchor;
  rect.pivot = place.pivot;
  rect.anchoredPosition = place.position;
  rect.sizeDelta = place.size;
  return node;
}

engine::Node* Fill(engine::World& world, engine::Node* parent, const std::string& name) {
  engine::Node* node = world.CreateNode(name, parent);
  node->AddComponent<engine::UiRect>().Stretch();
  return node;
}

engine::Image& Shape(engine::Node* node, engine::Color color, float cornerRadius, bool blocksTaps) {
  auto& image = node->AddComponent<engine::Image>(color);
  image.cornerRadius = cornerRadius;
  // Set on every shape, so a decoration lets taps through unless its builder asks for blocking.
  image.raycastTarget = blocksTaps;
  return image;
}

engine::Label& Text(engine::World& world, engine::Node* parent, const std::string& name, const std::string& text,
                    float fontSize, engine::Color color, int align, float left, float right) {
  engine::Node* node = world.CreateNode(name, parent);
  // The text gets a node of its own stretched over the parent, with `left` and `right` as side
  // margins that keep it clear of an icon.
  node->AddComponent<engine::UiRect>().Stretch(left, 0, right, 0);
  auto& label = node->AddComponent<engine::Label>(text);
  label.fontSize = fontSize;
  label.bold = true;
  label.color = color;
  // Just the sign of `align` counts: negative is left, zero is centred, positive is right.
  label.alignment = align < 0 ? engine::TextAlign::Left : (align > 0 ? engine::TextAlign::Right : engine::TextAlign::Center);
  label.verticalAlignment = engine::TextVerticalAlign::Middle;
  return label;
}

engine::Image& Glyph(engine::World& world, engine::Node* parent, const std::string& name, char32_t glyph,
                     engine::Color color, const Place& place) {
  engine::Image& image = Shape(Box(world, parent, name, place), color, 0);
  image.glyph = glyph;
  return image;
}

engine::Node* CoinIcon(engine::World& world, engine::Node* parent, const std::string& name, const Place& place) {
  engine::Node* coin = Box(world, parent, name, place);
  // Half the width as radius gives a circle, provided the place is square.
  Shape(coin, palette::kGoldDark, place.size.x * 0.5f);
  // The face is 80% of the coin and sits 4% higher, so the dark rim is thicker at the bottom. For
  // a coin of 70 the rim is 4.2 units at the top and 9.8 below.
  engine::Node* face = Box(world, coin, "Face", {{0.5f, 0.5f}, {0, -place.size.y * 0.04f}, place.size * 0.8f});
  Shape(face, palette::kGold, place.size.x * 0.4f);
  engine::Image& star = Glyph(world, coin, "Star", U'\u2605', {1, 0.93f, 0.55f, 1}, {{0.5f, 0.5f}, {0, -place.size.y * 0.04f}, place.size * 0.5f});
  star.raycastTarget = false;
  return coin;
}

engine::Button& MakeButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                           engine::Color face, const std::string& text, float fontSize, std::function<void()> onClick) {
  engine::Node* root = Box(world, parent, name, place);
  // Corners grow with the height up to 60: a button 110 high gets 46.2, and the cap takes over
  // from about 143.
  const float radius = std::min(place.size.y * 0.42f, 60.0f);
  // The shadow is as large as the face but 12 units lower, so a darker strip shows under the
  // button.
  engine::Node* shadow = Box(world, root, "Shadow", {{0.5f, 0.5f}, {0, 12}, place.size});
  Shape(shadow, Darker(face, 0.35f), radius);
  engine::Node* faceNode = Fill(world, root, "Face");
  // The button sits on the face, so GetNode() on the result gives the face. Hiding that node would
  // leave the shadow on screen; the outer box is its parent.
  auto& button = faceNode->AddComponent<engine::Button>(face);
  button.cornerRadius = radius;
  button.onClick = std::move(onClick);
  // A lighter band across the top half gives the face some shine.
  engine::Node* shine = Box(world, faceNode, "Shine", {{0.5f, 0}, {0, 8}, {place.size.x - 36, place.size.y * 0.36f}, {0.5f, 0}});
  // Each channel is capped at 1, since a bright face plus 0.12 could pass it: 0.95 becomes 1, not
  // 1.07.
  engine::Color light{std::min(1.0f, face.r + 0.12f), std::min(1.0f, face.g + 0.12f), std::min(1.0f, face.b + 0.12f), 0.55f};
  Shape(shine, light, place.size.y * 0.18f);
  // An empty text creates no label at all, so callers that draw their own content pass "" and a
  // font size of 0.
  if (!text.empty()) Text(world, faceNode, "Label", text, fontSize, palette::kWhite);
  return button;
}

engine::Node* Dimmer(engine::World& world, engine::Node* parent, const std::string& name) {
  engine::Node* dim = Fill(world, parent, name);
  // Blocking taps is the point here: it keeps the interface behind the dimmer from reacting.
  Shape(dim, palette::kDim, 0, true);
  return dim;
}

engine::Node* Card(engine::World& world, engine::Node* parent, const std::string& name, engine::Vec2 size,
                   const std::string& titleText, engine::Color ribbon, engine::Label** title) {
  engine::Node* card = Box(world, parent, name, {{0.5f, 0.5f}, {0, 0}, size});
  engine::Node* shadow = Box(world, card, "Shadow", {{0.5f, 0.5f}, {0, 16}, size});
  Shape(shadow, {0, 0, 0, 0.25f}, 56);
  engine::Node* body = Fill(world, card, "Body");
  Shape(body, palette::kCard, 56, true);
  // The ribbon is 140 high and starts 36 units above the card, so 104 units of it overlap the
  // card's top.
  engine::Node* band = Box(world, card, "Ribbon", {{0.5f, 0}, {0, -36}, {size.x * 0.86f, 140}, {0.5f, 0}});
  Shape(band, ribbon, 44);
  engine::Label& label = Text(world, band, "Title", titleText, 66, palette::kWhite);
  // The out parameter is optional. Callers with a fixed title can pass null.
  if (title) *title = &label;
  return card;
}

engine::Button& SettingsButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                               std::function<void()> onClick) {
  engine::Button& button = MakeButton(world, parent, name, place, palette::kRibbon, "", 0, std::move(onClick));
  // The gear is sized by the shorter side, so it fits a button that isn't square: 104 by 92 gives
  // 92 * 0.66, about 60.7.
  const float side = std::min(place.size.x, place.size.y) * 0.66f;
  Glyph(world, &button.GetNode(), "Gear", U'\u2699', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {side, side}}).raycastTarget = false;
  return button;
}

engine::Button& CloseButton(engine::World& world, engine::Node* card, std::function<void()> onClick) {
  engine::Button& button =
      MakeButton(world, card, "Close", {{1, 0}, {-10, 10}, {110, 110}, {1, 0}}, palette::kRed, "", 0, std::move(onClick));
  engine::Image& cross = Glyph(world, &button.GetNode(), "Cross", U'\u2715', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {52, 52}});
  // The cross lies over the button's face, so it must not catch the tap meant for the button.
  cross.raycastTarget = false;
  return button;
}


engine::Node* DrawnVehicle(engine::World& world, Node* parent, const std::string& name, const Place& place, engine::Color body) {
  engine::Node* car = Box(world, parent, name, place);
  // Nearly all the measures below are shares of this size, so the vehicle scales with its box. The
  // height must not be zero, as the window count divides by it.
  const Vec2 s = place.size;
  Shape(Box(world, car, "Shadow", {{0.5f, 1}, {0, -s.y * 0.02f}, {s.x * 0.96f, s.y * 0.16f}, {0.5f, 1}}), {0, 0, 0, 0.18f},
        s.y * 0.08f);
  for (float x : {0.22f, 0.78f})
    Shape(Box(world, car, "Wheel", {{x, 0.80f}, {0, 0}, {s.y * 0.34f, s.y * 0.34f}}), {0.15f, 0.15f, 0.18f, 1}, s.y * 0.17f);
  Shape(Box(world, car, "Body", {{0.5f, 0.12f}, {0, 0}, {s.x, s.y * 0.62f}, {0.5f, 0}}), body, s.y * 0.16f);
  Shape(Box(world, car, "Stripe", {{0.5f, 0.56f}, {0, 0}, {s.x * 0.98f, s.y * 0.08f}}), Darker(body, 0.18f), 0);
  // One window for every 0.42 of the height, rounded down, and at least two. A box of 300 by 100
  // gives 300 / 42, so 7 windows.
  const int windows = std::max(2, static_cast<int>(s.x / (s.y * 0.42f)));
  for (int i = 0; i < windows; ++i) {
    // Centres are spread evenly over the middle 76% of the width: two windows sit at 0.31 and
    // 0.69. Together the windows take 70%, and the rest becomes the gaps.
    const float x = 0.12f + 0.76f * (static_cast<float>(i) + 0.5f) / static_cast<float>(windows);
    const float width = s.x * 0.7f / static_cast<float>(windows);
    Shape(Box(world, car, "Window", {{x, 0.33f}, {0, 0}, {width, s.y * 0.22f}}), {0.78f, 0.92f, 1.0f, 1}, s.y * 0.05f);
  }
  Shape(Box(world, car, "Lamp", {{0.97f, 0.48f}, {0, 0}, {s.y * 0.08f, s.y * 0.12f}}), {1, 0.93f, 0.55f, 1}, 4);
  return car;
}

engine::UiAnimation& Animated(engine::Node* node, std::initializer_list<engine::UiClip> clips) {
  // Every call adds a new animation component, so all the clips of a node belong in one call.
  auto& animation = node->AddComponent<engine::UiAnimation>();
  for (const auto& clip : clips) animation.AddClip(clip);
  return animation;
}

engine::Label& Note(engine::World& world, engine::Node* card, const std::string& text, float y, float size) {
  engine::Node* box = Box(world, card, "Note", {{0.5f, 0}, {0, y}, {760, 140}, {0.5f, 0}});
  engine::Label& label = Text(world, box, "Text", text, size, palette::kInk);
  // Text makes every label bold, so this has to come after it.
  label.bold = false;
  return label;
}

// A button with a price: the label on the left, a coin and the price on the right.
engine::Button& PriceButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place, engine::Color face,
                            const std::string& text, engine::Label** price, std::function<void()> onClick) {
  // The built-in label is centred over the whole face, so it is left out and the text gets its own
  // box on the left.
  engine::Button& button = MakeButton(world, parent, name, place, face, "", 0, std::move(onClick));
  engine::Node* faceNode = &button.GetNode();
  engine::Node* left = Box(world, faceNode, "Text", {{0, 0.5f}, {36, -4}, {place.size.x * 0.55f, place.size.y}, {0, 0.5f}});
  Text(world, left, "Label", text, 58, palette::kWhite, -1);
  engine::Node* pill = Box(world, faceNode, "Price", {{1, 0.5f}, {-26, -4}, {place.size.x * 0.38f, place.size.y * 0.62f}, {1, 0.5f}});
  Shape(pill, {0, 0, 0, 0.2f}, place.size.y * 0.3f);
  CoinIcon(world, pill, "Coin", {{0, 0.5f}, {12, 0}, {70, 70}, {0, 0.5f}});
  // The amount starts empty, and the caller fills it in through `price`. The margins of 22 keep
  // the right-aligned number off the pill's rounded end.
  engine::Label& priceLabel = Text(world, pill, "Amount", "", 54, palette::kWhite, 1, 22, 22);
  if (price) *price = &priceLabel;
  return button;
}

}  // namespace carpool::widgets
