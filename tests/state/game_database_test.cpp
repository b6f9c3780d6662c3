/*
 * Checks how the saved amounts, levels, unlock flags and switches read back, stay within their
 * ranges and change. The tests write raw keys into the fixture's store, call the static
 * GameDatabase functions, then compare what the getters return with what the store holds. Where a
 * test depends on level tables it calls MakeGameManager first, because tables such as
 * LuckFactorDatas live on the manager. The last two tests also subscribe probes to the event hubs
 * and compare the exact sequence raised, and they remove those probes before returning.
 */
#include "state/game_database.h"

#include <algorithm>
#include <climits>

#include "state/state_test_support.h"

using GD = GameDatabase;

using GameDatabaseTest = StateTest;

// No key is written beforehand, so each getter has to supply its own default. Amounts start at 0
// except the star value, which starts at 1 like the play level and the star level. The switches
// start on, and of the games only rollete starts open. The getters run here without a game
// manager.
TEST_F(GameDatabaseTest, FreshStoreReadsTheDefaults) {
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_EQ(GD::LastBalance(), 0);
  EXPECT_EQ(GD::CurrentChips(), 0);
  EXPECT_EQ(GD::LastChips(), 0);
  EXPECT_EQ(GD::CurrentLevel(), 1);
  EXPECT_TRUE(GD::isAudio());
  EXPECT_TRUE(GD::isHaptic());
  EXPECT_TRUE(GD::RolleteGameUnlocked());
  EXPECT_FALSE(GD::CardGameUnlocked());
  EXPECT_FALSE(GD::DiceGameUnlocked());
  EXPECT_FALSE(GD::HorseGameUnlocked());
  EXPECT_FALSE(GD::CarGameUnlocked());
  EXPECT_FALSE(GD::LobbyUnlocked());
  EXPECT_EQ(GD::LuckFactor(), 0);
  EXPECT_EQ(GD::LuckFactorLevel(), 0);
  EXPECT_EQ(GD::ClothingValue(), 0);
  EXPECT_EQ(GD::ClothingLevel(), 0);
  EXPECT_EQ(GD::MoneyValue(), 0);
  EXPECT_EQ(GD::MoneyFactorLevel(), 0);
  EXPECT_EQ(GD::CasinoStarLevel(), 1);
  EXPECT_EQ(GD::CasinoStarLevelINT(), 1);
  EXPECT_EQ(GD::CasinoStarValue(), 1);
  // Reading wrote nothing.
  EXPECT_TRUE(store().Entries().empty());

  // Unlock flags are true exactly at 1.
  GD::SetCardGameUnlock(true);
  // Rollete is open when its key is absent, so closing it has to store an explicit 0; removing the
  // key would open it again.
  GD::SetRolleteGameUnlock(false);
  EXPECT_EQ(store().GetInt("MINIGAME_CARD_UNLOCKED"), 1);
  EXPECT_EQ(store().GetInt("MINIGAME_ROLLETE_UNLOCKED"), 0);
  store().SetInt("MINIGAME_LOBBY_UNLOCKED", 2);
  EXPECT_FALSE(GD::LobbyUnlocked());
}

// The switches are kept as words, not as numbers. The setters write exactly "True" or "False",
// while the getters also accept other letter cases and surrounding blanks.
TEST_F(GameDatabaseTest, SwitchesStoreTextsAndReadAnyLetterCase) {
  GD::SetAudio(false);
  GD::SetHaptic(true);
  EXPECT_EQ(store().GetString("ID_AUDIO_STATUS"), "False");
  EXPECT_EQ(store().GetString("ID_HAPTIC_STATUS"), "True");
  EXPECT_FALSE(GD::isAudio());
  EXPECT_TRUE(GD::isHaptic());

  // Each text goes under both keys, so audio and haptic are held to the same reading. "0" stays on
  // because only the word false switches off; the text is not read as a number.
  struct Case {
    const char* text;
    bool on;
  };
  // An unreadable text keeps the default (on) instead of failing.
  for (Case c : {Case{"false", false}, Case{"FALSE", false}, Case{"fAlSe", false}, Case{" False ", false},
                 Case{"true", true}, Case{"TRUE", true}, Case{"", true}, Case{"0", true}}) {
    store().SetString("ID_AUDIO_STATUS", c.text);
    store().SetString("ID_HAPTIC_STATUS", c.text);
    // The quotes in the failure message make the empty and the padded text visible.
    EXPECT_EQ(GD::isAudio(), c.on) << '"' << c.text << '"';
    EXPECT_EQ(GD::isHaptic(), c.on) << '"' << c.text << '"';
  }
  // The unreadable one is named once, however often it is read.
  store().SetString("ID_AUDIO_STATUS", "maybe");
  // These two reads matter only for what they log, so their results are dropped.
  GD::isAudio();
  GD::isAudio();
  const auto& lines = engine::World::Get().log().Lines();
  // Whole lines are compared, so the expected 1 fails when the note is repeated and also when its
  // wording changes.
  EXPECT_EQ(
      std::count(
          lines.begin(), lines.end(),
          "GameDatabase: \"ID_AUDIO_STATUS\" holds \"maybe\", neither True nor False; reading it as True"),
      1);
}

// A save edited by hand or damaged may hold any 32-bit value: balances, paid values and counters
// read from 0 up, levels within their table, so nothing downstream overflows.
TEST_F(GameDatabaseTest, ExtremeStoredValuesReadWithinTheirRanges) {
  // The highest readable levels follow the tables, so the manager has to exist before the getters
  // are called.
  MakeGameManager();
  struct Case {
    const char* key;
    int (*read)();
    int atMin, atMinusOne, atMax;
  };
  // Each row holds a key, its getter and the results for a stored INT_MIN, -1 and INT_MAX. Amounts
  // stop at 0 below and let INT_MAX through; levels stop at both ends, such as 0 and 2 for luck or
  // 1 and 5 for the star. The star value falls to 0 here, although an absent key reads as 1.
  const Case cases[] = {
      {"ID_CURRENCY_CURRENT", GD::CurrentBalance, 0, 0, INT_MAX},
      {"ID_CURRENCY_LAST", GD::LastBalance, 0, 0, INT_MAX},
      {"ID_CURRENCY_CHIPS_CURRENT", GD::CurrentChips, 0, 0, INT_MAX},
      {"ID_CURRENCY_CHIPS_LAST", GD::LastChips, 0, 0, INT_MAX},
      {"ID_LEVEL_CURRENT", GD::CurrentLevel, 1, 1, GD::kLevelCap},
      {"DATA_LUCKFACTOR_VALUE", GD::LuckFactor, 0, 0, INT_MAX},
      {"DATA_LUCKFACTORLEVEL_VALUE", GD::LuckFactorLevel, 0, 0, 2},
      {"DATA_CLOTHING_VALUE", GD::ClothingValue, 0, 0, INT_MAX},
      {"DATA_CLOTHINGLEVEL_VALUE", GD::ClothingLevel, 0, 0, 3},
      {"DATA_MONEYFACTOR_VALUE", GD::MoneyValue, 0, 0, INT_MAX},
      {"DATA_MONEYFACTORLEVEL_VALUE", GD::MoneyFactorLevel, 0, 0, 2},
      {"DATA_CASINOSTAR_VALUE", GD::CasinoStarValue, 0, 0, INT_MAX},
      {"DATA_CASINOSTARLEVEL_VALUE", GD::CasinoStarLevel, 1, 1, 5},
      {"DATA_CASINOSTARLEVELINT_VALUE", GD::CasinoStarLevelINT, 1, 1, 5},
  };
  // The last write of each round leaves INT_MAX under the key. The checks after the loop rely on
  // that: luck then reads as level 2 and the star as level 5.
  for (const Case& c : cases) {
    store().SetInt(c.key, INT_MIN);
    EXPECT_EQ(c.read(), c.atMin) << c.key;
    store().SetInt(c.key, -1);
    EXPECT_EQ(c.read(), c.atMinusOne) << c.key;
    store().SetInt(c.key, INT_MAX);
    EXPECT_EQ(c.read(), c.atMax) << c.key;
  }
  // What reads the extremes stays in range: the totals of the last rows, and a full pay-in is
  // taken only up to what the level needs.
  EXPECT_EQ(GD::LUCKFACTOR_TOTAL(), 4000);
  EXPECT_EQ(GD::CASINOSTARVALUE_TOTAL(), 15000);
  EXPECT_TRUE(GD::IsCasinoStarMaxed());
  store().SetInt("DATA_LUCKFACTORLEVEL_VALUE", 0);
  // A stored INT_MIN counts as nothing paid. Level 0 costs 1000, so the whole step of 300 fits and
  // 300 is stored, leaving 4700 of the 5000. Taking the raw value from the price would overflow an
  // int.
  store().SetInt("DATA_LUCKFACTOR_VALUE", INT_MIN);
  store().SetInt("ID_CURRENCY_CURRENT", 5000);
  GD::AddLuckFactor(300);
  EXPECT_EQ(store().GetInt("DATA_LUCKFACTOR_VALUE"), 300);
  EXPECT_EQ(GD::CurrentBalance(), 4700);
}

// A switch is "True" or "False": megabytes stored there (a damaged save) are not looked through
// at every read, and the note about them shows only their start.
TEST_F(GameDatabaseTest, AHugeSwitchTextReadsAsOnAndIsNamedBriefly) {
  // 10 << 20 gives 10,485,760 characters. The hundred reads are not timed; a getter that walked
  // the whole text would only show as a slow test.
  store().SetString("ID_HAPTIC_STATUS", std::string(10 << 20, 'x'));
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(GD::isHaptic());
  const auto& lines = engine::World::Get().log().Lines();
  auto it = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("ID_HAPTIC_STATUS") != std::string::npos;
  });
  // Stops the test when no note names the key, because the checks below dereference the iterator.
  ASSERT_NE(it, lines.end());
  // The failure message is cut to 200 characters too, so a note holding the full text would not
  // flood the test output.
  EXPECT_LT(it->size(), 200u) << it->substr(0, 200);
  EXPECT_NE(it->find("xxx...\", neither True nor False"), std::string::npos) << it->substr(0, 200);
  // A normal word is read again once it replaces the huge one, here with blanks on both sides and
  // in capitals.
  store().SetString("ID_HAPTIC_STATUS", "  FALSE\t");
  EXPECT_FALSE(GD::isHaptic());
}

// The first block runs on default levels: 0 for luck, clothing and money, 1 for the star.
TEST_F(GameDatabaseTest, TotalsAndFactorsReadTheirRows) {
  MakeGameManager();
  EXPECT_EQ(GD::LUCKFACTOR_TOTAL(), 1000);
  EXPECT_FLOAT_EQ(GD::LuckFactorPercent(), 40.0f);
  // The next percentage comes from the row after the current level: 40 belongs to luck level 0 and
  // 60 to level 1.
  EXPECT_FLOAT_EQ(GD::NextLuckFactorPercent(), 60.0f);
  EXPECT_EQ(GD::CLOTHING_TOTAL(), 500);  // the row after the level
  EXPECT_EQ(GD::MONEYVALUE_TOTAL(), 0);
  EXPECT_FLOAT_EQ(GD::MoneyFactorPercent(), 1.0f);
  EXPECT_EQ(GD::CASINOSTARVALUE_TOTAL(), 1000);  // level 1 reads row 0

  // Level 2 reads row 3, the last clothing row, so one level is still left to buy.
  store().SetInt("DATA_CLOTHINGLEVEL_VALUE", 2);
  EXPECT_EQ(GD::CLOTHING_TOTAL(), 1500);
  EXPECT_FALSE(GD::IsClothingMaxed());
  // Top of the clothing table: no row after it. The level is complete; the total keeps the last
  // row's price and the pad takes nothing.
  store().SetInt("DATA_CLOTHINGLEVEL_VALUE", 3);
  EXPECT_TRUE(GD::IsClothingMaxed());
  EXPECT_EQ(GD::CLOTHING_TOTAL(), 1500);

  // A stored level past a table's end reads its last row rather than memory beyond it.
  store().SetInt("DATA_LUCKFACTORLEVEL_VALUE", 9);
  // The opposite end: a negative level reads row 0, whose money price is 0.
  store().SetInt("DATA_MONEYFACTORLEVEL_VALUE", -4);
  EXPECT_EQ(GD::LUCKFACTOR_TOTAL(), 4000);
  // Level 9 is first cut to 2, and the row after it is cut to 2 again, so the next percentage
  // stays at the last row's 80.
  EXPECT_FLOAT_EQ(GD::NextLuckFactorPercent(), 80.0f);
  EXPECT_TRUE(GD::IsLuckFactorMaxed());
  EXPECT_EQ(GD::MONEYVALUE_TOTAL(), 0);
}

// One pay-in step: at most the balance, at most what the level still needs, nothing when maxed.
TEST_F(GameDatabaseTest, PayInTakesAtMostTheBalanceAndTheRemainderOfTheLevel) {
  MakeGameManager();
  struct Case {
    const char* what;
    void (*pay)(int);
    const char* paidKey;
    const char* levelKey;
    int level, paidIn, balance, value;
    int taken;
  };
  // The amount taken is the smallest of the step, the balance and the unpaid rest of the level,
  // and never below 0. With 950 of 1000 paid, a luck step of 200 takes 50; a star with 1 of 1000
  // paid takes 999 from a step of 1000. Top rows take 0 even with 5000 in hand, because no level
  // follows them.
  const Case cases[] = {
      {"luck, balance short", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE", 0, 0,
       120, 300, 120},
      {"luck, plenty", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE", 1, 0, 5000,
       200, 200},
      {"luck, last 50 of the level", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE",
       0, 950, 5000, 200, 50},
      {"luck, level already paid", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE",
       0, 1000, 5000, 100, 0},
      {"luck, top row", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE", 2, 0, 5000,
       300, 0},
      {"clothing, balance short", GD::AddClothingValue, "DATA_CLOTHING_VALUE", "DATA_CLOTHINGLEVEL_VALUE", 1,
       0, 80, 200, 80},
      {"clothing, top row", GD::AddClothingValue, "DATA_CLOTHING_VALUE", "DATA_CLOTHINGLEVEL_VALUE", 3, 0,
       5000, 400, 0},
      {"money value, level 0 pays nothing", GD::AddMoneyFactor, "DATA_MONEYFACTOR_VALUE",
       "DATA_MONEYFACTORLEVEL_VALUE", 0, 0, 5000, 0, 0},
      {"money value, level 1", GD::AddMoneyFactor, "DATA_MONEYFACTOR_VALUE", "DATA_MONEYFACTORLEVEL_VALUE", 1,
       0, 5000, 100, 100},
      {"money value, top row", GD::AddMoneyFactor, "DATA_MONEYFACTOR_VALUE", "DATA_MONEYFACTORLEVEL_VALUE", 2,
       0, 5000, 200, 0},
      {"star, balance 0", GD::AddCasinoStarValue, "DATA_CASINOSTAR_VALUE", "DATA_CASINOSTARLEVEL_VALUE", 1, 1,
       0, 100, 0},
      {"star, stored 1 counts", GD::AddCasinoStarValue, "DATA_CASINOSTAR_VALUE", "DATA_CASINOSTARLEVEL_VALUE",
       1, 1, 5000, 1000, 999},
      {"negative step", GD::AddLuckFactor, "DATA_LUCKFACTOR_VALUE", "DATA_LUCKFACTORLEVEL_VALUE", 0, 0, 500,
       -300, 0},
  };
  // Every case writes the level, paid amount and balance it depends on, so nothing carries over
  // from the case before, although all share one store.
  for (const Case& c : cases) {
    store().SetInt(c.levelKey, c.level);
    // The std::string makes this a comparison of text; two char pointers would compare addresses.
    // The star level is kept under two keys, and both are set so that they agree.
    if (c.levelKey == std::string("DATA_CASINOSTARLEVEL_VALUE"))
      store().SetInt("DATA_CASINOSTARLEVELINT_VALUE", c.level);
    store().SetInt(c.paidKey, c.paidIn);
    store().SetInt("ID_CURRENCY_CURRENT", c.balance);
    c.pay(c.value);
    // The balance must fall by exactly what the paid value gains, so no money appears or vanishes
    // in a step.
    EXPECT_EQ(GD::CurrentBalance(), c.balance - c.taken) << c.what;
    EXPECT_EQ(store().GetInt(c.paidKey), c.paidIn + c.taken) << c.what;
    // Paying never raises the level by itself, not even when the step completes it, as in the
    // "last 50" case. The rise is a separate call.
    EXPECT_EQ(store().GetInt(c.levelKey), c.level) << c.what;
  }
  store().SetInt("DATA_CASINOSTARLEVEL_VALUE", 5);
  store().SetInt("DATA_CASINOSTARLEVELINT_VALUE", 5);
  EXPECT_TRUE(GD::IsCasinoStarMaxed());
  store().SetInt("DATA_CASINOSTAR_VALUE", 0);
  store().SetInt("ID_CURRENCY_CURRENT", 5000);
  // Nothing is paid in and 5000 is at hand, so only the star being at its top level can hold this
  // payment back.
  GD::AddCasinoStarValue(500);
  EXPECT_EQ(GD::CurrentBalance(), 5000);
  EXPECT_EQ(GD::CasinoStarValue(), 0);
}

// A fresh save's casino star already holds 1 paid in: the first step adds to it, and the level's
// remainder counts it.
TEST_F(GameDatabaseTest, FreshCasinoStarPayInAddsToItsStartingOne) {
  MakeGameManager();
  store().SetInt("ID_CURRENCY_CURRENT", 5000);
  // The default of 1 applies only while the key is absent, so the test is pointless if something
  // has already written it.
  ASSERT_FALSE(store().HasKey("DATA_CASINOSTAR_VALUE"));
  GD::AddCasinoStarValue(100);
  EXPECT_EQ(GD::CasinoStarValue(), 101);
  EXPECT_EQ(GD::CurrentBalance(), 4900);

  // Without the key the star reads 1 again, while the balance stays at 4900. Of the 2000 offered
  // only 1000 - 1 = 999 is taken.
  store().DeleteKey("DATA_CASINOSTAR_VALUE");
  GD::AddCasinoStarValue(2000);  // level 1 needs 1000 in all
  EXPECT_EQ(GD::CasinoStarValue(), 1000);
  EXPECT_EQ(GD::CurrentBalance(), 4900 - 999);
}

// Each upgrade is raised more often than it has levels left: four calls for two luck levels, five
// for three clothing levels, three for two money levels. The surplus calls must change nothing.
TEST_F(GameDatabaseTest, LevelRaisesStopAtTheLastRow) {
  GameManager& gm = MakeGameManager();
  for (int i = 0; i < 4; ++i) GD::IncreaseLuckFactorLevel();
  EXPECT_EQ(GD::LuckFactorLevel(), 2);
  EXPECT_TRUE(GD::IsLuckFactorMaxed());
  for (int i = 0; i < 5; ++i) GD::IncreaseClothingLevel();
  EXPECT_EQ(GD::ClothingLevel(), 3);
  GD::IncreaseMoneyFactorLevel();
  EXPECT_EQ(GD::MoneyFactorLevel(), 1);
  EXPECT_FALSE(GD::IsMoneyFactorMaxed());
  GD::IncreaseMoneyFactorLevel();
  GD::IncreaseMoneyFactorLevel();
  EXPECT_EQ(GD::MoneyFactorLevel(), 2);
  // Resets write 0 (also the star, whose fresh value is 1).
  store().SetInt("DATA_LUCKFACTOR_VALUE", 70);
  GD::ResetLuckFactor();
  // Storing 0 is not the same as deleting the key here: a missing star value would read as 1.
  GD::ResetCasinoStarValue();
  EXPECT_EQ(GD::LuckFactor(), 0);
  EXPECT_EQ(GD::CasinoStarValue(), 0);

  // With no table there is no level to reach and nothing to pay.
  gm.LuckFactorDatas.clear();
  // The earlier raises left level 2 in the store. Starting from 0 makes an unwanted rise show up
  // as 1.
  store().SetInt("DATA_LUCKFACTORLEVEL_VALUE", 0);
  GD::IncreaseLuckFactorLevel();
  EXPECT_EQ(GD::LuckFactorLevel(), 0);
  EXPECT_TRUE(GD::IsLuckFactorMaxed());
}

TEST_F(GameDatabaseTest, CasinoStarLevelAndCountRunTogetherToFive) {
  MakeGameManager();
  std::vector<std::pair<int, int>> seen;
  for (int i = 0; i < 6; ++i) {
    // Checked before the raise: at i = 4 four raises have taken the star from 1 to 5, so it counts
    // as maxed from then on.
    EXPECT_EQ(GD::IsCasinoStarMaxed(), i >= 4);
    GD::IncreaseCasinoStarLevel();
    seen.emplace_back(GD::CasinoStarLevel(), GD::CasinoStarLevelINT());
  }
  // The fourth call reaches 5, and the last two leave both numbers there.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 4}, {5, 5}, {5, 5}, {5, 5}}));
  // Level 1 reads row 0, so level 5 reads row 4.
  EXPECT_EQ(GD::CASINOSTARVALUE_TOTAL(), 15000);
}

TEST_F(GameDatabaseTest, ChipBalanceClampsAtBothEnds) {
  std::vector<std::pair<int, int>> raised;
  // The probe writes into a local vector by reference, so it has to be unsubscribed before the
  // test returns.
  Currency::RefreshChips.Subscribe(this, "probe", [&](int v, int last) { raised.emplace_back(v, last); });
  store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 2);
  // Taking 3 from 2 stops at 0 instead of going negative, and the balance before the change is
  // kept as the last one.
  GD::DeductChips(3);
  EXPECT_EQ(GD::CurrentChips(), 0);
  EXPECT_EQ(GD::LastChips(), 2);
  GD::AddChips(7);
  EXPECT_EQ(GD::CurrentChips(), 7);
  EXPECT_EQ(GD::LastChips(), 0);
  // Each event carries the new balance, then the previous one, with the amounts already clamped:
  // the first is {0, 2}, not {-1, 2}.
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{0, 2}, {7, 0}}));

  store().SetInt("ID_CURRENCY_CHIPS_CURRENT", INT_MAX - 5);
  // Only 5 more fit below INT_MAX, so 95 of the 100 chips are dropped.
  GD::AddChips(100);
  EXPECT_EQ(GD::CurrentChips(), INT_MAX);
  GD::DeductChips(INT_MIN);  // would be a huge credit; saturates instead of wrapping
  EXPECT_EQ(GD::CurrentChips(), INT_MAX);
  GD::DeductChips(INT_MAX);
  EXPECT_EQ(GD::CurrentChips(), 0);
  Currency::RefreshChips.Unsubscribe(this, "probe");
}

// The saved state tells the layers above what changed through its events, each raised once the
// change is stored (a level rise: before it, so a running pay-in ends first), in the order the
// labels and the analytics have always been told.
TEST_F(GameDatabaseTest, StateEventsComeWithTheStoredValuesInTheirOrder) {
  // The manager brings the tables that the luck payment and the level rises below need.
  MakeGameManager();
  using U = GD::Upgrade;
  std::vector<std::string> seen;
  auto name = [](U u) {
    switch (u) {
      case U::LuckFactor:
        return std::string("luck");
      case U::Clothing:
        return std::string("clothing");
      case U::MoneyValue:
        return std::string("money value");
      case U::CasinoStar:
        return std::string("star");
    }
    // Reached only by a value outside the four enumerators; it gives the lambda a result on every
    // path.
    return std::string("?");
  };
  // Records the stored values at the moment an event arrives, so an event raised on the wrong side
  // of its write shows the wrong number in the list.
  auto at = [&](const std::string& what) {
    seen.push_back(what + " balance=" + std::to_string(GD::CurrentBalance()) + " chips=" +
                   std::to_string(GD::CurrentChips()) + " star=" + std::to_string(GD::CasinoStarLevel()) +
                   " luck=" + std::to_string(GD::LuckFactor()));
  };
  Currency::OnMoneyAdded.Subscribe(this, "probe", [&](int v) { at("money added " + std::to_string(v)); });
  Currency::RefreshCurrency.Subscribe(this, "probe", [&](int, int) { at("money label"); });
  GD::OnChipsAdded.Subscribe(this, "probe", [&](int v) { at("chips added " + std::to_string(v)); });
  Currency::RefreshChips.Subscribe(this, "probe", [&](int, int) { at("chips label"); });
  GD::OnUpgradePaid.Subscribe(this, "probe", [&](U u) { at(name(u) + " paid"); });
  GD::OnLevelRising.Subscribe(this, "probe", [&](U u) { at(name(u) + " rising"); });
  GD::OnLevelRaised.Subscribe(this, "probe", [&](U u) { at(name(u) + " raised"); });

  Currency::Add(300);
  GD::AddChips(4);
  GD::AddLuckFactor(100);
  GD::IncreaseCasinoStarLevel();
  GD::IncreaseClothingLevel();
  // The order differs by kind: money is announced before its label, chips after theirs. The luck
  // payment first lowers the balance from 300 to 200 and raises the label, then reports itself
  // paid with 100 stored. "star rising" still sees level 1 and "star raised" sees 2. A clothing
  // rise raises no OnLevelRaised.
  EXPECT_EQ(seen, (std::vector<std::string>{
                      "money added 300 balance=300 chips=0 star=1 luck=0",
                      "money label balance=300 chips=0 star=1 luck=0",
                      "chips label balance=300 chips=4 star=1 luck=0",
                      "chips added 4 balance=300 chips=4 star=1 luck=0",
                      "money label balance=200 chips=4 star=1 luck=0",
                      "luck paid balance=200 chips=4 star=1 luck=100",
                      "star rising balance=200 chips=4 star=1 luck=100",
                      "star raised balance=200 chips=4 star=2 luck=100",
                      "clothing rising balance=200 chips=4 star=2 luck=100",
                  }));
  // All seven probes capture locals by reference, so none may stay subscribed when the test ends.
  Currency::OnMoneyAdded.Unsubscribe(this, "probe");
  Currency::RefreshCurrency.Unsubscribe(this, "probe");
  GD::OnChipsAdded.Unsubscribe(this, "probe");
  Currency::RefreshChips.Unsubscribe(this, "probe");
  GD::OnUpgradePaid.Unsubscribe(this, "probe");
  GD::OnLevelRising.Unsubscribe(this, "probe");
  GD::OnLevelRaised.Unsubscribe(this, "probe");
}
