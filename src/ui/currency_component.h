#pragma once
// The counting money and chip labels: on each balance notification the label pops to 1.15,
// counts from the previous balance to the new one over 0.4 s, settles back and reports that the
// count is done (Currency.OnCurrencyUpdateEvent).
#include "platform/scene.h"
#include "platform/ui.h"

class CurrencyComponent : public engine::Component {
 public:
  engine::CompRef<engine::Text> TMP_Currency;

  void UpdateCurrency(int value, int lastValue);

  void OnEnable() override;
  void OnDisable() override;
};

class ChipsComponent : public engine::Component {
 public:
  engine::CompRef<engine::Text> TMP_Currency;

  void UpdateCurrency(int value, int lastValue);

  void OnEnable() override;
  void OnDisable() override;
};

// The shared count-up of both labels.
void AnimateCountingLabel(engine::Component& owner, engine::Text* label, int value, int lastValue);
