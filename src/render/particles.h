#pragma once
// Effect particles computed from the time since the effect was (re)started, so an effect needs
// no per-frame state: showing it again restarts it from the first particle.
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace render {

enum class EffectKind : uint8_t { Sparkles, Confetti, Burst };

// Billboard shapes the particle shader draws.
enum class ParticleShape : uint8_t { Glow = 0, Star = 1, Strip = 2 };

struct EffectParams {
  EffectKind kind = EffectKind::Sparkles;
  int count = 24;
  float duration = 1.5f;  // seconds until the last particle is gone
  float size = 1.0f;      // world scale of the effect
  glm::vec4 color{1.0f, 0.85f, 0.3f, 1.0f};
  bool loop = false;
  uint32_t seed = 1;
};

struct ParticleInstance {
  glm::vec3 pos;
  float size;
  glm::vec4 color;
  float rotation;  // radians, in the screen plane
  ParticleShape shape;
};

// Appends the particles alive `elapsed` seconds after the start.
void EmitParticles(const EffectParams& p, glm::vec3 origin, double elapsed,
                   std::vector<ParticleInstance>& out);
bool EffectFinished(const EffectParams& p, double elapsed);

}  // namespace render
