/*
 * Builds the renderer's basic shapes as indexed triangle meshes of unit size centred on the
 * origin, to be scaled into place. Flat faces come from AddQuad, round walls from AddLathe and
 * round caps from AddDisc; each appends to the mesh it is given and offsets its indices by the
 * vertices already there, so pieces combine in any order. MakeShape picks the builder and turns a
 * detail level into segment counts. All pieces share one winding, which a new one has to match.
 */
#include "render/mesh_gen.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

constexpr float kTauF = 6.28318530718f;

// Corners run round the face so that (b - a) x (c - a) points against n, which is this winding in
// a left-handed world. Vertices are not shared between quads, so edges stay hard.
void AddQuad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({a, n, {0, 0}});
  m.vertices.push_back({b, n, {1, 0}});
  m.vertices.push_back({c, n, {1, 1}});
  m.vertices.push_back({d, n, {0, 1}});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A ring strip between two rows of a lathe (rows given as radius, y, normal in the xz/y plane).
struct LatheRow {
  float radius;
  float y;
  float nr;  // radial part of the normal
  float ny;
  float v;
};

// Sweeps the rows round the y axis. Each row gets segments + 1 vertices: the last repeats the
// first one's place with u = 1 instead of 0, so a texture closes without running backwards. Two
// rows at 20 segments make 42 vertices and 40 triangles. Rows must climb in y, or the faces turn
// inside out.
void AddLathe(MeshData& m, const std::vector<LatheRow>& rows, int segments) {
  auto base = static_cast<uint32_t>(m.vertices.size());
  for (const auto& r : rows) {
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float a = u * kTauF;
      float cx = std::cos(a), sz = std::sin(a);
      glm::vec3 n(r.nr * cx, r.ny, r.nr * sz);
      float len = glm::length(n);
      // Row normals may have any length, so callers can pass plain slopes; a zero normal is left
      // as it is.
      if (len > 0) n /= len;
      m.vertices.push_back({{r.radius * cx, r.y, r.radius * sz}, n, {u, r.v}});
    }
  }
  auto stride = static_cast<uint32_t>(segments + 1);
  for (uint32_t row = 0; row + 1 < rows.size(); ++row)
    for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
      uint32_t a = base + row * stride + s, b = a + 1, c = a + stride, d = c + 1;
      // Counter-clockwise seen from outside (rows climb in y, segments turn from +x to +z).
      m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
    }
}

// A fan of radius 0.5 with its own vertices, so the rim of a cylinder keeps a sharp edge instead
// of blending with the wall's normals. The texture's inscribed circle covers the disc.
void AddDisc(MeshData& m, float y, float ny, int segments) {
  auto centre = static_cast<uint32_t>(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int s = 0; s <= segments; ++s) {
    float a = static_cast<float>(s) / static_cast<float>(segments) * kTauF;
    float cx = std::cos(a), sz = std::sin(a);
    m.vertices.push_back({{0.5f * cx, y, 0.5f * sz}, {0, ny, 0}, {0.5f + 0.5f * cx, 0.5f + 0.5f * sz}});
  }
  // Counter-clockwise seen from the side the disc faces: a bottom disc turns the other way.
  for (uint32_t s = 0; s < static_cast<uint32_t>(segments); ++s) {
    if (ny > 0)
      m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
    else
      m.indices.insert(m.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
  }
}

}  // namespace

MeshData MakeBox() {
  MeshData m;
  const float h = 0.5f;
  AddQuad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}, {0, 1, 0});       // top
  AddQuad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h}, {0, -1, 0});  // bottom
  AddQuad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}, {0, 0, -1});  // back
  AddQuad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h}, {0, 0, 1});       // front
  AddQuad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h}, {1, 0, 0});       // right
  AddQuad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-1, 0, 0});  // left
  return m;
}

// Parts are 0 top, 1 sides, 2 bottom, and any other number gives an empty mesh. Faces are copied
// from MakeBox by position, so its face order and AddQuad's index pattern must stay in step with
// this.
MeshData MakeBoxPart(int part) {
  MeshData box = MakeBox(), m;
  // MakeBox writes top, bottom, then the four sides, four vertices and six indices each.
  auto take = [&](int face) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int k = 0; k < 4; ++k) m.vertices.push_back(box.vertices[static_cast<size_t>(face * 4 + k)]);
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + i);
  };
  if (part == 0) take(0);
  if (part == 2) take(1);
  if (part == 1)
    for (int f = 2; f < 6; ++f) take(f);
  return m;
}

// Uses the part numbers of MakeBoxPart, and the same rows and discs as MakeCylinder, so the three
// parts together cover the whole cylinder.
MeshData MakeCylinderPart(int part, int segments) {
  MeshData m;
  if (part == 0) AddDisc(m, 0.5f, 1, segments);
  if (part == 1) AddLathe(m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, segments);
  if (part == 2) AddDisc(m, -0.5f, -1, segments);
  return m;
}

MeshData MakeCylinder(int segments) {
  MeshData m;
  AddLathe(m, {{0.5f, -0.5f, 1, 0, 0}, {0.5f, 0.5f, 1, 0, 1}}, segments);
  AddDisc(m, 0.5f, 1, segments);
  AddDisc(m, -0.5f, -1, segments);
  return m;
}

MeshData MakeCone(int segments) {
  MeshData m;
  // The wall goes in by 0.5 over a height of 1, so its outward normal is (1, 0.5). The tip keeps
  // one vertex per segment, each with its own normal, so the shading stays round up to the point.
  AddLathe(m, {{0.5f, -0.5f, 1, 0.5f, 0}, {0.0f, 0.5f, 1, 0.5f, 1}}, segments);
  AddDisc(m, -0.5f, -1, segments);
  return m;
}

// Rows are spaced evenly by latitude: 4 rings give -90, -45, 0, 45 and 90 degrees. The pole rows
// shrink to a point, leaving some triangles there without area.
MeshData MakeSphere(int rings, int segments) {
  MeshData m;
  std::vector<LatheRow> rows;
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    float phi = (t - 0.5f) * (kTauF / 2);  // -90..90 degrees
    rows.push_back({0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi), t});
  }
  AddLathe(m, rows, segments);
  return m;
}

// The caps are squashed here so that they come out round once the mesh is scaled to its real
// proportions. At ratio 4, capY is 0.125; scaled to width 0.25 and height 1, the cap is 0.125 high
// with a radius of 0.125. Ratios below 1 are treated as 1, a sphere.
MeshData MakeCapsule(float heightOverWidth, int rings, int segments) {
  float r = std::max(1.0f, heightOverWidth);
  float capY = 0.5f / r;  // cap height in unit space
  MeshData m;
  std::vector<LatheRow> rows;
  // Normals are given in unit space (world normal scaled by the look's size) so that the
  // renderer's inverse-transpose brings them back round.
  auto cap = [&](float centreY, float from, float to) {
    for (int i = 0; i <= rings; ++i) {
      float phi = from + (to - from) * static_cast<float>(i) / static_cast<float>(rings);
      float cr = std::cos(phi), sy = std::sin(phi);
      float y = centreY + capY * sy;
      // At ratio 4 and 45 degrees the normal is (0.71, 2.83); dividing by the 1 to 4 scale gives
      // (0.71, 0.71) again.
      rows.push_back({0.5f * cr, y, cr, sy * r, y + 0.5f});
    }
  };
  // No rows are needed for the straight wall: the strip between the lower cap's last row and the
  // upper cap's first one forms it.
  cap(-0.5f + capY, -kTauF / 4, 0.0f);
  cap(0.5f - capY, 0.0f, kTauF / 4);
  AddLathe(m, rows, segments);
  return m;
}

MeshData MakePlane() {
  MeshData m;
  AddQuad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
  return m;
}

MeshData MakeQuad() {
  MeshData m;
  AddQuad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
  return m;
}

// Box and cylinder parts count as closed although each alone is an open sheet; Plane and Quad do
// not.
bool IsClosed(MeshShape shape) {
  switch (shape) {
    case MeshShape::Box:
    case MeshShape::Cylinder:
    case MeshShape::Sphere:
    case MeshShape::Capsule:
    case MeshShape::Cone:
    case MeshShape::BoxTop:
    case MeshShape::BoxSides:
    case MeshShape::BoxBottom:
    case MeshShape::CylinderTop:
    case MeshShape::CylinderSides:
    case MeshShape::CylinderBottom:
      return true;
    default:
      return false;
  }
}

// Boxes and flat shapes ignore the detail, and capsuleRatio matters to capsules alone.
MeshData MakeShape(MeshShape shape, float capsuleRatio, MeshDetail detail) {
  const bool low = detail != MeshDetail::Full;
  const bool tiny = detail == MeshDetail::Tiny;
  // low is true for every level but Full, so Tiny and Coarse have to be tested before it.
  const int seg = tiny ? 6 : detail == MeshDetail::Coarse ? 8 : low ? 10 : 20;
  switch (shape) {
    case MeshShape::Box:
      return MakeBox();
    case MeshShape::Cylinder:
      return MakeCylinder(seg);
    case MeshShape::Sphere:
      return tiny                           ? MakeSphere(3, 5)
             : detail == MeshDetail::Coarse ? MakeSphere(4, 7)
             : low                          ? MakeSphere(6, 10)
                                            : MakeSphere();
    case MeshShape::Capsule:
      return tiny                           ? MakeCapsule(capsuleRatio, 2, 5)
             : detail == MeshDetail::Coarse ? MakeCapsule(capsuleRatio, 2, 7)
             : low                          ? MakeCapsule(capsuleRatio, 3, 10)
                                            : MakeCapsule(capsuleRatio);
    case MeshShape::Plane:
      return MakePlane();
    case MeshShape::Quad:
      return MakeQuad();
    case MeshShape::Cone:
      return MakeCone(seg);
    case MeshShape::BoxTop:
      return MakeBoxPart(0);
    case MeshShape::BoxSides:
      return MakeBoxPart(1);
    case MeshShape::BoxBottom:
      return MakeBoxPart(2);
    case MeshShape::CylinderTop:
      return MakeCylinderPart(0, seg);
    case MeshShape::CylinderSides:
      return MakeCylinderPart(1, seg);
    case MeshShape::CylinderBottom:
      return MakeCylinderPart(2, seg);
    case MeshShape::Count:
      break;
  }
  return MakeBox();
}

}  // namespace render
