#include "app/player_hands.h"

#include <cmath>

#include "platform/input.h"
#include "platform/navigation.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace app {

namespace {
// How close a walk passes an intermediate waypoint before turning to the next.
constexpr float kWaypointReach = 0.3f;
// A goal that moved more than this since the walk was planned is planned again.
constexpr float kReplanDistance = 1.0f;
}  // namespace

float FloorDistance(engine::Vec3 a, engine::Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

std::vector<engine::Vec3> WalkWaypoints(engine::World& world, engine::Vec3 from, engine::Vec3 to) {
  std::vector<engine::Vec3> path = world.Service<engine::Navigation>().FindPath(from, to);
  if (path.empty()) return {to};
  path.push_back(to);
  return path;
}

void StickWalk::Start(engine::World& world, engine::Vec3 from, engine::Vec3 goal) {
  planned_ = goal;
  waypoints_ = WalkWaypoints(world, from, goal);
  // The plan itself may have built a waiting mesh: that is the mesh it follows.
  meshBuild_ = world.Service<engine::Navigation>().revision();
  next_ = 0;
}

bool StickWalk::Steer(engine::World& world, engine::Vec3 at, engine::Vec3 goal, float reach,
                      engine::Vec2* stick) {
  engine::Navigation& nav = world.Service<engine::Navigation>();
  if (waypoints_.empty() || FloorDistance(goal, planned_) > kReplanDistance || nav.revision() != meshBuild_)
    Start(world, at, goal);
  waypoints_.back() = goal;
  while (next_ + 1 < waypoints_.size() && FloorDistance(waypoints_[next_], at) <= kWaypointReach) ++next_;
  if (next_ + 1 == waypoints_.size() && FloorDistance(goal, at) <= reach) return false;
  engine::Vec3 d = waypoints_[next_] - at;
  float len = std::hypot(d.x, d.z);
  if (len <= 0.0f) return false;
  // World +x is stick up, world -z is stick right.
  *stick = engine::Vec2(-d.z / len, d.x / len);
  return true;
}

bool PressWidget(engine::World& world, engine::Object& target, std::string* why) {
  auto* rect = target.GetComponent<engine::RectTransform>();
  if (!rect) {
    if (why) *why = "an object without a rectangle";
    return false;
  }
  if (!target.activeInHierarchy()) {
    if (why) *why = "hidden";
    return false;
  }
  engine::Vec2 at = rect->ScreenRect().center();
  engine::Graphic* hit = engine::EventSystem::Of(world).Raycast(at);
  if (!hit || !(hit->object() == &target || hit->gameObject().IsChildOf(&target))) {
    if (why) *why = hit ? "covered by " + hit->gameObject().Path() : "nothing to press";
    return false;
  }
  engine::Input& in = engine::Input::Of(world);
  // An id of its own, so a held scripted finger is never disturbed.
  constexpr int kTapFinger = 1000;
  in.PointerDown(kTapFinger, at);
  in.PointerUp(kTapFinger, at);
  return true;
}

}  // namespace app
