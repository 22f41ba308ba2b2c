#pragma once
// Triangle meshes and the library of named meshes the renderer draws. The built-in
// unit primitives are low-poly and flat-shaded: every face has its own vertices.
// Triangles wind so that cross(b - a, c - a) points out of the solid.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world_part.h"

namespace engine {

struct Vertex {
  Vec3 position;
  Vec3 normal;
};

struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle
};

// A World service (`world.Service<MeshLibrary>()`) holding meshes by name. Built in:
// "cube" (side 1, centred), "cylinder" (radius 0.5, height 1, along y, 16 sides), "cup" (that
// cylinder open at its top, for a part whose top end is always hidden inside another),
// "sphere" (radius 0.5, an 80-face icosphere), "plane" (1x1 on x/z at y = 0, facing +y),
// "ring" (a 1x1 square outline on x/z, line width 0.08, facing +y), "cone" (radius 0.5,
// base at y = -0.5, tip at y = 0.5) and "wedge" (a 1x1x1 ramp: full height at z = -0.5,
// sloping down to the bottom at z = +0.5). Plane and ring are seen from above only.
// "cube hull", "cylinder hull" and "sphere hull" are those solids turned inside out (see
// MakeInvertedHull): drawn a little larger around the solid, in a dark colour, they outline it.
class MeshLibrary : public WorldPart {
 public:
  MeshLibrary();

  // Adds or replaces a mesh.
  void Register(std::string name, Mesh mesh);
  // The mesh of that name, or nullptr.
  const Mesh* Find(std::string_view name) const;
  // Counts registrations; changes whenever any mesh is added or replaced.
  uint64_t Revision() const { return revision_; }

 private:
  std::map<std::string, Mesh, std::less<>> meshes_;
  uint64_t revision_ = 0;
};

// Builders of the built-in "plane" and "wedge", for meshes made from them.
Mesh MakePlaneMesh();
Mesh MakeWedgeMesh();
// The same surface seen from inside: every triangle wound the other way, normals reversed. Back
// faces are culled, so only the far side of the shell draws, and a slightly larger hull shows
// just where it sticks out past the solid's silhouette: an outline of constant look.
Mesh MakeInvertedHull(const Mesh& mesh);
// Flat convex polygons on x/z (each listed as (x, z) points in order around it), extruded from
// y = -0.5 to y = +0.5, in one mesh; for badges and symbols made of simple pieces.
Mesh MakeExtrudedPolygons(const std::vector<std::vector<Vec2>>& polygons);

}  // namespace engine
