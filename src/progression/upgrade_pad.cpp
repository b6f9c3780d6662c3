/*
 * Keeps the three texts of an upgrade pad (title, price and hint) in step with the player's
 * progress. Update watches the store's revision and, when it moves, rebuilds the texts from
 * GameDatabase for the pad's Upgrade kind, with SpendGuard deciding whether the hint speaks of
 * money kept back. It only reads state: payments and level-ups happen elsewhere.
 */
#include "progression/upgrade_pad.h"

#include <algorithm>

#include "platform/format.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/spend_guard.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {

using GD = GameDatabase;

// A label without an object or a Text component is skipped, and an unchanged text is not set
// again.
void Show(const engine::ObjectRef& label, const std::string& text) {
  if (engine::Object* o = label.get())
    if (auto* t = o->GetComponent<engine::Text>())
      if (t->text != text) t->SetText(text);
}

float NextMoneyTimes() {
  GameManager* gm = GameManager::Instance;
  // The empty table must be caught first: last would be -1, and clamp needs its lower bound not
  // above its upper one.
  if (!gm || gm->MoneyValueDatas.empty()) return 1.0f;
  int last = static_cast<int>(gm->MoneyValueDatas.size()) - 1;
  // Past the end the last row is used: with 4 rows, level 1 reads row 2 and level 3 stays on row
  // 3.
  return gm->MoneyValueDatas[static_cast<size_t>(std::clamp(GD::MoneyFactorLevel() + 1, 0, last))]
      .ReturnMoneyTimes;
}

}  // namespace

std::string UpgradePadLabel::Title() const {
  switch (Upgrade) {
    case Kind::Luck:
      if (GD::IsLuckFactorMaxed()) return engine::Format("LUCK {0}%", GD::LuckFactorPercent());
      return engine::Format("LUCK {0}% to {1}%", GD::LuckFactorPercent(), GD::NextLuckFactorPercent());
    case Kind::Clothing:
      if (GD::IsClothingMaxed()) return engine::Format("OUTFIT {0}", GD::ClothingLevel());
      // Numbered as the shop numbers it: stored level 0 is the shop's "Level 1".
      return engine::Format("OUTFIT {0} to {1}", GD::ClothingLevel() + 1, GD::ClothingLevel() + 2);
    case Kind::MoneyValue:
      if (GD::IsMoneyFactorMaxed()) return engine::Format("WIN x{0}", GD::MoneyFactorPercent());
      return engine::Format("WIN x{0} to x{1}", GD::MoneyFactorPercent(), NextMoneyTimes());
    case Kind::CasinoStar:
      if (GD::IsCasinoStarMaxed()) return engine::Format("STARS {0}", GD::CasinoStarLevelINT());
      // With 2 stars this reads "STARS 2 to 3".
      return engine::Format("STARS {0} to {1}", GD::CasinoStarLevelINT(), GD::CasinoStarLevelINT() + 1);
  }
  return "";
}

// What the current level still needs; "MAX" at the top.
std::string UpgradePadLabel::Price() const {
  bool maxed = false;
  int total = 0, paid = 0;
  switch (Upgrade) {
    case Kind::Luck:
      maxed = GD::IsLuckFactorMaxed();
      total = GD::LUCKFACTOR_TOTAL();
      paid = GD::LuckFactor();
      break;
    case Kind::Clothing:
      maxed = GD::IsClothingMaxed();
      total = GD::CLOTHING_TOTAL();
      paid = GD::ClothingValue();
      break;
    case Kind::MoneyValue:
      maxed = GD::IsMoneyFactorMaxed();
      total = GD::MONEYVALUE_TOTAL();
      paid = GD::MoneyValue();
      break;
    case Kind::CasinoStar:
      maxed = GD::IsCasinoStarMaxed();
      total = GD::CASINOSTARVALUE_TOTAL();
      paid = GD::CasinoStarValue();
      break;
  }
  // Tested before the sum, because a top row that costs nothing would otherwise read "FREE".
  if (maxed) return "MAX";
  // 120 paid of 500 leaves 380; a payment beyond the total counts as 0 left, not as a negative
  // price.
  int left = std::max(0, total - paid);
  return left == 0 ? "FREE" : engine::ToText(left);
}

// Why the pad takes nothing right now, or "" when it pays in.
std::string UpgradePadLabel::Hint() const {
  // The size of one pay-in step, which grows with the level: luck and clothing take 100 at level 0
  // and 300 at level 2, money value and stars 0 at level 0 and 200 at level 2.
  int step = 0;
  bool maxed = false;
  switch (Upgrade) {
    case Kind::Luck:
      maxed = GD::IsLuckFactorMaxed();
      step = GD::LuckFactorLevel() * 100 + 100;
      break;
    case Kind::Clothing:
      maxed = GD::IsClothingMaxed();
      step = GD::ClothingLevel() * 100 + 100;
      break;
    case Kind::MoneyValue:
      maxed = GD::IsMoneyFactorMaxed();
      step = GD::MoneyFactorLevel() * 100;
      break;
    case Kind::CasinoStar:
      maxed = GD::IsCasinoStarMaxed();
      step = GD::CasinoStarLevelINT() * 100;
      break;
  }
  // The first reason that fits wins, so a money value pad at level 0 invites the player even when
  // the purse is empty.
  if (maxed) return "Top level reached";
  if (Upgrade == Kind::MoneyValue && step == 0) return "Step on to start it";
  if (GD::CurrentBalance() <= 0) return "No money to pay in";
  // Called with the default Pad::Other, so upgrade pads respect the reserves for both the first
  // exchanger and table One.
  if (SpendGuard::HeldBack(step)) return SpendGuard::Hint();
  return "";
}

void UpgradePadLabel::Update() {
  // The texts come from the store alone (and the scene's fixed level tables): formatted again only
  // when it changed, not every frame.
  uint64_t revision = world().store().Revision();
  // One revision serves all three labels: a changed balance may alter only the hint, and Show then
  // leaves the other two alone.
  if (revision == shownRevision_) return;
  shownRevision_ = revision;
  Show(TMP_Title, Title());
  Show(TMP_Price, Price());
  Show(TMP_Hint, Hint());
}
