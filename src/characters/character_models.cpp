/*
 * Stateless helpers behind the characters' look changes, walking steps and doorway checks. Physics
 * and random draws come from the world of an object passed in, so a helper needs at least one live
 * object to work with. The movement helpers write straight to the walker's transform, and the
 * caller scales each step by its own frame time.
 */
#include "characters/character_models.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/look.h"
#include "platform/physics.h"
#include "platform/world.h"

using engine::Object;
using engine::Vec3;

namespace characters {

int ShowOneAtRandom(const std::vector<engine::ObjectRef>& models) {
  if (models.empty()) return -1;
  engine::World* world = nullptr;
  // The list has no world of its own, so the first model that still exists supplies it. When none
  // exists, the result is -1 before any draw.
  for (const auto& m : models)
    if (Object* o = m.get()) {
      world = &o->world();
      break;
    }
  if (!world) return -1;
  int index = world->random().Range(0, static_cast<int>(models.size()));
  // Keeps the index inside the list whatever the draw gives: with three models, a 3 would become
  // 2.
  index = std::clamp(index, 0, static_cast<int>(models.size()) - 1);
  if (Object* shown = models[static_cast<size_t>(index)].get()) shown->SetActive(true);
  for (size_t i = 0; i < models.size(); ++i)
    if (static_cast<int>(i) != index)
      if (Object* o = models[i].get()) o->SetActive(false);
  return index;
}

engine::CompRef<engine::Animator> AnimatorOf(const engine::ObjectRef& model) {
  Object* o = model.get();
  return o ? engine::FindAnimator(*o) : nullptr;
}

bool IsSeenByCamera(const Object* model) {
  // A hidden model is drawn nowhere.
  if (!model || !model->activeInHierarchy()) return false;
  float height = 1.8f;
  if (auto* look = model->GetComponent<engine::FigureLook>()) height = look->height;
  // The absolute value copes with a mirrored model, and the floor keeps a flattened one from
  // shrinking the box to nothing. A 1.8 m figure at scale 2 counts as 3.6 m, so its box reaches
  // from 0.18 m below its feet to 3.78 m.
  height *= std::max(std::fabs(model->lossyScale().y), 1e-3f);
  engine::Bounds b;
  b.center = model->position() + Vec3(0.0f, height * 0.5f, 0.0f);
  // Arms out and up in a cheer stay inside this box.
  b.extents = Vec3(0.35f * height, 0.55f * height, 0.35f * height);
  return engine::IsVisibleToCamera(model->world(), b);
}

Vec3 FlatTarget(const Object& walker, const Object& waypoint) {
  Vec3 p = waypoint.position();
  return {p.x, walker.position().y, p.z};
}

void StepToward(Object& walker, Vec3 target, float maxStep) {
  walker.SetPosition(engine::MoveTowards(walker.position(), target, maxStep));
}

void TurnToward(Object& walker, Vec3 dir, float t) {
  // Straight above or below gives no heading either (the figure would lie on its back).
  if (dir.x * dir.x + dir.z * dir.z < 1e-8f) return;
  engine::Quat look = engine::LookRotation(dir);
  walker.SetRotation(glm::normalize(glm::slerp(walker.rotation(), look, std::clamp(t, 0.0f, 1.0f))));
}

bool SomeoneElseInside(const Object& doorway, const Object& self) {
  engine::World& world = doorway.world();
  const engine::Physics& physics = world.physics();
  std::vector<const engine::Collider*> volumes;
  for (const auto& c : doorway.components())
    if (auto* col = dynamic_cast<const engine::Collider*>(c.get()); col && !col->removed() && col->isTrigger)
      volumes.push_back(col);
  // Without a live trigger volume there is no doorway to stand in, so nobody counts as inside.
  if (volumes.empty()) return false;
  for (engine::Collider* body : world.FindAll<engine::Collider>(false)) {
    // The walker's own colliders, on it or below it, must not count, or its own body could hold
    // the door open.
    if (&body->gameObject() == &self || body->gameObject().IsChildOf(&self)) continue;
    for (const engine::Collider* v : volumes)
      if (physics.InContact(*v, *body)) return true;
  }
  return false;
}

}  // namespace characters
