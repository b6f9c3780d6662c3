/*
 * Works out a whole effect from its parameters and the time since it started, keeping nothing
 * between frames. EmitParticles takes four repeatable random numbers per particle index from Rand,
 * turns them into a start, a lifetime and then a position by closed formula, and appends the
 * visible particles to the caller's list. The same seed, index and time therefore give the same
 * particle, however many frames lie between two calls.
 */
#include "render/particles.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// Hashes seed, particle index and channel k to a number from 0 to 1, both ends included. It must
// stay a pure function of its arguments, or particles would jump from frame to frame.
float Rand(uint32_t seed, int i, int k) {
  uint32_t h = seed * 0x9E3779B1u ^ (static_cast<uint32_t>(i) * 0x85EBCA77u) ^
               (static_cast<uint32_t>(k) * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Distance travelled after t seconds from speed v under linear drag k.
float Dragged(float v, float k, float t) {
  return v * (1.0f - std::exp(-k * t)) / k;
}
// Height with gravity g and drag k (falls toward the terminal speed g / k).
float DraggedFall(float v, float g, float k, float t) {
  return (v + g / k) * (1.0f - std::exp(-k * t)) / k - g * t / k;
}

const glm::vec4 kConfettiColours[] = {{0.95f, 0.2f, 0.25f, 1},  {0.2f, 0.5f, 1.0f, 1},
                                      {0.25f, 0.85f, 0.35f, 1}, {1.0f, 0.85f, 0.2f, 1},
                                      {0.75f, 0.3f, 0.95f, 1},  {1.0f, 0.55f, 0.15f, 1}};

}  // namespace

bool EffectFinished(const EffectParams& p, double elapsed) {
  return !p.loop && elapsed >= p.duration;
}

void EmitParticles(const EffectParams& p, glm::vec3 origin, double elapsed,
                   std::vector<ParticleInstance>& out) {
  if (elapsed < 0 || EffectFinished(p, elapsed)) return;
  const float s = p.size;
  // The lower bound keeps the divisions and the fmod below away from zero when duration is 0.
  const float dur = std::max(0.05f, p.duration);
  for (int i = 0; i < p.count; ++i) {
    float r0 = Rand(p.seed, i, 0), r1 = Rand(p.seed, i, 1), r2 = Rand(p.seed, i, 2), r3 = Rand(p.seed, i, 3);
    float start = 0, life = dur;
    switch (p.kind) {
      case EffectKind::Sparkles:
        life = dur * (0.35f + 0.25f * r3);
        // Starts are spread so that the last sparkle still ends by dur: with dur 1.5, r3 0, r0 0.5
        // and i 12 of 24, life is 0.525 and start is 0.975 * 12.5 / 24, about 0.51.
        start = (dur - life) * (static_cast<float>(i) + r0) / static_cast<float>(p.count);
        break;
      case EffectKind::Confetti:
        life = dur * (0.7f + 0.3f * r3);
        break;
      case EffectKind::Burst:
        life = dur * (0.5f + 0.5f * r3);
        break;
    }
    double age = elapsed - start;
    // fmod keeps the sign of its argument, so whole periods are added first: age -0.5 with dur 1.5
    // becomes 5.5, then 1.0.
    if (p.loop) age = std::fmod(age + dur * 4, static_cast<double>(dur));
    if (age < 0 || age >= life) continue;
    auto t = static_cast<float>(age);
    float u = t / life;  // 0..1 through the particle's life
    ParticleInstance q{};
    float ang = r0 * 6.2831853f;
    switch (p.kind) {
      case EffectKind::Sparkles: {
        // Twinkling stars around and rising above the origin.
        float rad = s * (0.2f + 0.6f * r1);
        q.pos = origin +
                glm::vec3(std::cos(ang) * rad, s * (0.1f + 0.9f * r2) + s * 0.5f * u, std::sin(ang) * rad);
        float twinkle = std::sin(u * 3.14159f);
        q.size = s * (0.12f + 0.12f * r3) * twinkle;
        q.color = p.color;
        q.color.w *= twinkle;
        q.rotation = u * 2.0f + r2 * 3.0f;
        q.shape = ParticleShape::Star;
        break;
      }
      case EffectKind::Confetti: {
        // Shot up in a cone, then fluttering down in many colours.
        float up = s * (5.0f + 3.0f * r1), side = s * (1.5f + 2.5f * r2);
        float flutter = 0.25f * s * std::sin(t * (6.0f + 4.0f * r3) + r0 * 10.0f);
        q.pos =
            origin + glm::vec3(std::cos(ang) * Dragged(side, 1.5f, t) + flutter,
                               DraggedFall(up, 9.8f * s, 2.5f, t), std::sin(ang) * Dragged(side, 1.5f, t));
        q.size = s * (0.10f + 0.06f * r2);
        // The divisor must match the number of entries in kConfettiColours.
        q.color = kConfettiColours[i % 6];
        // Opaque until u = 0.8, then a straight fade: half gone at u = 0.9.
        q.color.w *= 1.0f - std::max(0.0f, (u - 0.8f) / 0.2f);
        q.rotation = t * (4.0f + 6.0f * r3) + r1 * 6.28f;
        q.shape = ParticleShape::Strip;
        break;
      }
      case EffectKind::Burst: {
        // A ring flying outward and slowing, in the effect's colour with white-hot sparks.
        float speed = s * (4.0f + 3.0f * r1);
        float d = Dragged(speed, 4.0f, t);
        float lift = s * (0.4f + 0.8f * r2);
        q.pos =
            origin + glm::vec3(std::cos(ang) * d, s * 0.3f + Dragged(lift * 3.0f, 4.0f, t) - 0.5f * s * t * t,
                               std::sin(ang) * d);
        q.size = s * (0.18f + 0.14f * r3) * (1.0f - 0.6f * u);
        q.color = (i % 3 == 0) ? glm::vec4(1, 1, 0.9f, p.color.w) : p.color;
        q.color.w *= 1.0f - u * u;
        q.rotation = r2 * 6.28f + t * 3.0f;
        q.shape = (i % 3 == 0) ? ParticleShape::Star : ParticleShape::Glow;
        break;
      }
    }
    if (q.size > 0 && q.color.w > 0.003f) out.push_back(q);
  }
}

}  // namespace render
