#if CASINO_WINDOW
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "render/mesh_gen.h"
#include "render/renderer.h"

namespace render {
namespace {

TEST(MeshGen, EveryShapeFitsTheUnitBoxWithValidIndicesAndUnitNormals) {
  for (int s = 0; s < static_cast<int>(MeshShape::Count); ++s) {
    MeshData m = MakeShape(static_cast<MeshShape>(s), 3.0f);
    ASSERT_FALSE(m.vertices.empty()) << s;
    ASSERT_EQ(m.indices.size() % 3, 0u) << s;
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : m.vertices) {
      lo = glm::min(lo, v.pos);
      hi = glm::max(hi, v.pos);
      EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << s;
    }
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(lo[k], -0.5f - 1e-5f) << s;
      EXPECT_LE(hi[k], 0.5f + 1e-5f) << s;
    }
    // Spans the box on x at least (planes and quads are flat on one axis).
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f) << s;
    for (uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size()) << s;
  }
}

// With back faces culled, every triangle must wind the same way seen from outside: counter-
// clockwise in the left-handed world, which makes the right-handed cross product of its edges
// point inward. A mesh that winds the other way shows its inside (a torso seen from within).
TEST(MeshGen, EveryTriangleWindsTheSameWaySeenFromOutside) {
  for (int s = 0; s < static_cast<int>(MeshShape::Count); ++s)
    for (int detail = 0; detail < 4; ++detail) {
      MeshData m = MakeShape(static_cast<MeshShape>(s), 3.0f, static_cast<MeshDetail>(detail));
      int wrong = 0, checked = 0;
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                     &c = m.vertices[m.indices[i + 2]];
        glm::vec3 face = glm::cross(b.pos - a.pos, c.pos - a.pos);
        if (glm::length(face) < 1e-7f) continue;  // the collapsed row at a pole
        ++checked;
        if (glm::dot(face, a.normal + b.normal + c.normal) >= 0) ++wrong;
      }
      EXPECT_GT(checked, 0) << s;
      EXPECT_EQ(wrong, 0) << "shape " << s << " detail " << detail << ": " << wrong << " of " << checked
                          << " triangles face inward";
    }
}

TEST(MeshGen, CoarserDetailHasFewerTrianglesForTheRoundShapes) {
  for (MeshShape s : {MeshShape::Sphere, MeshShape::Capsule, MeshShape::Cylinder}) {
    size_t full = MakeShape(s, 3.0f, MeshDetail::Full).indices.size();
    size_t low = MakeShape(s, 3.0f, MeshDetail::Low).indices.size();
    size_t coarse = MakeShape(s, 3.0f, MeshDetail::Coarse).indices.size();
    size_t tiny = MakeShape(s, 3.0f, MeshDetail::Tiny).indices.size();
    EXPECT_LT(low, full) << static_cast<int>(s);
    EXPECT_LT(coarse, low) << static_cast<int>(s);
    EXPECT_LT(tiny, coarse) << static_cast<int>(s);
  }
}

TEST(MeshGen, CapsuleKeepsRoundCapsOnceScaledToItsProportion) {
  // A 0.5 x 1.8 capsule: every vertex, scaled to size, lies at radius 0.25 from the axis
  // segment, and its normal (through the inverse transpose) points straight away from it.
  const float w = 0.5f, h = 1.8f;
  MeshData m = MakeCapsule(h / w);
  const glm::vec3 size(w, h, w);
  const float r = w / 2, segTop = h / 2 - r;
  for (const auto& v : m.vertices) {
    glm::vec3 p = v.pos * size;
    glm::vec3 onAxis(0, glm::clamp(p.y, -segTop, segTop), 0);
    EXPECT_NEAR(glm::length(p - onAxis), r, 1e-3f);
    glm::vec3 n = glm::normalize(v.normal / size);
    EXPECT_GT(glm::dot(n, glm::normalize(p - onAxis)), 0.999f);
  }
}

TEST(CameraView, LeftHandedWorldShowsUprightAndUnmirrored) {
  // The player camera: looking along +x, pitched down 50 degrees. Stick right walks -z, so -z
  // must be on the screen's right, +x farther away (higher on screen), +y up.
  Camera cam;
  cam.rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)) *
                 glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0));
  cam.position = cam.rotation * glm::vec3(0, 0, -10);
  glm::mat4 vp = ProjectionMatrix(cam, 9.0f / 16.0f) * ViewMatrix(cam);
  auto ndc = [&](glm::vec3 p) {
    glm::vec4 c = vp * glm::vec4(p, 1);
    EXPECT_GT(c.w, 0) << "behind the camera";
    return glm::vec3(c) / c.w;
  };
  glm::vec3 centre = ndc({0, 0, 0});
  EXPECT_NEAR(centre.x, 0, 1e-4f);
  EXPECT_NEAR(centre.y, 0, 1e-4f);
  EXPECT_GT(ndc({0, 0, -1}).x, 0.05f);  // right
  EXPECT_LT(ndc({0, 0, 1}).x, -0.05f);  // left
  EXPECT_GT(ndc({1, 0, 0}).y, 0.05f);   // away from the camera: up the screen
  EXPECT_GT(ndc({0, 1, 0}).y, 0.05f);   // up
  // Nearer things have smaller depth.
  EXPECT_LT(ndc({-3, 0, 0}).z, ndc({3, 0, 0}).z);
}

}  // namespace
}  // namespace render
#endif
