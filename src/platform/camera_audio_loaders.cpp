// Scene-data loaders of the camera rig and the sound players. Field names are the C++ member
// names.
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/scene_data.h"

namespace engine {

// Ties scene-data names to code through the SceneRegistry. Each of the four component types gets a
// callback that passes its listed members to a FieldReader, so a member missing from the list is
// not read here. The three operations wrap player methods as callbacks that take an EventArg.
void RegisterCameraAndAudioComponents(SceneRegistry& r) {
  r.Component<VirtualCamera>("VirtualCamera", [](VirtualCamera& c, FieldReader& f) {
    CASINO_FIELDS(f, c, Priority, Follow, LookAt, FollowOffset, LookAtOffset, BodyDamping, HorizontalDamping,
                  VerticalDamping, LookaheadTime, LookaheadSmoothing, FieldOfView, HorizontalFieldOfView);
  });
  r.Component<CameraBrain>("CameraBrain", [](CameraBrain& c, FieldReader& f) {
    CASINO_FIELDS(f, c, DefaultBlendTime, NearClip, FarClip, Aspect);
  });
  r.Component<MusicPlayer>("MusicPlayer",
                           [](MusicPlayer& c, FieldReader& f) { CASINO_FIELDS(f, c, clip, loop, volume); });
  r.Component<SfxPlayer>("SfxPlayer", [](SfxPlayer& c, FieldReader& f) { CASINO_FIELDS(f, c, volume); });
  r.Operation<MusicPlayer>("MusicPlayer", "Play", [](MusicPlayer& c, const EventArg&) { c.Play(); });
  r.Operation<MusicPlayer>("MusicPlayer", "Stop", [](MusicPlayer& c, const EventArg&) { c.Stop(); });
  // Unlike Play and Stop, which ignore their argument, this passes the text of the EventArg on to
  // PlayOneShot.
  r.Operation<SfxPlayer>("SfxPlayer", "PlayOneShot",
                         [](SfxPlayer& c, const EventArg& a) { c.PlayOneShot(a.Text()); });
}

}  // namespace engine
