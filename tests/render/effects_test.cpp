/*
 * Samples particle effects at chosen ages, built only when CASINO_WINDOW is set. EmitParticles
 * gets the parameters, an origin and an age, and fills a list of instances, so no stepping from
 * frame to frame is needed. The tests compare lists from equal ages, or the average shape at
 * different ages.
 */
#if CASINO_WINDOW
#include <gtest/gtest.h>

#include "render/particles.h"

namespace render {
namespace {

TEST(Particles, AnEffectIsAFunctionOfItsAgeSoShowingItAgainRestartsIt) {
  for (auto kind : {EffectKind::Sparkles, EffectKind::Confetti, EffectKind::Burst}) {
    EffectParams p;
    p.kind = kind;
    p.count = 40;
    p.duration = 1.5f;
    std::vector<ParticleInstance> a, b, late;
    EmitParticles(p, {1, 2, 3}, 0.3, a);
    EmitParticles(p, {1, 2, 3}, 0.3, b);
    ASSERT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i].pos, b[i].pos);
    // Done after its duration unless it loops.
    EmitParticles(p, {1, 2, 3}, 1.6, late);
    EXPECT_TRUE(late.empty());
    EXPECT_TRUE(EffectFinished(p, 1.6));
    p.loop = true;
    // Age 6.1 s is four whole cycles of 1.5 s plus 0.1 s, so a looping effect is early in its
    // fifth.
    EmitParticles(p, {1, 2, 3}, 1.6 + 1.5 * 3, late);
    EXPECT_FALSE(late.empty());
    EXPECT_FALSE(EffectFinished(p, 100));
  }
}

TEST(Particles, ConfettiRisesThenFallsAndBurstSpreadsOut) {
  EffectParams confetti{EffectKind::Confetti, 30, 3.0f, 1.0f, {1, 1, 1, 1}, false, 5};
  auto meanHeight = [](const std::vector<ParticleInstance>& ps) {
    float y = 0;
    for (const auto& p : ps) y += p.pos.y;
    return ps.empty() ? 0.0f : y / static_cast<float>(ps.size());
  };
  std::vector<ParticleInstance> early, peak, late;
  EmitParticles(confetti, {0, 0, 0}, 0.05, early);
  EmitParticles(confetti, {0, 0, 0}, 0.6, peak);
  EmitParticles(confetti, {0, 0, 0}, 2.0, late);
  EXPECT_GT(meanHeight(peak), meanHeight(early));
  EXPECT_LT(meanHeight(late), meanHeight(peak));

  EffectParams burst{EffectKind::Burst, 30, 1.0f, 1.0f, {1, 1, 1, 1}, false, 5};
  std::vector<ParticleInstance> b0, b1;
  EmitParticles(burst, {0, 0, 0}, 0.02, b0);
  EmitParticles(burst, {0, 0, 0}, 0.3, b1);
  auto spread = [](const std::vector<ParticleInstance>& ps) {
    float r = 0;
    for (const auto& p : ps) r += std::hypot(p.pos.x, p.pos.z);
    // An empty list would give 0/0, a NaN, and the comparison below would then fail. Only x and z
    // count, so rising or falling does not pass for spreading.
    return r / static_cast<float>(ps.size());
  };
  EXPECT_GT(spread(b1), spread(b0) * 3);
}

}  // namespace
}  // namespace render
#endif
