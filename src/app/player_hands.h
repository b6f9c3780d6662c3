#pragma once
// A scripted player's hands: the stick steered along a walk, and presses on widgets through the
// same pointer routing a finger takes. The scenario runner's walkto and tap and the autoplay bot
// both play through these, so neither writes the game's state.
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {
class Object;
class World;
}  // namespace engine

namespace app {

// Distance on the floor (x and z only).
float FloorDistance(engine::Vec3 a, engine::Vec3 b);

// The points a walk from `from` to `to` steers through, the last one being `to`: the navigation
// mesh's path (through doorways, round tables) where the scene has a mesh, else a straight line.
std::vector<engine::Vec3> WalkWaypoints(engine::World& world, engine::Vec3 from, engine::Vec3 to);

// One walk steered by the stick: planned along WalkWaypoints, planned again when the goal moves
// more than a metre or the mesh is rebuilt (a door's lock gone). Call Steer once a frame.
class StickWalk {
 public:
  void Start(engine::World& world, engine::Vec3 from, engine::Vec3 goal);
  // The stick for this frame (right and up, length 1) towards the goal, or false once `at` is
  // within `reach` of it (or standing on it).
  bool Steer(engine::World& world, engine::Vec3 at, engine::Vec3 goal, float reach, engine::Vec2* stick);
  bool started() const { return !waypoints_.empty(); }
  void Clear() { waypoints_.clear(); }

 private:
  std::vector<engine::Vec3> waypoints_;
  engine::Vec3 planned_{0.0f};
  size_t next_ = 0;
  int meshBuild_ = -1;
};

// Queues a press and release at the widget's centre, delivered at the next frame's input step,
// when a finger there would reach it. False with why (hidden, covered, not a widget) otherwise;
// nothing is queued then.
bool PressWidget(engine::World& world, engine::Object& target, std::string* why);

}  // namespace app
