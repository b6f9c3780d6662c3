/*
 * Shows one drinker model and keeps it drinking: each gesture schedules the next, so the chain
 * runs on until the object goes.
 */
#include "characters/npc_random_drink.h"

#include "characters/character_models.h"
#include "platform/world.h"

void NPCRandomDrink::Start() {
  // The draw gives 0 to 4, so 0 means one in five. Returning here leaves no gesture scheduled for
  // the removed object.
  if (world().random().Range(0, 5) == 0) {
    world().Destroy(&gameObject());
    return;
  }
  int shown = characters::ShowOneAtRandom(NPCCollection);
  if (shown >= 0) animator = characters::AnimatorOf(NPCCollection[static_cast<size_t>(shown)]);
  ScheduleDrink(0.0f, 1.5f);
}

void NPCRandomDrink::ScheduleDrink(float minSeconds, float maxSeconds) {
  float delay = world().random().Range(minSeconds, maxSeconds);
  engine::CompRef<NPCRandomDrink> self(this);
  Invoke("PlayDrinkAnimation", delay, [self] {
    if (NPCRandomDrink* d = self.get()) d->PlayDrinkAnimation();
  });
}

void NPCRandomDrink::PlayDrinkAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger("NPCDrink");
  ScheduleDrink(2.0f, 7.0f);
}
