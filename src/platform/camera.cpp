/*
 * Each late update, the brain steps the enabled virtual cameras of its world, picks the winner by
 * priority and activation number, and turns their poses into the one pose that is drawn. Cameras
 * add themselves to a process-wide list when enabled, and the brain filters that list by world.
 * Each camera's damping continues from the state its previous step left, so steps must run once
 * per frame and in time order. Visibility tests and viewport projection read the brain's stored
 * pose, so they answer for the last evaluation.
 */
#include "platform/camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/input.h"
#include "platform/world.h"

namespace engine {

namespace {

// Enabled virtual cameras of every live world; each camera leaves when disabled or destroyed.
std::vector<VirtualCamera*>& Registry() {
  static std::vector<VirtualCamera*> cams;
  return cams;
}
// Shared by the cameras of all worlds; a larger number means enabled or raised more recently.
uint64_t g_activation = 0;

// ln(100): a damping time closes 99% of the gap.
constexpr float kNegligibleResidual = 4.605170186f;

// Removing a camera that is not in the list does nothing, so being disabled and then destroyed is
// harmless.
void Unregister(VirtualCamera* c) {
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), c), r.end());
}

// The world's brain, remembered between look-ups.
struct MainBrain {
  CompRef<CameraBrain> brain;
};

}  // namespace

// The six planes of the view, normals pointing inward.
const std::array<CameraBrain::Plane, 6>& CameraBrain::Planes() const {
  Vec3 projection(aspect(), NearClip, FarClip);
  // The comparison is exact, so any change rebuilds the planes. The initial projection of -1
  // cannot match, because aspect() returns a positive value, so the first call builds them.
  if (projection == planesProjection_ && pose_.position == planesPose_.position &&
      pose_.rotation == planesPose_.rotation && pose_.fieldOfView == planesPose_.fieldOfView)
    return planes_;
  planesProjection_ = projection;
  planesPose_ = pose_;
  const CameraPose& pose = pose_;
  float nearClip = NearClip, farClip = FarClip;
  Vec3 f = pose.rotation * Vec3(0, 0, 1);
  Vec3 r = pose.rotation * Vec3(1, 0, 0);
  Vec3 u = pose.rotation * Vec3(0, 1, 0);
  float half = pose.fieldOfView * 0.5f * kDeg2Rad;
  float tv = std::tan(half);
  float th = tv * projection.x;
  auto side = [&](Vec3 axis, float t, float sign) {
    // Normal of the plane through the eye holding f + sign * t * axis, pointing inward.
    Vec3 n = glm::normalize(f * t - axis * sign);
    return Plane{n, -glm::dot(n, pose.position)};
  };
  planes_ = {Plane{f, -glm::dot(f, pose.position) - nearClip},
             Plane{-f, glm::dot(f, pose.position) + farClip},
             side(r, th, 1.0f),
             side(r, th, -1.0f),
             side(u, tv, 1.0f),
             side(u, tv, -1.0f)};
  return planes_;
}

// With gap 10, dampTime 1 and dt 0.5 the exponent is -2.3026, so 9 is closed and 1 remains; a
// second half second leaves 0.1, the same as one full step. The snap test comes first, so zero
// damping closes the gap even when dt is 0.
float CameraDamp(float gap, float dampTime, float dt) {
  if (dampTime <= 1e-4f) return gap;  // no damping: snap
  if (dt <= 0.0f) return 0.0f;
  return gap * (1.0f - std::exp(-kNegligibleResidual * dt / dampTime));
}

float CameraBlendCurve(float t) {
  t = Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

CameraPose BlendPoses(const CameraPose& a, const CameraPose& b, float t) {
  CameraPose p;
  p.position = a.position + (b.position - a.position) * t;
  p.rotation = glm::normalize(glm::slerp(a.rotation, b.rotation, t));
  p.fieldOfView = Lerp(a.fieldOfView, b.fieldOfView, t);
  return p;
}

// ---- VirtualCamera ----

void VirtualCamera::OnEnable() {
  activation_ = ++g_activation;
  // Records the starting priority so that the first update does not take it for a raise and hand
  // out a second activation number.
  seenPriority_ = Priority;
  valid_ = false;
  Registry().push_back(this);
}

void VirtualCamera::OnDisable() {
  Unregister(this);
}
void VirtualCamera::OnDestroy() {
  Unregister(this);
}

float VirtualCamera::VerticalFieldFor(float aspect) const {
  if (HorizontalFieldOfView <= 0.0f || aspect <= 0.0f) return FieldOfView;
  float h = std::clamp(HorizontalFieldOfView, 1.0f, 170.0f) * 0.5f * kDeg2Rad;
  // With both fields at 60 degrees, an aspect of 0.5 gives 2 * atan(0.577 / 0.5), about 98
  // degrees, which wins; an aspect of 2 gives about 32, so FieldOfView stays.
  float v = 2.0f * std::atan(std::tan(h) / aspect) * kRad2Deg;
  return std::clamp(std::max(FieldOfView, v), 1.0f, 150.0f);
}

void VirtualCamera::UpdateState(float dt, float aspect) {
  // A camera raised to a priority counts as the latest at it, so it wins a tie with one that
  // was left there.
  if (Priority > seenPriority_) activation_ = ++g_activation;
  // Lowering is recorded too, so a camera lowered and later put back counts as raised again.
  seenPriority_ = Priority;
  Object& self = gameObject();
  Object* follow = Follow.get();
  Object* look = LookAt.get();
  // Body and aim snap separately: a new Follow target does not interrupt the damping of the aim.
  bool snapBody = !valid_ || !(Follow == lastFollow_);
  bool snapAim = !valid_ || !(LookAt == lastLookAt_);
  lastFollow_ = Follow;
  lastLookAt_ = LookAt;
  if (!hasState_) {
    state_.position = self.position();
    state_.rotation = self.rotation();
    hasState_ = true;
  }

  // Body.
  Vec3 pos = self.position();
  if (follow) {
    Vec3 ideal = follow->position() + FollowOffset;
    if (snapBody) {
      pos = ideal;
    } else {
      // The gap is measured from the last computed pose, not from the object's transform, so
      // moving the object of a following camera has no lasting effect.
      Vec3 gap = ideal - state_.position;
      pos = state_.position + Vec3(CameraDamp(gap.x, BodyDamping.x, dt), CameraDamp(gap.y, BodyDamping.y, dt),
                                   CameraDamp(gap.z, BodyDamping.z, dt));
    }
  }

  // Aim.
  Quat rot = self.rotation();
  if (look) {
    Vec3 target = look->position() + LookAtOffset;
    // A change of target would otherwise read as a huge velocity, and a zero dt would divide by
    // zero.
    if (snapAim || dt <= 0.0f) {
      smoothedVelocity_ = Vec3(0.0f);
    } else {
      Vec3 v = (target - lastTargetPos_) / dt;
      Vec3 gap = v - smoothedVelocity_;
      smoothedVelocity_ +=
          Vec3(CameraDamp(gap.x, LookaheadSmoothing, dt), CameraDamp(gap.y, LookaheadSmoothing, dt),
               CameraDamp(gap.z, LookaheadSmoothing, dt));
    }
    lastTargetPos_ = target;
    Vec3 point = target + smoothedVelocity_ * LookaheadTime;
    Vec3 d = point - pos;
    float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // With the look-at point on the camera there is no direction, so the old angles stay. Straight
    // above or below, only the yaw is undefined and kept.
    if (flat > 1e-5f || std::fabs(d.y) > 1e-5f) {
      float wantYaw = flat > 1e-5f ? std::atan2(d.x, d.z) * kRad2Deg : yaw_;
      float wantPitch = -std::atan2(d.y, flat) * kRad2Deg;  // positive looks down
      if (snapAim) {
        yaw_ = wantYaw;
        pitch_ = wantPitch;
      } else {
        // The yaw goes through DeltaAngle because atan2 jumps between 180 and -180 degrees; a
        // plain difference could turn the camera nearly full circle.
        yaw_ += CameraDamp(DeltaAngle(yaw_, wantYaw), HorizontalDamping, dt);
        pitch_ += CameraDamp(wantPitch - pitch_, VerticalDamping, dt);
      }
    }
    rot = EulerToQuat(Vec3(pitch_, yaw_, 0.0f));
  } else {
    // Keep the yaw and pitch in step so a later look-at target starts from here.
    Vec3 f = rot * Vec3(0, 0, 1);
    yaw_ = std::atan2(f.x, f.z) * kRad2Deg;
    // Rounding can push f.y slightly past 1, where asin would return NaN.
    pitch_ = -std::asin(std::clamp(f.y, -1.0f, 1.0f)) * kRad2Deg;
  }

  state_.position = pos;
  state_.rotation = rot;
  state_.fieldOfView = VerticalFieldFor(aspect);
  valid_ = true;
  self.SetPositionAndRotation(pos, rot);
}

// ---- CameraBrain ----

float CameraBrain::aspect() const {
  if (Aspect > 0.0f) return Aspect;
  const Screen& s = Screen::Of(world());
  return s.width > 0 && s.height > 0 ? static_cast<float>(s.width) / static_cast<float>(s.height) : 1.0f;
}

CameraBrain* CameraBrain::Main(World& world) {
  auto& cache = world.Service<MainBrain>();
  // The remembered brain is checked on every call, so a disabled one is dropped and the world is
  // searched again.
  if (CameraBrain* b = cache.brain.get(); b && b->isActiveAndEnabled()) return b;
  cache.brain = nullptr;
  for (CameraBrain* b : world.FindAll<CameraBrain>(false))
    if (b->isActiveAndEnabled()) {
      cache.brain = b;
      return b;
    }
  return nullptr;
}

void CameraBrain::LateUpdate() {
  Evaluate(world().time().deltaTime);
}

void CameraBrain::Evaluate(float dt) {
  // Update every candidate camera of this world and pick the live one.
  std::vector<VirtualCamera*> cams;
  for (VirtualCamera* c : Registry())
    if (&c->world() == &world() && c->IsLiveCandidate()) cams.push_back(c);
  // Creation order keeps the update order stable whatever the enable order was.
  std::sort(cams.begin(), cams.end(), [](auto* a, auto* b) { return a->serial() < b->serial(); });
  VirtualCamera* best = nullptr;
  float viewAspect = aspect();
  for (VirtualCamera* c : cams) {
    // The update must precede the comparison, because it can give the camera a new activation
    // number.
    c->UpdateState(dt, viewAspect);
    if (!best || c->Priority > best->Priority ||
        (c->Priority == best->Priority && c->activationOrder() > best->activationOrder()))
      best = c;
  }

  VirtualCamera* current = live_.get();
  // When live_ already reads null and no candidate is left, best equals current; hasLive_ still
  // reveals that a camera was lost.
  if (best != current || (!best && hasLive_)) {
    if (!hasLive_ || !best) {
      // First camera: a cut. No camera at all: hold the last pose.
      blending_ = false;
      from_ = nullptr;
    } else {
      // Blend from what is on screen now (the mid-blend pose if a blend is running).
      fromPose_ = pose_;
      // An interrupted blend leaves from a frozen pose. Otherwise the outgoing camera is
      // remembered, so its movement continues to feed the blend.
      from_ = blending_ ? nullptr : current;
      blending_ = DefaultBlendTime > 0.0f;
      elapsed_ = 0.0f;
    }
    live_ = best;
    hasLive_ = best != nullptr;
  } else if (blending_) {
    // Time is not added on the frame of the change, which is why a blend starts at weight 0.
    elapsed_ += dt;
  }

  VirtualCamera* live = live_.get();
  if (!live) {
    // No virtual camera yet: a plain camera where its object stands. Once one was live, the
    // last pose holds.
    if (!hasShown_) {
      pose_.position = gameObject().position();
      pose_.rotation = gameObject().rotation();
    }
    return;
  }
  hasShown_ = true;
  if (!blending_) {
    pose_ = live->State();
    gameObject().SetPositionAndRotation(pose_.position, pose_.rotation);
    return;
  }
  if (VirtualCamera* f = from_.get(); f && f->IsLiveCandidate()) fromPose_ = f->State();
  // The small tolerance absorbs rounding in the summed frame times, which could otherwise delay
  // the end by a frame.
  if (elapsed_ + 1e-5f >= DefaultBlendTime) {
    blending_ = false;
    weight_ = 1.0f;
    from_ = nullptr;
    pose_ = live->State();
  } else {
    // After 0.5 s of a 2 s blend t is 0.25, and the weight is 0.0625 * 2.5, about 0.16.
    weight_ = CameraBlendCurve(elapsed_ / DefaultBlendTime);
    pose_ = BlendPoses(fromPose_, live->State(), weight_);
  }
  gameObject().SetPositionAndRotation(pose_.position, pose_.rotation);
}

// A sphere is rejected only when it lies wholly behind one plane, so one just outside a corner of
// the view can still count as visible.
bool CameraBrain::IsVisible(Vec3 center, float radius) const {
  for (const Plane& p : Planes())
    if (glm::dot(p.n, center) + p.d < -radius) return false;
  return true;
}

bool CameraBrain::IsVisible(const Bounds& b) const {
  for (const Plane& p : Planes()) {
    // This is the box's reach along the normal: n = (0.6, 0, 0.8) with extents (1, 2, 1) gives
    // 1.4.
    float r =
        std::fabs(p.n.x) * b.extents.x + std::fabs(p.n.y) * b.extents.y + std::fabs(p.n.z) * b.extents.z;
    if (glm::dot(p.n, b.center) + p.d < -r) return false;
  }
  return true;
}

Vec3 CameraBrain::WorldToViewportPoint(Vec3 world) const {
  Vec3 local = glm::conjugate(pose_.rotation) * (world - pose_.position);
  float tv = std::tan(pose_.fieldOfView * 0.5f * kDeg2Rad);
  float th = tv * aspect();
  // Avoids dividing by zero in the eye's plane. Behind the camera z is negative and x and y come
  // out mirrored, so callers need to check z first.
  if (std::fabs(local.z) < 1e-6f) return {0.5f, 0.5f, local.z};
  return {0.5f + 0.5f * local.x / (local.z * th), 0.5f + 0.5f * local.y / (local.z * tv), local.z};
}

bool IsVisibleToCamera(World& world, const Bounds& bounds) {
  CameraBrain* b = CameraBrain::Main(world);
  return b && b->IsVisible(bounds);
}

bool IsVisibleToCamera(World& world, Vec3 center, float radius) {
  CameraBrain* b = CameraBrain::Main(world);
  return b && b->IsVisible(center, radius);
}

}  // namespace engine
