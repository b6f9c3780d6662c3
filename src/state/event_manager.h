#pragma once
// Game-wide events around a table's round and the machine upgrade panel. Subscribers subscribe
// when enabled and unsubscribe when disabled; raises are synchronous. A component's subscription
// also ends with the component (events.h), whatever its hooks did.
#include "platform/events.h"
#include "state/shared_types.h"

class EventManager {
 public:
  static inline engine::Event<MiniGameType> OnGameTrigger;
  static inline engine::Event<> OnMiniGameComplete;
  static inline engine::Event<MiniGameType> OnMachineUpgradeTrigger;
  // Raised by the bet rounds of four families; nothing listens yet.
  static inline engine::Event<> OnMiniGameTrigger;

  static void Event_OnGameTrigger(MiniGameType miniGameType) { OnGameTrigger.Raise(miniGameType); }
  static void Event_OnMiniGameComplete() { OnMiniGameComplete.Raise(); }
  static void RaiseEvent_OnMachineUpgradeTrigger(MiniGameType miniGameType) {
    OnMachineUpgradeTrigger.Raise(miniGameType);
  }
  static void Event_OnMiniGameTrigger() { OnMiniGameTrigger.Raise(); }
};
