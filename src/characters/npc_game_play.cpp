/*
 * Each frame the walker either counts down a pause or steps toward the current waypoint, and on
 * arrival it moves on to the next index, wrapping at the end of the loop. Beside this runs a timer
 * that swaps the shown model and then schedules itself again. The two meet in the animator, which
 * must belong to the model now shown, so every swap looks it up anew. Door triggers act on their
 * own, outside the frame update.
 */
#include "characters/npc_game_play.h"

#include <algorithm>

#include "characters/character_models.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"

using engine::Object;
using engine::Vec3;

namespace {
constexpr const char* kSpeed = "NPCSpeed";
constexpr const char* kIdle = "NPCIdel";
constexpr const char* kRun = "NPCRun";
}  // namespace

// The model is picked here because Start finds it by its active state; the order of the two
// matters.
void NPCGamePlay::Awake() {
  characters::ShowOneAtRandom(Players);
  ScheduleChange(5, 10);
}

void NPCGamePlay::Start() {
  animator = characters::AnimatorOf(ShownModel());
  CurrentPathPoint = 0;
  // An empty loop leaves the walker standing where it was placed.
  CurrentPathTrans = Path.empty() ? engine::ObjectRef() : Path.front();
  // The walker begins with a pause, so walkers that start together set off at different moments.
  WaitTime = world().random().Range(2.0f, 5.0f);
}

Object* NPCGamePlay::ShownModel() const {
  // The shown model is found by its own active flag, not a stored index, so a hidden parent does
  // not make it disappear from this search.
  for (const auto& p : Players)
    if (Object* o = p.get(); o && o->activeSelf()) return o;
  return nullptr;
}

// Delays are whole seconds with the upper bound left out: 5 and 10 give 5 to 9. The callback holds
// a reference instead of a bare pointer, so it does nothing once the walker is gone.
void NPCGamePlay::ScheduleChange(int minSeconds, int maxSecondsExclusive) {
  int delay = world().random().Range(minSeconds, maxSecondsExclusive);
  engine::CompRef<NPCGamePlay> self(this);
  Invoke("ChangeCharacter", delay, [self] {
    if (NPCGamePlay* n = self.get()) n->ChangeCharacter();
  });
}

// In view, nothing changes and the next try comes 10 to 29 s later. Out of view, the draw may pick
// the same model again, and the next change is 20 to 179 s away.
void NPCGamePlay::ChangeCharacter() {
  if (characters::IsSeenByCamera(ShownModel())) {
    ScheduleChange(10, 30);
    return;
  }
  int index = characters::ShowOneAtRandom(Players);
  animator = index >= 0 ? characters::AnimatorOf(Players[static_cast<size_t>(index)]) : nullptr;
  ScheduleChange(20, 180);
}

bool NPCGamePlay::WaitsAt(int index) const {
  return std::find(WaitCollection.begin(), WaitCollection.end(), index) != WaitCollection.end();
}

void NPCGamePlay::SetTime() {
  CurrentPathPointTime = world().random().Range(0, static_cast<int>(Path.size()));
}

void NPCGamePlay::Update() {
  Object* waypoint = CurrentPathTrans.get();
  if (!waypoint || Path.empty()) return;
  const float dt = world().time().deltaTime;
  if (WaitTime > 0.0f) {
    WaitTime -= dt;
    // Sent on every paused frame, so a model swapped in during the pause stands still too.
    PlayWalkAnimation(0.0f);
    return;
  }
  Object& self = gameObject();
  // Fixed before the index can advance: on the arrival frame the step still finishes at the old
  // waypoint, while the turn already aims at the new one.
  Vec3 target = characters::FlatTarget(self, *waypoint);
  Distance = glm::distance(self.position(), target);
  if (Distance < ArriveDistance) {
    if (WaitsAt(CurrentPathPoint)) WaitTime = world().random().Range(2.0f, 5.0f);
    // Listed pauses test the index just reached, before this advance; the random pause tests the
    // index after it. In a loop of four, 3 is followed by 0.
    CurrentPathPoint = (CurrentPathPoint + 1) % static_cast<int>(Path.size());
    if (WaitCollection.empty() && CurrentPathPointTime == CurrentPathPoint) {
      WaitTime = world().random().Range(2.0f, 5.0f);
      SetTime();
    }
    CurrentPathTrans = Path[static_cast<size_t>(CurrentPathPoint)];
  }
  PlayWalkAnimation(1.0f);
  characters::StepToward(self, target, WalkSpeed * dt);
  // Toward the waypoint now current, heights included (a waypoint above tilts the walker).
  if (Object* next = CurrentPathTrans.get())
    characters::TurnToward(self, next->position() - self.position(), TurnRate * dt);
}

void NPCGamePlay::PlayWalkAnimation(float speed) {
  if (engine::Animator* a = animator.get()) a->SetFloat(kSpeed, speed);
}

void NPCGamePlay::PlayIdelAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger(kIdle);
}

void NPCGamePlay::PlayRunAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger(kRun);
}

void NPCGamePlay::OnTriggerEnter(Object& other) {
  if (auto* door = other.GetComponent<DoorHandler>()) door->OpenDoor(&gameObject());
}

void NPCGamePlay::OnTriggerExit(Object& other) {
  // The leaves stay open while the player or another walker is still in the doorway.
  if (auto* door = other.GetComponent<DoorHandler>())
    if (!characters::SomeoneElseInside(other, gameObject())) door->CloseDoor();
}
