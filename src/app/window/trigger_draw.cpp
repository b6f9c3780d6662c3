/*
 * Submits a translucent, unlit shape for each enabled collider, built from the world shape that
 * the collider reports. Boxes and spheres are shown exactly; a capsule is exact only when it is
 * close to upright. The shapes are only queued through the renderer's Draw, so the caller has to
 * flush afterwards.
 */
#include "app/window/trigger_draw.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/physics.h"
#include "platform/world.h"
#include "render/renderer.h"

namespace app {

void DrawColliders(engine::World& world, render::Renderer& r) {
  const int box = r.Mesh(render::MeshShape::Box), sphere = r.Mesh(render::MeshShape::Sphere);
  for (engine::Collider* c : world.FindAll<engine::Collider>(false)) {
    if (!c->enabled()) continue;
    const engine::WorldShape& s = c->worldShape();
    glm::vec4 color = c->isTrigger ? glm::vec4(0.2f, 1.0f, 0.4f, 0.28f) : glm::vec4(0.3f, 0.6f, 1.0f, 0.12f);
    glm::mat4 m(1.0f);
    switch (s.kind) {
      case engine::WorldShape::Kind::Box:
        // Each column is a box axis stretched to the full side, as the mesh is one unit wide: a
        // half side of 1.5 gives length 3.
        m[0] = glm::vec4(s.axis[0] * s.half.x * 2.0f, 0);
        m[1] = glm::vec4(s.axis[1] * s.half.y * 2.0f, 0);
        m[2] = glm::vec4(s.axis[2] * s.half.z * 2.0f, 0);
        m[3] = glm::vec4(s.center, 1);
        r.Draw(box, 0, m, color, {0, 0, 1, 1}, true);
        break;
      case engine::WorldShape::Kind::Sphere:
        r.Draw(sphere, 0, glm::scale(glm::translate(glm::mat4(1.0f), s.center), glm::vec3(s.radius * 2)),
               color, {0, 0, 1, 1}, true);
        break;
      case engine::WorldShape::Kind::Capsule: {
        glm::vec3 axis = s.b - s.a;
        float len = glm::length(axis);
        // The caps add a radius at each end: a segment of 1.2 with radius 0.3 gives h 1.8, w 0.6
        // and a mesh ratio of 3.
        float h = len + 2 * s.radius, w = 2 * s.radius;
        // Upright capsules (characters) are the usual case; others show as their bounding sphere.
        if (len < 1e-4f || std::abs(axis.y) > 0.99f * len) {
          // Also taken when both ends coincide, where the axis has no direction to test. The 0.99
          // limit allows a tilt of about 8 degrees, which the drawn shape ignores.
          r.Draw(r.Mesh(render::MeshShape::Capsule, h / w), 0,
                 glm::scale(glm::translate(glm::mat4(1.0f), (s.a + s.b) * 0.5f), glm::vec3(w, h, w)), color,
                 {0, 0, 1, 1}, true);
        } else {
          r.Draw(sphere, 0, glm::scale(glm::translate(glm::mat4(1.0f), (s.a + s.b) * 0.5f), glm::vec3(h)),
                 color, {0, 0, 1, 1}, true);
        }
        break;
      }
    }
  }
}

}  // namespace app
