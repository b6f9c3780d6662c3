/*
 * Converts between Euler angles, quaternions and look directions, and supplies the small scalar
 * and vector helpers for wrapping, blending, stepping and rounding.
 */
#include "platform/math.h"

#include <cmath>

namespace engine {

Quat AngleAxis(float degrees, Vec3 axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat EulerToQuat(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

// fmod keeps the sign, so -90 becomes 270. The last test catches a tiny negative whose sum with
// 360 rounds to exactly 360.
static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0) a += 360.0f;
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

Vec3 QuatToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of R = Ry * Rx * Rz; m[col][row] in glm.
  glm::mat3 m = glm::mat3_cast(q);
  float sx = -m[2][1];  // row 1, column 2
  // Rounding can push the sine just past 1, where asin would return NaN.
  sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
  float x = std::asin(sx);
  float y, z;
  // Near 90 degrees of pitch its cosine approaches zero, and both atan2 calls would work on noise.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: fold the roll into yaw.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quat LookRotation(Vec3 dir, Vec3 up) {
  if (glm::dot(dir, dir) < 1e-12f) return IdentityQuat();
  Vec3 f = glm::normalize(dir);
  Vec3 r = glm::cross(up, f);
  // dir runs along up, so their cross product vanishes; the X axis stands in as up.
  if (glm::dot(r, r) < 1e-12f) r = glm::cross(Vec3(1, 0, 0), f);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  // Right, up, forward as columns form a proper rotation, which quat_cast needs.
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

float Repeat(float t, float length) {
  // floor, unlike fmod, wraps negatives upwards: Repeat(-30, 360) is 330.
  return t - std::floor(t / length) * length;
}

float DeltaAngle(float current, float target) {
  // From 350 to 10 the difference -340 wraps to 20; from 10 to 350 it is 340, then -20. Exactly
  // half a turn stays +180.
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float Lerp(float a, float b, float t) {
  // t is not clamped, so values outside 0..1 extrapolate.
  return a + (b - a) * t;
}
float Clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
  Vec3 d = target - current;
  float len = glm::length(d);
  // Returning the target itself prevents overshoot, and the zero test guards the division below.
  if (len <= maxDelta || len == 0.0f) return target;
  return current + d / len * maxDelta;
}

int RoundToInt(double v) {
  return static_cast<int>(std::nearbyint(v));
}
int RoundToInt(float v) {
  return static_cast<int>(std::nearbyintf(v));
}

}  // namespace engine
