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
// "cube" (side 1, centred), "open box" (that cube without its top face, for a part whose top is
// always inside another), "cylinder" (radius 0.5, height 1, along y, 16 sides), "cup" (that
// cylinder open at its top, for a part whose top end is always hidden inside another),
// "sphere" (radius 0.5, an 80-face icosphere), "plane" (1x1 on x/z at y = 0, facing +y),
// "ring" (a 1x1 square outline on x/z, line width 0.08, facing +y), "cone" (radius 0.5,
// base at y = -0.5, tip at y = 0.5) and "wedge" (a 1x1x1 ramp: full height at z = -0.5,
// sloping down to the bottom at z = +0.5). Plane and ring are seen from above only.
// "cube hull", "cylinder hull" and "sphere hull" are those solids turned inside out (see
// MakeInvertedHull): drawn a little larger around the solid, in a dark colour, they outline it.
//
// Round meshes come with coarser stand-ins of fewer segments ("cylinder 6", "sphere 20", ...),
// drawn while the mesh is small on screen: at a few pixels across, six sides look as round as
// sixteen, and a software renderer pays for every vertex. CoarserOf lists them.
class MeshLibrary : public WorldPart {
 public:
  // A mesh to draw instead of another while that one's largest half-extent (HalfExtents, scaled
  // by the node) covers at most `maxPixels` pixels on screen.
  struct Coarser {
    float maxPixels;
    std::string name;
  };

  MeshLibrary();

  // Adds or replaces a mesh.
  void Register(std::string name, Mesh mesh);
  // Adds a stand-in for `name`; of several, the coarsest one that allows a size is drawn.
  void RegisterCoarser(std::string_view name, float maxPixels, std::string coarser);
  // The mesh of that name, or nullptr.
  const Mesh* Find(std::string_view name) const;
  // The stand-ins of `name`, fewest pixels first; empty when it has none.
  const std::vector<Coarser>& CoarserOf(std::string_view name) const;
  // The name of the mesh to draw for `name` when its largest half-extent covers `pixels`.
  const std::string& DetailFor(const std::string& name, float pixels) const;
  // Counts registrations; changes whenever any mesh is added or replaced.
  uint64_t Revision() const { return revision_; }

 private:
  std::map<std::string, Mesh, std::less<>> meshes_;
  std::map<std::string, std::vector<Coarser>, std::less<>> coarser_;
  uint64_t revision_ = 0;
};

// The box around a mesh's vertices: its centre and half its size along each axis (zero for a
// mesh without vertices).
struct MeshBounds {
  Vec3 centre{0};
  Vec3 halfExtents{0};
};
MeshBounds Bounds(const Mesh& mesh);
// Half the size of the box around a mesh's vertices, along each axis.
inline Vec3 HalfExtents(const Mesh& mesh) { return Bounds(mesh).halfExtents; }
// The largest radius, in pixels, at which a circle of `sides` segments (its corners pushed out so
// it covers the area of the 16-sided one the full meshes have) strays from the 16-sided outline
// by at most a third of a pixel.
float RoundEnoughPixels(int sides);
// The segment counts of the built-in round meshes' stand-ins, coarsest first ("cylinder 6", ...).
inline constexpr int kCoarserSides[] = {6, 8, 12};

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
