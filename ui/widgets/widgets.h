#pragma once
// The building blocks of the game's screens, drawn from rounded shapes and text: boxes,
// labels, buttons with a pressed-in shadow, glyph icons, coin icons and panel cards.
#include <functional>
#include <initializer_list>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Button;
struct UiClip;
class UiAnimation;
class Image;
class Label;
class Node;
class UiRect;
class World;
}  // namespace engine

namespace carpool::widgets {

namespace palette {
inline constexpr engine::Color kInk{0.10f, 0.13f, 0.24f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kCard{0.97f, 0.95f, 0.90f, 1};
inline constexpr engine::Color kRibbon{0.16f, 0.47f, 0.93f, 1};
inline constexpr engine::Color kGreen{0.30f, 0.74f, 0.28f, 1};
inline constexpr engine::Color kRed{0.90f, 0.25f, 0.25f, 1};
inline constexpr engine::Color kOrange{0.98f, 0.58f, 0.16f, 1};
inline constexpr engine::Color kPurple{0.55f, 0.36f, 0.90f, 1};
inline constexpr engine::Color kGold{1.0f, 0.78f, 0.15f, 1};
inline constexpr engine::Color kGoldDark{0.86f, 0.56f, 0.05f, 1};
inline constexpr engine::Color kHeart{0.95f, 0.25f, 0.38f, 1};
inline constexpr engine::Color kInfinityHeart{1, 0.35f, 0.55f, 1};  // hearts while lives are infinite
inline constexpr engine::Color kDim{0.02f, 0.03f, 0.08f, 0.62f};
}  // namespace palette

inline constexpr engine::Vec2 kCentre{0.5f, 0.5f};

struct Place {
  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 position{0, 0};  // canvas units from the anchor, y down
  engine::Vec2 size{100, 100};
  engine::Vec2 pivot{0.5f, 0.5f};
};

// A node with a rect placed as given.
engine::Node* Box(engine::World& world, engine::Node* parent, const std::string& name, const Place& place);
// A node with a rect stretched over its parent.
engine::Node* Fill(engine::World& world, engine::Node* parent, const std::string& name);
// A rounded shape on `node`; it lets taps through unless `blocksTaps`.
engine::Image& Shape(engine::Node* node, engine::Color color, float cornerRadius, bool blocksTaps = false);
// A bold label filling `parent` but for `left` and `right` insets, centred unless told
// otherwise (`align` < 0 left, > 0 right).
engine::Label& Text(engine::World& world, engine::Node* parent, const std::string& name, const std::string& text,
                    float fontSize, engine::Color color, int align = 0, float left = 0, float right = 0);
// A glyph icon (a heart, a star) placed as given.
engine::Image& Glyph(engine::World& world, engine::Node* parent, const std::string& name, char32_t glyph,
                     engine::Color color, const Place& place);
// A gold coin: a rim, a face and a star struck in it.
engine::Node* CoinIcon(engine::World& world, engine::Node* parent, const std::string& name, const Place& place);
// A button: a darker shadow under a rounded face with a label. Returns the face's button.
engine::Button& MakeButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                           engine::Color face, const std::string& text, float fontSize, std::function<void()> onClick);
// A full-screen dimmer that swallows taps.
engine::Node* Dimmer(engine::World& world, engine::Node* parent, const std::string& name);
// A panel card with a ribbon title; the title's label is returned through `title`.
engine::Node* Card(engine::World& world, engine::Node* parent, const std::string& name, engine::Vec2 size,
                   const std::string& titleText, engine::Color ribbon, engine::Label** title = nullptr);
// A button with a gear: it opens the settings.
engine::Button& SettingsButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                               std::function<void()> onClick);
// A small round close button (a cross) at the top right of a card.
engine::Button& CloseButton(engine::World& world, engine::Node* card, std::function<void()> onClick);

engine::Color Darker(engine::Color c, float amount = 0.25f);

// An animation with `clips` on `node`.
engine::UiAnimation& Animated(engine::Node* node, std::initializer_list<engine::UiClip> clips);
// A small drawn vehicle: body, window strip, roof light and wheels.
engine::Node* DrawnVehicle(engine::World& world, engine::Node* parent, const std::string& name, const Place& place, engine::Color body);
// A line of plain text on a card, `y` below its top.
engine::Label& Note(engine::World& world, engine::Node* card, const std::string& text, float y, float size = 46);
// A button with a price: the label on the left, a coin and the price on the right; the
// price's label is returned through `price`.
engine::Button& PriceButton(engine::World& world, engine::Node* parent, const std::string& name, const Place& place,
                            engine::Color face, const std::string& text, engine::Label** price, std::function<void()> onClick);

}  // namespace carpool::widgets
