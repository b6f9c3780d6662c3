#pragma once
// The bar and the restaurant: once open they lay a money bundle worth 100 on one of their piles
// 5 s after starting and then every 25 s, until the player collects them.
#include <vector>

#include "platform/scene.h"
#include "state/shared_types.h"

namespace engine {
class Text;
}

// What the two venues share; each adds only its counter label.
class IncomeVenue : public engine::Component {
 public:
  static constexpr int CoinValue = 100;       // money per bundle
  static constexpr double FirstIncome = 5.0;  // seconds after the venue starts
  static constexpr double NextIncome = 25.0;
  static constexpr float PileStep = 0.125f;  // height of one bundle on a pile

  std::vector<ChipCollectData> ChipCollectDatas;  // the venue's piles
  int CollectCoins = 0;  // money waiting; always CoinValue times the bundles on the piles

  void IncreaseCoins();
  // Lowers the waiting money and hands back the top bundle of the first pile that has one
  // (taken off that pile), or none.
  engine::Object* DeductCoin(int value);

  void Start() override;

 protected:
  virtual engine::Text* CounterLabel() const = 0;

 private:
  void RefreshLabel();
};

class BarShop : public IncomeVenue {
 public:
  engine::CompRef<engine::Text> Bar_CollectCoin;

 protected:
  engine::Text* CounterLabel() const override;
};

class Restaurant : public IncomeVenue {
 public:
  engine::CompRef<engine::Text> Restaurent_CollectCoin;

 protected:
  engine::Text* CounterLabel() const override;
};
