#pragma once
// The world label of a character upgrade pad: what the pad raises, what the current level still
// costs, and a short hint when the pad cannot take money (and why).
#include <string>

#include "platform/scene.h"

class UpgradePadLabel : public engine::Component {
 public:
  enum class Kind { Luck, Clothing, MoneyValue, CasinoStar };
  Kind Upgrade = Kind::Luck;
  engine::ObjectRef TMP_Title;  // Text objects
  engine::ObjectRef TMP_Price;
  engine::ObjectRef TMP_Hint;

  void Update() override;

  // The three texts as the pad shows them now.
  std::string Title() const;
  std::string Price() const;
  std::string Hint() const;

 private:
  uint64_t shownRevision_ = 0;  // the store's revision the texts were made from
};
