// Scene-data loaders of the camera rig and the sound players. Field names are the C++ member
// names.
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/scene_data.h"

namespace engine {

void RegisterCameraAndAudioComponents(SceneRegistry& r) {
  r.Component<VirtualCamera>("VirtualCamera", [](VirtualCamera& c, FieldReader& f) {
    f.Read("Priority", c.Priority);
    f.Ref("Follow", c.Follow);
    f.Ref("LookAt", c.LookAt);
    f.Read("FollowOffset", c.FollowOffset);
    f.Read("LookAtOffset", c.LookAtOffset);
    f.Read("BodyDamping", c.BodyDamping);
    f.Read("HorizontalDamping", c.HorizontalDamping);
    f.Read("VerticalDamping", c.VerticalDamping);
    f.Read("LookaheadTime", c.LookaheadTime);
    f.Read("LookaheadSmoothing", c.LookaheadSmoothing);
    f.Read("FieldOfView", c.FieldOfView);
    f.Read("HorizontalFieldOfView", c.HorizontalFieldOfView);
  });
  r.Component<CameraBrain>("CameraBrain", [](CameraBrain& c, FieldReader& f) {
    f.Read("DefaultBlendTime", c.DefaultBlendTime);
    f.Read("NearClip", c.NearClip);
    f.Read("FarClip", c.FarClip);
    f.Read("Aspect", c.Aspect);
  });
  r.Component<MusicPlayer>("MusicPlayer", [](MusicPlayer& c, FieldReader& f) {
    f.Read("clip", c.clip);
    f.Read("loop", c.loop);
    f.Read("volume", c.volume);
  });
  r.Component<SfxPlayer>("SfxPlayer", [](SfxPlayer& c, FieldReader& f) { f.Read("volume", c.volume); });
  r.Operation<MusicPlayer>("MusicPlayer", "Play", [](MusicPlayer& c, const EventArg&) { c.Play(); });
  r.Operation<MusicPlayer>("MusicPlayer", "Stop", [](MusicPlayer& c, const EventArg&) { c.Stop(); });
  r.Operation<SfxPlayer>("SfxPlayer", "PlayOneShot",
                         [](SfxPlayer& c, const EventArg& a) { c.PlayOneShot(a.Text()); });
}

}  // namespace engine
