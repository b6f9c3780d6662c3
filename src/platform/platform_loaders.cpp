// Scene-data loaders of the platform's own components. Field names are the C++ member names.
// The widgets (ui_loaders.cpp), the camera rig and sound (camera_audio_loaders.cpp) and the physics
// (physics_loaders.cpp) register from their own files.
#include "platform/animator.h"
#include "platform/look.h"
#include "platform/scene_data.h"

namespace engine {

void RegisterPhysicsSceneTypes(SceneRegistry& r);
void RegisterNavigationSceneTypes(SceneRegistry& r);

void RegisterPlatformComponents(SceneRegistry& r) {
  RegisterUiComponents(r);
  RegisterCameraAndAudioComponents(r);
  RegisterBezierComponents(r);
  RegisterLookComponents(r);
  RegisterPhysicsSceneTypes(r);
  RegisterNavigationSceneTypes(r);
  r.Component<Animator>("Animator", [](Animator& c, FieldReader& f) { CASINO_FIELDS(f, c, speed); });
  r.Operation<Animator>("Animator", "SetTrigger",
                        [](Animator& c, const EventArg& a) { c.SetTrigger(a.Text()); });
  r.Operation<Animator>("Animator", "SetInteger", [](Animator& c, const EventArg& a) {
    c.SetInteger(a.Text(), a.callArg.value_or(0));
  });
}

}  // namespace engine
