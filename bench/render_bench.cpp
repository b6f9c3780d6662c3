// The window's CPU-side work each frame that does not need GL: laying out a screen of labels
// (counters, hint, pad prices) and computing the effect particles of a busy moment.
#if CASINO_WINDOW
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "render/font.h"
#include "render/particles.h"

namespace {

void BM_LayoutScreenOfLabels(benchmark::State& state) {
  render::Font font;
  std::string error;
  if (!font.Load({"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  render::TextStyle s;
  s.size = 40;
  const char* labels[] = {"1250",
                          "37",
                          "Buy your first table: <color=red>500</color>",
                          "100",
                          "200",
                          "MAX",
                          "<b>You Win</b>",
                          "Luck <color=#FFD700>3</color>",
                          "250",
                          "Roulette"};
  size_t glyphs = 0;
  for (auto _ : state) {
    for (const char* l : labels) {
      auto layout = render::LayoutText(font, l, {0, 0, 600, 120}, s);
      glyphs += layout.glyphs.size();
      benchmark::DoNotOptimize(layout);
    }
  }
  state.counters["glyphs/frame"] = static_cast<double>(glyphs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LayoutScreenOfLabels);

void BM_EffectParticles(benchmark::State& state) {
  // A level-up burst, confetti at a table and sparkles on four upgrade spots.
  std::vector<render::ParticleInstance> out;
  double t = 0;
  for (auto _ : state) {
    out.clear();
    render::EmitParticles({render::EffectKind::Burst, 40, 1.2f, 2.4f, {1, 1, 1, 1}, false, 1}, {0, 0, 0}, t,
                          out);
    render::EmitParticles({render::EffectKind::Confetti, 80, 3.0f, 1.0f, {1, 1, 1, 1}, false, 2}, {5, 1, 0},
                          t, out);
    for (int i = 0; i < 4; ++i)
      render::EmitParticles(
          {render::EffectKind::Sparkles, 30, 2.0f, 1.0f, {1, 1, 0, 1}, true, 3u + static_cast<uint32_t>(i)},
          {2.0f * static_cast<float>(i), 0, 4}, t, out);
    t = t > 1.0 ? 0.0 : t + 1.0 / 60.0;
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["particles"] = static_cast<double>(out.size());
}
BENCHMARK(BM_EffectParticles);

}  // namespace
#endif
