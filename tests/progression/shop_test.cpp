// The shop, the level-up checks after a pay-in, the casino star opening the venues and the coin
// flight, played on a small scene through the real loaders.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/game_context.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "player/player_joystick_controller.h"
#include "progression/casino_star.h"
#include "progression/shop_handler.h"
#include "progression/ui_manager.h"
#include "progression/upgrade_pad.h"
#include "state/game_database.h"
#include "ui/camera_handler.h"

namespace {

using GD = GameDatabase;

// Three shop cards, each a button with four labels; the upgrade pads stand 10 m apart along x.
std::string Card(const std::string& name) {
  return R"({"name":")" + name + R"(","children":[
    {"name":"Buy","components":[{"type":"RectTransform"},{"type":"Image"},{"type":"Button","fields":{"onClick":[
      {"target":"Shop","component":"ShopHandler","op":"Buy_)" +
         name + R"("}]}}]},
    {"name":"Price","components":[{"type":"RectTransform"},{"type":"Text"}]},
    {"name":"Current","components":[{"type":"RectTransform"},{"type":"Text"}]},
    {"name":"Next","components":[{"type":"RectTransform"},{"type":"Text"}]},
    {"name":"Level","components":[{"type":"RectTransform"},{"type":"Text"}]},
    {"name":"Effect","active":false}]})";
}

std::string Pad(const std::string& name, const std::string& tag, int x) {
  return R"({"name":")" + name + R"(","tag":")" + tag + R"(","position":[)" + std::to_string(x) +
         R"(,0,0],"components":[{"type":"BoxCollider","fields":{"isTrigger":true,"center":[0,1,0],"size":[2,2,2]}}]})";
}

std::string Fields(const std::string& item, const std::string& card) {
  std::string p = "Shop/BG/Frame/" + card + "/";
  return R"("Button_)" + item + R"(":")" + p + R"(Buy",")" + item + R"(_Price":")" + p + R"(Price",")" +
         item + R"(_CurrentLevel":")" + p + R"(Current",")" + item + R"(_NextLevel":")" + p + R"(Next",")" +
         item + R"(_Level":")" + p + R"(Level")";
}

std::string Scene() {
  return std::string(R"({"templates":{
    "PowerUp":{"name":"PowerUp"},"PowerUp2":{"name":"PowerUp2"},
    "Coin":{"name":"Coin","components":[{"type":"RectTransform"},{"type":"Image"}]}},
  "objects":[
  {"name":"Game","components":[{"type":"Currency"},
    {"type":"GameManager","fields":{"mPlayerJoyStickController":"Player","mPlayerInteraction":"Player","PlayerTrans":"Player",
      "BarTrans":"Bar Spot","RestaurentTrans":"Restaurant Spot",
      "Particle_PowerUp":"PowerUp","Particle_PowerUp2":"PowerUp2","CoinObject":"Coin",
      "LuckFactorDatas":[{"LevelNo":0,"MaxValue":1000,"LuckPercentage":50},{"LevelNo":1,"MaxValue":2000,"LuckPercentage":55.5},
                         {"LevelNo":2,"MaxValue":3000,"LuckPercentage":60},{"LevelNo":3,"MaxValue":4000,"LuckPercentage":64}],
      "ClothingDatas":[{"LevelNo":0,"MaxValue":0},{"LevelNo":1,"MaxValue":600},{"LevelNo":2,"MaxValue":900},{"LevelNo":3,"MaxValue":1500}],
      "MoneyValueDatas":[{"LevelNo":0,"MaxValue":0,"ReturnMoneyTimes":2},{"LevelNo":1,"MaxValue":500,"ReturnMoneyTimes":2.5},
                         {"LevelNo":2,"MaxValue":900,"ReturnMoneyTimes":3}],
      "CasinoStarDatas":[{"LevelNo":1,"MaxValue":1000},{"LevelNo":2,"MaxValue":3000},{"LevelNo":3,"MaxValue":6000},
                         {"LevelNo":4,"MaxValue":10000},{"LevelNo":5,"MaxValue":15000}]}},
    {"type":"UIManager","fields":{"CasinoStarS":"Star","MainCanvasScreen":"Canvas"}},
    {"type":"MiniGameManager","fields":{"Shop":"Shop"}}]},
  {"name":"Audio","components":[{"type":"SfxPlayer"},{"type":"AudioController","fields":{"PlayTheme":false,"SFX_AudioSource":"Audio",
    "CasinoUpgradeClip":"upgrade","YayClip":"yay"}}]},
  {"name":"Main Camera","components":[{"type":"CameraBrain"}]},
  {"name":"Cameras","components":[{"type":"CameraHandler","fields":{"virtualCamera":"Cameras/Player Cam","virtualCameraUnlock":"Cameras/Unlock Cam"}}],
   "children":[{"name":"Player Cam","components":[{"type":"VirtualCamera","fields":{"Priority":10}}]},
               {"name":"Unlock Cam","components":[{"type":"VirtualCamera","fields":{"Priority":0}}]}]},
  {"name":"Stick","components":[{"type":"RectTransform"},{"type":"CustomJoystick"}]},
  {"name":"Player","tag":"Player","components":[
    {"type":"CharacterController","fields":{"radius":0.4,"height":1.8,"center":[0,0.9,0]}},
    {"type":"PlayerJoyStickController","fields":{"ChipsPoint":"Player/Chips","SpawnPoint":"Player/Money",
      "m_CustomJoystick":"Stick","m_CharacterController":"Player"}},
    {"type":"PlayerInteraction","fields":{"m_PlayerJoyStickController":"Player"}}],
   "children":[{"name":"Chips"},{"name":"Money"}]},
  )") + Pad("Luck", "LuckTag", 10) +
         "," + Pad("Clothing", "ClothingTag", 20) + "," + Pad("Money", "MoneyValue", 30) + "," +
         Pad("StarPad", "CasinoStar", 40) + "," + Pad("ShopSpot", "Shop", 50) + R"(,
  {"name":"Bar Spot","position":[0,0,30]},{"name":"Restaurant Spot","position":[0,0,-30]},
  {"name":"Bar","active":false},{"name":"Bar Lock"},{"name":"Restaurant","active":false},{"name":"Restaurant Lock"},
  {"name":"NPC 0","active":false},{"name":"NPC 1","active":false},{"name":"NPC 2","active":false},
  {"name":"NPC 3","active":false},{"name":"NPC 4","active":false},
  {"name":"Bot 0","active":false},{"name":"Bot 1","active":false},
  {"name":"Bots","components":[{"type":"CasinoStarHandler","fields":{"BotCollection":["Bot 0","Bot 1"]}}]},
  {"name":"Star","components":[{"type":"CasinoStar","fields":{"BarS":["Bar"],"BarSLock":["Bar Lock"],
    "RestaurentS":["Restaurant"],"RestaurentSLock":["Restaurant Lock"],
    "NPCplayers":["NPC 0","NPC 1","NPC 2","NPC 3","NPC 4"]}}]},
  {"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}]},
  {"name":"Shop","components":[{"type":"ShopHandler","fields":{
    "ShopBG":"Shop/BG","ShopFrame":"Shop/BG/Frame","ShopClose":"Shop/BG/Close",
    "ShopItems":["Shop/BG/Frame/Luck","Shop/BG/Frame/Gleamer","Shop/BG/Frame/Star"],
    "ButtonParticle":["Shop/BG/Frame/Luck/Effect","Shop/BG/Frame/Gleamer/Effect","Shop/BG/Frame/Star/Effect"],
    "ButtonInfo":["Shop/BG/Info"],)" +
         Fields("Luck", "Luck") + "," + Fields("Gleamer", "Gleamer") + "," + Fields("Star", "Star") + R"(}}],
   "children":[{"name":"BG","active":false,"children":[
     {"name":"Frame","children":[)" +
         Card("Luck") + "," + Card("Gleamer") + "," + Card("Star") + R"(]},
     {"name":"Close"},{"name":"Info","active":false}]}]}
]})";
}

class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    Start([](engine::KvStore&) {});
  }
  void Start(const std::function<void(engine::KvStore&)>& stored) {
    game.reset();
    app::GameOptions o;
    o.store = engine::MakeMemoryStore();
    o.store->SetInt("IS_FIRST_TIME", 1);  // no first-start grant: the tests set the balances
    // Exchanger and first table counted as bought, so no pad keeps money back.
    o.store->SetInt("First_Exchange_Unlocked", 1);
    stored(*o.store);
    o.scene = "";
    o.sceneText = Scene();
    game = std::make_unique<app::GameContext>(std::move(o));
    shop = game->Find("Shop")->GetComponent<ShopHandler>();
    player = game->Find("Player")->GetComponent<PlayerJoyStickController>();
    pi = game->Find("Player")->GetComponent<PlayerInteraction>();
    game->RunFrames(1);
  }
  engine::Text& Label(const std::string& card, const std::string& name) {
    return *game->Find("Shop/BG/Frame/" + card + "/" + name)->GetComponent<engine::Text>();
  }
  engine::Button& Buy(const std::string& card) {
    return *game->Find("Shop/BG/Frame/" + card + "/Buy")->GetComponent<engine::Button>();
  }
  // The four labels of a card, in order price, current, next, level.
  std::string Labels(const std::string& card) {
    return Label(card, "Price").text + "|" + Label(card, "Current").text + "|" + Label(card, "Next").text +
           "|" + Label(card, "Level").text;
  }
  bool Shown(const char* path) { return game->Find(path)->activeInHierarchy(); }
  void Enter(const char* volume) {
    game->Find("Player")->SetPosition(game->Find(volume)->position());
    game->RunFrames(1);
  }
  int Sounds(const char* clip) { return engine::Sounds(*game->world).CountOf(clip); }
  std::string LiveCamera() {
    auto* brain = game->world->FindFirst<engine::CameraBrain>();
    engine::VirtualCamera* live = brain ? brain->ActiveVirtualCamera() : nullptr;
    return live ? live->gameObject().name() : "none";
  }

  std::unique_ptr<app::GameContext> game;
  ShopHandler* shop = nullptr;
  PlayerJoyStickController* player = nullptr;
  PlayerInteraction* pi = nullptr;
};

TEST_F(Shop, ButtonsOneShortOfAndExactlyThePrice) {
  struct Case {
    const char* card;
    int price;  // at the fresh levels
    std::function<int()> level;
    int raised;
  };
  const Case cases[] = {
      {"Luck", 1000, [] { return GD::LuckFactorLevel(); }, 1},
      {"Gleamer", 600, [] { return GD::ClothingLevel(); }, 1},
      {"Star", 1000, [] { return GD::CasinoStarLevel(); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.card);
    SetUp();
    GD::SetCurrentBalance(c.price - 1);
    shop->RefreshUI();
    EXPECT_FALSE(Buy(c.card).IsInteractable() && Buy(c.card).interactable);
    // A press from code past the button: the operation itself refuses too.
    if (std::string(c.card) == "Luck") shop->Buy_Luck();
    if (std::string(c.card) == "Gleamer") shop->Buy_Gleamer();
    if (std::string(c.card) == "Star") shop->Buy_Star();
    EXPECT_EQ(GD::CurrentBalance(), c.price - 1);
    EXPECT_EQ(c.level(), c.raised - 1);

    GD::SetCurrentBalance(c.price);
    shop->OpenShop();
    EXPECT_TRUE(Buy(c.card).interactable);
    game->RunSeconds(1.0);
    ASSERT_TRUE(Buy(c.card).Press());
    EXPECT_EQ(GD::CurrentBalance(), 0);  // the price before the raise
    EXPECT_EQ(c.level(), c.raised);
    EXPECT_EQ(Sounds("upgrade"), 1);
    // (the second star closes the shop for its venue, so the effect is checked on itself)
    EXPECT_TRUE(game->Find(std::string("Shop/BG/Frame/") + c.card + "/Effect")->activeSelf());
    EXPECT_FALSE(Buy(c.card).interactable);  // nothing left to pay the next level with
  }
  // Prices and labels after the luck purchase read the next row.
  EXPECT_EQ(Labels("Star"), "3000|2|+1|Level 2");
}

TEST_F(Shop, MaximumStatesFollowEachTablesLength) {
  Start([](engine::KvStore& s) {
    s.SetInt(GD::DATA_LUCKFACTORLEVEL_VALUE, 3);
    s.SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, 3);
    s.SetInt(GD::DATA_CASINOSTARLEVEL_VALUE, 5);
    s.SetInt(GD::DATA_CASINOSTARLEVELINT_VALUE, 5);
  });
  GD::SetCurrentBalance(1000000);
  shop->OpenShop();
  EXPECT_EQ(Labels("Luck"), "MAX|64%||Level 4");
  EXPECT_EQ(Labels("Gleamer"), "MAX|3||Level 3");
  EXPECT_EQ(Labels("Star"), "MAX|5||Level 5");
  for (const char* card : {"Luck", "Gleamer", "Star"}) EXPECT_FALSE(Buy(card).interactable) << card;
  // Called past the buttons, the purchases are refused: nothing is paid for a level that cannot come.
  shop->Buy_Luck();
  shop->Buy_Gleamer();
  shop->Buy_Star();
  EXPECT_EQ(GD::CurrentBalance(), 1000000);
  EXPECT_EQ(Sounds("upgrade"), 0);

  // One row below the top the luck card still sells, reading the float percentages in general form.
  Start([](engine::KvStore& s) { s.SetInt(GD::DATA_LUCKFACTORLEVEL_VALUE, 1); });
  EXPECT_EQ(Labels("Luck"), "2000|55.5%|+4.5%|Level 2");
  EXPECT_EQ(Labels("Gleamer"), "600|1|+1|Level 1");
}

TEST_F(Shop, OpeningRevealsTheCardsOneAfterAnotherAndPausesThePlayer) {
  GD::SetCurrentBalance(5000);
  Enter("ShopSpot");
  // Stick released at once: one frame end, one frame, 0.5 s.
  int64_t entered = game->frame();
  ASSERT_TRUE(game->RunUntil([&] { return Shown("Shop/BG"); }, 120));
  int64_t opened = game->frame();
  EXPECT_NEAR(static_cast<double>(opened - entered), 32, 1);
  EXPECT_FALSE(player->isPlayerPlay);
  EXPECT_EQ(game->Find("Shop/BG/Frame")->localScale().x, 0.0f);
  // Frame 0.15 s, then the close button 0.25 s while the cards follow 0.1 s apart, 0.15 s each.
  game->RunSeconds(0.15 + 0.05);
  EXPECT_NEAR(game->Find("Shop/BG/Frame")->localScale().x, 1.0f, 1e-5f);
  EXPECT_GT(game->Find("Shop/BG/Frame/Luck")->localScale().x, 0.0f);
  EXPECT_EQ(game->Find("Shop/BG/Frame/Star")->localScale().x, 0.0f);
  game->RunSeconds(0.5);
  for (const char* card : {"Luck", "Gleamer", "Star"})
    EXPECT_NEAR(game->Find(std::string("Shop/BG/Frame/") + card)->localScale().x, 1.0f, 1e-5f) << card;
  EXPECT_NEAR(game->Find("Shop/BG/Close")->localScale().x, 1.0f, 1e-5f);

  // The info pop-up grows in, stays 2.5 s and goes.
  shop->OpenButtonInfo(0);
  shop->OpenButtonInfo(7);  // no such pop-up: nothing
  game->RunSeconds(0.3);
  EXPECT_TRUE(Shown("Shop/BG/Info"));
  game->RunSeconds(2.5);
  EXPECT_TRUE(Shown("Shop/BG/Info"));
  game->RunSeconds(0.3);
  EXPECT_FALSE(Shown("Shop/BG/Info"));

  shop->CloseShop();
  EXPECT_FALSE(Shown("Shop/BG"));
  EXPECT_TRUE(player->isPlayerPlay);
}

// The pad routines pay in, and the checks raise the level once the total is reached.
TEST_F(Shop, PadsLevelUpThroughTheChecks) {
  // Luck at level 2 with 250: one step pays 250 (not 300), the balance is gone and the routine ends.
  Start([](engine::KvStore& s) { s.SetInt(GD::DATA_LUCKFACTORLEVEL_VALUE, 2); });
  GD::SetCurrentBalance(250);
  Enter("Luck");
  game->RunSeconds(0.6);
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_EQ(GD::LuckFactor(), 250);
  EXPECT_FALSE(pi->isAddLuckFactor);
  EXPECT_EQ(player->CollectedMoneyBundle.size(), 0u);

  // Clothing level 0 to 1 costs 600: steps of 100, 100... the level rises at the sixth step
  // and no seventh runs; the burst shows at the player and goes after 2 s.
  GD::SetCurrentBalance(5000);
  Enter("Clothing");
  game->RunSeconds(0.5 + 0.1 * 5 + 0.05);
  EXPECT_EQ(GD::ClothingLevel(), 1);
  EXPECT_EQ(GD::ClothingValue(), 0);
  EXPECT_EQ(GD::CurrentBalance(), 4400);
  EXPECT_FALSE(pi->isAddClothing);
  EXPECT_EQ(Sounds("upgrade"), 1);
  ASSERT_NE(game->Find("PowerUp"), nullptr);
  EXPECT_NEAR(game->Find("PowerUp")->localScale().x, 2.4f, 1e-5f);
  game->RunSeconds(1.0);
  EXPECT_EQ(GD::CurrentBalance(), 4400);  // no further step while standing on
  game->RunSeconds(1.1);
  EXPECT_EQ(game->Find("PowerUp"), nullptr);

  // The money value pad pays nothing at level 0, and that step completes level 0.
  Enter("Money");
  game->RunSeconds(0.6);
  EXPECT_EQ(GD::MoneyFactorLevel(), 1);
  EXPECT_EQ(GD::CurrentBalance(), 4400);
}

TEST_F(Shop, ClothingRisesAtTheThirdStepWithNoFourth) {
  // Level 1 to 2 costs 900 and a step at level 1 is 200: with 300 paid before, the third step
  // completes it.
  Start([](engine::KvStore& s) {
    s.SetInt(GD::DATA_CLOTHINGLEVEL_VALUE, 1);
    s.SetInt(GD::DATA_CLOTHING_VALUE, 300);
  });
  GD::SetCurrentBalance(5000);
  Enter("Clothing");
  game->RunSeconds(0.5 + 0.05);
  EXPECT_EQ(GD::CurrentBalance(), 4800);
  game->RunSeconds(0.1);
  EXPECT_EQ(GD::CurrentBalance(), 4600);
  EXPECT_EQ(GD::ClothingLevel(), 1);
  game->RunSeconds(0.1);
  EXPECT_EQ(GD::ClothingLevel(), 2);
  EXPECT_EQ(GD::CurrentBalance(), 4400);  // the remaining 200 of the third step counted in full
  game->RunSeconds(1.0);
  EXPECT_EQ(GD::CurrentBalance(), 4400);
  EXPECT_EQ(GD::ClothingValue(), 0);
}

TEST_F(Shop, CasinoStarWithThreeStarsPaysThreeHundredAStep) {
  Start([](engine::KvStore& s) {
    s.SetInt(GD::DATA_CASINOSTARLEVEL_VALUE, 3);
    s.SetInt(GD::DATA_CASINOSTARLEVELINT_VALUE, 3);
    s.SetInt(GD::DATA_CASINOSTAR_VALUE, 0);
  });
  GD::SetCurrentBalance(5000);
  Enter("StarPad");
  game->RunSeconds(0.5 + 0.05);
  EXPECT_EQ(GD::CasinoStarValue(), 300);
  game->RunSeconds(0.3);
  EXPECT_EQ(GD::CasinoStarValue(), 1200);
  EXPECT_EQ(GD::CurrentBalance(), 3800);
}

TEST_F(Shop, SecondStarInPlayOpensTheRestaurantWithItsCelebration) {
  EXPECT_TRUE(Shown("Restaurant Lock"));
  EXPECT_FALSE(Shown("Restaurant"));
  EXPECT_TRUE(Shown("NPC 0"));
  EXPECT_FALSE(Shown("NPC 1"));
  EXPECT_TRUE(Shown("Bot 0"));
  EXPECT_FALSE(Shown("Bot 1"));
  GD::SetCurrentBalance(1000);
  Enter("ShopSpot");
  ASSERT_TRUE(game->RunUntil([&] { return Shown("Shop/BG"); }, 120));
  game->RunSeconds(1.0);
  ASSERT_TRUE(Buy("Star").Press());
  // The shop closes at once; the lock goes, the restaurant waits for the camera.
  EXPECT_FALSE(Shown("Shop/BG"));
  EXPECT_FALSE(Shown("Restaurant Lock"));
  EXPECT_FALSE(Shown("Restaurant"));
  EXPECT_TRUE(Shown("NPC 1"));
  int64_t bought = game->frame();
  // The routine turns the camera at the frame's end; the rig follows at the next late update.
  game->RunFrames(2);
  EXPECT_EQ(LiveCamera(), "Unlock Cam");
  EXPECT_FALSE(player->isPlayerPlay);
  ASSERT_TRUE(game->RunUntil([&] { return Shown("Restaurant"); }, 300));
  EXPECT_EQ(game->frame() - bought, 1 + 132);  // 2.2 s after the frame's end
  EXPECT_EQ(Sounds("yay"), 1);
  EXPECT_NE(game->Find("PowerUp2"), nullptr);
  ASSERT_TRUE(game->RunUntil([&] { return player->isPlayerPlay; }, 300));
  EXPECT_EQ(game->frame() - bought, 1 + 132 + 120);
  EXPECT_EQ(LiveCamera(), "Player Cam");
  EXPECT_TRUE(Shown("Bar Lock"));
  EXPECT_FALSE(Shown("Bar"));
}

TEST_F(Shop, StartWithFourStarsOpensBothVenuesAtOnce) {
  Start([](engine::KvStore& s) {
    s.SetInt(GD::DATA_CASINOSTARLEVEL_VALUE, 4);
    s.SetInt(GD::DATA_CASINOSTARLEVELINT_VALUE, 4);
  });
  // (the bots are fewer than the stars: all of them show)
  for (const char* o : {"Bar", "Restaurant", "NPC 0", "NPC 1", "NPC 2", "NPC 3", "Bot 0", "Bot 1"})
    EXPECT_TRUE(Shown(o)) << o;
  for (const char* o : {"Bar Lock", "Restaurant Lock", "NPC 4"}) EXPECT_FALSE(Shown(o)) << o;
  game->RunSeconds(3.0);
  EXPECT_TRUE(player->isPlayerPlay);
  EXPECT_EQ(LiveCamera(), "Player Cam");
  EXPECT_EQ(Sounds("yay"), 0);
}

TEST_F(Shop, AStoredStarPaymentThatReachesItsTotalLevelsUpAtStart) {
  Start([](engine::KvStore& s) { s.SetInt(GD::DATA_CASINOSTAR_VALUE, 1000); });
  EXPECT_EQ(GD::CasinoStarLevelINT(), 2);
  EXPECT_EQ(GD::CasinoStarValue(), 0);
  EXPECT_TRUE(Shown("Restaurant"));
  EXPECT_TRUE(Shown("NPC 1"));
}

TEST_F(Shop, PadLabelsSayWhatIsLeftToPayOrWhyNothingIsTaken) {
  struct Case {
    UpgradePadLabel::Kind kind;
    std::function<void(engine::KvStore&)> stored;
    int balance;
    const char* title;
    const char* price;
    const char* hint;
  };
  auto none = [](engine::KvStore&) {};
  const Case cases[] = {
      {UpgradePadLabel::Kind::Luck, [](engine::KvStore& s) { s.SetInt(GD::DATA_LUCKFACTOR_VALUE, 300); }, 500,
       "LUCK 50% to 55.5%", "700", ""},
      {UpgradePadLabel::Kind::Luck, [](engine::KvStore& s) { s.SetInt(GD::DATA_LUCKFACTORLEVEL_VALUE, 3); },
       500, "LUCK 64%", "MAX", "Top level reached"},
      {UpgradePadLabel::Kind::Clothing, none, 0, "OUTFIT 1 to 2", "600", "No money to pay in"},
      {UpgradePadLabel::Kind::MoneyValue, none, 0, "WIN x2 to x2.5", "FREE", "Step on to start it"},
      {UpgradePadLabel::Kind::CasinoStar, none, 500, "STARS 1 to 2", "999", ""},
      // Before the first exchanger is bought the pads keep its price in the purse.
      {UpgradePadLabel::Kind::CasinoStar, [](engine::KvStore& s) { s.SetInt("First_Exchange_Unlocked", 0); },
       500, "STARS 1 to 2", "999", "Keep 500 for the exchanger"},
  };
  for (const Case& c : cases) {
    Start(c.stored);
    // An exchanger of 500 for the guard to keep money for.
    game->Load(
        R"({"objects":[{"name":"Ex","components":[{"type":"ExchangerUnlock","fields":{"MachineNoEnum":"One","Price":500}}]}]})");
    auto& l = game->Find("Luck")->AddComponent<UpgradePadLabel>();
    l.Upgrade = c.kind;
    GD::SetCurrentBalance(c.balance);
    EXPECT_EQ(l.Title(), c.title);
    EXPECT_EQ(l.Price(), c.price) << c.title;
    EXPECT_EQ(l.Hint(), c.hint) << c.title;
  }
}

TEST_F(Shop, MoreStarsThanAmbientCharactersShowsThemAll) {
  auto* star = game->Find("Star")->GetComponent<CasinoStar>();
  star->NPCplayers.resize(2);
  GD::SetCurrentBalance(1000000);
  for (int i = 0; i < 4; ++i) shop->Buy_Star();
  EXPECT_EQ(GD::CasinoStarLevelINT(), 5);
  EXPECT_TRUE(Shown("NPC 1"));
  EXPECT_FALSE(Shown("NPC 2"));
}

TEST_F(Shop, CoinFlightOfEightToElevenCoinsGoneWithinOneAndAHalfSeconds) {
  auto* ui = UIManager::Instance;
  ASSERT_NE(ui, nullptr);
  for (int seed : {1, 2, 3, 4, 5, 6}) {
    game->world->random().Seed(static_cast<uint64_t>(seed));
    ui->SetCoinAnimation();
    int coins = game->Find("Canvas")->childCount();
    EXPECT_GE(coins, 8);
    EXPECT_LE(coins, 11);
    for (engine::Object* c : game->Find("Canvas")->children()) EXPECT_EQ(c->localScale().x, 0.0f);
    game->RunSeconds(1.5 + 2.0 / 60);
    EXPECT_EQ(game->Find("Canvas")->childCount(), 0) << "seed " << seed;
  }
  // The slowest draws: grown after 0.4 + 0.2 s, arrived 0.6 + 0.3 s later, at 1.5 s.
  game->world->random().ScriptInts({8});
  for (int i = 0; i < 8; ++i) game->world->random().ScriptFloats({65.0f, -130.0f, 0.4f});
  ui->SetCoinAnimation();
  for (int i = 0; i < 8; ++i) game->world->random().ScriptFloats({0.3f});
  auto* first = game->Find("Canvas")->GetChild(0)->GetComponent<engine::RectTransform>();
  EXPECT_EQ(first->anchoredPosition, engine::Vec2(65.0f, -130.0f));
  game->RunSeconds(1.45);
  EXPECT_EQ(game->Find("Canvas")->childCount(), 8);
  game->RunSeconds(0.1);
  EXPECT_EQ(game->Find("Canvas")->childCount(), 0);
}

}  // namespace
