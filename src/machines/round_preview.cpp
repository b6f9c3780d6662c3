/*
 * Runs a table on a chain of timed calls: Awake saves the table as open, Start schedules Play, and
 * Play writes the stakes straight into the manager before starting the machine, then schedules
 * either Hold or itself.
 */
#include "machines/round_preview.h"

#include "machines/machine_base.h"
#include "minigames/mini_game_manager.h"
#include "platform/tween.h"
#include "platform/world.h"

void RoundPreview::Awake() {
  // Before the table's first-active hook reads it: the table shows open.
  if (engine::Object* t = table.get())
    if (auto* m = t->GetComponent<MachineBase>()) world().store().SetInt(m->UnlockKey(), 1);
}

void RoundPreview::Start() {
  Invoke("Play", delay, [this] { Play(); });
}

void RoundPreview::Play() {
  engine::Object* t = table.get();
  auto* m = t ? t->GetComponent<MachineBase>() : nullptr;
  if (!m) return;
  if (MiniGameManager* mgm = MiniGameManager::Instance) {
    mgm->redBatAmount = red;
    mgm->blackBatAmount = black;
  }
  m->StartMiniGame();
  if (hold > 0.0f) {
    engine::ObjectRef ref(t);
    Invoke("Hold", hold, [this, ref] {
      if (engine::Object* o = ref.get()) Hold(*o);
    });
    return;
  }
  if (every > 0.0f) Invoke("Play", every, [this] { Play(); });
}

void RoundPreview::Hold(engine::Object& o) {
  // Stops coroutines as well as tweens, on this object and then down through its children, since
  // either could still move a part.
  for (const auto& c : o.components()) c->StopAllCoroutines();
  world().tweens().KillAll(&o);
  for (engine::Object* child : o.children()) Hold(*child);
}
