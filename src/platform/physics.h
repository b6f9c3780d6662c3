#pragma once
// Trigger volumes, static colliders, bodies and the character mover.
//
// Contacts: each physics step (frame step 2) compares every enabled trigger volume with every
// body from the positions the objects have at that moment, and reports the changes to the
// components of BOTH objects: the trigger's object hears OnTriggerX(body's object) and the
// body's object hears OnTriggerX(trigger's object). A body is a CharacterController, or a
// non-trigger collider on an object that carries an enabled Rigidbody. Trigger-trigger pairs and
// pairs on the same object report nothing.
//
// Within a step: first every leave, then every enter, then every stay; each group in creation
// order of the trigger's collider, then of the body's collider. In every report the trigger's
// object hears first. Enter comes on the first step a pair overlaps, stay on each later step,
// leave on the first step it no longer does. Leaves go first so that walking from one volume
// straight into the next never sees the old volume's leave undo the new one's enter.
//
// A contact that ends because a collider (or a Rigidbody) was disabled or removed, or either
// object was hidden or destroyed, ends silently: no leave. Enabling or showing again while
// overlapping reports enter at the next step. Callbacks may hide, destroy, disable or remove
// anything: a pending report whose contact was ended that way is dropped, and so is the rest of
// a report under way (a pad that disables itself in its own enter: the body never hears that
// enter, nor a leave later); a report goes to every not-removed component of an object that is
// still alive and shown (disabled components too, as scene scripts expect), and never names an
// object that has been destroyed.
//
// Cost: each collider keeps its world shape until its object's world matrix or its fields
// change, and the volumes sit on a grid over x and z that is rebuilt only when one of them
// moved, so volumes that stand still cost one cache check each per step.
#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace engine {

class World;
class Physics;
class Rigidbody;

// Axis-aligned bounds in world space (the camera rig has its own centre-and-extents Bounds).
struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
  bool Intersects(const Aabb& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  bool Contains(Vec3 p) const {
    return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
  }
};

// A collider's shape in world space, as the physics sees it now.
struct WorldShape {
  enum class Kind : uint8_t { Box, Sphere, Capsule };
  Kind kind = Kind::Box;
  Vec3 center{0.0f};                                 // box and sphere centre, capsule midpoint
  Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
  Vec3 half{0.0f};                                   // box: half extents along the axes
  float radius = 0.0f;                               // sphere and capsule
  Vec3 a{0.0f}, b{0.0f};                             // capsule: ends of the core segment
  Aabb bounds;
};

// Base of the collider components. `center` is in the object's local space; the object's world
// position, rotation and scale place the shape. Enabled colliders on shown objects take part.
class Collider : public Component {
 public:
  bool isTrigger = false;
  Vec3 center{0.0f};

  virtual WorldShape ComputeWorldShape() const = 0;
  // ComputeWorldShape, kept until the object's world matrix or the shape's fields change.
  const WorldShape& worldShape() const;
  Aabb bounds() const { return worldShape().bounds; }
  // The point of the shape nearest to p (p itself when inside).
  Vec3 ClosestPoint(Vec3 p) const;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  // The fields besides `center` that shape the collider (size, radius, height).
  virtual Vec4 ShapeFields() const = 0;
  bool isController_ = false;

 private:
  friend class Physics;
  friend class Rigidbody;
  mutable WorldShape cached_;
  mutable Mat4 cachedMatrix_{0.0f};
  mutable Vec4 cachedFields_{0.0f};
  mutable Vec3 cachedCenter_{0.0f};
  mutable bool cacheValid_ = false;
  mutable uint32_t shapeVersion_ = 0;  // counts the rebuilds of the cached shape
  bool live_ = false;                  // registered with the physics (enabled, object shown)
  uint32_t epoch_ = 0;                 // bumped when a contact of this collider must end silently
  bool onBody_ = false;                // its object carries an enabled Rigidbody
};

// A box of `size` around `center`, turned and scaled with the object (an oriented box).
class BoxCollider : public Collider {
 public:
  Vec3 size{1.0f};
  WorldShape ComputeWorldShape() const override;

 protected:
  Vec4 ShapeFields() const override { return Vec4(size, 0.0f); }
};

// A sphere of `radius` around `center`; the radius scales with the largest axis of the object.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  WorldShape ComputeWorldShape() const override;

 protected:
  Vec4 ShapeFields() const override { return Vec4(radius, 0.0f, 0.0f, 0.0f); }
};

// Marks its object as a body: the object's non-trigger colliders then touch trigger volumes
// (followers, walkers, anything given a body in the scene data). Nothing simulates it: the
// object moves only by its own code, tweens or parenting.
class Rigidbody : public Component {
 public:
  void OnEnable() final;
  void OnDisable() final;
};

enum CollisionFlags : uint8_t {
  kCollidedNone = 0,
  kCollidedSides = 1,
  kCollidedAbove = 2,
  kCollidedBelow = 4
};

// The character mover: an upright capsule (`radius`, `height` scaled with the object) around
// `center`, a body for the trigger volumes. It collides with static colliders (enabled,
// non-trigger, on objects without a Rigidbody, not carried below the mover itself) and with the
// physics floor, sliding along them; other movers and bodies do not block it.
// Every call reads the object's current position, so code and tweens may place the body freely;
// the next move starts from wherever it was put. Moves act at once.
class CharacterController : public Collider {
 public:
  CharacterController() {
    isController_ = true;
    center = Vec3(0.0f, 1.0f, 0.0f);  // feet at the object's origin
  }
  float radius = 0.5f;
  float height = 2.0f;
  // How close a surface below must be to count as standing on it.
  float skinWidth = 0.02f;

  // Moves by `motion`, a displacement in world units (the caller passes velocity × deltaTime).
  // Applies no gravity of its own. Returns the CollisionFlags met on the way. Sub-steps of half
  // the radius keep it from passing any wall; a move longer than 256 such steps (an absurd
  // velocity) goes that far along its direction only, and a NaN or infinite one stands still.
  uint8_t Move(Vec3 motion);
  // Walks with `velocity` (world units per second, y ignored) for this frame's delta time,
  // under the physics' gravity; returns isGrounded().
  bool SimpleMove(Vec3 velocity);

  // Standing on the floor or on top of a static collider after the last move.
  bool isGrounded() const { return grounded_; }
  uint8_t collisionFlags() const { return flags_; }
  // The displacement of the last move divided by the frame's delta time.
  Vec3 velocity() const { return velocity_; }

  WorldShape ComputeWorldShape() const override;

 protected:
  Vec4 ShapeFields() const override { return Vec4(radius, height, 0.0f, 0.0f); }

 private:
  bool grounded_ = false;
  uint8_t flags_ = kCollidedNone;
  Vec3 velocity_{0.0f};
  float fallSpeed_ = 0.0f;
};

enum class QueryTriggers : uint8_t { Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Object* object = nullptr;
  Vec3 point{0.0f};
  Vec3 normal{0.0f};
  float distance = 0.0f;
};

class Physics {
 public:
  explicit Physics(World& world) : world_(world) {}
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  void Step(float dt);  // frame step 2

  // The ground the character mover stands on: an endless plane at floorHeight.
  bool hasFloor = true;
  float floorHeight = 0.0f;
  Vec3 gravity{0.0f, -9.81f, 0.0f};

  // Queries on the current positions; disabled colliders and hidden objects are not seen.
  // A ray starting inside a collider does not hit it.
  bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit* hit = nullptr,
               QueryTriggers triggers = QueryTriggers::Ignore) const;
  // Colliders touching the sphere, in creation order.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                       QueryTriggers triggers = QueryTriggers::Ignore) const;

  // Contacts open after the last step.
  size_t contactCount() const { return contacts_.size(); }
  bool InContact(const Collider& trigger, const Collider& body) const;

 private:
  friend class Collider;
  friend class Rigidbody;
  friend class CharacterController;

  struct Entry {
    Collider* collider;
    const WorldShape* shape;  // the collider's cache: valid until callbacks run
  };
  struct Contact {
    Collider* trigger;
    Collider* body;
    uint64_t triggerSerial;
    uint64_t bodySerial;
    bool fresh;  // overlapping since this step
  };
  enum class Report : uint8_t { Enter, Stay, Exit };
  struct Event {
    Report report;
    Collider* trigger;
    Collider* body;
    uint32_t triggerEpoch;
    uint32_t bodyEpoch;
  };

  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& rb);
  void Unregister(Rigidbody& rb);
  void DropContacts(const Collider& c);
  bool HasLiveRigidbody(const Object& o) const;
  void Dispatch(const Event& e);
  void BuildGrid();
  // The static colliders a mover meets within `area`.
  void CollectStatics(const Aabb& area, const Collider* self, std::vector<Entry>& out) const;

  World& world_;
  std::vector<Collider*> live_;          // creation order
  std::vector<Rigidbody*> rigidbodies_;  // creation order
  std::vector<Contact> contacts_;        // ordered by (trigger, body) creation
  // Scratch, kept to spare allocations each step.
  std::vector<Entry> triggers_, bodies_;
  std::vector<Contact> current_;
  std::vector<Event> events_;
  std::vector<Entry> moveScratch_;

  // Broad phase: the trigger volumes on a uniform grid over x and z, indexed like triggers_.
  struct Grid {
    float cell = 1.0f, x0 = 0.0f, z0 = 0.0f;
    int nx = 0, nz = 0;
    std::vector<uint32_t> start;  // per cell, into items; one past the end last
    std::vector<uint32_t> items;
    std::vector<uint32_t> big;  // volumes spanning many cells: tested against every body
    std::vector<uint64_t> serials;
    std::vector<uint32_t> versions;  // of each volume's shape when the grid was built
    std::vector<Aabb> bounds;
    std::vector<uint32_t> stamp;  // the last query that tested each volume
    std::vector<uint32_t> fill;
    uint32_t query = 0;
    int Cell(float v, float origin, int n) const;
    int CellX(float x) const { return Cell(x, x0, nx); }
    int CellZ(float z) const { return Cell(z, z0, nz); }
  };
  Grid grid_;
};

}  // namespace engine
