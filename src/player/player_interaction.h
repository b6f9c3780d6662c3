#pragma once
// Everything the player does by walking into a trigger volume: the volume is recognised by its tag
// or its component, guarded by a busy flag, and a routine of that name pays in, collects or
// exchanges until the flag is cleared (leaving clears it) or there is nothing left to do.
#include <string>
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"

class PlayerJoyStickController;
class MiniGameUnlockTrigger;
class MachineCollectMoney;
class MachineUnlock;
class MiniGameTrigger;

// One outfit on the character, one per clothing level.
struct ClothData {
  engine::ObjectRef ClothOBJ;
};

class PlayerInteraction : public engine::Component {
 public:
  std::vector<ClothData> ClothDataCollection;
  engine::CompRef<PlayerJoyStickController> m_PlayerJoyStickController;
  engine::CompRef<MiniGameTrigger> miniGameTriggerC;  // the table play point entered last

  bool isMiniUnlocking = false;
  engine::CompRef<MiniGameUnlockTrigger> unlockTrigger1;
  bool isMachineCollect = false;
  engine::CompRef<MachineCollectMoney> machineCollectMoney;
  bool isMachineUnlocking = false;
  engine::CompRef<MachineUnlock> machineUnlock;
  bool isCollectBarCoin = false;
  bool isCollectRestaurentCoin = false;
  bool isAddLuckFactor = false;
  bool isAddClothing = false;
  bool isAddMoneyValue = false;
  bool isAddCasinoStar = false;
  bool isExchangeMoney = false;
  engine::ObjectRef triggerdTrans;

  // Below this joystick input length the player counts as standing still.
  static constexpr float kReleased = 0.1f;

  void CancelAll();
  // Subscribes the player's interaction (the game manager's) to the upgrades' level rises: a
  // rise ends the running upgrade pay-in. Once per process.
  static void ListenToState();
  void ResetMiniGameUnlock();
  void StopMiniGameCoroutine();
  void RefreshCloth();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Object& other) override;
  void OnTriggerExit(engine::Object& other) override;

  // Pay-in routines.
  engine::Routine IEUnlocking();
  engine::Routine IEMachineUnlocking();
  engine::Routine IEAddLuckFactor();
  engine::Routine IEAddClothing();
  engine::Routine IEAddMoneyValue();
  engine::Routine IEAddCasinoStar();
  // Collect, exchange and shop routines.
  engine::Routine IECollectMachineChip();
  engine::Routine IEExchangeMoney();
  engine::Routine IECollectBarCoin();
  engine::Routine IECollectRestaurentCoin();
  engine::Routine OpenShop();

 private:
  enum class Upgrade { Luck, Clothing, MoneyValue, CasinoStar };
  // A routine of a name is stopped before it starts again, so re-entering a pad during the
  // opening wait never leaves two of them paying side by side.
  void Restart(const char* name, engine::Routine routine);
  void StartUpgrade(engine::Object& pad, Upgrade which);
  bool& UpgradeFlag(Upgrade which);
  engine::Routine IEUpgrade(Upgrade which);
  engine::Routine WaitForRelease(int runKind);
  bool StickReleased() const;
  bool RunCondition(int runKind) const;
  void FlyBundle(bool coinSound);
  void EmptyMoneyStack();
  void ExchangeStep(bool topUp);
  engine::Routine IECollectVenue(bool bar);
  void CoinSound();
};
