#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// The largest radius, in pixels, at which the twenty-faced sphere stands in for the eighty-faced one.
constexpr float kSmallSpherePixels = 7;

// Adds a flat convex polygon (fan-triangulated) whose normal points along `outward`.
void AddPolygon(Mesh& mesh, std::vector<Vec3> points, const Vec3& outward) {
  Vec3 normal = glm::cross(points[1] - points[0], points[2] - points[0]);
  if (glm::dot(normal, outward) < 0) {
    std::reverse(points.begin(), points.end());
    normal = -normal;
  }
  normal = glm::normalize(normal);
  const auto base = static_cast<uint32_t>(mesh.vertices.size());
  for (const Vec3& p : points) mesh.vertices.push_back({p, normal});
  for (uint32_t i = 1; i + 1 < points.size(); ++i) {
    mesh.indices.push_back(base);
    mesh.indices.push_back(base + i);
    mesh.indices.push_back(base + i + 1);
  }
}

// Adds a face of a convex solid, turned away from a point inside the solid.
void AddFace(Mesh& mesh, std::vector<Vec3> points, const Vec3& inside) {
  Vec3 centre(0, 0, 0);
  for (const Vec3& p : points) centre += p;
  centre /= static_cast<float>(points.size());
  AddPolygon(mesh, std::move(points), centre - inside);
}

constexpr int kFullSides = 16;

// How far out the corners of a circle of `sides` segments go, as a share of its radius, so that
// it covers as much as the 16-sided one: a coarser stand-in then neither shrinks nor grows.
float CornerScale(int sides) {
  auto area = [](int n) { return static_cast<float>(n) * std::sin(2 * kPi / static_cast<float>(n)); };
  return std::sqrt(area(kFullSides) / area(sides));
}

// The point at `angle` on the circle of radius 0.5 (times `scale`) at height y.
Vec3 OnCircle(float angle, float y, float scale = 1) {
  return Vec3(0.5f * scale * std::cos(angle), y, 0.5f * scale * std::sin(angle));
}

// The cube; without its top face (`top` false) for a box whose top is always inside another.
Mesh MakeCubeMesh(bool top = true) {
  Mesh mesh;
  const Vec3 o(0, 0, 0);
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-h, h}) {
      if (!top && axis == 1 && side > 0) continue;
      // The four corners of the face on this axis and side.
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::vector<Vec3> corners;
      for (auto [su, sv] : std::array<std::pair<float, float>, 4>{{{-h, -h}, {h, -h}, {h, h}, {-h, h}}}) {
        Vec3 p(0, 0, 0);
        p[axis] = side;
        p[u] = su;
        p[v] = sv;
        corners.push_back(p);
      }
      AddFace(mesh, corners, o);
    }
  }
  return mesh;
}

// Each end is one polygon: as flat and as lit as a fan of slices from the centre, with a third
// of the vertices, which a software renderer shades one by one for every instance.
Mesh MakeCylinderMesh(bool top = true, int sides = kFullSides) {
  Mesh mesh;
  const Vec3 o(0, 0, 0);
  const float r = CornerScale(sides);
  std::vector<Vec3> topEnd, bottomEnd;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    AddFace(mesh, {OnCircle(a0, -0.5f, r), OnCircle(a1, -0.5f, r), OnCircle(a1, 0.5f, r), OnCircle(a0, 0.5f, r)}, o);
    topEnd.push_back(OnCircle(a0, 0.5f, r));
    bottomEnd.push_back(OnCircle(a0, -0.5f, r));
  }
  if (top) AddPolygon(mesh, std::move(topEnd), Vec3(0, 1, 0));
  AddPolygon(mesh, std::move(bottomEnd), Vec3(0, -1, 0));
  return mesh;
}

// An icosahedron; with `split`, each face split in four, pushed out to the sphere of radius 0.5.
// The bare icosahedron, a stand-in for the small, is scaled to the split one's volume.
Mesh MakeSphereMesh(bool split = true) {
  const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
  const std::array<Vec3, 12> corners = {Vec3(-1, t, 0), Vec3(1, t, 0), Vec3(-1, -t, 0), Vec3(1, -t, 0),
                                        Vec3(0, -1, t), Vec3(0, 1, t), Vec3(0, -1, -t), Vec3(0, 1, -t),
                                        Vec3(t, 0, -1), Vec3(t, 0, 1), Vec3(-t, 0, -1), Vec3(-t, 0, 1)};
  static constexpr int kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                        {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                        {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                        {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
  auto onSphere = [](const Vec3& p) { return glm::normalize(p) * 0.5f; };
  Mesh mesh;
  const Vec3 o(0, 0, 0);
  for (const auto& f : kFaces) {
    const Vec3 a = onSphere(corners[f[0]]), b = onSphere(corners[f[1]]), c = onSphere(corners[f[2]]);
    if (!split) {
      AddFace(mesh, {a, b, c}, o);
      continue;
    }
    const Vec3 ab = onSphere(a + b), bc = onSphere(b + c), ca = onSphere(c + a);
    AddFace(mesh, {a, ab, ca}, o);
    AddFace(mesh, {ab, b, bc}, o);
    AddFace(mesh, {ca, bc, c}, o);
    AddFace(mesh, {ab, bc, ca}, o);
  }
  if (!split) {
    auto volume = [](const Mesh& m) {
      float v = 0;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        v += glm::dot(m.vertices[m.indices[i]].position,
                      glm::cross(m.vertices[m.indices[i + 1]].position, m.vertices[m.indices[i + 2]].position));
      return v;
    };
    const float scale = std::cbrt(volume(MakeSphereMesh(true)) / volume(mesh));
    for (Vertex& v : mesh.vertices) v.position *= scale;
  }
  return mesh;
}

Mesh MakeRingMesh(float lineWidth = 0.08f) {
  Mesh mesh;
  const float o = 0.5f, i = 0.5f - lineWidth;
  // A rectangle on x/z facing up.
  auto strip = [&](float x0, float z0, float x1, float z1) {
    AddPolygon(mesh, {Vec3(x0, 0, z0), Vec3(x1, 0, z0), Vec3(x1, 0, z1), Vec3(x0, 0, z1)}, Vec3(0, 1, 0));
  };
  strip(-o, i, o, o);    // far side
  strip(-o, -o, o, -i);  // near side
  strip(-o, -i, -i, i);  // left
  strip(i, -i, o, i);    // right
  return mesh;
}

Mesh MakeConeMesh(int sides = kFullSides) {
  Mesh mesh;
  const Vec3 inside(0, -0.25f, 0);
  const float r = CornerScale(sides);
  std::vector<Vec3> base;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    AddFace(mesh, {OnCircle(a0, -0.5f, r), OnCircle(a1, -0.5f, r), Vec3(0, 0.5f, 0)}, inside);
    base.push_back(OnCircle(a0, -0.5f, r));
  }
  AddPolygon(mesh, std::move(base), Vec3(0, -1, 0));
  return mesh;
}

}  // namespace

Mesh MakePlaneMesh() {
  Mesh mesh;
  AddPolygon(mesh, {Vec3(-0.5f, 0, -0.5f), Vec3(0.5f, 0, -0.5f), Vec3(0.5f, 0, 0.5f), Vec3(-0.5f, 0, 0.5f)},
             Vec3(0, 1, 0));
  return mesh;
}

Mesh MakeWedgeMesh() {
  Mesh mesh;
  const float h = 0.5f;
  const Vec3 inside(0, -h / 3, -h / 3);
  const Vec3 b0(-h, -h, -h), b1(h, -h, -h), b2(h, -h, h), b3(-h, -h, h);  // bottom
  const Vec3 t0(-h, h, -h), t1(h, h, -h);                                 // top edge, at the back
  AddFace(mesh, {b0, b1, b2, b3}, inside);                                // bottom
  AddFace(mesh, {b0, b1, t1, t0}, inside);                                // back
  AddFace(mesh, {t0, t1, b2, b3}, inside);                                // slope
  AddFace(mesh, {b0, b3, t0}, inside);                                    // left side
  AddFace(mesh, {b1, b2, t1}, inside);                                    // right side
  return mesh;
}

Mesh MakeInvertedHull(const Mesh& mesh) {
  Mesh hull = mesh;
  for (Vertex& v : hull.vertices) v.normal = -v.normal;
  for (size_t i = 0; i + 2 < hull.indices.size(); i += 3) std::swap(hull.indices[i + 1], hull.indices[i + 2]);
  return hull;
}

Mesh MakeExtrudedPolygons(const std::vector<std::vector<Vec2>>& polygons) {
  Mesh mesh;
  for (const auto& outline : polygons) {
    if (outline.size() < 3) continue;
    Vec3 inside(0, 0, 0);
    std::vector<Vec3> top, bottom;
    for (const Vec2& p : outline) {
      top.emplace_back(p.x, 0.5f, p.y);
      bottom.emplace_back(p.x, -0.5f, p.y);
      inside += Vec3(p.x, 0, p.y);
    }
    inside /= static_cast<float>(outline.size());
    AddPolygon(mesh, top, Vec3(0, 1, 0));
    AddPolygon(mesh, bottom, Vec3(0, -1, 0));
    for (size_t i = 0; i < outline.size(); ++i) {
      const size_t j = (i + 1) % outline.size();
      AddFace(mesh, {bottom[i], bottom[j], top[j], top[i]}, inside);
    }
  }
  return mesh;
}

MeshBounds Bounds(const Mesh& mesh) {
  if (mesh.vertices.empty()) return {};
  Vec3 lo = mesh.vertices.front().position, hi = lo;
  for (const Vertex& v : mesh.vertices) {
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

float RoundEnoughPixels(int sides) {
  // The distance from the centre to the outline of a regular polygon of `n` sides, one corner at
  // angle 0, at `angle`, for a radius of 1 before its corners are pushed out.
  auto outline = [](int n, float angle) {
    const float step = 2 * kPi / static_cast<float>(n);
    const float within = angle - step * std::floor(angle / step);
    return CornerScale(n) * std::cos(step / 2) / std::cos(within - step / 2);
  };
  // The largest gap between its outline and the 16-sided one's, around the whole turn.
  float stray = 0;
  for (int i = 0; i < 1440; ++i) {
    const float angle = 2 * kPi * static_cast<float>(i) / 1440;
    stray = std::max(stray, std::abs(outline(sides, angle) - outline(kFullSides, angle)));
  }
  return stray > 0 ? (1.0f / 3.0f) / stray : 1e9f;
}

MeshLibrary::MeshLibrary() {
  Register("cube", MakeCubeMesh());
  Register("open box", MakeCubeMesh(false));
  Register("cylinder", MakeCylinderMesh());
  Register("cup", MakeCylinderMesh(false));
  Register("sphere", MakeSphereMesh());
  Register("plane", MakePlaneMesh());
  Register("ring", MakeRingMesh());
  Register("cone", MakeConeMesh());
  Register("wedge", MakeWedgeMesh());
  for (const char* solid : {"cube", "cylinder", "sphere"}) Register(std::string(solid) + " hull", MakeInvertedHull(*Find(solid)));
  // The stand-ins of the round ones, and of their hulls.
  for (int sides : kCoarserSides) {
    const std::string n = " " + std::to_string(sides);
    const float pixels = RoundEnoughPixels(sides);
    Register("cylinder" + n, MakeCylinderMesh(true, sides));
    Register("cup" + n, MakeCylinderMesh(false, sides));
    Register("cone" + n, MakeConeMesh(sides));
    Register("cylinder hull" + n, MakeInvertedHull(*Find("cylinder" + n)));
    for (const char* round : {"cylinder", "cup", "cone", "cylinder hull"}) RegisterCoarser(round, pixels, round + n);
  }
  // Twenty faces: for heads a few pixels across. Each big face keeps the shade of the middle one
  // of the four it was split into.
  Register("sphere 20", MakeSphereMesh(false));
  Register("sphere hull 20", MakeInvertedHull(*Find("sphere 20")));
  RegisterCoarser("sphere", kSmallSpherePixels, "sphere 20");
  RegisterCoarser("sphere hull", kSmallSpherePixels, "sphere hull 20");
}

void MeshLibrary::Register(std::string name, Mesh mesh) {
  meshes_[std::move(name)] = std::move(mesh);
  ++revision_;
}

void MeshLibrary::RegisterCoarser(std::string_view name, float maxPixels, std::string coarser) {
  auto it = coarser_.find(name);
  if (it == coarser_.end()) it = coarser_.emplace(std::string(name), std::vector<Coarser>{}).first;
  std::vector<Coarser>& list = it->second;
  std::erase_if(list, [&](const Coarser& c) { return c.name == coarser; });
  list.push_back({maxPixels, std::move(coarser)});
  std::stable_sort(list.begin(), list.end(), [](const Coarser& a, const Coarser& b) { return a.maxPixels < b.maxPixels; });
  ++revision_;
}

const Mesh* MeshLibrary::Find(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : &it->second;
}

const std::vector<MeshLibrary::Coarser>& MeshLibrary::CoarserOf(std::string_view name) const {
  static const std::vector<Coarser> kNone;
  auto it = coarser_.find(name);
  return it == coarser_.end() ? kNone : it->second;
}

const std::string& MeshLibrary::DetailFor(const std::string& name, float pixels) const {
  for (const Coarser& c : CoarserOf(name))
    if (pixels <= c.maxPixels) return c.name;
  return name;
}

}  // namespace engine
