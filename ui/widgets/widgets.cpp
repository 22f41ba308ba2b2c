#include "ui/widgets/widgets.h"

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/ui_rect.h"

namespace carpool::widgets {

engine::Color Darker(engine::Color c, float amount) {
  return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount), c.a};
}

engine::Node* Box(engine::World& world, engine::Node* parent, const std::string& name, const Place& place) {
  engine::Node* node = world.CreateNode(name, parent);
  auto& rect = node->AddComponent<engine::UiRect>();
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
  image.raycastTarget = blocksTaps;
  return image;
}

engine::Label& Text(engine::World& world, engine::Node* parent, const std::string& name, const std::string& text,
                    float fontSize, engine::Color color, int align, float left, float right) {
  engine::Node* node = world.CreateNode(name, parent);
  node->AddComponent<engine::UiRect>().Stretch(left, 0, right, 0);
  auto& label = node->AddComponent<engine::Label>(text);
  label.fontSize = fontSize;
  label.bold = true;
  label.color = color;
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
  Shape(coin, palette::kGoldDark, place.size.x * 0.5f);
  engine::Node* face = Box(world, coin, "Face", {{0.5f, 0.5f}, {0, -place.size.y * 0.04f}, place.size * 0.8f});
  Shape(face, palette::kGold, place.size.x * 0.4f);
  engine::Image& star = Glyph(world, coin, "Star", U'\u2605', {1, 0.93f, 0.55f, 1}, {{0.5f, 0.5f}, {0, -place.size.y * 0.04f}, place.size * 0.5f});
  star.raycastTarget = false;
  return coin;
}

engine::Button& MakeButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                           engine::Color face, const std::string& text, float fontSize, std::function<void()> onClick) {
  engine::Node* root = Box(world, parent, name, place);
  const float radius = std::min(place.size.y * 0.42f, 60.0f);
  engine::Node* shadow = Box(world, root, "Shadow", {{0.5f, 0.5f}, {0, 12}, place.size});
  Shape(shadow, Darker(face, 0.35f), radius);
  engine::Node* faceNode = Fill(world, root, "Face");
  auto& button = faceNode->AddComponent<engine::Button>(face);
  button.cornerRadius = radius;
  button.onClick = std::move(onClick);
  // A lighter band across the top half gives the face some shine.
  engine::Node* shine = Box(world, faceNode, "Shine", {{0.5f, 0}, {0, 8}, {place.size.x - 36, place.size.y * 0.36f}, {0.5f, 0}});
  engine::Color light{std::min(1.0f, face.r + 0.12f), std::min(1.0f, face.g + 0.12f), std::min(1.0f, face.b + 0.12f), 0.55f};
  Shape(shine, light, place.size.y * 0.18f);
  if (!text.empty()) Text(world, faceNode, "Label", text, fontSize, palette::kWhite);
  return button;
}

engine::Node* Dimmer(engine::World& world, engine::Node* parent, const std::string& name) {
  engine::Node* dim = Fill(world, parent, name);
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
  engine::Node* band = Box(world, card, "Ribbon", {{0.5f, 0}, {0, -36}, {size.x * 0.86f, 140}, {0.5f, 0}});
  Shape(band, ribbon, 44);
  engine::Label& label = Text(world, band, "Title", titleText, 66, palette::kWhite);
  if (title) *title = &label;
  return card;
}

engine::Button& CloseButton(engine::World& world, engine::Node* card, std::function<void()> onClick) {
  engine::Button& button =
      MakeButton(world, card, "Close", {{1, 0}, {-10, 10}, {110, 110}, {1, 0}}, palette::kRed, "", 0, std::move(onClick));
  engine::Image& cross = Glyph(world, &button.GetNode(), "Cross", U'\u2715', palette::kWhite, {{0.5f, 0.5f}, {0, 0}, {52, 52}});
  cross.raycastTarget = false;
  return button;
}

}  // namespace carpool::widgets
