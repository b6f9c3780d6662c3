/*
 * Animates a balance label from its old value to its new one. Each component listens to its own
 * Currency event while enabled and hands both values to the shared AnimateCountingLabel. Neither
 * component stores a balance, so a change announced while it is disabled is not caught up on
 * enabling.
 */
#include "ui/currency_component.h"

#include <cmath>
#include <string>

#include "platform/tween.h"
#include "platform/world.h"
#include "state/currency.h"

void AnimateCountingLabel(engine::Component& owner, engine::Text* label, int value, int lastValue) {
  engine::Tweens& tweens = owner.world().tweens();
  engine::CompRef<engine::Text> text = label;
  if (label) tweens.Scale(label->gameObject(), 1.15f, 0.1f);
  // The count runs as a fraction in double so the ends are exact whatever the balance (a float
  // counter would show 16777216 for a balance of 16777217).
  double from = lastValue;
  // Widened before subtracting, because the difference of two ints can overflow an int.
  double span = static_cast<double>(value) - static_cast<double>(lastValue);
  tweens
      .Value(owner.gameObject(), 0.0f, 1.0f, 0.4f,
             [text, from, span](float t) {
               if (engine::Text* l = text.get()) {
                 // Fractions are cut off: from 0 to 5, t = 0.5 gives 2.5 and shows 2.
                 double shown = std::trunc(from + span * static_cast<double>(t));
                 l->SetText(std::to_string(static_cast<long long>(shown)));
               }
             })
      .OnComplete([text] {
        if (engine::Text* l = text.get()) l->world().tweens().Scale(l->gameObject(), 1.0f, 0.1f);
        // Raised even if the label is gone, since the tween runs on the owner.
        Currency::OnCurrencyUpdateEvent();
      });
}

void CurrencyComponent::UpdateCurrency(int value, int lastValue) {
  AnimateCountingLabel(*this, TMP_Currency.get(), value, lastValue);
}
void CurrencyComponent::OnEnable() {
  Currency::RefreshCurrency.Subscribe(this, &CurrencyComponent::UpdateCurrency);
}
void CurrencyComponent::OnDisable() {
  Currency::RefreshCurrency.Unsubscribe(this, &CurrencyComponent::UpdateCurrency);
}

void ChipsComponent::UpdateCurrency(int value, int lastValue) {
  AnimateCountingLabel(*this, TMP_Currency.get(), value, lastValue);
}
void ChipsComponent::OnEnable() {
  // Chips have their own refresh event, but the end of their count is reported through the same
  // OnCurrencyUpdateEvent as money.
  Currency::RefreshChips.Subscribe(this, &ChipsComponent::UpdateCurrency);
}
void ChipsComponent::OnDisable() {
  Currency::RefreshChips.Unsubscribe(this, &ChipsComponent::UpdateCurrency);
}
