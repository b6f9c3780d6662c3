/*
 * Chooses the view by writing priorities to the virtual cameras and, for tables and newly opened
 * places, aiming the camera first. The setup methods raise one camera and lower the player's;
 * ActivePlayerCam is the way back and resets all five. Setups that take a position move a marker
 * object there and pass it to the overload that takes an object. HoldDamping is separate: it
 * changes how the player camera follows, not which camera is live.
 */
#include "ui/camera_handler.h"

#include "platform/tween.h"
#include "platform/world.h"

using engine::CompRef;
using engine::VirtualCamera;

CameraHandler* CameraHandler::Instance = nullptr;

namespace {

constexpr int kLive = 10;
constexpr int kOff = 0;

// An unset camera reference is skipped, so a scene without that camera can still switch the
// others.
void SetPriority(const CompRef<VirtualCamera>& cam, int priority) {
  if (VirtualCamera* c = cam.get()) c->Priority = priority;
}

}  // namespace

void CameraHandler::Awake() {
  Instance = this;
}

void CameraHandler::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CameraHandler::ActivePlayerCam() {
  SetPriority(virtualCamera, kLive);
  SetPriority(virtualCamera2, kOff);
  SetPriority(virtualCamera3, kOff);
  SetPriority(virtualCamera4, kOff);
  SetPriority(virtualCameraUnlock, kOff);
}

// The three table games share virtualCamera2 and differ only in offset, so the last call decides
// both target and framing. The race and unlock priorities are left as they are; ActivePlayerCam
// clears them.
void CameraHandler::SetUpTableCamera(engine::Object* target, engine::Vec3 offset) {
  if (VirtualCamera* c = virtualCamera2.get()) {
    c->Follow = target;
    c->LookAt = target;
    c->FollowOffset = offset;
    c->Priority = kLive;
  }
  SetPriority(virtualCamera, kOff);
}

void CameraHandler::SetUp_RolleteGameCamera(engine::Object* target) {
  SetUpTableCamera(target, {0.0f, 10.63f, -4.95f});
}
void CameraHandler::SetUp_CardGameCamera(engine::Object* target) {
  // The z offset is positive here and negative for roulette and dice, which puts the camera on the
  // opposite side of the target.
  SetUpTableCamera(target, {0.0f, 8.74f, 6.82f});
}
void CameraHandler::SetUp_DiceGameCamera(engine::Object* target) {
  SetUpTableCamera(target, {0.0f, 10.45f, -6.49f});
}

void CameraHandler::SetUp_HorseGameCamera(engine::Object*) {
  // The two race cameras switch each other off, so going from one race straight to the other
  // leaves one of them live.
  SetPriority(virtualCamera3, kLive);
  SetPriority(virtualCamera4, kOff);
  SetPriority(virtualCamera, kOff);
}

void CameraHandler::SetUp_RaceGameCamera(engine::Object*) {
  SetPriority(virtualCamera4, kLive);
  SetPriority(virtualCamera3, kOff);
  SetPriority(virtualCamera, kOff);
}

void CameraHandler::SetUp_UnlockCamera(engine::Object* target) {
  if (VirtualCamera* c = virtualCameraUnlock.get()) {
    c->Follow = target;
    c->LookAt = target;
    c->Priority = kLive;
  }
  SetPriority(virtualCamera, kOff);
}

// Creates the marker on first use, or again once its reference no longer resolves, and otherwise
// moves the existing one. Tables and unlocks keep separate markers, so placing one does not drag
// the other camera's target along.
engine::Object* CameraHandler::Marker(engine::ObjectRef& marker, const char* name, engine::Vec3 at,
                                      const CompRef<VirtualCamera>& cam) {
  engine::Object* m = marker.get();
  if (!m) {
    m = &world().CreateObject(name, &gameObject());
    marker = m;
  }
  m->SetPosition(at);
  // A new place is framed at once, as a new target object would be.
  if (VirtualCamera* c = cam.get()) c->Warp();
  return m;
}

void CameraHandler::SetUp_RolleteGameCamera(engine::Vec3 target) {
  // Marker returns an Object pointer, which selects the other overload; the marker is therefore in
  // place before the camera is told to follow it.
  SetUp_RolleteGameCamera(Marker(tableMarker_, "Table Camera Target", target, virtualCamera2));
}
void CameraHandler::SetUp_CardGameCamera(engine::Vec3 target) {
  SetUp_CardGameCamera(Marker(tableMarker_, "Table Camera Target", target, virtualCamera2));
}
void CameraHandler::SetUp_DiceGameCamera(engine::Vec3 target) {
  SetUp_DiceGameCamera(Marker(tableMarker_, "Table Camera Target", target, virtualCamera2));
}
void CameraHandler::SetUp_UnlockCamera(engine::Vec3 target) {
  SetUp_UnlockCamera(Marker(unlockMarker_, "Unlock Camera Target", target, virtualCameraUnlock));
}

void CameraHandler::HoldDamping(float time) {
  StartCoroutine("IEHoldDamping", IEHoldDamping(time));
}

engine::Routine CameraHandler::IEHoldDamping(float time) {
  // The loose values are set a frame after the call, and the camera is looked up only then.
  co_await engine::NextFrame{};
  VirtualCamera* cam = virtualCamera.get();
  if (!cam) co_return;
  // These must equal the start values of the tweens below, or the follow would jump on their first
  // step.
  cam->BodyDamping = engine::Vec3(20.0f);
  cam->LookaheadSmoothing = 30.0f;
  cam->HorizontalDamping = 20.0f;
  cam->VerticalDamping = 20.0f;
  // Then the follow tightens again, each value over `time` with ease-out sine.
  engine::Object& o = cam->gameObject();
  engine::Tweens& tweens = world().tweens();
  // The tweens run on after this routine has ended, so they hold a reference that is checked on
  // each step, not the raw pointer.
  CompRef<VirtualCamera> ref = cam;
  // Ease-out sine tightens quickly at first: at half of `time` the progress is about 0.71, so
  // damping is already near 20 - 19.9 * 0.71 = 5.9. The end values are constants, so they replace
  // whatever the scene had set for these fields.
  tweens
      .Value(o, 20.0f, 0.1f, time,
             [ref](float v) {
               if (VirtualCamera* c = ref.get()) c->BodyDamping = engine::Vec3(v);
             })
      .SetEase(engine::Ease::OutSine);
  tweens
      .Value(o, 30.0f, 0.0f, time,
             [ref](float v) {
               if (VirtualCamera* c = ref.get()) c->LookaheadSmoothing = v;
             })
      .SetEase(engine::Ease::OutSine);
  tweens
      .Value(o, 20.0f, 0.5f, time,
             [ref](float v) {
               if (VirtualCamera* c = ref.get()) {
                 c->HorizontalDamping = v;
                 c->VerticalDamping = v;
               }
             })
      .SetEase(engine::Ease::OutSine);
}
