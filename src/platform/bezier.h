#pragma once
// Cubic Bezier paths measured by arc length (race tracks), the scene component that places one in
// the world, and a follower that drives an object along it.
//
// Every distance wraps: d is taken modulo the path's length, for open and closed paths alike and
// for negative d too (races drive on past the finish). An open path therefore jumps from its end
// back to its start; at exactly `length()` it is at the start.
#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

// A point the path passes through and its two handles, as offsets from the point: `in` shapes the
// segment arriving from the previous anchor, `out` the one leaving for the next. Zero handles
// make a corner (two zero handles in a row: a straight segment).
struct BezierAnchor {
  Vec3 position{0.0f};
  Vec3 in{0.0f};
  Vec3 out{0.0f};
};

// A chain of cubic segments through its anchors, in its own coordinates. A closed curve adds a
// segment from the last anchor back to the first. Arc length comes from a lookup table of each
// segment (Gauss-Legendre integrated between dense samples); a lookup refines t by Newton's
// method, so points lie on the true arc-length parameterisation, not on the samples.
class BezierCurve {
 public:
  BezierCurve() = default;  // empty: length 0, every point the origin
  // Throws std::invalid_argument for fewer than 2 anchors, a non-finite coordinate or a length
  // beyond float range.
  BezierCurve(std::vector<BezierAnchor> anchors, bool closed);

  const std::vector<BezierAnchor>& anchors() const { return anchors_; }
  bool closed() const { return closed_; }
  int segmentCount() const { return static_cast<int>(segments_.size()); }
  // The control points p0, c1, c2, p3 of segment i.
  std::array<Vec3, 4> Segment(int i) const;
  // Segment i at its own parameter t in [0, 1] (not by arc length).
  Vec3 Evaluate(int segment, float t) const;

  float length() const { return length_; }
  // d modulo the length, in [0, length); 0 for a non-finite d or an empty curve.
  double Wrap(double distance) const;
  Vec3 PointAt(double distance) const;
  // The unit tangent in the direction of travel; +z when the curve has no extent.
  Vec3 DirectionAt(double distance) const;
  // Forward (+z) along the tangent, Y up: on a flat path a turn about y of atan2(d.x, d.z).
  Quat RotationAt(double distance) const;
  // PointAt and DirectionAt at once, locating the distance on the curve only once.
  void PoseAt(double distance, Vec3* point, Vec3* direction) const;
  // The distance along the curve of the point nearest to p: in [0, length) for a closed curve,
  // [0, length] for an open one.
  double ClosestDistance(Vec3 p) const;

 private:
  struct Sample {
    double s;  // arc length from the start of the curve
    double t;  // parameter within the segment
    int segment;
    glm::dvec3 point;
  };
  struct Where {
    int segment;
    double t;
  };
  Where Locate(double distance) const;
  double ArcLength(int segment, double t0, double t1) const;
  glm::dvec3 Point(int segment, double t) const;
  glm::dvec3 Derivative(int segment, double t) const;
  Vec3 Tangent(Where w) const;

  std::vector<BezierAnchor> anchors_;
  bool closed_ = false;
  std::vector<std::array<glm::dvec3, 4>> segments_;
  std::vector<Sample> samples_;  // per segment from t = 0 to 1, segments one after another
  float length_ = 0.0f;
};

// A path placed in the scene: the curve is in its object's space. The object's position and
// rotation place the track; its scale is not applied, so distances stay those of the anchors.
class BezierPath : public Component {
 public:
  BezierCurve curve;

  float length() const { return curve.length(); }
  Vec3 PointAt(double distance) const;
  Vec3 DirectionAt(double distance) const;
  // Facing along the path in the world, Y up.
  Quat RotationAt(double distance) const;
  // PointAt and RotationAt at once (what a follower needs every frame).
  void PoseAt(double distance, Vec3* point, Quat* rotation) const;
  double ClosestDistance(Vec3 worldPoint) const;
};

// Drives its object along a path at `speed` units per second, in its update (one step of
// speed × delta time per frame). The object stands at distance distanceTravelled + offset.
class PathFollower : public Component {
 public:
  CompRef<BezierPath> path;
  float speed = 1.0f;
  double distanceTravelled = 0.0;  // grows without bound; the path wraps it
  float offset = 0.0f;             // start further along (a second racer on the same track)
  bool playing = true;
  bool faceAlongPath = true;

  void Play() { playing = true; }
  void Stop() { playing = false; }
  // Puts the object where the path says for its current distance.
  void Place();

  void Start() override { Place(); }
  void Update() override;
};

}  // namespace engine
