/*
 * Keeps a seated customer moving in an endless loop: Start sets the idle pose and calls Init,
 * which waits 2 to 8 seconds for a win or lose animation, and either one calls Init again a second
 * later.
 */
#include "machines/npc_seat.h"

#include "platform/world.h"

void NPCSeat::Awake() {
  animator = engine::FindAnimator(gameObject());
}

void NPCSeat::Start() {
  PlayIdelAnimation();
  Init();
}

void NPCSeat::Init() {
  // Lowers the arms that PlayWinAnimation raised; after a loss it changes nothing.
  if (engine::Animator* a = animator.get()) a->SetFloat("Cheer", 0.0f);
  float delay = world().random().Range(2.0f, 8.0f);
  if (world().random().Range(0, 2) == 1)
    Invoke("PlayLoseAnimation", delay, [this] { PlayLoseAnimation(); });
  else
    Invoke("PlayWinAnimation", delay, [this] { PlayWinAnimation(); });
}

void NPCSeat::PlayIdelAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger("NPCIdel");
}

void NPCSeat::PlayWinAnimation() {
  if (engine::Animator* a = animator.get()) {
    a->SetTrigger("NPCWin");
    a->SetFloat("Cheer", 1.0f);  // arms up for the moment
  }
  Invoke("Init", 1.0, [this] { Init(); });
}

void NPCSeat::PlayLoseAnimation() {
  if (engine::Animator* a = animator.get()) a->SetTrigger("NPCLose");
  Invoke("Init", 1.0, [this] { Init(); });
}
