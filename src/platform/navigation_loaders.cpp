// Scene-data loaders of the navigation: the walkable surface with its build settings, and agents.
#include <cmath>
#include <string>

#include "platform/navigation.h"
#include "platform/scene_data.h"

namespace engine {

namespace {

// Values that would make a build or a walk meaningless are refused at the field that holds them.
void AtLeast(FieldReader& f, std::string_view name, float v, float min, bool inclusive = true) {
  if (!std::isfinite(v) || (inclusive ? v < min : v <= min))
    f.Fail(name, std::string(inclusive ? "a number of at least " : "a number above ") + std::to_string(min),
           std::to_string(v));
}
void Within(FieldReader& f, std::string_view name, float v, float min, float max) {
  if (!std::isfinite(v) || v < min || v > max)
    f.Fail(name, "a number from " + std::to_string(min) + " to " + std::to_string(max), std::to_string(v));
}

}  // namespace

void RegisterNavigationSceneTypes(SceneRegistry& r) {
  r.Component<NavMeshSurface>("NavMeshSurface", [](NavMeshSurface& c, FieldReader& f) {
    CASINO_FIELDS(f, c, center, size);
    AtLeast(f, "size", std::min(c.size.x, c.size.y), 0.0f);
    NavSettings& s = c.settings;
    CASINO_FIELDS(f, s, cellSize, cellHeight, agentRadius, agentHeight, maxClimb, maxSlope);
    // Below a few centimetres a casino-sized floor no longer fits one mesh.
    Within(f, "cellSize", s.cellSize, 0.05f, 5.0f);
    Within(f, "cellHeight", s.cellHeight, 0.01f, 5.0f);
    Within(f, "agentRadius", s.agentRadius, 0.0f, 10.0f);
    AtLeast(f, "agentHeight", s.agentHeight, 0.0f, false);
    AtLeast(f, "maxClimb", s.maxClimb, 0.0f);
    Within(f, "maxSlope", s.maxSlope, 0.0f, 89.0f);
  });
  r.Operation<NavMeshSurface>("NavMeshSurface", "Rebuild",
                              [](NavMeshSurface& c, const EventArg&) { c.Rebuild(); });

  r.Component<NavMeshAgent>("NavMeshAgent", [](NavMeshAgent& c, FieldReader& f) {
    CASINO_FIELDS(f, c, speed, angularSpeed, acceleration, stoppingDistance, radius, height, isStopped);
    AtLeast(f, "speed", c.speed, 0.0f);
    AtLeast(f, "angularSpeed", c.angularSpeed, 0.0f);
    AtLeast(f, "acceleration", c.acceleration, 0.0f);
    AtLeast(f, "stoppingDistance", c.stoppingDistance, 0.0f);
    Within(f, "radius", c.radius, 0.0f, 2.0f);
    AtLeast(f, "height", c.height, 0.0f, false);
  });
  r.Operation<NavMeshAgent>("NavMeshAgent", "Stop",
                            [](NavMeshAgent& c, const EventArg& a) { c.isStopped = a.Bool(true); });
  r.Operation<NavMeshAgent>("NavMeshAgent", "ResetPath",
                            [](NavMeshAgent& c, const EventArg&) { c.ResetPath(); });
}

}  // namespace engine
