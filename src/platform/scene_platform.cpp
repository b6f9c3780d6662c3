// Scene-data loaders of the platform's own components. Field names are the C++ member names.
#include "platform/animator.h"
#include "platform/scene_data.h"

namespace engine {

void RegisterPlatformComponents(SceneRegistry& r) {
  RegisterUiComponents(r);
  RegisterCameraAndAudioComponents(r);
  r.Component<Animator>("Animator", [](Animator& c, FieldReader& f) { f.Read("speed", c.speed); });
  r.Operation<Animator>("Animator", "SetTrigger", [](Animator& c, const EventArg& a) { c.SetTrigger(a.Text()); });
  r.Operation<Animator>("Animator", "SetInteger", [](Animator& c, const EventArg& a) { c.SetInteger(a.Text(), a.callArg.value_or(0)); });
}

}  // namespace engine
