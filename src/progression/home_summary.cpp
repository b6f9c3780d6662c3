/*
 * Rewrites the money label and the list of open areas when the store's revision changes. Update
 * compares revisions first, so the scene search and text building in OpenText are skipped on
 * frames where nothing was stored.
 */
#include "progression/home_summary.h"

#include "machines/payable_machine.h"
#include "platform/format.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/casino_star.h"
#include "state/game_database.h"

using GD = GameDatabase;

std::string HomeSummary::OpenText() const {
  int tables = 0;
  for (PayableMachine* m : world().FindAll<PayableMachine>(true)) tables += m->hasUnlockedMachine ? 1 : 0;
  // Without an unlocked table the text ends here, and no other area is listed.
  if (tables == 0) return "Open: the hall";
  std::string s = engine::Format(tables == 1 ? "Open: {0} table" : "Open: {0} tables", tables);
  auto add = [&s](bool open, const char* what) {
    if (open) s += std::string(" \u00b7 ") + what;
  };
  add(GD::LobbyUnlocked(), "Lobby");
  add(GD::DiceGameUnlocked(), "Dice");
  add(GD::CardGameUnlocked(), "Cards");
  add(GD::HorseGameUnlocked(), "Horses");
  add(GD::CarGameUnlocked(), "Cars");
  int stars = GD::CasinoStarLevelINT();
  // The thresholds come from CasinoStar: 3 stars list the restaurant but not the bar, 4 list both.
  add(stars >= CasinoStar::kRestaurentStars, "Restaurant");
  add(stars >= CasinoStar::kBarStars, "Bar");
  return s;
}

void HomeSummary::Update() {
  uint64_t revision = world().store().Revision();
  // OnEnable resets revision_ to the largest value, so the labels are refreshed when the screen
  // shows again.
  if (revision == revision_) return;
  revision_ = revision;
  if (engine::Text* t = TMP_Money.get()) t->SetText(engine::ToText(GD::CurrentBalance()));
  if (engine::Text* t = TMP_Open.get()) t->SetText(OpenText());
}
