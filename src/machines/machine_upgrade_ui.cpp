#include "machines/machine_upgrade_ui.h"

#include "machines/payable_machine.h"
#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/scene_data.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/spend_guard.h"
#include "state/currency.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "ui/audio_controller.h"

namespace {

constexpr float kPopInTime = 0.1f;
// A help bubble lasts about 0.25 + 2.5 + 0.15 = 2.9 seconds from the first frame of opening to
// hidden.
constexpr float kInfoOpenTime = 0.25f;
constexpr double kInfoShownTime = 2.5;
constexpr float kInfoCloseTime = 0.15f;

void SetPressable(const engine::CompRef<engine::Button>& b, bool pressable) {
  engine::Button* button = b.get();
  if (!button) return;
  button->interactable = pressable;
  // A button that cannot be pressed looks faded (when the scene gives it a panel group).
  if (auto* group = button->gameObject().GetComponent<engine::CanvasGroup>())
    group->alpha = pressable ? 1.0f : 0.45f;
}

// The row a stored level buys from, and whether a next level exists. A level stored beyond a
// shortened table counts as its last row, the top.
struct Step {
  const MachineUIData* row = nullptr;
  const MachineUIData* next = nullptr;
};
Step StepAt(const std::vector<MachineUIData>& table, int level) {
  Step s;
  s.row = MachineDataRow(table, level);
  if (!s.row) return s;
  // The index comes from the row's address, so the row must lie inside this same vector. In a
  // table of 5 rows, index 3 gets index 4 as next and index 4 gets none.
  size_t i = static_cast<size_t>(s.row - table.data());
  if (i + 1 < table.size()) s.next = &table[i + 1];
  return s;
}

// The purchases are static, so they reach the panel's table through the manager. Without a manager
// or panel this is null and Buy sells nothing.
const std::vector<MachineUIData>* UpgradeTable() {
  MiniGameManager* mgm = MiniGameManager::Instance;
  MachineUpgradeUI* ui = mgm ? mgm->machineUpgradeUI.get() : nullptr;
  return ui ? &ui->MachineData : nullptr;
}

// One purchase: the price of the row the level stands on, refused at the top level, with too
// little money and when it would spend what the first table and exchanger still need; the
// stored level goes up by one.
bool Buy(MachineBase& m, int level, const std::string& key, int MachineUIData::*price) {
  const std::vector<MachineUIData>* table = UpgradeTable();
  if (!table) return false;
  Step s = StepAt(*table, level);
  if (!s.row || !s.next) return false;  // the top level has nothing more to sell
  int cost = s.row->*price;
  if (!SpendGuard::CanSpend(cost)) return false;
  Currency::WithDraw(cost);
  int bought = static_cast<int>(s.next - table->data());
  m.world().store().SetInt(key, bought);
  if (MachineUpgradeUI* ui = MiniGameManager::Instance->machineUpgradeUI.get()) ui->InitUI();
  return true;
}

}  // namespace

// ---- purchases ----

bool MachineUpgradeUI::BuyTimer(MachineBase& m) {
  return Buy(m, m.TimeLevel(), m.TimeKey(), &MachineUIData::ChipTimePrice);
}

// Seats are refreshed only after a sale: going from capacity level 1 to 2 brings the second
// customer and from 3 to 4 the third, while 2 to 3 changes nothing.
bool MachineUpgradeUI::BuyCapacity(MachineBase& m) {
  if (!Buy(m, m.CapacityLevel(), m.CapacityKey(), &MachineUIData::ChipCapacityPrice)) return false;
  // Roulette, dice and card tables seat more customers as they grow; races have no seats.
  if (auto* payable = dynamic_cast<PayableMachine*>(&m)) payable->RefreshChairNPC();
  return true;
}

// ---- the panel ----

void MachineUpgradeUI::OnEnable() {
  EventManager::OnMachineUpgradeTrigger.Subscribe(this,
                                                  &MachineUpgradeUI::EventManager_OnMachineUpgradeTrigger);
}

void MachineUpgradeUI::OnDisable() {
  EventManager::OnMachineUpgradeTrigger.Unsubscribe(this,
                                                    &MachineUpgradeUI::EventManager_OnMachineUpgradeTrigger);
}

void MachineUpgradeUI::EventManager_OnMachineUpgradeTrigger(MiniGameType miniGameType) {
  // Must be set before Init, because SetButtonEvent picks the table by this family.
  gameType = miniGameType;
  Init();
}

MachineBase* MachineUpgradeUI::NearMachine(MiniGameType family) {
  MiniGameManager* mgm = MiniGameManager::Instance;
  return mgm ? mgm->NearestTable(family) : nullptr;
}

void MachineUpgradeUI::Init() {
  SetShown(MachineUIOBJ, true);
  StartCoroutine("Anim", Anim());
  // Drops the handlers of the previous opening, which hold the table picked then. If no table is
  // found this time, nothing would replace them and the buttons would still buy for the old one.
  if (engine::Button* b = Button_Time.get()) b->onClick.Clear();
  if (engine::Button* b = Button_Capacity.get()) b->onClick.Clear();
  for (size_t i = 0; i < ButtonParticle.size() && i < 2; ++i) SetShown(ButtonParticle[i], false);
  SetButtonEvent();
  InitUI();
}

void MachineUpgradeUI::SetButtonEvent() {
  // The table is picked once, here: the panel shows it and its buttons buy for it, wherever the
  // player walks while the panel stays open.
  machine_ = NearMachine(gameType);
  // The handlers capture a copy of the reference and resolve it at each press, so a table that is
  // gone by then is skipped.
  engine::CompRef<MachineBase> m = machine_;
  if (engine::Button* b = Button_Time.get()) {
    if (m)
      b->onClick.Subscribe(this, "BuyTimer", [m] {
        if (MachineBase* t = m.get()) BuyTimer(*t);
      });
    b->onClick.Subscribe(this, "Effect", [this] { PlayButtonEffect(0); });
  }
  if (engine::Button* b = Button_Capacity.get()) {
    if (m)
      b->onClick.Subscribe(this, "BuyCapacity", [m] {
        if (MachineBase* t = m.get()) BuyCapacity(*t);
      });
    b->onClick.Subscribe(this, "Effect", [this] { PlayButtonEffect(1); });
  }
}

void MachineUpgradeUI::PlayButtonEffect(size_t index) {
  if (AudioController* audio = AudioController::Instance) audio->PlayCasinoUpgrade();
  if (index < ButtonParticle.size()) {
    // Hidden and shown again, so the effect plays from its start.
    SetShown(ButtonParticle[index], false);
    SetShown(ButtonParticle[index], true);
  }
}

void MachineUpgradeUI::InitUI() {
  if (MachineData.empty()) {
    // Nothing to sell: both buttons stay unpressable.
    SetPressable(Button_Time, false);
    SetPressable(Button_Capacity, false);
    return;
  }
  MachineBase* m = machine_.get();
  int timeLevel = m ? m->TimeLevel() : 0;
  int capacityLevel = m ? m->CapacityLevel() : 0;
  Step capacity = StepAt(MachineData, capacityLevel);
  Step time = StepAt(MachineData, timeLevel);
  int d = static_cast<int>(capacity.row - MachineData.data());
  int b = static_cast<int>(time.row - MachineData.data());
  std::string hint;

  SetText(Text_CurrentCapacity, engine::Format("{0}", capacity.row->ChipCapacity));
  if (!capacity.next) {
    SetText(Text_NextCapacity, "");
    SetText(Text_CapacityPrice, "MAX");
    SetShown(Sprite_Capacity, false);
    SetPressable(Button_Capacity, false);
  } else {
    SetText(Text_NextCapacity,
            engine::Format("+{0}", capacity.next->ChipCapacity - capacity.row->ChipCapacity));
    SetText(Text_CapacityPrice, engine::Format("{0}", capacity.row->ChipCapacityPrice));
    SetShown(Sprite_Capacity, true);
    SetPressable(Button_Capacity, m && SpendGuard::CanSpend(capacity.row->ChipCapacityPrice));
    hint = SpendGuard::SpendHint(capacity.row->ChipCapacityPrice);
  }

  SetText(Text_CurrentTime, engine::Format("{0}s", time.row->ChipTime));
  if (!time.next) {
    SetText(Text_NextTime, "");
    SetText(Text_TimePrice, "MAX");
    SetShown(Sprite_Time, false);
    SetPressable(Button_Time, false);
  } else {
    SetText(Text_NextTime, engine::Format("{0}s", time.next->ChipTime - time.row->ChipTime));
    SetText(Text_TimePrice, engine::Format("{0}", time.row->ChipTimePrice));
    SetShown(Sprite_Time, true);
    SetPressable(Button_Time, m && SpendGuard::CanSpend(time.row->ChipTimePrice));
    if (hint.empty()) hint = SpendGuard::SpendHint(time.row->ChipTimePrice);
  }
  // A button the balance could pay but the first table's and exchanger's money holds back says why.
  SetText(TMP_Hint, hint);
  world().log().Info(engine::Format("TimeIndex: {0} || CapacityIndex: {1}", b, d));
}

engine::Routine MachineUpgradeUI::Anim() {
  SetShown(TimeOBJ, false);
  SetShown(CapacityOBJ, false);
  co_await engine::EndOfFrame{};
  for (const engine::ObjectRef* ref : {&TimeOBJ, &CapacityOBJ})
    if (engine::Object* o = ref->get()) {
      // Shrunk before it is activated, so the block does not show at full size before it grows.
      o->SetLocalScale(engine::Vec3(0.0f));
      o->SetActive(true);
      world().tweens().Scale(*o, 1.0f, kPopInTime);
    }
}

void MachineUpgradeUI::OpenButtonInfo(int index) {
  if (index < 0 || static_cast<size_t>(index) >= ButtonInfo.size()) return;
  engine::Object* bubble = ButtonInfo[static_cast<size_t>(index)].get();
  if (!bubble) return;
  engine::Tweens& tw = world().tweens();
  // Stops what an earlier opening of this bubble left running. Its pending close would otherwise
  // hide the reopened bubble too soon. The index in the coroutine's name keeps the bubbles' timers
  // apart.
  tw.KillAll(bubble);
  StopCoroutine("InfoClose" + std::to_string(index));
  bubble->SetLocalScale(engine::Vec3(0.0f));
  bubble->SetActive(true);
  engine::ObjectRef ref = bubble;
  tw.Scale(*bubble, 1.0f, kInfoOpenTime).SetEase(engine::Ease::OutBack).OnComplete([this, ref, index] {
    // The coroutine takes self and the reference as parameters because those are copied into its
    // frame. Captures would live in the temporary lambda, which is destroyed while the coroutine
    // still waits.
    StartCoroutine("InfoClose" + std::to_string(index),
                   [](MachineUpgradeUI* self, engine::ObjectRef r) -> engine::Routine {
                     co_await engine::EndOfFrame{};
                     co_await engine::WaitSeconds{kInfoShownTime};
                     if (engine::Object* o = r.get())
                       self->world().tweens().Scale(*o, 0.0f, kInfoCloseTime).OnComplete([r] {
                         if (engine::Object* b = r.get()) b->SetActive(false);
                       });
                   }(this, ref));
  });
}

// ---- scene data ----

void ReadMachineUpgradePanel(MachineUpgradeUI& c, engine::FieldReader& f) {
  CASINO_FIELDS(f, c, MachineUIOBJ, ButtonInfo, ButtonParticle, TimeOBJ, Button_Time, Sprite_Time,
                Text_CurrentTime, Text_NextTime, Text_TimePrice, CapacityOBJ, Button_Capacity,
                Sprite_Capacity, Text_CurrentCapacity, Text_NextCapacity, Text_CapacityPrice, TMP_Hint);
}

void RegisterUpgradePanelOperations(engine::SceneRegistry& r) {
  r.Operation<MachineUpgradeUI>(
      "MachineUpgradeUI", "OpenButtonInfo",
      [](MachineUpgradeUI& c, const engine::EventArg& a) { c.OpenButtonInfo(a.Int()); });
  // Called this way, the panel reopens for the family left in gameType by the last trigger, with
  // the table nearest the player now.
  r.Operation<MachineUpgradeUI>("MachineUpgradeUI", "Init",
                                [](MachineUpgradeUI& c, const engine::EventArg&) { c.Init(); });
}
