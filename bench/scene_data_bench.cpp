// Scene data: loading a casino-sized scene (tables placed from templates with overrides and
// references) and spawning a chip from its template, which tables do many times a minute.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/physics.h"
#include "platform/scene_data.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Stands in for a game table with one field of each kind the loader fills: numbers, an object
// reference, a template reference and an event.
struct Table : Component {
  int Number = 0;
  int Price = 0;
  ObjectRef PlayPoint;
  TemplateRef Chip;
  SceneEvent OnUnlock;
};

SceneRegistry Registry() {
  SceneRegistry r;
  RegisterPlatformComponents(r);
  // These names must match the keys in kTemplates and in the overrides that Scene writes.
  r.Component<Table>("Table", [](Table& c, FieldReader& f) {
    f.Read("Number", c.Number);
    f.Read("Price", c.Price);
    f.Ref("PlayPoint", c.PlayPoint);
    f.Template("Chip", c.Chip);
    f.Event("OnUnlock", c.OnUnlock);
  });
  // Does nothing, but gives the template's OnUnlock entry a registered operation to name.
  r.Operation<Table>("Table", "Unlock", [](Table&, const EventArg&) {});
  return r;
}

// A fragment without outer braces: Scene puts it inside the root object, ahead of "objects".
constexpr const char* kTemplates = R"(
  "templates": {
    "Chip": {"name": "Chip", "scale": 0.3, "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [1, 0.2, 1]}}]},
    "Table": {"name": "Table", "components": [
        {"type": "BoxCollider", "fields": {"size": [3, 1, 2]}},
        {"type": "Table", "fields": {"Price": 100, "PlayPoint": "Play", "Chip": "Chip",
                                     "OnUnlock": [{"target": "Pad", "op": "hide"}, {"target": ".", "component": "Table", "op": "Unlock"}]}}],
      "children": [
        {"name": "Play", "position": [0, 0, 2], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Pickup", "position": [2, 0, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Pad", "position": [0, 0, -2], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]},
        {"name": "Upgrade", "position": [-2, 0, 0], "components": [{"type": "BoxCollider", "fields": {"isTrigger": true}}]}]}
  })";

// Builds the scene text with the tables under one Hall, ten to a row, 4 apart in x and 5 in z. For
// i = 13 the table is T13 at (12, 0, 5) with Number 13 and Price 1300, which overrides the
// template's 100.
std::string Scene(int tables) {
  std::string s = std::string("{") + kTemplates + R"(, "objects": [{"name": "Hall", "children": [)";
  for (int i = 0; i < tables; ++i) {
    if (i) s += ",";
    s += R"({"template": "Table", "name": "T)" + std::to_string(i) + R"(", "position": [)" +
         std::to_string(i % 10 * 4) + ", 0, " + std::to_string(i / 10 * 5) +
         R"(], "overrides": [{"component": "Table", "fields": {"Number": )" + std::to_string(i) +
         R"(, "Price": )" + std::to_string(100 * i) + "}}]}";
  }
  // Closes the children list, the Hall, the objects list and the root, in that order.
  return s + "]}]}";
}

void BM_LoadScene(benchmark::State& state) {
  std::string text = Scene(static_cast<int>(state.range(0)));
  SceneRegistry reg = Registry();
  for (auto _ : state) {
    // A new world for each iteration keeps loaded scenes from piling up; tearing it down is timed
    // along with the load, while the text and registry are made once outside.
    World w;
    SceneLoader loader(w, reg);
    auto roots = loader.LoadString(text, "bench.json");
    benchmark::DoNotOptimize(roots.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_SpawnChip(benchmark::State& state) {
  World w;
  SceneLoader loader(w, Registry());
  // One table is enough here, since the text carries the templates however many tables it places.
  loader.LoadString(Scene(1), "bench.json");
  TemplateRef chip = loader.FindTemplate("Chip");
  Object& pile = w.CreateObject("Pile");
  int n = 0;
  for (auto _ : state) {
    Object& c = w.Spawn(*chip, &pile);
    benchmark::DoNotOptimize(&c);
    w.Destroy(&c);
    // This step falls inside the timed loop, so its cost is spread over 1000 spawns.
    if (++n % 1000 == 0) w.Step();  // let the destroyed chips go
  }
}
BENCHMARK(BM_SpawnChip);

}  // namespace
