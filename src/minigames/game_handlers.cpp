#include "minigames/game_handlers.h"

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "platform/math.h"
#include "platform/world.h"
#include "state/game_database.h"
#include "state/game_manager.h"

template <class M>
M* NearestMachine(const std::vector<engine::CompRef<M>>& list, const engine::Object* target) {
  if (!target && GameManager::Instance) target = GameManager::Instance->PlayerTrans.get();
  M* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : list) {
    M* m = ref.get();
    if (!m) continue;
    if (!target) return m;  // nobody to measure from: the first table
    float d = glm::length(m->gameObject().position() - target->position());
    // Strictly nearer only, so the earlier of equal distances stays (a stable sort's first).
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

template <class M>
M* FirstMachine(const std::vector<engine::CompRef<M>>& list) {
  for (const auto& ref : list)
    if (M* m = ref.get()) return m;
  return nullptr;
}

namespace {

template <class M>
engine::Vec3 PositionOf(M* m) {
  return m ? m->gameObject().position() : engine::Vec3(0.0f);
}

void ShowAll(const std::vector<engine::ObjectRef>& objects, bool shown) {
  for (const auto& o : objects)
    if (engine::Object* obj = o.get()) obj->SetActive(shown);
}

}  // namespace

// ---- roulette ----

RolleteMachine* RolleteGameHandler::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(RolleteMachines, target);
}
engine::Vec3 RolleteGameHandler::GetTarget() const {
  return PositionOf(GetNearMachine());
}

void RolleteGameHandler::Start() {
  Invoke("EnableExchange", 0.1, [this] { EnableExchange(); });
  Invoke("EnableAllTable", 0.1, [this] { EnableAllTable(); });
}

void RolleteGameHandler::EnableExchange() {
  engine::KvStore& store = world().store();
  bool shown = store.GetInt("ExchangeComing", 0) == 1 && store.GetInt("DicegameEnable", 1) == 1;
  if (engine::Object* o = ExchangeOBJ.get()) o->SetActive(shown);
}

void RolleteGameHandler::EnableAllTable() {
  bool shown = world().store().GetInt("AllUnlockTable", 0) == 1;
  for (size_t i = 1; i < TableUnlocker.size(); ++i)
    if (engine::Object* o = TableUnlocker[i].get()) o->SetActive(shown);
  if (engine::Object* o = DiceOBJ.get()) o->SetActive(shown);
}

// ---- dice, card ----

DiceMachine* DiceGame::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(DiceMachinesCollection, target);
}
engine::Vec3 DiceGame::GetTarget() const {
  return PositionOf(GetNearMachine());
}
void DiceGame::Awake() {
  HasUnlocked = GameDatabase::DiceGameUnlocked();
}

CardMachine* CardGame::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(CardMachines, target);
}
engine::Vec3 CardGame::GetTarget() const {
  return PositionOf(GetNearMachine());
}

// ---- horse, car race ----

HorseMachine* HorseGame::GetNearMachine(const engine::Object*) const {
  return FirstMachine(HorseMachinesCollection);
}
engine::Vec3 HorseGame::GetTarget() const {
  return PositionOf(NearestMachine(HorseMachinesCollection, nullptr));
}
void HorseGame::Awake() {
  HasUnlocked = GameDatabase::HorseGameUnlocked();
  ShowAll(NPCCollect, HasUnlocked);
}

RaceMachine* RaceGame::GetNearMachine(const engine::Object*) const {
  return FirstMachine(RaceMachinesCollection);
}
engine::Vec3 RaceGame::GetTarget() const {
  return PositionOf(FirstMachine(RaceMachinesCollection));
}
void RaceGame::Awake() {
  HasUnlocked = GameDatabase::CarGameUnlocked();
}

template RolleteMachine* NearestMachine(const std::vector<engine::CompRef<RolleteMachine>>&,
                                        const engine::Object*);
template DiceMachine* NearestMachine(const std::vector<engine::CompRef<DiceMachine>>&, const engine::Object*);
template CardMachine* NearestMachine(const std::vector<engine::CompRef<CardMachine>>&, const engine::Object*);
template HorseMachine* NearestMachine(const std::vector<engine::CompRef<HorseMachine>>&,
                                      const engine::Object*);
template RaceMachine* NearestMachine(const std::vector<engine::CompRef<RaceMachine>>&, const engine::Object*);
