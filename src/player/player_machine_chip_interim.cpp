// Interim: a chip handed over by a table joins the player's chip stack at its slot. The carry
// stacks' own file replaces this one (with the agents' overflow and the hand-chip pose).
#include "platform/tween.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"

void PlayerJoyStickController::AddMachineChip(engine::Object* chips, bool isTween, bool isadd) {
  if (isadd) GameDatabase::AddChips(1);
  if (!chips) return;
  if (CollectedItems.size() >= 60) {
    world().Destroy(chips);
    return;
  }
  engine::Vec3 slot(0.0f, static_cast<float>(CollectedItems.size()) * 0.125f, 0.0f);
  CollectedItems.push_back(chips);
  chips->SetParent(ChipsPoint.get(), true);
  if (isTween) {
    world().tweens().LocalMove(*chips, slot, 0.175f);
    world().tweens().Scale(*chips, 2.37f, 0.25f);
  } else {
    chips->SetLocalPosition(slot);
    chips->SetLocalScale(2.37f);
  }
}
