#pragma once
// What the renderer draws for a node: a mesh with its own material colour. The
// game paints renderers; the renderer backend reads them.
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/world_part.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::string mesh, Color color = {}) : mesh_(std::move(mesh)), color_(color) {}

  const std::string& Mesh() const { return mesh_; }
  void SetMesh(std::string mesh) { mesh_ = std::move(mesh); }
  // The material colour of this renderer alone.
  const Color& MaterialColor() const { return color_; }
  void SetColor(const Color& color) { color_ = color; }
  // A ground plane that nothing is drawn beneath: while it fills the whole view (and fog is
  // off) the renderer clears to its lit colour instead of shading every pixel of it.
  bool IsBackdrop() const { return backdrop_; }
  void SetBackdrop(bool backdrop) { backdrop_ = backdrop; }

 private:
  std::string mesh_;
  Color color_;
  bool backdrop_ = false;
};

// Scene-wide light and fog colours.
struct RenderSettings : WorldPart {
  Color ambientSkyColor{0.8f, 0.85f, 0.95f, 1};
  Color ambientEquatorColor{0.6f, 0.65f, 0.7f, 1};
  Color ambientGroundColor{0.4f, 0.4f, 0.4f, 1};
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  bool fog = false;
  // Linear fog: none at fogStart, full fogColor at fogEnd (distances along the view).
  float fogStart = 20;
  float fogEnd = 80;
  // The one directional light: the direction its rays travel (from above, front, left).
  Vec3 lightDirection{0.4f, -0.8f, 0.45f};
  Color lightColor{0.8f, 0.76f, 0.68f, 1};
  // What the scene is cleared to before drawing.
  Color backgroundColor{0.55f, 0.72f, 0.86f, 1};
};

// The colour a face turned straight up (a vehicle's roof) shows under `settings`: the sky's
// ambient light and the sun's share, clamped as the renderer clamps. For interface pictures
// that stand for a colour of the board, so they match what the player sees there.
Color LitFacingUp(const Color& color, const RenderSettings& settings);

}  // namespace engine
