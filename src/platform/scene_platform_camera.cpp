// Scene-data loaders of the camera rig.
#include "platform/camera.h"
#include "platform/scene_data.h"

namespace engine {

// The strings are the keys looked up in the scene data, so renaming a member must leave its string
// alone or existing scenes stop matching.
void RegisterCameraSceneTypes(SceneRegistry& r) {
  r.Component<VirtualCamera>("VirtualCamera", [](VirtualCamera& c, FieldReader& f) {
    f.Read("Priority", c.Priority);
    f.Ref("Follow", c.Follow);
    f.Ref("LookAt", c.LookAt);
    f.Read("FollowOffset", c.FollowOffset);
    f.Read("BodyDamping", c.BodyDamping);
    f.Read("HorizontalDamping", c.HorizontalDamping);
    f.Read("VerticalDamping", c.VerticalDamping);
    f.Read("LookaheadTime", c.LookaheadTime);
    f.Read("LookaheadSmoothing", c.LookaheadSmoothing);
    f.Read("FieldOfView", c.FieldOfView);
  });
  // An integer constant from the scene data wins over the integer passed to Invoke. With neither,
  // Priority becomes 0 instead of keeping its value.
  r.Operation<VirtualCamera>("VirtualCamera", "SetPriority", [](VirtualCamera& c, const EventArg& a) { c.Priority = a.Int(); });
  r.Component<CameraBrain>("CameraBrain", [](CameraBrain& c, FieldReader& f) {
    f.Read("DefaultBlendTime", c.DefaultBlendTime);
    f.Read("NearClip", c.NearClip);
    f.Read("FarClip", c.FarClip);
    f.Read("Aspect", c.Aspect);
  });
}

}  // namespace engine
