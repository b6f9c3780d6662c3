// The physics step on a casino-sized floor: 200 trigger volumes (pads, spots, chips, some
// turned) and 10 bodies moved by their own code each frame (the player and the walkers).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/physics.h"
#include "platform/world.h"

using namespace engine;

namespace {

struct Counter : Component {
  int64_t* n;
  explicit Counter(int64_t* c) : n(c) {}
  void OnTriggerEnter(Object&) override { ++*n; }
  void OnTriggerStay(Object&) override { ++*n; }
  void OnTriggerExit(Object&) override { ++*n; }
};

struct Floor {
  World w;
  std::vector<Object*> bodies;
  int64_t reports = 0;

  Floor(int triggers, int nBodies, int walls) {
    // Volumes on a 60 x 60 floor, every third one turned.
    int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(triggers))));
    for (int i = 0; i < triggers; ++i) {
      Object& o = w.CreateObject("Trigger");
      o.SetPosition({-30.0f + 60.0f * static_cast<float>(i % side) / static_cast<float>(side), 0.5f,
                     -30.0f + 60.0f * static_cast<float>(i / side) / static_cast<float>(side)});
      if (i % 3 == 0) o.SetLocalEulerAngles({0, 30, 0});
      if (i % 4 == 0) {
        auto& s = o.AddComponent<SphereCollider>();
        s.isTrigger = true;
        s.radius = 0.8f;
      } else {
        auto& b = o.AddComponent<BoxCollider>();
        b.isTrigger = true;
        b.size = {2.0f, 1.0f, 2.0f};
      }
      o.AddComponent<Counter>(&reports);
    }
    for (int i = 0; i < walls; ++i) {
      Object& o = w.CreateObject("Table");
      o.SetPosition({-28.0f + 56.0f * static_cast<float>(i % 8) / 8.0f, 0.5f,
                     -28.0f + 56.0f * static_cast<float>(i / 8) / 8.0f});
      o.SetLocalEulerAngles({0, static_cast<float>(i * 17), 0});
      o.AddComponent<BoxCollider>().size = {1.5f, 1.0f, 3.0f};
    }
    for (int i = 0; i < nBodies; ++i) {
      Object& o = w.CreateObject("Body");
      if (i == 0) {
        o.AddComponent<CharacterController>();
      } else {
        o.AddComponent<Rigidbody>();
        o.AddComponent<SphereCollider>().radius = 0.4f;
      }
      o.AddComponent<Counter>(&reports);
      bodies.push_back(&o);
    }
  }

  // Each body walks its own circle, so contacts begin and end all the time.
  void MoveBodies(int64_t frame) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      float a = static_cast<float>(frame) * 0.01f + static_cast<float>(i);
      float r = 5.0f + 2.5f * static_cast<float>(i);
      bodies[i]->SetPosition({r * std::cos(a), 0.0f, r * std::sin(a)});
    }
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  Floor f(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 0);
  int64_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.MoveBodies(++frame);
    state.ResumeTiming();
    f.w.physics().Step(1.0f / 60.0f);
  }
  state.counters["reports/step"] =
      benchmark::Counter(static_cast<double>(f.reports) / static_cast<double>(frame));
}
BENCHMARK(BM_PhysicsStep)->Args({200, 0})->Args({200, 10})->Args({1000, 10})->Unit(benchmark::kMicrosecond);

// Moving bodies and stepping, as a frame does it (without pausing the clock).
void BM_PhysicsStepWithMoves(benchmark::State& state) {
  Floor f(200, 10, 0);
  int64_t frame = 0;
  for (auto _ : state) {
    f.MoveBodies(++frame);
    f.w.physics().Step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_PhysicsStepWithMoves)->Unit(benchmark::kMicrosecond);

// One walking step of the player among 64 tables.
void BM_CharacterMove(benchmark::State& state) {
  Floor f(200, 1, 64);
  auto* cc = f.bodies[0]->GetComponent<CharacterController>();
  int64_t frame = 0;
  for (auto _ : state) {
    ++frame;
    float a = static_cast<float>(frame) * 0.05f;
    cc->SimpleMove({10.0f * std::cos(a), 0.0f, 10.0f * std::sin(a * 0.7f)});
  }
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

}  // namespace
