#pragma once
// The walkable floor (a Recast navigation mesh), the agents that walk it (a Detour crowd, so they
// steer round each other) and path queries.
//
// What the mesh is built from:
// - Floor: each enabled NavMeshSurface on a shown object is a level rectangle, `size` (x by z)
//   around the object's position + `center`; rotation and scale are ignored. The first surface
//   (in creation order) gives the build settings. No surface, no mesh: agents stand still and
//   FindPath returns nothing.
// - Obstacles: every enabled, non-trigger BoxCollider on a shown object that is not a body (no
//   enabled Rigidbody on it) and carries no NavMeshAgent — the static colliders the character
//   mover also stops at: walls, doors, tables. They are rasterised unwalkable, tops included, and
//   the walkable area keeps `agentRadius` away from them.
//
// When: the mesh is built the first time it is needed (a query, an agent, the crowd step) once a
// surface is enabled, and again after Rebuild() — from code, or from the scene-wired operation
// NavMeshSurface.Rebuild when an area opens. A rebuild waits for that next need, so an event list
// that hides a door and asks for the rebuild works in either order. Agents keep their destinations
// across a rebuild and re-plan on the new mesh.
//
// Agents (NavMeshAgent) move in frame step 5, after the tweens and their completions, before late
// update: the crowd steps once and each agent's object gets its new position and, turning by
// `angularSpeed`, its facing (yaw). Code may place an agent's object freely (a follower put beside
// the player): the next step takes it from there, as Warp would. An agent is a body for the
// trigger volumes: on Awake it gives its object a Rigidbody, and an upright BoxCollider of its
// radius and height when the object has no non-trigger collider. Hiding the object, disabling,
// removing or destroying the agent takes it out of the crowd at once and forgets its path.
#include <memory>
#include <vector>

#include "platform/scene.h"

namespace engine {

class World;
class NavMeshAgent;

struct NavSettings {
  float cellSize = 0.25f;    // metres per voxel across; finer is slower to build
  float cellHeight = 0.1f;   // metres per voxel up
  float agentRadius = 0.4f;  // how far the walkable area keeps off obstacles
  float agentHeight = 2.0f;  // clearance needed under anything hanging
  float maxClimb = 0.4f;     // steps this high are walked up
  float maxSlope = 45.0f;    // degrees
};

// A walkable floor area and the settings of the build.
class NavMeshSurface : public Component {
 public:
  Vec3 center{0.0f};
  Vec2 size{10.0f, 10.0f};  // along x and z
  NavSettings settings;

  // Asks for the mesh to be built again (an area opened or closed).
  void Rebuild();

  void OnEnable() override;
  void OnDisable() override;
};

// The world's navigation: World::Service<Navigation>(), stepped by the frame loop.
class Navigation {
 public:
  explicit Navigation(World& world);
  ~Navigation();
  Navigation(const Navigation&) = delete;
  Navigation& operator=(const Navigation&) = delete;

  // Asks for a rebuild before the next query or step.
  void Rebuild();
  // Builds now from the current scene; false (and a log line) when there is no surface or the
  // build fails. Agents move over to the new mesh.
  bool Build();
  // A mesh exists (building first if one is due).
  bool HasMesh();
  int buildCount() const;  // builds so far (tests see a rebuild happened)
  // Changes with every build and every rebuild asked for: a plan made before it may be stale,
  // even while the rebuild waits for the next query.
  int revision() const;

  // The corner points of the shortest walk from `from` to `to` along the mesh, both ends
  // included. A start off the mesh starts from the nearest mesh point; an end off the mesh or
  // out of reach ends at the nearest reachable point. Empty when there is no mesh or no mesh
  // near `from`.
  std::vector<Vec3> FindPath(Vec3 from, Vec3 to);
  // The mesh point nearest to p within maxDistance (across; a little more up and down).
  bool NearestPoint(Vec3 p, Vec3* out, float maxDistance = 50.0f);

  // Frame step 5.
  void Step(float dt);

  // Agents and surfaces report themselves (their hooks call these).
  void Enlist(NavMeshAgent& agent);
  void Delist(NavMeshAgent& agent);

  struct Impl;

 private:
  friend class NavMeshAgent;
  std::unique_ptr<Impl> impl_;
};

// Walks its object over the mesh to a destination.
class NavMeshAgent : public Component {
 public:
  float speed = 3.5f;             // top speed, metres per second
  float angularSpeed = 360.0f;    // degrees per second turning to face where it walks
  float acceleration = 8.0f;      // metres per second squared, speeding up and braking
  float stoppingDistance = 0.0f;  // arrives this far (along the path) short of the destination
  float radius = 0.4f;            // kept between agents (at most 2 m)
  float height = 2.0f;
  bool isStopped = false;  // brakes and holds; the path is kept for when it is cleared

  // Walks to target, or to the nearest reachable mesh point when target is off the mesh or out
  // of reach. False when there is no mesh, the agent is not on it, or nothing is near target.
  // Asking again for (nearly) the same target keeps the current path.
  bool SetDestination(Vec3 target);
  // Stops walking and forgets the destination.
  void ResetPath();
  // Places the agent at the mesh point nearest to position; a destination is kept and re-planned.
  bool Warp(Vec3 position);

  // Where it is going: the mesh point the path ends at (the request until the path is found).
  Vec3 destination() const { return destination_; }
  // A path is being walked (found and not yet arrived).
  bool hasPath() const { return state_ == State::Walking; }
  // A destination was asked for and its path is not found yet.
  bool pathPending() const { return state_ == State::Pending; }
  // The path does not reach the destination asked for (it ends at the nearest reachable point).
  bool pathPartial() const { return partial_; }
  // Distance along the path to its end (exact over the next turns, straight beyond them);
  // 0 with no destination.
  float remainingDistance() const { return remaining_; }
  Vec3 velocity() const { return velocity_; }
  // In the crowd on a mesh.
  bool isOnNavMesh() const { return crowdIndex_ >= 0; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend struct Navigation::Impl;
  enum class State : unsigned char { Idle, Pending, Walking };
  int crowdIndex_ = -1;
  State state_ = State::Idle;
  bool wantsPath_ = false;  // a destination is held (also while off the mesh)
  bool partial_ = false;
  bool arrived_ = false;                    // reached the held destination
  Vec3 wanted_{0.0f};                       // the destination as asked
  Vec3 destination_{0.0f};                  // where the path ends
  float planned_[3] = {0.0f, 0.0f, 0.0f};   // the mesh point the last full plan aimed at
  Quat facingRot_{0.0f, 0.0f, 0.0f, 0.0f};  // the rotation the last step saw or wrote (none yet)
  Vec3 facingEuler_{0.0f};                  // and its angles
  Vec3 written_{0.0f};  // the position the last step wrote, to notice code moving the object
  Vec3 velocity_{0.0f};
  float remaining_ = 0.0f;
  float appliedSpeed_ = -1.0f, appliedAccel_ = -1.0f, appliedRadius_ = -1.0f, appliedHeight_ = -1.0f;
  bool appliedStopped_ = false;
};

}  // namespace engine
