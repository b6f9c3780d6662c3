/*
 * Walks a waypoint loop without stopping, while a separate timer changes the model and the speed
 * together. Start makes the first change directly; later timed ones pass through TryChange, which
 * puts them off while the shown model is in view.
 */
#include "characters/npc_one.h"

#include "characters/character_models.h"
#include "platform/world.h"

using engine::Object;
using engine::Vec3;

void NPCone::Start() {
  ChangeCharacter();
  if (!Path.empty()) CurrentPoint = Path.front();
  NPCPlay = true;
}

Object* NPCone::ShownModel() const {
  for (const auto& p : NPCplayers)
    if (Object* o = p.get(); o && o->activeSelf()) return o;
  return nullptr;
}

void NPCone::ChangeCharacter() {
  // Speed and looks change together, so a new figure also gets its own pace. The next timed change
  // is due after 300 to 599 s.
  speed = world().random().Range(2.5f, 4.0f);
  characters::ShowOneAtRandom(NPCplayers);
  ScheduleChange(300, 600);
}

void NPCone::ScheduleChange(int minSeconds, int maxSecondsExclusive) {
  int delay = world().random().Range(minSeconds, maxSecondsExclusive);
  engine::CompRef<NPCone> self(this);
  // The timer's name is only a label here: what runs is TryChange, with its camera test.
  Invoke("ChangeCharacter", delay, [self] {
    if (NPCone* n = self.get()) n->TryChange();
  });
}

void NPCone::TryChange() {
  // A new look or pace in plain view would give the walker away: wait until no camera sees it.
  if (characters::IsSeenByCamera(ShownModel()))
    ScheduleChange(10, 30);
  else
    ChangeCharacter();
}

void NPCone::Update() {
  Object* point = CurrentPoint.get();
  if (!NPCPlay || !point || Path.empty()) return;
  const float dt = world().time().deltaTime;
  Object& self = gameObject();
  Vec3 target = characters::FlatTarget(self, *point);
  Distance = glm::distance(self.position(), target);
  if (Distance < ArriveDistance) {
    // Wraps to the first waypoint after the last; the empty-path return above keeps the modulo
    // from dividing by zero.
    CurrentPathIndex = (CurrentPathIndex + 1) % static_cast<int>(Path.size());
    CurrentPoint = Path[static_cast<size_t>(CurrentPathIndex)];
  }
  characters::StepToward(self, target, speed * dt);
  if (Object* next = CurrentPoint.get())
    characters::TurnToward(self, next->position() - self.position(), TurnRate * dt);
}
