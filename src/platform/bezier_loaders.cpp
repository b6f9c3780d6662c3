// Scene-data loaders of the Bezier paths and the path follower (the form is described at the top
// of scene_data.h).
#include <cfloat>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "platform/bezier.h"
#include "platform/scene_data.h"

namespace engine {

namespace {

using nlohmann::json;

// What a value is, for error texts ("number 1e+39", "text \"a\"", "array of 2").
std::string Found(const json& j) {
  if (j.is_number()) return "number " + j.dump();
  if (j.is_string()) return "text " + j.dump();
  if (j.is_array()) return "array of " + std::to_string(j.size());
  if (j.is_boolean()) return std::string("boolean ") + (j.get<bool>() ? "true" : "false");
  return j.type_name();
}

// A number that a 32-bit float holds as a finite value: 1e39 is valid JSON but would turn the
// whole path into infinities.
bool FitsFloat(const json& j) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  return std::isfinite(v) && std::fabs(v) <= static_cast<double>(FLT_MAX);
}

void ReadFinite(FieldReader& f, std::string_view name, float& v) {
  const json* j = f.Raw(name);
  if (!j) return;
  if (!FitsFloat(*j)) f.Fail(name, "a finite number", Found(*j));
  v = static_cast<float>(j->get<double>());
}

void ReadFinite(FieldReader& f, std::string_view name, Vec3& v) {
  const json* j = f.Raw(name);
  if (!j) return;
  if (!j->is_array() || j->size() != 3) f.Fail(name, "[x, y, z]", Found(*j));
  for (size_t i = 0; i < 3; ++i) {
    const json& e = (*j)[i];
    if (!FitsFloat(e))
      f.Fail(name, "[x, y, z] of finite numbers", "element " + std::to_string(i) + " " + Found(e));
    v[static_cast<int>(i)] = static_cast<float>(e.get<double>());
  }
}

void LoadPath(BezierPath& c, FieldReader& f) {
  bool closed = false;
  f.Read("closed", closed);
  if (!f.Has("anchors")) f.Fail("anchors", "an array of at least 2 anchors", "none");
  std::vector<BezierAnchor> anchors;
  f.Array<BezierAnchor>("anchors", anchors, [](BezierAnchor& a, FieldReader& af) {
    if (!af.Has("position")) af.Fail("position", "an anchor position [x, y, z]", "none");
    ReadFinite(af, "position", a.position);
    bool hasIn = af.Has("in"), hasOut = af.Has("out");
    ReadFinite(af, "in", a.in);
    ReadFinite(af, "out", a.out);
    // One handle given: a smooth anchor, the other handle mirrors it.
    if (hasOut && !hasIn) a.in = -a.out;
    if (hasIn && !hasOut) a.out = -a.in;
  });
  if (anchors.size() < 2)
    f.Fail("anchors", "at least 2 anchors",
           std::to_string(anchors.size()) + (anchors.size() == 1 ? " anchor" : " anchors"));
  try {
    c.curve = BezierCurve(std::move(anchors), closed);
  } catch (const std::invalid_argument& e) {
    f.Fail("anchors", "anchors spanning a finite length", e.what());
  }
}

}  // namespace

void RegisterBezierComponents(SceneRegistry& r) {
  r.Component<BezierPath>("BezierPath", LoadPath);
  r.Component<PathFollower>("PathFollower", [](PathFollower& c, FieldReader& f) {
    CASINO_FIELDS(f, c, path);
    ReadFinite(f, "speed", c.speed);
    ReadFinite(f, "offset", c.offset);
    CASINO_FIELDS(f, c, playing, faceAlongPath);
  });
  r.Operation<PathFollower>("PathFollower", "Play", [](PathFollower& c, const EventArg&) { c.Play(); });
  r.Operation<PathFollower>("PathFollower", "Stop", [](PathFollower& c, const EventArg&) { c.Stop(); });
}

}  // namespace engine
