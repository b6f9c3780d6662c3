// Scene-data loaders of the colliders, bodies and the character mover.
#include <string>

#include "platform/physics.h"
#include "platform/scene_data.h"

namespace engine {

namespace {

// A negative extent would turn a volume inside out: refuse it at the field that holds it.
void NonNegative(FieldReader& f, std::string_view name, float v) {
  if (v < 0.0f) f.Fail(name, "zero or more", std::to_string(v));
}
void NonNegative(FieldReader& f, std::string_view name, Vec3 v) {
  if (v.x < 0.0f || v.y < 0.0f || v.z < 0.0f)
    f.Fail(name, "sizes of zero or more",
           "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]");
}

}  // namespace

void RegisterPhysicsSceneTypes(SceneRegistry& r) {
  r.Component<BoxCollider>("BoxCollider", [](BoxCollider& c, FieldReader& f) {
    f.Read("isTrigger", c.isTrigger);
    f.Read("center", c.center);
    f.Read("size", c.size);
    NonNegative(f, "size", c.size);
  });
  r.Component<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& f) {
    f.Read("isTrigger", c.isTrigger);
    f.Read("center", c.center);
    f.Read("radius", c.radius);
    NonNegative(f, "radius", c.radius);
  });
  r.Component<CharacterController>("CharacterController", [](CharacterController& c, FieldReader& f) {
    f.Read("center", c.center);
    f.Read("radius", c.radius);
    f.Read("height", c.height);
    f.Read("skinWidth", c.skinWidth);
    NonNegative(f, "radius", c.radius);
    NonNegative(f, "height", c.height);
    NonNegative(f, "skinWidth", c.skinWidth);
  });
  r.Component<Rigidbody>("Rigidbody");
}

}  // namespace engine
