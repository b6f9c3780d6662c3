#pragma once
// Camera rig: virtual cameras (components) with priorities, and the brain on the drawn camera
// that picks the live one and blends between them.
//
// - The live camera is the enabled virtual camera (active object, enabled component) with the
//   highest Priority; on a tie the one enabled or raised to that priority most recently wins
//   (cameras raised in the same frame: the later created).
// - A change of live camera is blended over CameraBrain::DefaultBlendTime (2 s) with an
//   ease-in-out curve (smoothstep, 3t^2 - 2t^3): slow to leave, slow to arrive, which reads well
//   for table and venue openings. Position and field of view are interpolated, rotation slerped.
//   The blend starts in the late update of the frame the change is seen, at weight 0, and lands
//   exactly on the new camera when 2 s of frame time have passed (frame 120 at 60 fps).
//   A change during a blend blends again, from the pose shown at that moment.
// - The first live camera (nothing live before) is a cut.
//
// Response curves (ours): every damping value is the time in seconds the camera takes to close
// 99% of a gap, as an exponential decay that is the same at any frame rate; 0 snaps.
//   Body (follow): the camera's ideal position is Follow's position + FollowOffset (world axes);
//   each world axis closes its gap with its own BodyDamping component.
//   Aim (look at): the camera turns to face LookAt's position plus LookAtOffset (plus
//   lookahead); the yaw closes with HorizontalDamping, the pitch with VerticalDamping; no roll.
//   Lookahead: the target's velocity, smoothed with LookaheadSmoothing as damping time, times
//   LookaheadTime is added to the look-at point (LookaheadTime 0 turns it off).
// Without Follow the camera stays where its object is; without LookAt it keeps its object's
// rotation. A new Follow or LookAt target (or Warp()) snaps that part once instead of damping.
// Every enabled virtual camera updates each late update, live or not, so a camera is already
// in place when it becomes live; each writes its pose to its own object's transform.
#include <array>
#include <cstdint>

#include "platform/math.h"
#include "platform/scene.h"

namespace engine {

struct CameraPose {
  Vec3 position{0.0f};
  Quat rotation = IdentityQuat();  // forward is +z
  float fieldOfView = 60.0f;       // vertical, degrees
};

// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.5f};  // half sizes
};

class VirtualCamera : public Component {
 public:
  int Priority = 10;
  ObjectRef Follow;
  ObjectRef LookAt;
  Vec3 FollowOffset{0.0f, 0.0f, -10.0f};
  // Added to LookAt's position (world axes): aiming a little ahead of the player puts the player
  // lower on the screen and shows more of what lies ahead.
  Vec3 LookAtOffset{0.0f};
  Vec3 BodyDamping{1.0f, 1.0f, 1.0f};  // x, y, z
  float HorizontalDamping = 0.5f;
  float VerticalDamping = 0.5f;
  float LookaheadTime = 0.0f;
  float LookaheadSmoothing = 0.0f;
  float FieldOfView = 60.0f;  // vertical, degrees
  // Above 0: the least horizontal field, in degrees. On a narrow (portrait) screen the vertical
  // field widens until the view is this wide, so a phone held upright sees as much across as
  // one held sideways; a wide screen keeps FieldOfView.
  float HorizontalFieldOfView = 0.0f;

  // The vertical field this camera shows at a width / height of `aspect`.
  float VerticalFieldFor(float aspect) const;

  // The pose this camera computed at its last update.
  const CameraPose& State() const { return state_; }
  // Forget the damping history: the next update jumps to the ideal pose.
  void Warp() { valid_ = false; }
  // True while this camera counts for the brain (object shown, component enabled).
  bool IsLiveCandidate() const { return isActiveAndEnabled(); }
  uint64_t activationOrder() const { return activation_; }

  // One step of the body and aim; the brain calls it once per late update with its aspect.
  void UpdateState(float dt, float aspect = 1.0f);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  CameraPose state_;
  bool valid_ = false;
  bool hasState_ = false;
  uint64_t activation_ = 0;
  int seenPriority_ = 0;
  ObjectRef lastFollow_;
  ObjectRef lastLookAt_;
  Vec3 lastTargetPos_{0.0f};
  Vec3 smoothedVelocity_{0.0f};
  float yaw_ = 0.0f;
  float pitch_ = 0.0f;
};

// The drawn camera. Put it on the camera object the renderer draws from; each late update it
// updates the virtual cameras, picks the live one, blends, and writes the result to Pose() and
// to its own object's transform. With no virtual camera at all it shows its own transform.
class CameraBrain : public Component {
 public:
  float DefaultBlendTime = 2.0f;
  float NearClip = 0.1f;
  float FarClip = 400.0f;
  // Width / height of the view; 0 takes it from the world's screen (engine::Screen).
  float Aspect = 0.0f;

  // The pose as drawn this frame.
  const CameraPose& Pose() const { return pose_; }
  VirtualCamera* ActiveVirtualCamera() const { return live_.get(); }
  bool IsBlending() const { return blending_; }
  // 0..1 along the current blend (the eased weight); 1 when not blending.
  float BlendWeight() const { return blending_ ? weight_ : 1.0f; }
  float aspect() const;

  // Whether a sphere or box (a character's mesh bounds) falls inside the drawn camera's view.
  bool IsVisible(Vec3 center, float radius) const;
  bool IsVisible(const Bounds& bounds) const;
  // World point to viewport: x, y in 0..1 from the bottom left, z the distance along the view.
  Vec3 WorldToViewportPoint(Vec3 world) const;

  // The brain of a world (the first enabled one), or null.
  static CameraBrain* Main(World& world);

  // Re-evaluates at once (also used at start so the pose is valid before the first frame).
  void Evaluate(float dt);

  void Start() override { Evaluate(0.0f); }
  void LateUpdate() override;

 private:
  struct Plane {
    Vec3 n;
    float d;  // inside when dot(n, p) + d >= 0
  };
  const std::array<Plane, 6>& Planes() const;

  CompRef<VirtualCamera> live_;
  CompRef<VirtualCamera> from_;
  CameraPose fromPose_;  // the outgoing pose; kept when the outgoing camera goes away
  CameraPose pose_;
  bool blending_ = false;
  bool hasLive_ = false;
  bool hasShown_ = false;
  float elapsed_ = 0.0f;
  float weight_ = 1.0f;
  // The view's planes, rebuilt when the pose or the projection changed.
  mutable std::array<Plane, 6> planes_{};
  mutable CameraPose planesPose_;
  mutable Vec3 planesProjection_{-1.0f};  // aspect, near, far
};

// Whether bounds are seen by the world's drawn camera; false when the world has no camera.
bool IsVisibleToCamera(World& world, const Bounds& bounds);
bool IsVisibleToCamera(World& world, Vec3 center, float radius);

// Exponential damping shared by the rig: the part of `gap` to close this frame.
float CameraDamp(float gap, float dampTime, float dt);
CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float t);
// The rig's blend curve (smoothstep).
float CameraBlendCurve(float t);

}  // namespace engine
