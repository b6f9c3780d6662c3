// Scene-data loaders of the colliders, bodies and the character mover.
#include "platform/physics.h"
#include "platform/scene_data.h"

namespace engine {

// Registers the collision components with the fields a scene may set on them, one loader lambda
// per type, for RegisterPlatformComponents to call.
void RegisterPhysicsSceneTypes(SceneRegistry& r) {
  r.Component<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
    f.Read("isTrigger", c.isTrigger);
    f.Read("center", c.center);
    f.Read("size", c.size);
  });
  r.Component<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& f) {
    f.Read("isTrigger", c.isTrigger);
    f.Read("center", c.center);
    f.Read("radius", c.radius);
  });
  r.Component<CharacterController>("CharacterController", [](CharacterController& c, FieldReader& f) {
    f.Read("center", c.center);
    f.Read("radius", c.radius);
    f.Read("height", c.height);
    f.Read("skinWidth", c.skinWidth);
  });
  // Has no loader lambda, so a scene can add the component but no field is copied into it here.
  r.Component<Rigidbody>("Rigidbody");
}

}  // namespace engine
