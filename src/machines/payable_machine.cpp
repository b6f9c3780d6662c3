#include "machines/payable_machine.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/camera_handler.h"

PayableMachine::PayableMachine(MiniGameType family, const char* keyStem, float producedChipScale,
                               int defaultPrice)
    : MachineBase(family, keyStem, producedChipScale) {
  MachinePrice = defaultPrice;
}

std::string PayableMachine::ValueKey() const {
  return Key("MINIGAME_MACHINE_{0}_UNLOCKED_VALUE_{1}");
}

int PayableMachine::GetCurrentValue() const {
  // Money paid toward the price: never below 0 nor past the price, whatever the save holds.
  return GameDatabase::StoredIn(world().store(), ValueKey(), 0, 0, std::max(0, MachinePrice));
}

SpendGuard::Pad PayableMachine::GuardPad() const {
  bool first = family() == MiniGameType::RolleteGame && MachineNoEnum == MachineNo::One;
  return first ? SpendGuard::Pad::FirstTable : SpendGuard::Pad::Other;
}

int PayableMachine::UnlockWithMoney(int coinAmount) {
  if (!CanTakePayment()) return 0;
  int stored = GetCurrentValue();
  // Never more than is still missing: a price that is not a multiple of the step (or 0) is not
  // overpaid, and the stored total is what was really taken.
  int want = std::clamp(coinAmount, 0, std::max(0, MachinePrice - std::max(0, stored)));
  int pay = SpendGuard::Allowed(want, GuardPad());
  if (pay > 0) Currency::WithDraw(pay);
  int total = GameDatabase::SaturatingAdd(stored, pay);
  if (total >= MachinePrice) {
    OnUnlocking();
    GameManager* gm = GameManager::Instance;
    if (gm && gm->Particle_MachineUnlock) {
      engine::Object& fx =
          world().Spawn(*gm->Particle_MachineUnlock, gameObject().position() + engine::Vec3(0, 2, 0),
                        engine::EulerToQuat(engine::Vec3(-90, 0, -180)));
      world().Destroy(&fx, 2.0);
    }
    if (CameraHandler::Instance) CameraHandler::Instance->HoldDamping(1.75f);
    // The player's object (the one that carries the player's interaction).
    engine::Object* player = gm ? gm->PlayerTrans.get() : nullptr;
    if (engine::Object* mp = Movepoint.get(); player && mp) {
      engine::Vec3 to(mp->position().x, player->position().y, mp->position().z);
      world().tweens().Move(*player, to, 0.0f);
    }
    hasUnlockedMachine = true;
    world().store().SetInt(UnlockKey(), 1);
    Init();
    // The open table (a roulette's collider comes on with it) now stands in the way: paths
    // planned round it, not through where the locked table let them pass.
    world().Service<engine::Navigation>().Rebuild();
  }
  world().store().SetInt(ValueKey(), total);
  if (!hasUnlockedMachine && pay > 0) ShowSign();
  return pay;
}

void PayableMachine::RefreshChairNPC() {
  // Seats by capacity level thresholds, so a restart at any level shows what the level earned.
  int seats = 0;
  if (hasUnlockedMachine) {
    int level = CapacityLevel();
    seats = level >= 4 ? 3 : level >= 2 ? 2 : 1;
  }
  for (size_t i = 0; i < ChairNPC.size(); ++i) SetShown(ChairNPC[i], static_cast<int>(i) < seats);
}

void PayableMachine::ShowMachineOBJ(bool shown) {
  for (const auto& o : MachineOBJ) SetShown(o, shown);
}

int PayableMachine::LockedPrice() const {
  return std::max(0, MachinePrice - std::max(0, GetCurrentValue()));
}

void PayableMachine::ShowBatCharge() {
  if (engine::Text* t = Text_Price.get()) t->SetText(engine::Format("{0}", BatCharge));
}
