#pragma once
// Vector maths for the whole game. The world is left-handed (Y up, Z forward); the formulas
// are the same as right-handed ones, only the renderer flips z when building the view.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

inline Quat IdentityQuat() {
  return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}

// Euler angles in degrees, applied z first, then x, then y (q = qy * qx * qz).
Quat EulerToQuat(Vec3 degrees);
// Inverse of EulerToQuat; each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);
Quat AngleAxis(float degrees, Vec3 axis);
// Rotation whose forward (+z) looks along dir with the given up.
Quat LookRotation(Vec3 dir, Vec3 up = Vec3(0, 1, 0));

float Repeat(float t, float length);
// Shortest signed difference between two angles in degrees.
float DeltaAngle(float current, float target);
float Lerp(float a, float b, float t);
float Clamp01(float v);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
// Halves to even, as the game rounds.
int RoundToInt(float v);
int RoundToInt(double v);

// Golden-section search for the minimum of f over [lo, hi], where f is unimodal: the middle of
// the last interval, after at most maxIter steps or once the interval is narrower than tolerance.
template <class T, class F>
T GoldenSectionMin(F&& f, T lo, T hi, int maxIter, T tolerance = T(0)) {
  const T g = T(0.6180339887498949);
  T x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
  T f1 = f(x1), f2 = f(x2);
  for (int i = 0; i < maxIter && hi - lo > tolerance; ++i) {
    if (f1 <= f2) {
      hi = x2;
      x2 = x1;
      f2 = f1;
      x1 = hi - g * (hi - lo);
      f1 = f(x1);
    } else {
      lo = x1;
      x1 = x2;
      f1 = f2;
      x2 = lo + g * (hi - lo);
      f2 = f(x2);
    }
  }
  return (lo + hi) / T(2);
}

}  // namespace engine
