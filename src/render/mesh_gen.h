#pragma once
// Procedural meshes in the game's left-handed world (Y up, Z forward). Every mesh fits the unit
// box [-0.5, 0.5]^3 so a look's size is simply its scale; the capsule keeps round caps by being
// generated for its height-to-width ratio.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace render {

// The *Top/*Sides/*Bottom parts are the pieces of a box or cylinder, for looks that give each
// its own material (a card's face, a chip's top); they follow each other in that order.
enum class MeshShape : uint8_t {
  Box,
  Cylinder,
  Sphere,
  Capsule,
  Plane,
  Quad,
  Cone,
  BoxTop,
  BoxSides,
  BoxBottom,
  CylinderTop,
  CylinderSides,
  CylinderBottom,
  Count
};

struct Vertex {
  glm::vec3 pos;
  glm::vec3 normal;
  glm::vec2 uv;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

MeshData MakeBox();
// One part: 0 top, 1 sides, 2 bottom.
MeshData MakeBoxPart(int part);
MeshData MakeCylinderPart(int part, int segments = 20);
// Axis along y, radius 0.5, height 1.
MeshData MakeCylinder(int segments = 20);
MeshData MakeCone(int segments = 20);
MeshData MakeSphere(int rings = 10, int segments = 16);
// heightOverWidth >= 1: total height 1, radius 0.5 / heightOverWidth, scaled back to unit width
// by the caller's size so the caps stay round.
MeshData MakeCapsule(float heightOverWidth, int rings = 5, int segments = 14);
// Horizontal, facing +y.
MeshData MakePlane();
// Vertical, facing -z (toward a camera looking along +z).
MeshData MakeQuad();

// How finely round shapes are cut. Low: small things seen many times at once (chips, bundles,
// limbs); Coarse: the figures' pieces once the figure is small on screen; Tiny: a distant
// figure's limbs, hands and face, a few pixels across.
enum class MeshDetail : uint8_t { Full, Low, Coarse, Tiny };

// Shapes that enclose their inside: drawn with back faces culled when opaque. Planes and quads
// are open; the box and cylinder parts close only all three together (a look whose one part is
// see-through draws them two-sided).
bool IsClosed(MeshShape shape);

// Triangles wind counter-clockwise seen from outside (in the left-handed world).
MeshData MakeShape(MeshShape shape, float capsuleRatio, MeshDetail detail);
inline MeshData MakeShape(MeshShape shape, float capsuleRatio = 2.0f, bool low = false) {
  return MakeShape(shape, capsuleRatio, low ? MeshDetail::Low : MeshDetail::Full);
}

}  // namespace render
