/*
 * Times distance queries on a closed Bezier curve, and the cost of building it. Three benchmarks
 * make the track before their loops, so just the queries are timed. The last one rebuilds it in
 * each iteration.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/bezier.h"

using namespace engine;

namespace {

// A closed, wavy race track of 16 smooth anchors round an oval about 60 × 30 units.
BezierCurve Track() {
  std::vector<BezierAnchor> anchors;
  const int n = 16;
  for (int i = 0; i < n; ++i) {
    float a = 2.0f * kPi * static_cast<float>(i) / n;
    float wobble = 1.0f + 0.15f * std::sin(3.0f * a);
    Vec3 p(30.0f * wobble * std::cos(a), 0.0f, 15.0f * wobble * std::sin(a));
    Vec3 tangent(-30.0f * std::sin(a), 0.0f, 15.0f * std::cos(a));
    // Opposite handles of equal length keep each anchor smooth. At i = 0 the tangent is (0, 0, 15)
    // and the factor about 0.144, so h is about 2.16 long.
    Vec3 h = tangent * (0.55f * 2.0f * kPi / n / 1.5f);
    anchors.push_back({p, -h, h});
  }
  return BezierCurve(std::move(anchors), true);
}

void BM_PointAt(benchmark::State& state) {
  BezierCurve track = Track();
  // A step of 1/997 of the length takes d past one full lap after 997 iterations; d isn't wrapped
  // here.
  double d = 0.0, step = track.length() / 997.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.PointAt(d));
    d += step;
  }
}
BENCHMARK(BM_PointAt)->Name("Bezier/PointAtDistance");

void BM_PointAndRotation(benchmark::State& state) {
  BezierCurve track = Track();
  double d = 0.0, step = track.length() / 997.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(track.PointAt(d));
    benchmark::DoNotOptimize(track.RotationAt(d));
    d += step;
  }
}
BENCHMARK(BM_PointAndRotation)->Name("Bezier/PointAndRotationAtDistance");

void BM_Closest(benchmark::State& state) {
  BezierCurve track = Track();
  float a = 0.0f;
  for (auto _ : state) {
    // The query points circle on a 35 by 20 ellipse that encloses the track's anchors.
    benchmark::DoNotOptimize(track.ClosestDistance(Vec3(35.0f * std::cos(a), 0.0f, 20.0f * std::sin(a))));
    a += 0.1f;
  }
}
BENCHMARK(BM_Closest)->Name("Bezier/ClosestDistance")->Unit(benchmark::kMicrosecond);

void BM_Build(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Track().length());
}
BENCHMARK(BM_Build)->Name("Bezier/Build16AnchorTrack")->Unit(benchmark::kMicrosecond);

}  // namespace
