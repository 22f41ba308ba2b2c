/*
 * Builds an emoji face as a small tree of nodes, with each part placed and sized as a fraction of
 * the face's width. Parts are added from back to front: rim, skin, mouth, eyes, then the brows or
 * tear that some faces have. Nothing is kept here, and the caller gets the root node.
 */
#include "ui/hud/emoji_faces.h"

#include "engine/ui/image.h"

namespace carpool {
namespace {

using widgets::Place;

constexpr engine::Color kYellow{1.0f, 0.83f, 0.20f, 1};
constexpr engine::Color kRim{0.80f, 0.52f, 0.05f, 1};
constexpr engine::Color kAngry{0.96f, 0.42f, 0.22f, 1};
constexpr engine::Color kAngryRim{0.70f, 0.20f, 0.08f, 1};
constexpr engine::Color kFeature{0.35f, 0.18f, 0.08f, 1};
constexpr engine::Color kTear{0.35f, 0.70f, 1.0f, 1};

// A disc of diameter d (in units of the face) centred at (x, y) from the face's centre.
engine::Image& Disc(engine::World& world, engine::Node* face, const char* name, float s, float x, float y, float d, engine::Color c) {
  // The corner radius is half the side, which makes the square a circle: d = 0.14 on a face 100
  // wide gives a side of 14 and a radius of 7.
  return widgets::Shape(widgets::Box(world, face, name, {{0.5f, 0.5f}, {x * s, y * s}, {d * s, d * s}}), c, d * s * 0.5f);
}

// A mouth cut as a crescent: a dark disc with a face-coloured disc over part of it.
void Mouth(engine::World& world, engine::Node* face, float s, bool smile, engine::Color skin) {
  // Positive y is down. The smile's dark disc reaches 0.37 and its cut 0.30, leaving a crescent at
  // the bottom. The other mouth starts at 0.09 and its cut at 0.14, leaving one at the top.
  if (smile) {
    Disc(world, face, "Mouth", s, 0, 0.12f, 0.50f, kFeature);
    Disc(world, face, "MouthCut", s, 0, 0.02f, 0.56f, skin);
  } else {
    Disc(world, face, "Mouth", s, 0, 0.24f, 0.30f, kFeature);
    Disc(world, face, "MouthCut", s, 0, 0.30f, 0.32f, skin);
  }
}

}  // namespace

engine::Node* EmojiFaceIcon(engine::World& world, engine::Node* parent, const std::string& name, EmojiFace face,
                            const Place& place) {
  engine::Node* root = widgets::Box(world, parent, name, place);
  // Only the width sets the scale, so the face stays round in a place that is not square.
  const float s = place.size.x;
  const bool angry = face == EmojiFace::Angry;
  const engine::Color skin = angry ? kAngry : kYellow;
  Disc(world, root, "Rim", s, 0, 0, 1.0f, angry ? kAngryRim : kRim);
  Disc(world, root, "Skin", s, 0, 0, 0.92f, skin);
  const bool happy = face == EmojiFace::Smile || face == EmojiFace::Love || face == EmojiFace::StarStruck;
  // Must come before the eyes, because the smile's cutting disc reaches up to -0.26 and would
  // cover them.
  Mouth(world, root, s, happy, skin);
  switch (face) {
    case EmojiFace::Love:
    case EmojiFace::StarStruck: {
      const char32_t glyph = face == EmojiFace::Love ? U'\u2665' : U'\u2605';
      const engine::Color c = face == EmojiFace::Love ? widgets::palette::kHeart : engine::Color{1, 0.55f, 0.05f, 1};
      for (float x : {-0.19f, 0.19f})
        widgets::Glyph(world, root, "Eye", glyph, c, {{0.5f, 0.5f}, {x * s, -0.12f * s}, {0.30f * s, 0.30f * s}});
      break;
    }
    default:
      for (float x : {-0.17f, 0.17f}) Disc(world, root, "Eye", s, x, -0.14f, 0.14f, kFeature);
      break;
  }
  if (angry)  // brows pressed down over the eyes
    for (float x : {-0.17f, 0.17f})
      widgets::Shape(widgets::Box(world, root, "Brow", {{0.5f, 0.5f}, {x * s, -0.27f * s}, {0.22f * s, 0.06f * s}}), kFeature, 0.03f * s);
  if (face == EmojiFace::Worried) Disc(world, root, "Tear", s, 0.34f, -0.02f, 0.16f, kTear);
  return root;
}

}  // namespace carpool
