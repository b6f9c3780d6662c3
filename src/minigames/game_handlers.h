#pragma once
// The five family handlers: each knows every table of its family and which is nearest. The
// rounds, the stakes and the room unlocks join these classes with the table games.
#include <vector>

#include "platform/scene.h"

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

class RolleteGameHandler : public engine::Component {
 public:
  bool HasUnlocked = false;  // never set: the roulette family has no room
  std::vector<engine::CompRef<RolleteMachine>> RolleteMachines;
  engine::ObjectRef DiceOBJ;                     // the dice area
  std::vector<engine::ObjectRef> TableUnlocker;  // the further tables' pads; the first is never touched
  engine::ObjectRef ExchangeOBJ;                 // the exchanger
  engine::CompRef<RolleteMachine> SelectedMachine;

  RolleteMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  // Where the camera looks for a round: the nearest table's position (the origin without tables).
  engine::Vec3 GetTarget() const;
  void EnableExchange();
  void EnableAllTable();

  void Start() override;
};

class DiceGame : public engine::Component {
 public:
  bool HasUnlocked = false;  // the family's unlock flag as read on creation
  std::vector<engine::CompRef<DiceMachine>> DiceMachinesCollection;
  engine::CompRef<DiceMachine> SelectedMachine;

  DiceMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
};

class CardGame : public engine::Component {
 public:
  bool HasUnlocked = false;
  std::vector<engine::CompRef<CardMachine>> CardMachines;
  engine::CompRef<CardMachine> SelectedMachine;

  CardMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;
};

// Horse and car races have one track each: their handlers always answer with the first table.
class HorseGame : public engine::Component {
 public:
  bool HasUnlocked = false;
  std::vector<engine::CompRef<HorseMachine>> HorseMachinesCollection;
  std::vector<engine::ObjectRef> NPCCollect;  // the room's characters, shown while it is open
  engine::CompRef<HorseMachine> SelectedMachine;

  HorseMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
};

class RaceGame : public engine::Component {
 public:
  bool HasUnlocked = false;
  std::vector<engine::CompRef<RaceMachine>> RaceMachinesCollection;
  std::vector<engine::ObjectRef> NPCCollect;
  engine::CompRef<RaceMachine> SelectedMachine;

  RaceMachine* GetNearMachine(const engine::Object* target = nullptr) const;
  engine::Vec3 GetTarget() const;

  void Awake() override;
};
