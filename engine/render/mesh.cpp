#include "engine/render/mesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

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

// The point at `angle` on the circle of radius 0.5 at height y.
Vec3 OnCircle(float angle, float y) { return Vec3(0.5f * std::cos(angle), y, 0.5f * std::sin(angle)); }

Mesh MakeCubeMesh() {
  Mesh mesh;
  const Vec3 o(0, 0, 0);
  const float h = 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-h, h}) {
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
Mesh MakeCylinderMesh(bool top = true, int sides = 16) {
  Mesh mesh;
  const Vec3 o(0, 0, 0);
  std::vector<Vec3> topEnd, bottomEnd;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    AddFace(mesh, {OnCircle(a0, -0.5f), OnCircle(a1, -0.5f), OnCircle(a1, 0.5f), OnCircle(a0, 0.5f)}, o);
    topEnd.push_back(OnCircle(a0, 0.5f));
    bottomEnd.push_back(OnCircle(a0, -0.5f));
  }
  if (top) AddPolygon(mesh, std::move(topEnd), Vec3(0, 1, 0));
  AddPolygon(mesh, std::move(bottomEnd), Vec3(0, -1, 0));
  return mesh;
}

Mesh MakeSphereMesh() {
  // An icosahedron with each face split in four, pushed out to the sphere.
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
    const Vec3 ab = onSphere(a + b), bc = onSphere(b + c), ca = onSphere(c + a);
    AddFace(mesh, {a, ab, ca}, o);
    AddFace(mesh, {ab, b, bc}, o);
    AddFace(mesh, {ca, bc, c}, o);
    AddFace(mesh, {ab, bc, ca}, o);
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

Mesh MakeConeMesh(int sides = 16) {
  Mesh mesh;
  const Vec3 inside(0, -0.25f, 0);
  std::vector<Vec3> base;
  for (int i = 0; i < sides; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(sides);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
    AddFace(mesh, {OnCircle(a0, -0.5f), OnCircle(a1, -0.5f), Vec3(0, 0.5f, 0)}, inside);
    base.push_back(OnCircle(a0, -0.5f));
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

MeshLibrary::MeshLibrary() {
  Register("cube", MakeCubeMesh());
  Register("cylinder", MakeCylinderMesh());
  Register("cup", MakeCylinderMesh(false));
  Register("sphere", MakeSphereMesh());
  Register("plane", MakePlaneMesh());
  Register("ring", MakeRingMesh());
  Register("cone", MakeConeMesh());
  Register("wedge", MakeWedgeMesh());
  for (const char* solid : {"cube", "cylinder", "sphere"}) Register(std::string(solid) + " hull", MakeInvertedHull(*Find(solid)));
}

void MeshLibrary::Register(std::string name, Mesh mesh) {
  meshes_[std::move(name)] = std::move(mesh);
  ++revision_;
}

const Mesh* MeshLibrary::Find(std::string_view name) const {
  auto it = meshes_.find(name);
  return it == meshes_.end() ? nullptr : &it->second;
}

}  // namespace engine
