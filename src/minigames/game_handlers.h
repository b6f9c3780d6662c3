#pragma once
// The five family handlers: each knows every table of its family and which is nearest, starts
// the player's round at it, takes the stakes and stops the round on request. The four room
// families also guard their room: a lock, a price label and a door that opens once the money
// paid into the room's pad reaches its price.
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Text;
}
class DoorHandler;

class RolleteMachine;
class DiceMachine;
class CardMachine;
class HorseMachine;
class RaceMachine;

// The table of `list` nearest to target (the player when target is none); among equal distances
// the earlier one. None for a list without a live table.
template <class M>
M* NearestMachine(const std::vector<engine::CompRef<M>>& list, const engine::Object* target);
// The first live table of the list, or none.
template <class M>
M* FirstMachine(const std::vector<engine::CompRef<M>>& list);

// The player's round at one handler, from its set-up until the table raises OnMiniGameComplete.
// Open: the chosen table plays it. Refused: the chosen table is locked (or there is none), so
// presses take nothing and a stop only frees the player. A round with a stake in it always
// plays to its settlement: a stop is refused then, so no stake is lost unsettled.
struct HandlerRound {
  enum class State { None, Refused, Open };
  State state = State::None;
  bool staked = false;

  bool open() const { return state == State::Open; }
  void Clear() { *this = {}; }
};

class RolleteGameHandler : public engine::Component {
 public:
  bool HasUnlocked = false;  // never set: the roulette family has no room
  std::vector<engine::CompRef<RolleteMachine>> RolleteMachines;
  engine::ObjectRef DiceOBJ;                     // the dice area
  std::vector<engine::ObjectRef> TableUnlocker;  // the further tables' pads; the first is never touched
  engine::ObjectRef ExchangeOBJ;                 // the exchanger
  engine::CompRef<RolleteMachine> SelectedMachine;
  HandlerRound round;

  RolleteMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  // Where the camera looks for a round: the nearest table's position (the origin without tables).
  engine::Vec3 GetTarget() const;
  void EnableExchange();
  void EnableAllTable();

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  // A player round: choose the nearest table; an unlocked one shows the betting panel, starts
  // its round and the countdown of 4 at once.
  void PlayMachine();
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  void AddAmount(SelectButton selectButton);
  // A spawned bet chip joins the selected table's bet-chip stack.
  void AddChip(engine::Object* chipOBJ);
  void StopGame();

 private:
  void OnMiniGameComplete() { round.Clear(); }
};

class DiceGame : public engine::Component {
 public:
  bool HasUnlocked = false;  // the family's unlock flag as read on creation
  engine::CompRef<DoorHandler> EntryDoorHandler;
  engine::ObjectRef LockOBJ;  // its first child fades with it
  std::vector<engine::CompRef<DiceMachine>> DiceMachinesCollection;
  engine::ObjectRef ShowPopUp;
  engine::CompRef<engine::Text> TMP_Value;  // money still to pay
  engine::ObjectRef Cash_Sprite;
  int MAXSCORE_DICEGAME = 2500;
  engine::CompRef<DiceMachine> SelectedMachine;
  engine::RoutineHandle PlayWheelIE;
  // Says why a pay-in step took less than it could (may be none).
  engine::CompRef<engine::Text> TMP_Hint;
  HandlerRound round;

  static constexpr const char* PREF_DICE_VALUE = "PREF_DICE_VALUE";

  DiceMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // While the room is locked, its pad says why it cannot take money now.
  void Update() override;

  // A player round: choose the table, point the camera, start it and the betting countdown.
  void PlayMachine();
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  void AddAmount(SelectButton selectButton);
  // A spawned bet chip joins the selected table's bet-chip stack.
  void AddChip(engine::Object* chipOBJ);
  void StopGame();
  // The room: a pay-in step toward its price, its locked/unlocked view, the money still to pay.
  void CheckToUnlock(int value);
  void DoorUnlockCheck();
  void RefreshDataValue(int balance);
  // The condition pop-up, shown while the clothing level is 1 or less.
  void ShowPopUPCondition();

  engine::Routine IEPlayRoundWheel(engine::Vec3 target);

 private:
  void OnMiniGameComplete() { round.Clear(); }
};

class CardGame : public engine::Component {
 public:
  bool HasUnlocked = false;
  engine::CompRef<DoorHandler> EntryDoorHandler;
  std::vector<engine::CompRef<CardMachine>> CardMachines;
  engine::ObjectRef LockOBJ;
  engine::ObjectRef ShowPopUP;  // not used by the card room's operations
  engine::CompRef<engine::Text> TMP_Value;
  engine::ObjectRef Cash_Sprite;
  engine::CompRef<CardMachine> SelectedMachine;
  int MAXSCORE_CARDGAME = 5000;
  engine::RoutineHandle PlayWheelIE;
  engine::CompRef<engine::Text> TMP_Hint;
  HandlerRound round;

  static constexpr const char* PREF_CARD_VALUE = "PREF_CARD_VALUE";

  CardMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // While the room is locked, its pad says why it cannot take money now.
  void Update() override;

  // A player round: choose the table, point the camera, start it and the betting countdown.
  void PlayMachine();
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  void AddAmount(SelectButton selectButton);
  // A spawned bet chip joins the selected table's bet-chip stack.
  void AddChip(engine::Object* chipOBJ);
  // Stops every routine of the handler, then the table.
  void StopGame();
  // The room: a pay-in step toward its price, its locked/unlocked view, the money still to pay.
  void CheckToUnlock(int value);
  void DoorUnlockCheck();
  void RefreshDataValue(int balance);

  engine::Routine IEPlayRoundWheel(engine::Vec3 target);

 private:
  void OnMiniGameComplete() { round.Clear(); }
};

// Horse and car races have one track each; the horse handler measures to find it, the car race
// handler always answers with the first table.
class HorseGame : public engine::Component {
 public:
  bool HasUnlocked = false;  // read by the horse tables when they start, to decide on production
  engine::CompRef<DoorHandler> EntryDoorHandler;
  engine::ObjectRef LockOBJ;
  std::vector<engine::ObjectRef> NPCCollect;  // the room's characters, shown while it is open
  std::vector<engine::CompRef<HorseMachine>> HorseMachinesCollection;
  engine::ObjectRef ShowPopUp;  // not used by the horse room's operations
  engine::CompRef<engine::Text> TMP_Value;
  engine::ObjectRef Cash_Sprite;
  int MAXSCORE_HORSERACEGAME = 20000;
  engine::CompRef<HorseMachine> SelectedMachine;
  engine::RoutineHandle PlayWheelIE;
  engine::CompRef<engine::Text> TMP_Hint;
  HandlerRound round;

  static constexpr const char* PREF_HORSE_VALUE = "PREF_HORSE_VALUE";

  HorseMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // While the room is locked, its pad says why it cannot take money now.
  void Update() override;

  // A player round: choose the table, point the camera at its track, start it and the countdown.
  void PlayMachine();
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  void AddAmount(SelectButton selectButton);
  // A spawned bet chip joins the selected table's bet-chip stack.
  void AddChip(engine::Object* chipOBJ);
  void StopGame();
  // The room: a pay-in step toward its price, its locked/unlocked view, the money still to pay.
  void CheckToUnlock(int value);
  void DoorUnlockCheck();
  void RefreshDataValue(int balance);

  engine::Routine IEPlayRoundWheel(engine::Vec3 target);

 private:
  void OnMiniGameComplete() { round.Clear(); }
};

class RaceGame : public engine::Component {
 public:
  bool HasUnlocked = false;
  engine::CompRef<DoorHandler> EntryDoorHandler;
  engine::ObjectRef LockOBJ;
  std::vector<engine::ObjectRef> NPCCollect;
  std::vector<engine::CompRef<RaceMachine>> RaceMachinesCollection;
  engine::ObjectRef ShowPopUp;  // the clothing condition pop-up of the room's pad
  engine::CompRef<engine::Text> TMP_Value;
  engine::ObjectRef Cash_Sprite;
  int MAXSCORE_CARRACEGAME = 25000;
  engine::CompRef<RaceMachine> SelectedMachine;
  engine::RoutineHandle PlayWheelIE;
  engine::CompRef<engine::Text> TMP_Hint;
  HandlerRound round;

  static constexpr const char* PREF_CAR_VALUE = "PREF_CAR_VALUE";

  RaceMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // While the room is locked, its pad says why it cannot take money now.
  void Update() override;

  // A player round: the first table; point the camera, start it and the betting countdown.
  void PlayMachine();
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  void AddAmount(SelectButton selectButton);
  // A spawned bet chip joins the selected table's bet-chip stack.
  void AddChip(engine::Object* chipOBJ);
  void StopGame();
  // The room: a pay-in step toward its price, its locked/unlocked view, the money still to pay.
  void CheckToUnlock(int value);
  void DoorUnlockCheck();
  void RefreshDataValue(int balance);
  // The condition pop-up, shown while the clothing level is 1 or less.
  void ShowPopUPCondition();

  engine::Routine IEPlayRoundWheel(engine::Vec3 target);

 private:
  void OnMiniGameComplete() { round.Clear(); }
};
