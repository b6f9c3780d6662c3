#include "render/figure.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace render {

glm::vec3 FigureCarryPoint(const FigureLook& look) { return {0, look.height * 0.5f, look.height * 0.24f}; }

void DrawFigure(Renderer& r, const glm::mat4& root, const FigureLook& look, const FigurePose& pose, bool shadow) {
  const float h = look.height;
  const float pi = 3.14159265f;
  float swing = std::sin(pose.walkPhase) * 0.6f * pose.walk;
  float bob = std::fabs(std::sin(pose.walkPhase)) * 0.04f * h * pose.walk;
  glm::mat4 base = glm::translate(root, glm::vec3(0, bob, 0));
  auto part = [&](int mesh, glm::vec3 pivot, float pitch, glm::vec3 offset, glm::vec3 size, glm::vec4 color,
                  float roll = 0.0f) {
    glm::mat4 m = glm::translate(base, pivot);
    m = glm::rotate(m, pitch, glm::vec3(1, 0, 0));
    if (roll != 0.0f) m = glm::rotate(m, roll, glm::vec3(0, 0, 1));
    m = glm::translate(m, offset);
    m = glm::scale(m, size);
    color.w *= look.alpha;
    r.Draw(mesh, 0, m, color);
  };
  const float legLen = 0.46f * h, legW = 0.12f * h;
  const float armLen = 0.36f * h, armW = 0.09f * h;
  const float hipY = 0.47f * h, shoulderY = 0.78f * h;
  // Crowds of figures: limbs and body at low detail, the head (what a player looks at) rounder.
  int legMesh = r.Mesh(MeshShape::Capsule, legLen / legW, true);
  int armMesh = r.Mesh(MeshShape::Capsule, armLen / armW, true);
  int bodyMesh = r.Mesh(MeshShape::Capsule, 0.42f / 0.30f, true);
  int sphere = r.Mesh(MeshShape::Sphere);
  // Pitch about x: positive tips the limb's lower end toward -z in a left-handed view, so a
  // forward swing is negative.
  float sitLeg = -pose.sit * pi / 2;
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    part(legMesh, {s * 0.09f * h, hipY, 0}, swing * s + sitLeg, {0, -legLen / 2 + legW / 2, 0}, {legW, legLen, legW},
         look.legs);
  }
  part(bodyMesh, {0, hipY - 0.03f * h, 0}, 0, {0, 0.21f * h, 0}, {0.30f * h, 0.42f * h, 0.22f * h}, look.body);
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    float pitch = -swing * s * 0.8f;
    float roll = s * 0.12f;
    if (pose.holding) {
      pitch = -pi / 2 + 0.15f;
      roll = s * 0.05f;
    }
    if (pose.cheer > 0) {
      pitch = pitch * (1 - pose.cheer) + (-pi + 0.25f) * pose.cheer;
      roll = roll * (1 - pose.cheer) + s * 0.35f * pose.cheer;
    }
    // Drinking: the (straight) right arm comes up past the face and tips the glass in its hand to
    // the mouth.
    if (side > 0 && pose.drink > 0) {
      pitch = pitch * (1 - pose.drink) + -2.4f * pose.drink;
      roll = roll * (1 - pose.drink) + -0.52f * pose.drink;
    }
    part(armMesh, {s * 0.2f * h, shoulderY, 0}, pitch, {0, -armLen / 2 + armW / 2, 0}, {armW, armLen, armW},
         look.body * glm::vec4(0.85f, 0.85f, 0.85f, 1), roll);
    if (side > 0 && pose.drink > 0.05f)
      part(r.Mesh(MeshShape::Cylinder, 1.6f, true), {s * 0.2f * h, shoulderY, 0}, pitch, {0, -armLen, 0},
           {0.07f * h, 0.11f * h, 0.07f * h}, glm::vec4(0.95f, 0.75f, 0.25f, 0.9f), roll);
  }
  part(sphere, {0, 0.9f * h, 0}, 0, {0, 0, 0}, glm::vec3(0.2f * h), look.skin);
  part(sphere, {0, 0.93f * h, -0.015f * h}, 0, {0, 0, 0}, {0.205f * h, 0.15f * h, 0.205f * h}, look.hair);
  if (shadow) {
    glm::vec3 feet(root[3]);
    r.Shadow(feet + glm::vec3(0, 0.01f, 0), glm::vec2(0.22f * h), 0.45f * look.alpha);
  }
}

}  // namespace render
