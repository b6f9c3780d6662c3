#include "progression/income_venue.h"

#include "platform/format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "state/game_manager.h"

namespace {
constexpr const char* kIncome = "IncreaseCoins";
const engine::Vec3 kBundleScale(0.5f, 0.3f, 0.5f);
}  // namespace

engine::Text* BarShop::CounterLabel() const {
  return Bar_CollectCoin.get();
}
engine::Text* Restaurant::CounterLabel() const {
  return Restaurent_CollectCoin.get();
}

void IncomeVenue::Start() {
  Invoke(kIncome, FirstIncome, [this] { IncreaseCoins(); });
}

void IncomeVenue::RefreshLabel() {
  if (engine::Text* t = CounterLabel()) t->SetText(engine::Format("{0}", CollectCoins));
}

void IncomeVenue::IncreaseCoins() {
  // The next income is booked first so a venue without piles or template keeps its rhythm.
  Invoke(kIncome, NextIncome, [this] { IncreaseCoins(); });
  GameManager* gm = GameManager::Instance;
  // Money is only promised for a bundle that can be shown and collected.
  if (ChipCollectDatas.empty() || !gm || !gm->MoneyBundle) return;
  int index = world().random().Range(0, static_cast<int>(ChipCollectDatas.size()));
  ChipCollectData& pile = ChipCollectDatas[static_cast<size_t>(index)];
  engine::Object& bundle = world().Spawn(*gm->MoneyBundle, pile.SpwanPoint.get());
  bundle.SetLocalPosition(engine::Vec3(0.0f, PileStep * static_cast<float>(pile.Collection.size()), 0.0f));
  bundle.SetLocalScale(0.0f);
  world().tweens().Scale(bundle, kBundleScale, 0.15f);
  pile.TotalChips += 1.0f;
  pile.Collection.push_back(&bundle);
  CollectCoins += CoinValue;
  RefreshLabel();
}

engine::Object* IncomeVenue::DeductCoin(int value) {
  CollectCoins -= value;
  if (CollectCoins < 0) CollectCoins = 0;
  RefreshLabel();
  for (ChipCollectData& pile : ChipCollectDatas) {
    // A bundle destroyed by someone else is not handed back.
    while (!pile.Collection.empty() && !pile.Collection.back()) pile.Collection.pop_back();
    if (pile.Collection.empty()) continue;
    engine::Object* top = pile.Collection.back().get();
    pile.Collection.pop_back();
    return top;
  }
  return nullptr;
}
