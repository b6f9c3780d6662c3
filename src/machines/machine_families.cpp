// The per-family parts of the five table classes.
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "progression/tutorial.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {

constexpr float kProducedChipScale = 1.75f;
constexpr float kRolleteChipScale = 2.125f;

// Table One bought, now or in an earlier run, ends the tutorial's buying step, and only that
// step (after a restart the tutorial starts again from its first).
void TutorialTableBought(MachineNo number) {
  if (number != MachineNo::One) return;
  if (GameManager* gm = GameManager::Instance)
    if (Tutorial* t = gm->tutorial.get()) t->TableBought();
}

}  // namespace

// ---- roulette ----

RolleteMachine::RolleteMachine()
    : PayableMachine(MiniGameType::RolleteGame, "ROLLETE", kRolleteChipScale, 0) {}

// Init comes first because it restores the stored lock state; the check after it reports a table
// One that was bought in an earlier run.
void RolleteMachine::Start() {
  Init();
  if (hasUnlockedMachine) TutorialTableBought(MachineNoEnum);
}

// Table One can be paid for from the start. Other tables wait until the stored flag is non-zero,
// and a missing flag reads as 0, so they stay closed in a new store.
bool RolleteMachine::CanTakePayment() const {
  return MachineNoEnum == MachineNo::One || world().store().GetInt("First_Exchange_Unlocked", 0) != 0;
}

void RolleteMachine::OnUnlocking() {
  TutorialTableBought(MachineNoEnum);
}

void RolleteMachine::InitUnlocked() {
  ShowBatCharge();
  EnableCasino();
  GenerateChips();
  SetOwnCollider(true);
  RefreshChairNPC();
}

void RolleteMachine::InitLocked() {
  // A missing DicegameEnable reads as 1, so the pad is then hidden just for a table numbered None;
  // a numbered table shows it whatever the flag says.
  bool padShown = world().store().GetInt("DicegameEnable", 1) == 0 || MachineNoEnum != MachineNo::None;
  SetShown(MachineUnlockOBJ, padShown);
  DisableCasino();
  SetOwnCollider(false);
  RefreshChairNPC();
}

// Switches the first collider on the table's own object that is not marked removed, then stops, so
// further colliders keep their state.
void RolleteMachine::SetOwnCollider(bool enabled) {
  for (const auto& c : gameObject().components())
    if (auto* col = dynamic_cast<engine::Collider*>(c.get()); col && !c->removed()) {
      col->SetEnabled(enabled);
      return;
    }
}

void RolleteMachine::GenerateChips() {
  engine::KvStore& store = world().store();
  // The starter chips are laid once per store: the flag is written before they are laid, so a
  // later call goes straight to normal production.
  if (MachineNoEnum == MachineNo::One && store.GetInt(FirstTutTime, 0) == 0) {
    store.SetInt(FirstTutTime, 1);
    for (int i = 0; i < kStarterChips; ++i) LayProducedChip(kStarterChipScale);
  }
  StartProduction();
}

// With a step of 0.05, chip 49 lies at 2.45, chip 50 at 2.5 - 2.5 = 0 and chip 99 at 2.45 again.
// From chip 100 on the chip stays where it is.
bool RolleteMachine::BetChipHeight(int n, float& y) const {
  if (n >= 100) return false;
  y = static_cast<float>(n) * kBetStep;
  if (n >= 50) y -= 2.5f;  // the stack starts again from the bottom
  return true;
}

// ---- dice ----

DiceMachine::DiceMachine() : PayableMachine(MiniGameType::DiceGame, "DICE", kProducedChipScale, 500) {}

void DiceMachine::InitUnlocked() {
  ShowBatCharge();
  EnableDice();
  GenerateChips();
  RefreshChairNPC();
}

void DiceMachine::InitLocked() {
  DisableDice();
  RefreshChairNPC();
}

// ---- card ----

CardMachine::CardMachine() : PayableMachine(MiniGameType::CardGame, "CARD", kProducedChipScale, 500) {}

void CardMachine::InitUnlocked() {
  GenerateChips();
  ShowBatCharge();
  EnableTable();
  RefreshChairNPC();
}

void CardMachine::InitLocked() {
  DisableTable();
  RefreshChairNPC();
}

// ---- horse race ----

HorseMachine::HorseMachine() : MachineBase(MiniGameType::HorseGame, "HORSE", kProducedChipScale) {}

// The start places are recorded before anything can move them: world positions for the horses, a
// local one for the camera mark. BackToStart and StopMachine put them back.
void HorseMachine::Start() {
  if (engine::Object* o = RedHorseTrans.get()) redDicOriginalPos = o->position();
  if (engine::Object* o = BlackHorseTrans.get()) blackDicOriginalPos = o->position();
  if (engine::Object* o = HorseTrack.get()) trackHome_ = o->localPosition();
  Init();
}

void HorseMachine::InitUnlocked() {
  MiniGameManager* mgm = MiniGameManager::Instance;
  // An unlocked table still produces nothing here while the manager is absent or reports the horse
  // game's handler as locked.
  if (mgm && mgm->HandlerUnlocked(MiniGameType::HorseGame)) GenerateChips();
}

// ---- car race ----

RaceMachine::RaceMachine() : MachineBase(MiniGameType::RaceGame, "RACE", kProducedChipScale) {}

// As for the horses, the places must be recorded before the first race, because BackToStart
// restores exactly these values.
void RaceMachine::Start() {
  if (engine::Object* o = RedCarTrans.get()) redDicOriginalPos = o->position();
  if (engine::Object* o = BlackCarTrans.get()) blackDicOriginalPos = o->position();
  if (engine::Object* o = TrackPoint.get()) trackPointHome_ = o->localPosition();
  Init();
}

void RaceMachine::InitUnlocked() {
  if (GameDatabase::CarGameUnlocked()) GenerateChips();
}
