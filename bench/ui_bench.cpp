// The UI's per-frame costs on a casino-sized interface: 8 panels of 40 widgets three levels deep
// over 2000 scene objects; what the renderer walks each frame and what a press costs.
#include <benchmark/benchmark.h>

#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Scene for the benchmarks that walk or press the UI, each building its own before timing starts.
// With the defaults the canvas holds 649 rects: one joystick, 8 panels, 320 rows and 320 labels.
struct Hud {
  World w;
  Canvas* canvas = nullptr;
  explicit Hud(int panels = 8, int widgets = 40) {
    for (int i = 0; i < 2000; ++i) w.CreateObject("Prop");
    canvas = &MakeCanvas(w, "Canvas");
    MakeRect(canvas->gameObject(), "Joystick", Vec2(0), Vec2(0)).Stretch();
    canvas->gameObject().Find("Joystick")->AddComponent<Image>();
    for (int p = 0; p < panels; ++p) {
      // Panels are 600 high but only 100 apart, so neighbours overlap, as do the 50-high rows at
      // steps of 10.
      RectTransform& panel = MakeRect(canvas->gameObject(), "Panel", Vec2(0, 100.0f * p), Vec2(900, 600));
      panel.gameObject().AddComponent<CanvasGroup>();
      panel.gameObject().AddComponent<Image>();
      for (int k = 0; k < widgets; ++k) {
        RectTransform& row = MakeRect(panel.gameObject(), "Row", Vec2(0, 10.0f * k), Vec2(800, 50));
        row.gameObject().AddComponent<Image>();
        MakeRect(row.gameObject(), "Label", Vec2(0), Vec2(300, 40)).gameObject().AddComponent<Text>().text =
            "<color=red>3</color> chips";
      }
    }
  }
};

// Asks each graphic for its screen rect separately, inside the walk. Adding min.x times alpha into
// sum uses both results, so the compiler cannot drop the work.
void BM_DrawWalkWithScreenRects(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    float sum = 0;
    for (Canvas* c : CanvasesInDrawOrder(hud.w))
      VisitCanvas(*c, [&](Graphic& g, float a) { sum += g.rectTransform()->ScreenRect().min.x * a; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DrawWalkWithScreenRects)->Unit(benchmark::kMicrosecond);

void BM_PressRaycast(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Of(hud.w).Raycast(Vec2(5, 5)));
}
BENCHMARK(BM_PressRaycast)->Unit(benchmark::kMicrosecond);

// Needs no Hud: the string alone covers a named colour, a hex colour and plain text between them.
void BM_ParseRichText(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(
        ParseRichText("Bet <color=red>3</color> of <color=#FFD700>120</color>", Color(1)));
}
BENCHMARK(BM_ParseRichText);

}  // namespace

namespace {
// Same walk and same sum as BM_DrawWalkWithScreenRects, but rect and alpha come ready in the
// WidgetLayout, so the two timings can be compared directly.
void BM_DrawWalkWithLayout(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) {
    float sum = 0;
    for (Canvas* c : CanvasesInDrawOrder(hud.w))
      VisitCanvasLayout(*c, [&](Graphic&, const WidgetLayout& l) { sum += l.screenRect.min.x * l.alpha; });
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DrawWalkWithLayout)->Unit(benchmark::kMicrosecond);

// Times only the canvas list, which both draw walks also build once per iteration.
void BM_CanvasesInDrawOrder(benchmark::State& state) {
  Hud hud;
  for (auto _ : state) benchmark::DoNotOptimize(CanvasesInDrawOrder(hud.w));
}
BENCHMARK(BM_CanvasesInDrawOrder)->Unit(benchmark::kMicrosecond);
}  // namespace
