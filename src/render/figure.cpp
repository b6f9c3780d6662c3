#include "render/figure.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace render {

glm::vec3 FigureCarryPoint(const FigureLook& look) {
  return {0, look.height * 0.5f, look.height * 0.24f};
}

namespace {

constexpr float kFigurePi = 3.14159265f;

glm::vec4 Shade(glm::vec4 c, float f) {
  return {c.x * f, c.y * f, c.z * f, c.w};
}

}  // namespace

void FigureParts(const glm::mat4& root, const FigureLook& look, const FigurePose& pose,
                 std::vector<FigurePart>& out) {
  const float h = look.height;
  // Limbs swing a little less than a real stride: the hands and shoes stay inside the mover.
  float swing = std::sin(pose.walkPhase) * 0.42f * pose.walk;
  // The hips sink as the legs spread, so the feet keep to the floor, with a light bounce between.
  float bob = -0.45f * h * (1.0f - std::cos(swing)) +
              0.02f * h * pose.walk * (1.0f - std::fabs(std::sin(pose.walkPhase)));
  // Seated, the hips come down to the knees' height (a chair's seat).
  bob -= pose.sit * 0.175f * h;
  glm::mat4 base = glm::translate(root, glm::vec3(0, bob, 0));
  // A piece hung from `pivot`, turned by pitch (about x) then roll (about z), then moved by
  // `offset` and sized.
  auto frame = [&](glm::vec3 pivot, float pitch, float roll) {
    glm::mat4 m = glm::translate(base, pivot);
    if (pitch != 0.0f) m = glm::rotate(m, pitch, glm::vec3(1, 0, 0));
    if (roll != 0.0f) m = glm::rotate(m, roll, glm::vec3(0, 0, 1));
    return m;
  };
  auto add = [&](MeshShape shape, float ratio, bool low, const glm::mat4& at, glm::vec3 offset,
                 glm::vec3 size, glm::vec4 color) {
    color.w *= look.alpha;
    out.push_back({shape, ratio, low, glm::scale(glm::translate(at, offset), size), color});
  };
  auto sphere = [&](const glm::mat4& at, glm::vec3 offset, glm::vec3 size, glm::vec4 color, bool low = true) {
    add(MeshShape::Sphere, 1.0f, low, at, offset, size, color);
  };

  const float legLen = 0.47f * h, legW = 0.12f * h;
  const float armLen = 0.34f * h, armW = 0.075f * h;
  const float hipY = 0.47f * h, shoulderY = 0.78f * h, shoulderX = 0.17f * h;
  const float bodyW = 0.26f * h, bodyD = 0.2f * h, bodyH = 0.42f * h;
  const float hand = 0.085f * h;
  // Pitch about x: positive tips the limb's lower end toward -z in a left-handed view, so a
  // forward swing is negative.
  float sitLeg = -pose.sit * kFigurePi / 2;
  // Thigh and shin, one mesh: straight in a step, bent at the knee when seated.
  const float half = legLen / 2 + legW / 4;
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    glm::mat4 thigh = frame({s * 0.075f * h, hipY, 0}, swing * s + sitLeg, 0.0f);
    add(MeshShape::Capsule, half / legW, true, thigh, {0, -half / 2 + legW / 2, 0}, {legW, half, legW},
        look.legs);
    glm::mat4 shin = glm::rotate(glm::translate(thigh, glm::vec3(0, -legLen / 2 + legW / 2, 0)), -sitLeg,
                                 glm::vec3(1, 0, 0));
    // A touch narrower than the thigh, so the knee reads.
    add(MeshShape::Capsule, half / legW, true, shin, {0, -half / 2 + legW / 4, 0},
        {0.88f * legW, half, 0.88f * legW}, look.legs);
    // The shoe under the leg's end, toe forward; it turns with the leg (a raised toe in a step).
    sphere(shin, {0, -0.44f * h + legLen / 2 - legW / 2, 0.02f * h}, {0.085f * h, 0.06f * h, 0.13f * h},
           look.shoes);
  }
  glm::mat4 torso = frame({0, hipY - 0.03f * h, 0}, 0.0f, 0.0f);
  add(MeshShape::Capsule, bodyH / bodyW, true, torso, {0, 0.21f * h, 0}, {bodyW, bodyH, bodyD}, look.body);
  glm::vec4 sleeve = Shade(look.body, 0.85f);
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    float pitch = -swing * s * 1.1f;
    float roll = s * 0.04f;
    if (pose.holding) {
      // Forearms under the carried stack: forward and in, the hands just below its bottom.
      pitch = -0.58f;
      roll = -s * 0.22f;
    }
    if (pose.cheer > 0) {
      pitch = pitch * (1 - pose.cheer) + (-kFigurePi + 0.25f) * pose.cheer;
      roll = roll * (1 - pose.cheer) + s * 0.12f * pose.cheer;
    }
    // Drinking: the (straight) right arm comes up past the face and tips the glass in its hand to
    // the mouth.
    if (side > 0 && pose.drink > 0) {
      pitch = pitch * (1 - pose.drink) + -2.4f * pose.drink;
      roll = roll * (1 - pose.drink) + -0.52f * pose.drink;
    }
    glm::mat4 arm = frame({s * shoulderX, shoulderY, 0}, pitch, roll);
    add(MeshShape::Capsule, armLen / armW, true, arm, {0, -armLen / 2 + armW / 2, 0}, {armW, armLen, armW},
        sleeve);
    sphere(arm, {-s * 0.006f * h, -armLen + armW / 2 - 0.01f * h, 0}, glm::vec3(hand), look.skin);
    if (side > 0 && pose.drink > 0.05f)
      add(MeshShape::Cylinder, 1.6f, true, arm, {0, -armLen, 0.03f * h}, {0.07f * h, 0.11f * h, 0.07f * h},
          glm::vec4(0.95f, 0.75f, 0.25f, 0.9f));
  }

  // The head and its face: big dark eyes, a nose and a mouth, sized to stay a few pixels wide on
  // a phone.
  glm::mat4 head = frame({0, 0.9f * h, 0}, 0.0f, 0.0f);
  sphere(head, {0, 0, 0}, glm::vec3(0.2f * h), look.skin, false);
  const glm::vec4 eye(0.08f, 0.06f, 0.06f, 1), lip(0.62f, 0.22f, 0.2f, 1);
  for (int side = -1; side <= 1; side += 2) {
    float s = static_cast<float>(side);
    sphere(head, {s * 0.037f * h, 0.012f * h, 0.086f * h}, {0.032f * h, 0.042f * h, 0.022f * h}, eye);
  }
  sphere(head, {0, -0.008f * h, 0.098f * h}, {0.028f * h, 0.03f * h, 0.024f * h}, Shade(look.skin, 0.88f));
  sphere(head, {0, -0.045f * h, 0.088f * h}, {0.05f * h, 0.016f * h, 0.02f * h}, lip);

  // Hair: a scalp set back from the face, and what each style adds to it.
  const glm::vec4& hair = look.hair;
  auto scalp = [&] {
    sphere(head, {0, 0.04f * h, -0.025f * h}, {0.215f * h, 0.16f * h, 0.215f * h}, hair, false);
  };
  switch (look.hairStyle) {
    case HairStyle::Short:
      scalp();
      break;
    case HairStyle::Long:
      scalp();
      sphere(head, {0, -0.06f * h, -0.06f * h}, {0.2f * h, 0.24f * h, 0.11f * h}, hair);
      break;
    case HairStyle::Bun:
      scalp();
      sphere(head, {0, 0.11f * h, -0.06f * h}, glm::vec3(0.09f * h), hair);
      break;
    case HairStyle::Curly:
      sphere(head, {0, 0.05f * h, -0.03f * h}, {0.25f * h, 0.2f * h, 0.24f * h}, hair, false);
      for (int side = -1; side <= 1; side += 2)
        sphere(head, {static_cast<float>(side) * 0.1f * h, 0.0f, -0.035f * h}, glm::vec3(0.11f * h), hair);
      break;
    case HairStyle::Ponytail:
      scalp();
      sphere(head, {0, 0.0f, -0.115f * h}, glm::vec3(0.07f * h), hair);
      sphere(head, {0, -0.075f * h, -0.13f * h}, {0.06f * h, 0.16f * h, 0.06f * h}, hair);
      break;
    case HairStyle::Bald:
      // A fringe round the back, under the crown.
      sphere(head, {0, -0.01f * h, -0.035f * h}, {0.205f * h, 0.09f * h, 0.18f * h}, hair);
      break;
  }
}

MeshDetail FigurePartDetail(const FigurePart& part, float pixelsTall) {
  if (pixelsTall >= kFigureCoarseBelowPx) return part.low ? MeshDetail::Low : MeshDetail::Full;
  if (pixelsTall >= kFigureTinyBelowPx) return part.low ? MeshDetail::Coarse : MeshDetail::Low;
  return part.low ? MeshDetail::Tiny : MeshDetail::Coarse;
}

void DrawFigure(Renderer& r, const glm::mat4& root, const FigureLook& look, const FigurePose& pose,
                bool shadow) {
  thread_local std::vector<FigurePart> parts;
  parts.clear();
  FigureParts(root, look, pose, parts);
  float px = r.PixelsTall(glm::vec3(root[3]) + glm::vec3(0, 0.5f * look.height, 0), look.height);
  for (const FigurePart& p : parts)
    r.Draw(r.Mesh(p.shape, p.ratio, FigurePartDetail(p, px)), 0, p.model, p.color, {0, 0, 1, 1}, false, false,
           false);
  if (shadow) {
    glm::vec3 feet(root[3]);
    r.Shadow(feet + glm::vec3(0, 0.01f, 0), glm::vec2(0.22f * look.height), 0.45f * look.alpha);
  }
}

}  // namespace render
