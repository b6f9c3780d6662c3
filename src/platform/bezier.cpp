#include "platform/bezier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/world.h"

namespace engine {

namespace {

using D3 = glm::dvec3;

// Sample spacing of the lookup table, in path units, and its bounds per segment: dense enough
// that the first guess of a lookup is already close, bounded for huge or tiny segments.
constexpr double kSpacing = 0.25;
constexpr int kMinSamples = 16;
constexpr int kMaxSamples = 4096;

// Five-point Gauss-Legendre on [-1, 1]: exact for the polynomial part of a cubic's speed and
// very close on a short interval of the speed itself.
constexpr double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                              0.9061798459386640};
constexpr double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                0.2369268850561891, 0.2369268850561891};

bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

Vec3 ToVec3(const D3& d) {
  return Vec3(static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z));
}

}  // namespace

BezierCurve::BezierCurve(std::vector<BezierAnchor> anchors, bool closed)
    : anchors_(std::move(anchors)), closed_(closed) {
  if (anchors_.size() < 2)
    throw std::invalid_argument("a path needs at least 2 anchors, not " + std::to_string(anchors_.size()));
  for (size_t i = 0; i < anchors_.size(); ++i) {
    const BezierAnchor& a = anchors_[i];
    if (!Finite(a.position) || !Finite(a.in) || !Finite(a.out))
      throw std::invalid_argument("anchor " + std::to_string(i) + " holds a non-finite number");
  }
  size_t n = anchors_.size();
  size_t count = closed_ ? n : n - 1;
  for (size_t i = 0; i < count; ++i) {
    const BezierAnchor& a = anchors_[i];
    const BezierAnchor& b = anchors_[(i + 1) % n];
    D3 p0(a.position), p3(b.position);
    segments_.push_back({p0, p0 + D3(a.out), p3 + D3(b.in), p3});
  }

  double s = 0.0;
  for (int seg = 0; seg < segmentCount(); ++seg) {
    const auto& c = segments_[static_cast<size_t>(seg)];
    double polygon = glm::length(c[1] - c[0]) + glm::length(c[2] - c[1]) + glm::length(c[3] - c[2]);
    int k = polygon > 0.0 ? static_cast<int>(std::clamp(std::ceil(polygon / kSpacing), double{kMinSamples},
                                                        double{kMaxSamples}))
                          : 1;
    double prevT = 0.0;
    for (int j = 0; j <= k; ++j) {
      double t = static_cast<double>(j) / k;
      if (j > 0) s += ArcLength(seg, prevT, t);
      samples_.push_back({s, t, seg, Point(seg, t)});
      prevT = t;
    }
  }
  if (!std::isfinite(s) || s > static_cast<double>(FLT_MAX))
    throw std::invalid_argument("the path's length is beyond float range");
  length_ = static_cast<float>(s);
}

std::array<Vec3, 4> BezierCurve::Segment(int i) const {
  const auto& c = segments_.at(static_cast<size_t>(i));
  return {ToVec3(c[0]), ToVec3(c[1]), ToVec3(c[2]), ToVec3(c[3])};
}

Vec3 BezierCurve::Evaluate(int segment, float t) const {
  if (segments_.empty()) return Vec3(0.0f);
  segment = std::clamp(segment, 0, segmentCount() - 1);
  return ToVec3(Point(segment, std::clamp(static_cast<double>(t), 0.0, 1.0)));
}

D3 BezierCurve::Point(int segment, double t) const {
  const auto& c = segments_[static_cast<size_t>(segment)];
  double u = 1.0 - t;
  return u * u * u * c[0] + 3.0 * u * u * t * c[1] + 3.0 * u * t * t * c[2] + t * t * t * c[3];
}

D3 BezierCurve::Derivative(int segment, double t) const {
  const auto& c = segments_[static_cast<size_t>(segment)];
  double u = 1.0 - t;
  return 3.0 * u * u * (c[1] - c[0]) + 6.0 * u * t * (c[2] - c[1]) + 3.0 * t * t * (c[3] - c[2]);
}

double BezierCurve::ArcLength(int segment, double t0, double t1) const {
  double half = 0.5 * (t1 - t0), mid = 0.5 * (t0 + t1), sum = 0.0;
  for (int i = 0; i < 5; ++i) sum += kWeights[i] * glm::length(Derivative(segment, mid + half * kNodes[i]));
  return sum * half;
}

double BezierCurve::Wrap(double distance) const {
  // Wrap by the length as the callers see it (a float), so a racer at exactly length() is at the
  // start, whatever the double sum behind it.
  double len = static_cast<double>(length_);
  if (!std::isfinite(distance) || !(len > 0.0)) return 0.0;
  double r = std::fmod(distance, len);
  if (r < 0.0) r += len;
  if (r >= len) r = 0.0;  // -tiny + len can round up to len
  return r;
}

BezierCurve::Where BezierCurve::Locate(double distance) const {
  if (samples_.empty()) return {0, 0.0};
  double target = Wrap(distance);
  // First sample beyond the target; the one before it is at or below, in the same segment
  // (segment boundaries repeat the same length, so the pair never straddles one).
  auto it = std::upper_bound(samples_.begin(), samples_.end(), target,
                             [](double v, const Sample& s) { return v < s.s; });
  if (it == samples_.begin()) ++it;
  if (it == samples_.end()) return {samples_.back().segment, samples_.back().t};
  const Sample& b = *it;
  const Sample& a = *(it - 1);
  if (a.segment != b.segment || !(b.s > a.s)) return {b.segment, b.t};

  // Newton on s(t) = target, kept inside the bracket by bisection.
  double lo = a.t, hi = b.t;
  double t = lo + (hi - lo) * (target - a.s) / (b.s - a.s);
  double tolerance = 1e-10 * std::max(1.0, static_cast<double>(length_));
  for (int iter = 0; iter < 12; ++iter) {
    double f = a.s + ArcLength(a.segment, a.t, t) - target;
    if (std::fabs(f) <= tolerance) break;
    if (f > 0.0)
      hi = t;
    else
      lo = t;
    double speed = glm::length(Derivative(a.segment, t));
    double next = speed > 0.0 ? t - f / speed : 0.5 * (lo + hi);
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    t = next;
  }
  return {a.segment, t};
}

Vec3 BezierCurve::PointAt(double distance) const {
  if (segments_.empty()) return Vec3(0.0f);
  Where w = Locate(distance);
  return ToVec3(Point(w.segment, w.t));
}

Vec3 BezierCurve::Tangent(Where w) const {
  D3 d = Derivative(w.segment, w.t);
  const auto& c = segments_[static_cast<size_t>(w.segment)];
  double scale = glm::length(c[3] - c[0]) + glm::length(c[1] - c[0]) + glm::length(c[2] - c[3]);
  if (glm::dot(d, d) > 1e-18 * scale * scale && glm::dot(d, d) > 0.0) return ToVec3(glm::normalize(d));
  // The speed vanishes where a handle is zero (the ends of a straight segment): take the chord
  // over a growing step instead, in the direction of travel.
  for (double h = 1e-4; h <= 0.5; h *= 4.0) {
    double t0 = std::max(0.0, w.t - h), t1 = std::min(1.0, w.t + h);
    D3 chord = Point(w.segment, t1) - Point(w.segment, t0);
    if (glm::dot(chord, chord) > 1e-24 * std::max(1.0, scale * scale)) return ToVec3(glm::normalize(chord));
  }
  return Vec3(0.0f, 0.0f, 1.0f);
}

void BezierCurve::PoseAt(double distance, Vec3* point, Vec3* direction) const {
  if (segments_.empty()) {
    *point = Vec3(0.0f);
    *direction = Vec3(0.0f, 0.0f, 1.0f);
    return;
  }
  Where w = Locate(distance);
  *point = ToVec3(Point(w.segment, w.t));
  *direction = Tangent(w);
}

Vec3 BezierCurve::DirectionAt(double distance) const {
  if (segments_.empty()) return Vec3(0.0f, 0.0f, 1.0f);
  return Tangent(Locate(distance));
}

Quat BezierCurve::RotationAt(double distance) const {
  return LookRotation(DirectionAt(distance));
}

double BezierCurve::ClosestDistance(Vec3 pIn) const {
  if (samples_.size() < 2) return 0.0;
  D3 p(pIn);
  size_t best = 0;
  double bestD2 = INFINITY;
  for (size_t i = 0; i < samples_.size(); ++i) {
    D3 d = samples_[i].point - p;
    double d2 = glm::dot(d, d);
    if (d2 < bestD2) {
      bestD2 = d2;
      best = i;
    }
  }
  // Refine on the intervals next to the nearest sample (two on each side, so both segments at a
  // boundary, whose end samples coincide, are searched).
  double bestS = samples_[best].s;
  size_t first = best >= 2 ? best - 2 : 0;
  size_t last = std::min(best + 2, samples_.size() - 1);
  for (size_t j = first; j < last; ++j) {
    const Sample& a = samples_[j];
    const Sample& b = samples_[j + 1];
    if (a.segment != b.segment) continue;
    auto dist2 = [&](double t) {
      D3 d = Point(a.segment, t) - p;
      return glm::dot(d, d);
    };
    // The distance is unimodal over one short interval.
    double t = GoldenSectionMin(dist2, a.t, b.t, 60, 1e-12);
    // The interval's ends are candidates too (the search cannot land exactly on them).
    for (double cand : {a.t, t, b.t}) {
      double d2 = dist2(cand);
      if (d2 < bestD2) {
        bestD2 = d2;
        bestS = a.s + ArcLength(a.segment, a.t, cand);
      }
    }
  }
  double len = static_cast<double>(length_);
  if (closed_) return Wrap(bestS);
  return std::clamp(bestS, 0.0, len);
}

// ---- the scene component ----

Vec3 BezierPath::PointAt(double distance) const {
  const Object& o = gameObject();
  return o.position() + o.rotation() * curve.PointAt(distance);
}

Vec3 BezierPath::DirectionAt(double distance) const {
  return gameObject().rotation() * curve.DirectionAt(distance);
}

Quat BezierPath::RotationAt(double distance) const {
  return LookRotation(DirectionAt(distance));
}

void BezierPath::PoseAt(double distance, Vec3* point, Quat* rotation) const {
  const Object& o = gameObject();
  Vec3 p, d;
  curve.PoseAt(distance, &p, &d);
  Quat r = o.rotation();
  *point = o.position() + r * p;
  *rotation = LookRotation(r * d);
}

double BezierPath::ClosestDistance(Vec3 worldPoint) const {
  const Object& o = gameObject();
  return curve.ClosestDistance(glm::inverse(o.rotation()) * (worldPoint - o.position()));
}

// ---- the follower ----

void PathFollower::Place() {
  BezierPath* p = path.get();
  if (!p) return;
  double d = distanceTravelled + static_cast<double>(offset);
  if (faceAlongPath) {
    Vec3 point;
    Quat rotation;
    p->PoseAt(d, &point, &rotation);
    gameObject().SetPositionAndRotation(point, rotation);
  } else
    gameObject().SetPosition(p->PointAt(d));
}

void PathFollower::Update() {
  if (!playing || !path) return;
  distanceTravelled += static_cast<double>(speed) * static_cast<double>(world().time().deltaTime);
  Place();
}

}  // namespace engine
