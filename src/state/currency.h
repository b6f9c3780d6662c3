#pragma once
// The only place the money balance changes; also raises the chip notification. The events are
// process-wide; a component's subscription is bound to its life (events.h), so a label that goes
// with its world is never called. The scene's Currency object shows the stored balances when it
// first starts.
#include "platform/events.h"
#include "platform/scene.h"

class Currency : public engine::Component {
 public:
  // (current balance, previous balance): the labels count from the second to the first.
  static inline engine::Event<int, int> RefreshCurrency;
  static inline engine::Event<int, int> RefreshChips;
  static inline engine::Event<> OnCurrencyUpdate;
  // Money credited, with the amount asked for (before the balance saturates): raised after the
  // new balance is stored and before the labels are told.
  static inline engine::Event<int> OnMoneyAdded;

  static void Add(int value);
  static void WithDraw(int value);
  static void ResetBalance();
  static void RefreshCurrencyEvent();
  static void RefreshChipsEvent();
  static void OnCurrencyUpdateEvent();

  void Start() override;
};
