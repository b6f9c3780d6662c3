#pragma once
// The areas bought on an unlock pad: the lobby behind its swing doors and the exchangers. The
// pad's MiniGameUnlockTrigger passes each pay-in step to whichever handler the scene wired.
#include <vector>

#include "platform/scene.h"
#include "platform/scene_event.h"
#include "state/shared_types.h"

namespace engine {
class Text;
}

class MiniGameUnlockTrigger : public engine::Component {
 public:
  engine::SceneEvent UnlockEvent;  // the area's pay-in step, with the amount offered

  void InvokeEvent(int val);
};

class DoorHandler : public engine::Component {
 public:
  bool HasUnlocked = true;          // the leaves swing only when true
  engine::ObjectRef MainDoorPoint;  // its forward tells the two sides of the doorway apart
  engine::ObjectRef DoorRight, DoorLeft;
  engine::Vec2 minMaxAngleRight{-80.0f, 80.0f};
  engine::Vec2 minMaxAngleLeft{-80.0f, 80.0f};

  static constexpr float OpenSeconds = 0.35f;
  static constexpr float CloseSeconds = 0.45f;

  void OpenDoor(engine::Object* player);
  void CloseDoor();

 private:
  void Turn(engine::Object* leaf, float angle, float seconds);
};

class LobbyUnlock : public engine::Component {
 public:
  static constexpr int LOBBY_PRICE = 1000;
  static constexpr int Step = 50;  // most money one pay-in step takes
  static constexpr const char* LOBBY_CURRENT_VALUE = "LOBBY_CURRENT_VALUE";

  engine::ObjectRef LobbyTrigger;
  engine::CompRef<DoorHandler> door1, door2;
  engine::ObjectRef LockOBJ;
  engine::ObjectRef ExitArrow;
  engine::CompRef<engine::Text> TMP_Price;
  // Says why a step took less than it could while no exchanger is open (may be none).
  engine::CompRef<engine::Text> TMP_Hint;
  std::vector<engine::ObjectRef> NPCs;
  engine::ObjectRef DiceUnlock, RolleteUnlock;

  void Unlock(int val);
  void RefreshDoors();
  void RefreshPriceUI();

  void Start() override;
  // While the lobby is locked, its pad says why it cannot take money now.
  void Update() override;
};

class ExchangerUnlock : public engine::Component {
 public:
  static constexpr int Step = 50;
  static constexpr const char* EXCHANGER_CURRENT_AMOUNT = "EXCHANGER_CURRENT_AMOUNT_{0}";
  static constexpr const char* EXCHANGER_CURRENT_UNLOCKED = "EXCHANGER_CURRENT_UNLOCKED_{0}";
  static constexpr const char* First_Exchange_Unlocked = "First_Exchange_Unlocked";
  static constexpr const char* AllUnlockTable = "AllUnlockTable";
  static constexpr const char* DicegameEnable = "DicegameEnable";
  static constexpr const char* abcd = "abcd";

  MachineNo MachineNoEnum = MachineNo::None;
  bool hasUnlocked = false;
  int Price = 500;
  engine::ObjectRef ExchangerOBJ;
  engine::ObjectRef UnlockOBJ;
  engine::ObjectRef DiceGameOBJ;
  engine::CompRef<engine::Text> TMP_Price;
  // Says why the pad cannot take money now (may be none).
  engine::CompRef<engine::Text> TMP_Hint;

  void Unlock(int val);
  void Refresh();
  int PaidAmount() const;
  int MissingPrice() const;  // max(Price - paid, 0); 0 once open

  void Start() override;
  void Update() override;

 private:
  void RefreshPriceUI();
};

// A label that always shows the money balance.
class HorseGameUnlock : public engine::Component {
 public:
  engine::CompRef<engine::Text> CurrentText;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnCurrencyUpdate();
};

// The power-up burst at the player when an area opens.
void SpawnAreaPowerUp(engine::World& world);
