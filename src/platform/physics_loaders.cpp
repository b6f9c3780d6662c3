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
    CASINO_FIELDS(f, c, isTrigger, center, size);
    NonNegative(f, "size", c.size);
  });
  r.Component<SphereCollider>("SphereCollider", [](SphereCollider& c, FieldReader& f) {
    CASINO_FIELDS(f, c, isTrigger, center, radius);
    NonNegative(f, "radius", c.radius);
  });
  r.Component<CharacterController>("CharacterController", [](CharacterController& c, FieldReader& f) {
    CASINO_FIELDS(f, c, center, radius, height, skinWidth);
    NonNegative(f, "radius", c.radius);
    NonNegative(f, "height", c.height);
    NonNegative(f, "skinWidth", c.skinWidth);
  });
  r.Component<Rigidbody>("Rigidbody");
}

}  // namespace engine
