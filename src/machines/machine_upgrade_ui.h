#pragma once
// The scene's single table upgrade panel: the upgrade table every table's production reads, and
// the panel that sells the next production-time and capacity level of one table. Opening it
// (the upgrade spot's OnMachineUpgradeTrigger) picks the family's table nearest the player; the
// panel shows that table and its buttons buy for it until it is opened again.
#include <cstddef>  // machine_ui_data.h uses size_t
#include <vector>

#include "machines/machine_ui_data.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Button;
class Text;
class FieldReader;
}  // namespace engine
class MachineBase;

class MachineUpgradeUI : public engine::Component {
 public:
  engine::ObjectRef MachineUIOBJ;  // the panel's root
  std::vector<engine::ObjectRef> ButtonInfo;
  std::vector<engine::ObjectRef> ButtonParticle;  // 0: time button, 1: capacity button
  engine::ObjectRef TimeOBJ;
  engine::CompRef<engine::Button> Button_Time;
  engine::ObjectRef Sprite_Time;
  engine::CompRef<engine::Text> Text_CurrentTime;
  engine::CompRef<engine::Text> Text_NextTime;
  engine::CompRef<engine::Text> Text_TimePrice;
  engine::ObjectRef CapacityOBJ;
  engine::CompRef<engine::Button> Button_Capacity;
  engine::ObjectRef Sprite_Capacity;
  engine::CompRef<engine::Text> Text_CurrentCapacity;
  engine::CompRef<engine::Text> Text_NextCapacity;
  engine::CompRef<engine::Text> Text_CapacityPrice;
  // Optional: why a button the balance could pay stays unpressable (the money kept back).
  engine::CompRef<engine::Text> TMP_Hint;
  std::vector<MachineUIData> MachineData;
  // Family of the machine the panel shows; set when the panel opens.
  MiniGameType gameType = MiniGameType::None;

  void OnEnable() override;
  void OnDisable() override;

  void EventManager_OnMachineUpgradeTrigger(MiniGameType miniGameType);
  void Init();
  void SetButtonEvent();
  void InitUI();
  void RefreshUI() { InitUI(); }
  engine::Routine Anim();
  void OpenButtonInfo(int index);

  // The table the panel was opened for (none before the first opening or once it is gone).
  MachineBase* CurrentMachine() const { return machine_.get(); }
  // The current table of a family: the one its handler reports nearest the player.
  static MachineBase* NearMachine(MiniGameType family);

  // The machines' purchases: the next production-time or capacity level of m. Nothing is paid
  // or stored at the top level or with too little money. True when bought.
  static bool BuyTimer(MachineBase& m);
  static bool BuyCapacity(MachineBase& m);

 private:
  void PlayButtonEffect(size_t index);

  engine::CompRef<MachineBase> machine_;
};

// The panel's fields beside the upgrade table, for the scene-data loader of MachineUpgradeUI.
void ReadMachineUpgradePanel(MachineUpgradeUI& c, engine::FieldReader& f);
