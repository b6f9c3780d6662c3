#pragma once
// The five family handlers: each knows every table of its family and which is nearest, starts
// the player's round at it, takes the stakes and stops the round on request. The four room
// families also guard their room: a lock, a price label and a door that opens once the money
// paid into the room's pad reaches its price. One core does all of it; each family keeps its own
// field names and says how it differs in a traits record.
#include <vector>

#include "platform/routine.h"
#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Text;
}
class CameraHandler;
class DoorHandler;
class MachineBase;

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

// What the rest of the game asks of a family's handler, whichever family it is
// (MiniGameManager::Handler finds it).
class FamilyHandler : public engine::Component {
 public:
  bool HasUnlocked = false;  // the family's unlock flag as read on creation (roulette: never set)
  HandlerRound round;
  engine::RoutineHandle PlayWheelIE;  // the running round start (rooms only)

  // The family's table nearest to target (the player when none), as the family counts nearest.
  virtual MachineBase* NearestTable(const engine::Object* target = nullptr) const = 0;
  // Where the camera looks for a round: the chosen table's position (the origin without tables).
  virtual engine::Vec3 GetTarget() const = 0;
  // A player round: choose the table, point the camera, start it and the betting countdown.
  virtual void PlayMachine() = 0;
  // One bet press: BatCharge chips from the player's chips into the pressed side's stake.
  virtual void AddAmount(SelectButton selectButton) = 0;
  // A spawned bet chip joins the selected table's bet-chip stack.
  virtual void AddChip(engine::Object* chipOBJ) = 0;
  virtual void StopGame() = 0;
  // The table of the current (or last) round.
  virtual MachineBase* SelectedTable() const = 0;
  // The play point's camera as the player steps on it.
  virtual void PointCamera(CameraHandler& cam) const = 0;
};

// How the families differ; everything else the core does alike.
struct FamilyTraits {
  enum class Pick { Nearest, First };
  enum class Stop { Routine, AllRoutines, Nothing };
  MiniGameType type = MiniGameType::None;
  const char* key = nullptr;     // stored money paid toward the room; none: no room
  bool (*unlocked)() = nullptr;  // the family's unlock flag
  void (*setUnlocked)(bool) = nullptr;
  // Points the camera: at a position, or at an object (the race cameras are framed in the scene).
  void (*camera)(CameraHandler&, engine::Vec3 at, engine::Object* table) = nullptr;
  // What the round's camera is given as the table object (none: the table itself).
  engine::Object* (*roundCameraObject)(MachineBase&) = nullptr;
  int countdown = 3;
  bool startAtOnce = false;  // no event, no camera step, no lead-in: panel, table, countdown
  bool logOutOfMoney = true;
  Stop stop = Stop::Routine;
  bool reportFirst = true;          // unlock: report before the flag, or after the door
  bool produceOnUnlock = false;     // unlock: the first table starts producing
  double popUpSeconds = 0.0;        // the condition pop-up's time; 0: none
  Pick roundTable = Pick::Nearest;  // PlayMachine, GetTarget
  Pick nearTable = Pick::Nearest;   // GetNearMachine(target)
  enum class OnCreation { Nothing, ReadFlag, ReadFlagShowCustomers };
  OnCreation onCreation = OnCreation::ReadFlag;
  bool customers = false;       // the room's characters show and hide with its door
  bool clothingNeeded = false;  // a locked room's pad names the clothing level it needs
};

template <class M>
class FamilyCore : public FamilyHandler {
 public:
  engine::CompRef<M> SelectedMachine;

  M* GetNearMachine(const engine::Object* target = nullptr) const;
  MachineBase* NearestTable(const engine::Object* target = nullptr) const override;
  engine::Vec3 GetTarget() const override;
  void PlayMachine() override;
  void AddAmount(SelectButton selectButton) override;
  void AddChip(engine::Object* chipOBJ) override;
  void StopGame() override;
  MachineBase* SelectedTable() const override;
  void PointCamera(CameraHandler& cam) const override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  // While the room is locked, its pad says why it cannot take money now.
  void Update() override;

  // The room: a pay-in step toward its price, its locked/unlocked view, the money still to pay.
  void CheckToUnlock(int value);
  void DoorUnlockCheck();
  void RefreshDataValue(int balance);
  // The condition pop-up, shown while the clothing level is 1 or less (families with one).
  void ShowPopUPCondition();

  engine::Routine IEPlayRoundWheel(engine::Vec3 target);

  // The room's door, lock (its first child fades with it), price label (money still to pay),
  // money icon and the hint that says why a pay-in step took less than it could (may be none).
  engine::CompRef<DoorHandler> EntryDoorHandler;
  engine::ObjectRef LockOBJ;
  engine::CompRef<engine::Text> TMP_Value;
  engine::ObjectRef Cash_Sprite;
  engine::CompRef<engine::Text> TMP_Hint;

 protected:
  explicit FamilyCore(FamilyTraits traits) : traits_(traits) {}
  virtual const std::vector<engine::CompRef<M>>& Tables() const = 0;
  virtual int Price() const { return 0; }
  virtual const engine::ObjectRef* PopUpObject() const { return nullptr; }
  virtual const std::vector<engine::ObjectRef>* Customers() const { return nullptr; }

 private:
  M* RoundTable() const;
  void ShowCustomers(bool shown);
  void OnMiniGameComplete() { round.Clear(); }
  FamilyTraits traits_;
};

class RolleteGameHandler : public FamilyCore<RolleteMachine> {
 public:
  RolleteGameHandler();
  std::vector<engine::CompRef<RolleteMachine>> RolleteMachines;
  engine::ObjectRef DiceOBJ;                     // the dice area
  std::vector<engine::ObjectRef> TableUnlocker;  // the further tables' pads; the first is never touched
  engine::ObjectRef ExchangeOBJ;                 // the exchanger

  void EnableExchange();
  void EnableAllTable();
  void Start() override;

 protected:
  const std::vector<engine::CompRef<RolleteMachine>>& Tables() const override { return RolleteMachines; }
};

class DiceGame : public FamilyCore<DiceMachine> {
 public:
  DiceGame();
  std::vector<engine::CompRef<DiceMachine>> DiceMachinesCollection;
  engine::ObjectRef ShowPopUp;
  int MAXSCORE_DICEGAME = 2500;

  static constexpr const char* PREF_DICE_VALUE = "PREF_DICE_VALUE";

 protected:
  const std::vector<engine::CompRef<DiceMachine>>& Tables() const override { return DiceMachinesCollection; }
  int Price() const override { return MAXSCORE_DICEGAME; }
  const engine::ObjectRef* PopUpObject() const override { return &ShowPopUp; }
};

class CardGame : public FamilyCore<CardMachine> {
 public:
  CardGame();
  std::vector<engine::CompRef<CardMachine>> CardMachines;
  engine::ObjectRef ShowPopUP;  // not used by the card room's operations
  int MAXSCORE_CARDGAME = 5000;

  static constexpr const char* PREF_CARD_VALUE = "PREF_CARD_VALUE";

 protected:
  const std::vector<engine::CompRef<CardMachine>>& Tables() const override { return CardMachines; }
  int Price() const override { return MAXSCORE_CARDGAME; }
};

// Horse and car races have one track each; the horse handler measures to find it, the car race
// handler always answers with the first table. HorseGame's HasUnlocked is read by the horse
// tables when they start, to decide on production.
class HorseGame : public FamilyCore<HorseMachine> {
 public:
  HorseGame();
  std::vector<engine::ObjectRef> NPCCollect;  // the room's characters, shown while it is open
  std::vector<engine::CompRef<HorseMachine>> HorseMachinesCollection;
  engine::ObjectRef ShowPopUp;  // not used by the horse room's operations
  int MAXSCORE_HORSERACEGAME = 20000;

  static constexpr const char* PREF_HORSE_VALUE = "PREF_HORSE_VALUE";

 protected:
  const std::vector<engine::CompRef<HorseMachine>>& Tables() const override {
    return HorseMachinesCollection;
  }
  int Price() const override { return MAXSCORE_HORSERACEGAME; }
  const std::vector<engine::ObjectRef>* Customers() const override { return &NPCCollect; }
};

class RaceGame : public FamilyCore<RaceMachine> {
 public:
  RaceGame();
  std::vector<engine::ObjectRef> NPCCollect;
  std::vector<engine::CompRef<RaceMachine>> RaceMachinesCollection;
  engine::ObjectRef ShowPopUp;  // the clothing condition pop-up of the room's pad
  int MAXSCORE_CARRACEGAME = 25000;

  static constexpr const char* PREF_CAR_VALUE = "PREF_CAR_VALUE";

 protected:
  const std::vector<engine::CompRef<RaceMachine>>& Tables() const override { return RaceMachinesCollection; }
  int Price() const override { return MAXSCORE_CARRACEGAME; }
  const engine::ObjectRef* PopUpObject() const override { return &ShowPopUp; }
  const std::vector<engine::ObjectRef>* Customers() const override { return &NPCCollect; }
};
