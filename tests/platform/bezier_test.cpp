/*
 * Checks cubic Bezier curves against shapes whose length, points and facing are known, then the
 * components built on them. Small builder functions make a quarter circle, a full circle and two
 * straight lines, and the curve tests measure these by distance along the path. The later tests
 * put a curve on a world object, let a follower drive along it frame by frame, and load both from
 * scene text. The circle serves throughout: the follower runs on it, and the loaded track must
 * equal it anchor by anchor.
 */
#include "platform/bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene_data.h"
#include "platform/world.h"

using namespace engine;

namespace {

// The standard cubic approximation of a quarter circle: handles of k × radius.
constexpr float kK = 0.5523f;
constexpr float kR = 10.0f;
constexpr double kPiD = 3.14159265358979323846;

// From (r, 0, 0) to (0, 0, r), turning left in the x-z plane.
BezierCurve QuarterCircle() {
  // An anchor is its position, its in handle and its out handle, with the handles relative to the
  // position; the flag after the list says whether the path is closed. The handles here are 0.5523
  // × 10 = 5.523 long.
  return BezierCurve(
      {{Vec3(kR, 0, 0), Vec3(0), Vec3(0, 0, kK * kR)}, {Vec3(0, 0, kR), Vec3(kK * kR, 0, 0), Vec3(0)}},
      false);
}

// The whole circle through +x, +z, -x, -z, with smooth anchors.
BezierCurve Circle() {
  float h = kK * kR;
  return BezierCurve({{Vec3(kR, 0, 0), Vec3(0, 0, -h), Vec3(0, 0, h)},
                      {Vec3(0, 0, kR), Vec3(h, 0, 0), Vec3(-h, 0, 0)},
                      {Vec3(-kR, 0, 0), Vec3(0, 0, h), Vec3(0, 0, -h)},
                      {Vec3(0, 0, -kR), Vec3(-h, 0, 0), Vec3(h, 0, 0)}},
                     true);
}

// A straight cubic along +z whose handles bunch the parameter near the start: only a true
// arc-length lookup puts the point at distance d at (0, 0, d).
BezierCurve UnevenLine() {
  // The control points lie at z = 0, 8, 9 and 10. Half the parameter already gives (0 + 24 + 27 +
  // 10) / 8 = 7.625, while half the length is 5.
  return BezierCurve({{Vec3(0), Vec3(0), Vec3(0, 0, 8)}, {Vec3(0, 0, 10), Vec3(0, 0, -1), Vec3(0)}}, false);
}

// Corner anchors (no handles) along +x: the speed is zero at both ends.
BezierCurve Corners() {
  // The facing at distance 0 cannot come from the derivative, which is zero there, yet the table
  // of known paths expects 90 degrees at that very point.
  return BezierCurve({{Vec3(0), Vec3(0), Vec3(0)}, {Vec3(8, 0, 0), Vec3(0), Vec3(0)}}, false);
}

// Angles run from +x towards +z, the way the circle curves travel: 0 gives (r, 0, 0) and 90 gives
// (0, 0, r).
Vec3 OnCircle(double degrees, float radius = kR) {
  double a = degrees * kPiD / 180.0;
  return Vec3(static_cast<float>(radius * std::cos(a)), 0.0f, static_cast<float>(radius * std::sin(a)));
}

// Degrees about the y axis: 0 faces +z and 90 faces +x, so a tangent towards -x reads 270.
float Yaw(const Quat& q) {
  return QuatToEuler(q).y;
}

void ExpectNear(Vec3 a, Vec3 b, float tol, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, tol) << what;
  EXPECT_NEAR(a.y, b.y, tol) << what;
  EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct KnownPath {
  const char* name;
  std::function<BezierCurve()> make;
  double length;               // analytic
  float lengthTolerance;       // relative
  std::vector<Vec3> quarters;  // points at 0, L/4, L/2, 3L/4
  float pointTolerance;
  double facingAt;  // a distance (fraction of the length) ...
  float yaw;        // ... and the facing there, degrees
};

TEST(BezierCurve, KnownPathsHaveTheirLengthPointsAndFacing) {
  const std::vector<KnownPath> cases = {
      {"uneven straight cubic",
       UnevenLine,
       10.0,
       1e-5f,
       {Vec3(0, 0, 0), Vec3(0, 0, 2.5f), Vec3(0, 0, 5), Vec3(0, 0, 7.5f)},
       1e-4f,
       0.5,
       0.0f},
      {"corner anchors",
       Corners,
       8.0,
       1e-5f,
       {Vec3(0), Vec3(2, 0, 0), Vec3(4, 0, 0), Vec3(6, 0, 0)},
       1e-4f,
       0.0,
       90.0f},
      // The cubic strays from the circle by under 0.03 % of the radius.
      {"quarter circle",
       QuarterCircle,
       kPiD * kR / 2,
       0.005f,
       {OnCircle(0), OnCircle(22.5), OnCircle(45), OnCircle(67.5)},
       0.01f,
       0.5,
       315.0f},
      {"closed circle",
       Circle,
       2 * kPiD * kR,
       0.005f,
       {OnCircle(0), OnCircle(90), OnCircle(180), OnCircle(270)},
       1e-4f,
       0.25,
       270.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BezierCurve curve = c.make();
    double len = curve.length();
    EXPECT_NEAR(len, c.length, c.length * c.lengthTolerance);
    for (size_t i = 0; i < c.quarters.size(); ++i)
      ExpectNear(curve.PointAt(len * static_cast<double>(i) / 4.0), c.quarters[i], c.pointTolerance,
                 "quarter " + std::to_string(i));
    // DeltaAngle compares around the full turn, so a yaw of -45 and one of 315 count as equal.
    EXPECT_NEAR(DeltaAngle(Yaw(curve.RotationAt(len * c.facingAt)), c.yaw), 0.0f, 0.05f);
  }
  // Between the anchors of the closed circle: the 45 degree point, facing -45 degrees.
  BezierCurve circle = Circle();
  ExpectNear(circle.PointAt(circle.length() / 8.0), OnCircle(45), 0.01f, "eighth");
  EXPECT_NEAR(DeltaAngle(Yaw(circle.RotationAt(circle.length() / 8.0)), -45.0f), 0.0f, 0.05f);
  ExpectNear(circle.DirectionAt(circle.length() / 2.0), Vec3(0, 0, -1), 1e-4f, "tangent at -x");
}

TEST(BezierCurve, DistancesWrapForOpenAndClosedPathsAlsoBelowZero) {
  for (const auto& make : {std::function<BezierCurve()>(UnevenLine), std::function<BezierCurve()>(Circle)}) {
    BezierCurve curve = make();
    SCOPED_TRACE(curve.closed() ? "closed" : "open");
    double L = curve.length();
    // d is the distance asked for, and same the one from 0 up to the length that must give the
    // same place. On the line of length 10, -1.5 has to act as 8.5, and 10 itself as 0.
    struct Row {
      double d, same;
    };
    for (Row r : {Row{L + 1.5, 1.5}, Row{-1.5, L - 1.5}, Row{3 * L + 0.25 * L, 0.25 * L},
                  Row{-2 * L + 2.0, 2.0}, Row{L, 0.0}, Row{-L, 0.0}, Row{1e6 * L + 3.0, 3.0}}) {
      SCOPED_TRACE(r.d);
      EXPECT_NEAR(curve.Wrap(r.d), r.same, 1e-6 * std::max(1.0, std::fabs(r.d)));
      ExpectNear(curve.PointAt(r.d), curve.PointAt(r.same), 1e-3f, "point");
      ExpectNear(curve.DirectionAt(r.d), curve.DirectionAt(r.same), 1e-3f, "direction");
    }
    // An open path jumps from its end back to its start; just short of the end it is at the end.
    ExpectNear(curve.PointAt(L - 1e-4), curve.closed() ? OnCircle(0) : Vec3(0, 0, 10), 1e-3f, "end");
    // Neither value has a remainder to wrap to, so both fall back to the start of the path.
    EXPECT_EQ(curve.Wrap(NAN), 0.0);
    EXPECT_EQ(curve.Wrap(INFINITY), 0.0);
  }
}

TEST(BezierCurve, ClosestDistanceFindsTheNearestPointAlongThePath) {
  BezierCurve circle = Circle();
  BezierCurve line = UnevenLine();
  double L = circle.length();
  struct Row {
    const BezierCurve* curve;
    Vec3 p;
    double d;
  };
  // On the circle the angle decides: 225 degrees is 225 / 360 = 5/8 of the length, though the
  // point lies well inside. The point at -1 degree must land just before the seam, at L - L / 360,
  // and not at 0. On the open line, points beyond the ends give 10 and 0 instead of wrapping.
  for (Row r :
       {Row{&circle, Vec3(20, 3, 0), 0.0}, Row{&circle, OnCircle(90, 15), L / 4},
        Row{&circle, OnCircle(225, 2), 5 * L / 8}, Row{&circle, OnCircle(-1, 12), L - L / 360},
        Row{&line, Vec3(3, 5, 4), 4.0}, Row{&line, Vec3(0, 0, 25), 10.0}, Row{&line, Vec3(1, 0, -5), 0.0}}) {
    SCOPED_TRACE(testing::Message() << r.p.x << ", " << r.p.y << ", " << r.p.z);
    EXPECT_NEAR(r.curve->ClosestDistance(r.p), r.d, 0.01);
  }
}

TEST(BezierCurve, RefusesTooFewAnchorsAndNonFiniteNumbers) {
  EXPECT_THROW(BezierCurve({{Vec3(0), Vec3(0), Vec3(0)}}, true), std::invalid_argument);
  EXPECT_THROW(BezierCurve({{Vec3(0), Vec3(0), Vec3(NAN, 0, 0)}, {Vec3(1), Vec3(0), Vec3(0)}}, false),
               std::invalid_argument);
  // Both coordinates fit a float, but the 6e38 between them does not, as the limit is about
  // 3.4e38, so the path would have no finite length.
  EXPECT_THROW(
      BezierCurve({{Vec3(-3e38f, 0, 0), Vec3(0), Vec3(0)}, {Vec3(3e38f, 0, 0), Vec3(0), Vec3(0)}}, false),
      std::invalid_argument);
  // An empty curve answers without faults; so does one whose anchors all coincide.
  BezierCurve empty;
  EXPECT_EQ(empty.length(), 0.0f);
  EXPECT_EQ(empty.PointAt(5.0), Vec3(0));
  BezierCurve dot({{Vec3(1, 2, 3), Vec3(0), Vec3(0)}, {Vec3(1, 2, 3), Vec3(0), Vec3(0)}}, true);
  EXPECT_EQ(dot.length(), 0.0f);
  EXPECT_EQ(dot.PointAt(7.0), Vec3(1, 2, 3));
  // Coinciding anchors leave no tangent, so the direction falls back to +z, which is still a unit
  // vector.
  EXPECT_EQ(dot.DirectionAt(7.0), Vec3(0, 0, 1));
  EXPECT_EQ(dot.ClosestDistance(Vec3(0)), 0.0);
}

TEST(BezierPath, TheObjectsPositionAndRotationPlaceTheTrack) {
  World w;
  Object& o = w.CreateObject("Track");
  o.SetPosition(Vec3(5, 1, 0));
  o.SetEulerAngles(Vec3(0, 90, 0));  // local +z is world +x
  o.SetLocalScale(3.0f);             // not applied: distances stay those of the anchors
  auto& path = o.AddComponent<BezierPath>();
  path.curve = UnevenLine();
  EXPECT_FLOAT_EQ(path.length(), path.curve.length());
  // 4 along local +z becomes 4 along world +x, giving 5 + 4 = 9; had the scale of 3 counted, x
  // would be 17.
  ExpectNear(path.PointAt(4.0), Vec3(9, 1, 0), 1e-4f, "point");
  EXPECT_NEAR(DeltaAngle(Yaw(path.RotationAt(4.0)), 90.0f), 0.0f, 0.01f);
  // Relative to the object the point is (6, 6, 2). The track runs along x, so the height and the
  // sideways part drop out and 6 remains.
  EXPECT_NEAR(path.ClosestDistance(Vec3(11, 7, 2)), 6.0, 1e-3);
}

struct FollowerFixture : ::testing::Test {
  World w;
  BezierPath* path = nullptr;
  PathFollower* follower = nullptr;
  void SetUp() override {
    Object& track = w.CreateObject("Track");
    path = &track.AddComponent<BezierPath>();
    path->curve = Circle();
    Object& car = w.CreateObject("Car");
    follower = &car.AddComponent<PathFollower>();
    follower->path = path;
    follower->speed = 6.0f;  // 0.1 per frame
    follower->offset = 1.0f;
  }
  // distanceTravelled leaves the offset out; the place on the path is the distance travelled plus
  // the offset of 1 from SetUp. A test that changes the offset cannot use this helper as it
  // stands.
  void ExpectAt(double travelled, const std::string& what) {
    EXPECT_NEAR(follower->distanceTravelled, travelled, 1e-5) << what;
    ExpectNear(follower->gameObject().position(), path->PointAt(travelled + 1.0), 1e-4f, what);
    EXPECT_NEAR(DeltaAngle(Yaw(follower->gameObject().rotation()), Yaw(path->RotationAt(travelled + 1.0))),
                0.0f, 0.01f)
        << what;
  }
};

TEST_F(FollowerFixture, AdvancesSpeedOverSixtyEachFrameToTheFrame) {
  w.Step();
  ExpectAt(0.1, "frame 1");
  w.RunFrames(59);
  ExpectAt(6.0, "frame 60");
  // Past the end of the track it wraps round.
  w.RunFrames(600);
  ExpectAt(66.0, "frame 660");
  EXPECT_GT(66.0 + 1.0, path->length());

  follower->Stop();
  Vec3 stoppedAt = follower->gameObject().position();
  w.RunFrames(30);
  EXPECT_NEAR(follower->distanceTravelled, 66.0, 1e-5);
  EXPECT_EQ(follower->gameObject().position(), stoppedAt);
  // Play goes on from where Stop left off: one frame adds 0.1 to 66, and the 30 idle frames are
  // not made up.
  follower->Play();
  w.Step();
  ExpectAt(66.1, "resumed");
}

TEST_F(FollowerFixture, StandsAtItsOffsetBeforeTheFirstStepAndOutlivesItsPath) {
  // Not facing along the path: the rotation is left alone.
  follower->faceAlongPath = false;
  follower->speed = -6.0f;  // backwards, through zero
  // No step follows the load, so the follower has to take its place on the path while loading
  // ends.
  w.BeginLoad();
  w.EndLoad();
  ExpectNear(follower->gameObject().position(), path->PointAt(1.0), 1e-4f, "placed at start");
  // 20 frames at -0.1 give -2; with the offset that is -1, which wraps to one unit before the end.
  w.RunFrames(20);
  EXPECT_NEAR(follower->distanceTravelled, -2.0, 1e-5);
  ExpectNear(follower->gameObject().position(), path->PointAt(path->length() - 1.0), 1e-4f, "backwards");
  EXPECT_EQ(follower->gameObject().rotation(), IdentityQuat());

  // The follower's reference turns false once the track is gone, and the car then keeps its last
  // place. The fixture's path is a plain pointer and must not be used after this line.
  w.Destroy(&path->gameObject());
  Vec3 last = follower->gameObject().position();
  w.RunFrames(3);
  EXPECT_FALSE(follower->path);
  EXPECT_EQ(follower->gameObject().position(), last);
}

// ---- scene data ----

struct BezierSceneFixture : ::testing::Test {
  World w;
  SceneRegistry registry;
  // Declared after the world and the registry it is built from, so it is destroyed before them.
  std::unique_ptr<SceneLoader> loader;
  void SetUp() override {
    RegisterPlatformComponents(registry);
    loader = std::make_unique<SceneLoader>(w, registry);
  }
};

TEST_F(BezierSceneFixture, PathsAndFollowersLoadAsWritten) {
  float h = kK * kR;
  std::string text = R"({"objects": [
    {"name": "Track", "position": [0, 0, 5], "components": [{"type": "BezierPath", "fields": {"closed": true, "anchors": [
      {"position": [10, 0, 0], "out": [0, 0, H]},
      {"position": [0, 0, 10], "in": [H, 0, 0]},
      {"position": [-10, 0, 0], "in": [0, 0, H], "out": [0, 0, -H]},
      {"position": [0, 0, -10], "out": [H, 0, 0]}]}}]},
    {"name": "Car", "components": [{"type": "PathFollower", "fields": {
      "path": "Track", "speed": 3, "offset": 2.5, "playing": true, "faceAlongPath": false}}]},
    {"name": "Line", "components": [{"type": "BezierPath", "fields": {"anchors": [
      {"position": [0, 0, 0], "out": [0, 0, 8]}, {"position": [0, 0, 10], "in": [0, 0, -1], "out": [0, 0, 1]}]}}]}]})";
  // H in the text marks the handle length and becomes 5.523000, so the scene must contain no other
  // capital H. The search may resume at the same place because the number put in holds no H.
  // to_string keeps six decimals, which is why the handles are compared with a tolerance.
  for (size_t at = text.find('H'); at != std::string::npos; at = text.find('H', at))
    text.replace(at, 1, std::to_string(h));
  loader->LoadString(text, "track.json");

  auto* track = w.Find("Track")->GetComponent<BezierPath>();
  ASSERT_NE(track, nullptr);
  BezierCurve expected = Circle();
  EXPECT_TRUE(track->curve.closed());
  ASSERT_EQ(track->curve.anchors().size(), 4u);
  // Anchor 1 gives just in = (h, 0, 0), so its out must come back as (-h, 0, 0); anchor 2 gives
  // both handles.
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // A lone handle is mirrored into a smooth anchor.
    EXPECT_EQ(track->curve.anchors()[i].position, expected.anchors()[i].position);
    ExpectNear(track->curve.anchors()[i].in, expected.anchors()[i].in, 1e-5f, "in");
    ExpectNear(track->curve.anchors()[i].out, expected.anchors()[i].out, 1e-5f, "out");
  }
  EXPECT_NEAR(track->length(), expected.length(), 1e-4);
  ExpectNear(track->PointAt(track->length() / 4), Vec3(0, 0, 15), 1e-4f, "placed by its object");

  auto* line = w.Find("Line")->GetComponent<BezierPath>();
  EXPECT_FALSE(line->curve.closed());
  EXPECT_NEAR(line->length(), 10.0f, 1e-4f);

  auto* car = w.Find("Car")->GetComponent<PathFollower>();
  ASSERT_NE(car, nullptr);
  EXPECT_EQ(car->path.get(), track);
  EXPECT_FLOAT_EQ(car->speed, 3.0f);
  EXPECT_FLOAT_EQ(car->offset, 2.5f);
  EXPECT_FALSE(car->faceAlongPath);
  // 60 frames at speed 3 travel 3 units, and the offset of 2.5 puts the car at 5.5.
  w.RunFrames(60);
  EXPECT_NEAR(car->distanceTravelled, 3.0, 1e-5);
  ExpectNear(car->gameObject().position(), track->PointAt(5.5), 1e-4f, "driven");
}

TEST_F(BezierSceneFixture, BadPathsAreRefusedWithTheirPlace) {
  const std::string two = R"({"position": [0, 0, 0]}, {"position": [0, 0, 10]})";
  // Wraps the field text into a scene with one object and one component, so that errors in it lie
  // below the path held in f.
  auto pathScene = [](const std::string& fields) {
    return R"({"objects": [{"name": "Track", "components": [{"type": "BezierPath", "fields": )" + fields +
           "}]}]}";
  };
  struct Case {
    std::string text, path, expected, found;
  };
  const std::string f = "/objects/0/components/0/fields";
  // path is where the error must point; expected and found are pieces of its message. 1e39 and
  // -1e40 are valid JSON numbers but overflow a float. In the last two cases the follower is at
  // fault, hence /objects/1.
  const std::vector<Case> cases = {
      {pathScene(R"({"anchors": [{"position": [1, 2, 3]}]})"), f + "/anchors", "at least 2 anchors",
       "1 anchor"},
      {pathScene(R"({"closed": true})"), f + "/anchors", "at least 2 anchors", "none"},
      {pathScene(R"({"anchors": [{"position": [0, 0, 0]}, {"position": [0, 0, 1e39]}]})"),
       f + "/anchors/1/position", "finite", "element 2 number 1e+39"},
      {pathScene(R"({"anchors": [{"position": [0, 0, 0], "out": [0, "up", 0]}, {"position": [0, 0, 1]}]})"),
       f + "/anchors/0/out", "finite", "element 1 text \"up\""},
      {pathScene(R"({"anchors": [{"position": [0, 0, 0]}, {"in": [0, 0, 1]}]})"), f + "/anchors/1/position",
       "anchor position", "none"},
      {pathScene(R"({"anchors": [{"position": [-3e38, 0, 0]}, {"position": [3e38, 0, 0]}]})"), f + "/anchors",
       "finite length", "float range"},
      {pathScene(R"({"anchors": [)" + two + R"(], "loop": true})"), f + "/loop", "field", "unknown field"},
      {R"({"objects": [{"name": "Track", "components": [{"type": "BezierPath", "fields": {"anchors": [)" +
           two +
           R"(]}}]}, {"name": "Car", "components": [{"type": "PathFollower", "fields": {"path": "Track", "speed": -1e40}}]}]})",
       "/objects/1/components/0/fields/speed", "finite number", "number -1e+40"},
      {R"({"objects": [{"name": "Track"}, {"name": "Car", "components": [{"type": "PathFollower", "fields": {"path": "Track"}}]}]})",
       "/objects/1/components/0/fields/path", "BezierPath", "Track"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      loader->LoadString(c.text, "track.json");
      ADD_FAILURE() << "loaded";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "track.json");
      EXPECT_EQ(e.jsonPath(), c.path) << e.what();
      EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
      EXPECT_NE(e.found().find(c.found), std::string::npos) << e.what();
    }
    // A refused scene leaves no track behind, even where the fault sits in the object after it.
    // This also lets the cases share one world and loader.
    EXPECT_EQ(w.Find("Track"), nullptr);
  }
}

}  // namespace
