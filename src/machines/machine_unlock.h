#pragma once
// The two components beside a table: the unlock pad, paid step by step while the player stands
// on it, and the upgrade spot, which opens the upgrade panel after half a second.
#include <string>

#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Text;
}
class PayableMachine;

class MachineUnlock : public engine::Component {
 public:
  static constexpr int kStep = 100;

  MiniGameType MiniGameTypeEnum = MiniGameType::None;
  engine::CompRef<engine::Text> TMP_Value;  // the money still needed
  // Optional: says why the pad cannot take money now (no money, money kept for the exchanger or
  // the first table, a further roulette table before the first exchanger); hidden otherwise.
  engine::CompRef<engine::Text> TMP_Hint;
  // Money the last UnlockExecute took (0 when it took nothing: no bundle flies for it).
  int lastPaid = 0;

  // The table of the pad's family nearest to the pad; none for other families.
  PayableMachine* Machine() const;
  // Pays one step; true while the table still needs money and this step took some.
  bool UnlockExecute();

  void Start() override;
  // Keeps the hint in step with the purse and the casino, also while nobody stands on the pad.
  void Update() override;
  // The hint as the pad shows it now ("" when a step would take money).
  std::string Hint() const;

 private:
  void HideLabel();
  void ShowHint(bool shown);
};

class MachineUITrigger : public engine::Component {
 public:
  MiniGameType MiniGameTypeEnum = MiniGameType::None;

  engine::Routine Late();
  void OnTriggerEnter(engine::Object& other) override;
  void OnTriggerExit(engine::Object& other) override;
};
