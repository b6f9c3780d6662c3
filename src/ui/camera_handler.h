#pragma once
// Switches the camera rig between the player, table, race and opening cameras: the live camera
// gets priority 10, the others 0, and the rig blends to it.
#include "platform/camera.h"
#include "platform/routine.h"
#include "platform/scene.h"

class CameraHandler : public engine::Component {
 public:
  static CameraHandler* Instance;

  engine::CompRef<engine::VirtualCamera> virtualCamera;        // follows the player
  engine::CompRef<engine::VirtualCamera> virtualCamera2;       // roulette, card and dice tables
  engine::CompRef<engine::VirtualCamera> virtualCamera3;       // horse race
  engine::CompRef<engine::VirtualCamera> virtualCamera4;       // car race
  engine::CompRef<engine::VirtualCamera> virtualCameraUnlock;  // a newly opened place

  void ActivePlayerCam();
  void SetUp_RolleteGameCamera(engine::Object* target);
  void SetUp_CardGameCamera(engine::Object* target);
  void SetUp_DiceGameCamera(engine::Object* target);
  // The target is not used: the race cameras are framed in the scene.
  void SetUp_HorseGameCamera(engine::Object* target);
  void SetUp_RaceGameCamera(engine::Object* target);
  void SetUp_UnlockCamera(engine::Object* target);
  // The same for a bare position: the camera frames a marker placed there.
  void SetUp_RolleteGameCamera(engine::Vec3 target);
  void SetUp_CardGameCamera(engine::Vec3 target);
  void SetUp_DiceGameCamera(engine::Vec3 target);
  void SetUp_UnlockCamera(engine::Vec3 target);
  // Loosens the player camera's follow at once and tightens it again over `time` seconds.
  void HoldDamping(float time);

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetUpTableCamera(engine::Object* target, engine::Vec3 offset);
  engine::Object* Marker(engine::ObjectRef& marker, const char* name, engine::Vec3 at,
                         const engine::CompRef<engine::VirtualCamera>& cam);
  engine::ObjectRef tableMarker_;
  engine::ObjectRef unlockMarker_;
  engine::Routine IEHoldDamping(float time);
};
