/*
 * Draws the game's habitats into PNG files on the CPU. The command hands its folders to
 * WriteHabitatPictures, which loads the habitats through one engine world and walks them item by
 * item. Each picture passes through DrawPicture, where the game's drawing code fills a temporary
 * canvas, and RasterizeDrawList, which turns the resulting quads into pixels; an item's plot also
 * gets a pale print of the finished item from GhostOver. The names saved so far decide which old
 * pictures are deleted after each habitat, so saving has to come before that sweep.
 */
#include "tools/habitat_pictures_command.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <system_error>

#include "app/scene.h"
#include "engine/core/node.h"
#include "engine/core/world.h"
#include "engine/platform/image_file.h"
#include "engine/storage/scratch_folder.h"
#include "engine/storage/storage.h"
#include "engine/ui/canvas.h"
#include "engine/ui/draw_list.h"
#include "meta/habitats/habitat_data.h"
#include "ui/screens/habitat_pictures.h"
#include "ui/widgets/widgets.h"

namespace carpool::tools {
namespace {

// The atlas's coverage at a point in atlas coordinates, read between texels as the GPU does.
float SampleAtlas(const engine::GlyphAtlas& atlas, float u, float v) {
  // Texel centres lie at half steps, hence the 0.5. In an atlas 4 texels wide, u = 0.5 gives x =
  // 1.5, so ix is 1, tx is 0.5 and the result lies halfway between texels 1 and 2.
  const float x = u * static_cast<float>(atlas.width) - 0.5f, y = v * static_cast<float>(atlas.height) - 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const float tx = x - fx, ty = y - fy;
  auto at = [&](int ix, int iy) {
    // At the border a neighbour falls outside the atlas (u = 0 gives ix = -1); clamping repeats
    // the edge texel.
    ix = std::clamp(ix, 0, atlas.width - 1);
    iy = std::clamp(iy, 0, atlas.height - 1);
    return static_cast<float>(atlas.coverage[static_cast<size_t>(iy) * static_cast<size_t>(atlas.width) + static_cast<size_t>(ix)]) / 255.0f;
  };
  const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
  const float top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * tx;
  const float bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * tx;
  return top + (bottom - top) * ty;
}

// `value` on a grid of 1/`steps`. The layout that places a quad rounds its last bit one way
// with one compiler and the other way with another; on the grid both give the same picture.
float Snap(float value, float steps) { return std::round(value * steps) / steps; }

}  // namespace

// Paints the quads in list order, later ones over earlier ones, into a float buffer and rounds to
// bytes once at the end, so faint layers add up without a rounding error from each. A width or
// height of zero or less gives an empty result.
std::vector<uint8_t> RasterizeDrawList(const engine::UiDrawList& list, int width, int height) {
  const size_t count = static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
  std::vector<float> premultiplied(count * 4, 0.0f);
  for (engine::UiQuad q : list.quads) {
    for (float* v : {&q.x0, &q.y0, &q.x1, &q.y1, &q.cornerRadius}) *v = Snap(*v, 256);
    // Atlas coordinates span the whole atlas between 0 and 1, so they need a finer grid than
    // pixels: in an atlas 1024 wide, 1/65536 is a 64th of a texel.
    for (float* v : {&q.u0, &q.v0, &q.u1, &q.v1}) *v = Snap(*v, 65536);
    for (float* v : {&q.color.r, &q.color.g, &q.color.b, &q.color.a}) *v = Snap(*v, 4096);
    if (q.picture || q.color.a <= 0) continue;
    const bool textured = q.textured && list.atlas && list.atlas->width > 0 && !list.atlas->coverage.empty();
    if (q.textured && !textured) continue;
    // A mirrored quad may have x1 below x0. The box needs ordered edges, while the atlas lookup
    // below uses the original corners and so keeps the mirroring.
    const float left = std::min(q.x0, q.x1), right = std::max(q.x0, q.x1);
    const float top = std::min(q.y0, q.y1), bottom = std::max(q.y0, q.y1);
    const float cx = (left + right) / 2, cy = (top + bottom) / 2;
    const float hw = (right - left) / 2, hh = (bottom - top) / 2;
    // Also keeps the divisions by x1 - x0 and y1 - y0 below from being by zero.
    if (hw <= 0 || hh <= 0) continue;
    const float radius = std::min(q.cornerRadius, std::min(hw, hh));
    // One pixel more on each side leaves room for the soft edge; the cut to the picture keeps the
    // writes inside the buffer.
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1), x1 = std::min(width, static_cast<int>(std::ceil(right)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1), y1 = std::min(height, static_cast<int>(std::ceil(bottom)) + 1);
    for (int y = y0; y < y1; ++y) {
      const float py = static_cast<float>(y) + 0.5f;
      for (int x = x0; x < x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        // Signed distance to the (rounded) box, one pixel of soft edge, as the interface shader has.
        const float qx = std::abs(px - cx) - hw + radius, qy = std::abs(py - cy) - hh + radius;
        // qx and qy are measured from the box shrunk by the radius; taking the radius off again in
        // d rounds the corners. For a square box from 0 to 10.25 with radius 0, at px = 10.5 and
        // halfway down, qx, d and cover are all 0.25, the part of that pixel the box fills.
        const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
        const float d = outside + std::min(std::max(qx, qy), 0.0f) - radius;
        float cover = std::clamp(0.5f - d, 0.0f, 1.0f);
        if (cover <= 0) continue;
        if (textured) {
          const float u = q.u0 + (px - q.x0) / (q.x1 - q.x0) * (q.u1 - q.u0);
          const float v = q.v0 + (py - q.y0) / (q.y1 - q.y0) * (q.v1 - q.v0);
          cover *= SampleAtlas(*list.atlas, u, v);
        }
        const float a = q.color.a * cover;
        if (a <= 0) continue;
        float* dst = premultiplied.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        dst[0] = q.color.r * a + dst[0] * (1 - a);
        dst[1] = q.color.g * a + dst[1] * (1 - a);
        dst[2] = q.color.b * a + dst[2] * (1 - a);
        dst[3] = a + dst[3] * (1 - a);
      }
    }
  }
  std::vector<uint8_t> rgba(count * 4, 0);
  auto byte = [](float value) { return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < count; ++i) {
    const float* from = premultiplied.data() + i * 4;
    const uint8_t alpha = byte(from[3]);
    if (alpha == 0) continue;  // a clear pixel is clear black, whatever was drawn faintly there
    // Dividing by alpha turns premultiplied colour back into straight colour. The check above has
    // dropped alphas that round to 0, so the divisor is above 0.
    for (int c = 0; c < 3; ++c) rgba[i * 4 + static_cast<size_t>(c)] = byte(from[c] / from[3]);
    rgba[i * 4 + 3] = alpha;
  }
  return rgba;
}

namespace {

// One picture of `size` canvas units drawn by `draw` under a canvas that maps a unit to a pixel.
std::vector<uint8_t> DrawPicture(engine::World& world, engine::Vec2 size, int& width, int& height,
                                 const std::function<void(engine::Node*)>& draw) {
  width = static_cast<int>(std::lround(size.x));
  height = static_cast<int>(std::lround(size.y));
  engine::Node* root = world.CreateNode("Picture");
  auto& canvas = root->AddComponent<engine::Canvas>();
  canvas.referenceResolution = size;
  canvas.matchWidthOrHeight = 0;
  canvas.SetScreen({static_cast<float>(width), static_cast<float>(height)});
  draw(widgets::Fill(world, root, "Face"));
  engine::UiDrawList list;
  canvas.BuildDrawList(list);
  std::vector<uint8_t> rgba = RasterizeDrawList(list, width, height);
  // One world serves all pictures of a run, so these nodes go once their pixels exist, before the
  // next root is made.
  root->Destroy();
  world.FlushDestroyed();
  return rgba;
}

// The shape of `shape` in one flat colour at `ghost`'s alpha, laid over `picture`: where parts of
// the shape overlap it stays one even shade.
void GhostOver(std::vector<uint8_t>& picture, const std::vector<uint8_t>& shape, engine::Color ghost) {
  for (size_t i = 0; i + 3 < picture.size() && i + 3 < shape.size(); i += 4) {
    const float a = ghost.a * static_cast<float>(shape[i + 3]) / 255.0f;
    if (a <= 0) continue;
    const float below = static_cast<float>(picture[i + 3]) / 255.0f;
    // Source-over for straight alpha, hence the division by `out`, which is above 0 because a is.
    // A ghost of a = 0.5 over an opaque pixel gives out = 1 and an even mix of both colours.
    const float out = a + below * (1 - a);
    const float src[3] = {ghost.r, ghost.g, ghost.b};
    for (int c = 0; c < 3; ++c) {
      const float mixed = (src[c] * a + static_cast<float>(picture[i + static_cast<size_t>(c)]) / 255.0f * below * (1 - a)) / out;
      picture[i + static_cast<size_t>(c)] = static_cast<uint8_t>(std::lround(std::clamp(mixed, 0.0f, 1.0f) * 255.0f));
    }
    picture[i + 3] = static_cast<uint8_t>(std::lround(std::clamp(out, 0.0f, 1.0f) * 255.0f));
  }
}

}  // namespace

bool WriteHabitatPictures(const std::filesystem::path& assets, const std::filesystem::path& folder,
                          std::vector<std::string>* written, std::string* error) {
  // Declared before the world, so the world that uses the folder is destroyed first.
  engine::ScratchFolder scratch{"carpool-habitat-pictures-"};
  engine::World world{engine::WorldOptions{.seed = 1, .logToStderr = false}};
  world.Service<engine::Storage>().Configure(assets, scratch.Path(), engine::Durability::Scratch);
  const std::vector<HabitatData> habitats = LoadHabitats(world);
  if (habitats.empty()) {
    if (error) *error = "no habitat could be read from " + (assets / kHabitatFolder).string();
    return false;
  }
  std::vector<std::string> drawn;
  // A name can carry a subfolder, made on demand; if that fails, writing the file reports it. Only
  // names whose file was written enter `drawn`.
  auto save = [&](const std::string& name, const std::vector<uint8_t>& rgba, int width, int height) {
    const std::filesystem::path file = folder / name;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (!engine::WriteSmallPng(file.string(), rgba, width, height, error)) return false;
    drawn.push_back(name);
    return true;
  };
  constexpr float kSide = habitat_pictures::kSceneSide;
  for (const HabitatData& data : habitats) {
    const Habitat& h = data.habitat;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba = DrawPicture(world, {kSide, kSide}, width, height,
                                            [&](engine::Node* face) { habitat_pictures::DrawBackground(world, face, h.habitatBg); });
    if (!save(HabitatBackgroundName(h.habitatID), rgba, width, height)) return false;
    const habitat_pictures::Theme theme = habitat_pictures::ThemeOf(h.habitatBg);
    for (const Item& item : data.items) {
      if (item.itemFile.empty()) continue;
      // The insets are distances from the four edges of the square scene: with a side of 1000,
      // left 100 and right 300 leave a picture 600 wide.
      const engine::Vec2 size{kSide - item.left - item.right, kSide - item.top - item.bottom};
      rgba = DrawPicture(world, size, width, height, [&](engine::Node* face) { habitat_pictures::DrawPlot(world, face, size, theme); });
      // The ghost takes its outline from the last level. The plot with that ghost is saved as
      // number 0, and the levels follow from 1.
      const std::vector<uint8_t> finished = DrawPicture(world, size, width, height, [&](engine::Node* face) {
        habitat_pictures::DrawItem(world, face, size, item.itemFile.back(), theme, false);
      });
      GhostOver(rgba, finished, habitat_pictures::GhostOf(theme));
      if (!save(HabitatItemPictureName(h.habitatID, item.itemID, 0), rgba, width, height)) return false;
      for (size_t k = 0; k < item.itemFile.size(); ++k) {
        // The last level is the finished item, drawn already for the ghost.
        rgba = k + 1 == item.itemFile.size() ? finished : DrawPicture(world, size, width, height, [&](engine::Node* face) {
          habitat_pictures::DrawItem(world, face, size, item.itemFile[k], theme, false);
        });
        if (!save(HabitatItemPictureName(h.habitatID, item.itemID, static_cast<int>(k) + 1), rgba, width, height)) return false;
      }
    }
    // A picture left from an item or a level that is gone goes too.
    const std::filesystem::path own = folder / std::to_string(h.habitatID);
    std::error_code ec;
    // If the folder can't be opened the loop does nothing. Names are compared in the form id/file,
    // so those passed to `save` must keep that form, or pictures just written would be deleted.
    // Files other than PNG stay.
    for (const auto& entry : std::filesystem::directory_iterator(own, ec)) {
      const std::string name = std::to_string(h.habitatID) + "/" + entry.path().filename().string();
      if (entry.path().extension() == ".png" && std::find(drawn.begin(), drawn.end(), name) == drawn.end())
        std::filesystem::remove(entry.path(), ec);
    }
  }
  if (written) *written = drawn;
  return true;
}

// Returns 2 for a command line it can't use, 1 when drawing fails and 0 on success. An option
// without its value counts as not understood.
int RunHabitatPictures(int argc, char** argv) {
  std::filesystem::path out;
  std::filesystem::path assetsGiven;
  bool understood = true;
  for (int i = 2; i < argc && understood; ++i) {
    const std::string arg = argv[i];
    if ((arg == "-o" || arg == "--out") && i + 1 < argc)
      out = argv[++i];
    else if (arg == "--assets" && i + 1 < argc)
      assetsGiven = argv[++i];
    else
      understood = false;
  }
  if (!understood || out.empty()) {
    std::fprintf(stderr, "usage: carpool-levels habitat-pictures [--assets DIR] -o DIR\n");
    return 2;
  }
  std::vector<std::string> written;
  std::string error;
  if (!WriteHabitatPictures(ResolveAssetsFolder(assetsGiven), out, &written, &error)) {
    std::fprintf(stderr, "carpool-levels: %s\n", error.c_str());
    return 1;
  }
  uintmax_t bytes = 0;
  for (const std::string& name : written) bytes += std::filesystem::file_size(out / name);
  std::printf("%zu pictures, %ju bytes, in %s\n", written.size(), bytes, out.string().c_str());
  return 0;
}

}  // namespace carpool::tools
