// The area and venue templates as the casino places them: tags, wiring, and a pay-in through
// the pads until the exchanger and the lobby open.
#include <cmath>
#include <string>

#include "app/game_context.h"
#include "game_registry.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/money_exchange.h"
#include "state/game_database.h"
#include "state/state_test_support.h"
#include "state/value_utilities.h"

namespace {

using engine::Object;
using GD = GameDatabase;

// Adds a component registry and a scene loader to the world and store of StateTest. A test must
// call Load before Find or Label, because nothing is placed until then.
struct ProgressionTemplates : StateTest {
  engine::SceneRegistry registry;
  std::unique_ptr<engine::SceneLoader> loader;

  void TearDown() override {
    loader.reset();  // before its world
    StateTest::TearDown();
  }

  // The saved flag is written before the loader builds the scene. The lobby's position here also
  // fixes the dice pad coordinates expected further down, so moving one means changing the other.
  void Load() {
    store().SetInt("IS_FIRST_TIME", 1);
    RegisterAllComponents(registry);
    loader = std::make_unique<engine::SceneLoader>(*world, registry, app::AssetsDir());
    loader->LoadString(R"({
      "include": ["templates/progression.json"],
      "objects": [
        {"template": "Exchanger", "name": "Exchanger One", "position": [20, 0, -6]},
        {"template": "Lobby", "position": [30, 0, 0]},
        {"template": "Bar", "position": [10, 0, 12]},
        {"template": "Restaurant", "position": [10, 0, -12]}
      ]})",
                       "test scene");
  }
  Object& Find(const std::string& path) {
    Object* o = world->Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
  // Reads the text without asking whether the label is shown, so a price can still be checked
  // after its pad has been paid off.
  std::string Label(const std::string& path) { return Find(path).GetComponent<engine::Text>()->text; }
};

TEST_F(ProgressionTemplates, VolumesCarryTheTagsThePlayerKnows) {
  Load();
  struct Case {
    const char* path;
    const char* tag;
  };
  // Tags are compared exactly, so the spelling "RestaurentCollect" has to stay as it is.
  for (Case c :
       {Case{"Exchanger One/Pad", ValueUtilities::Tag_ExchangeUnlock},
        Case{"Exchanger One/Counter", ValueUtilities::Tag_ExchangeMoney},
        Case{"Lobby/Pad", ValueUtilities::Tag_LobbyTag},
        Case{"Lobby/Next Pads/Dice Pad", ValueUtilities::Tag_DiceGameTag},
        Case{"Bar/Collect Spot", "BarCoinCollect"}, Case{"Restaurant/Collect Spot", "RestaurentCollect"}})
    EXPECT_EQ(Find(c.path).tag, c.tag) << c.path;
  EXPECT_NE(Find("Exchanger One/Counter").GetComponent<MoneyExchange>(), nullptr);
  EXPECT_NE(Find("Lobby/Entrance Doors").GetComponent<DoorHandler>(), nullptr);
  EXPECT_EQ(Find("Bar").GetComponent<BarShop>()->ChipCollectDatas.size(), 3u);
  EXPECT_EQ(Find("Restaurant").GetComponent<Restaurant>()->ChipCollectDatas.size(), 2u);
}

TEST_F(ProgressionTemplates, PayingThroughThePadsOpensTheExchangerThenTheLobby) {
  Load();
  // 1000 covers either price but not both, which add up to 1500, so the order of paying matters.
  GD::SetCurrentBalance(1000);
  world->RunFrames(1);
  EXPECT_EQ(Label("Exchanger One/Pad/Price Label/Label"), "500");
  EXPECT_EQ(Label("Lobby/Pad/Price Label/Label"), "1000");
  EXPECT_FALSE(Find("Exchanger One/Counter").activeSelf());

  auto* lobbyPad = Find("Lobby/Pad").GetComponent<MiniGameUnlockTrigger>();
  auto* exchangerPad = Find("Exchanger One/Pad").GetComponent<MiniGameUnlockTrigger>();
  // The lobby first: it stops where the exchanger's price would no longer be covered.
  for (int i = 0; i < 20; ++i) lobbyPad->InvokeEvent(100);
  // The twenty calls offered 2000, yet only 1000 - 500 = 500 was taken, and the label shows the
  // 1000 - 500 still owed.
  EXPECT_EQ(GD::CurrentBalance(), 500);
  EXPECT_EQ(Label("Lobby/Pad/Price Label/Label"), "500");
  EXPECT_EQ(Label("Lobby/Pad/Hint/Label"), "Keep 500 for the exchanger");

  // Ten calls offer 1000 against a price and a balance of 500, so the surplus calls must take
  // nothing.
  for (int i = 0; i < 10; ++i) exchangerPad->InvokeEvent(100);
  EXPECT_EQ(GD::CurrentBalance(), 0);
  EXPECT_TRUE(Find("Exchanger One/Counter").activeSelf());
  EXPECT_FALSE(Find("Exchanger One/Pad").activeSelf());

  // The lobby still owes 500. With the exchanger bought nothing is held back, so 600 pays it off
  // and leaves 100.
  GD::SetCurrentBalance(600);
  for (int i = 0; i < 10; ++i) lobbyPad->InvokeEvent(100);
  EXPECT_TRUE(GD::LobbyUnlocked());
  EXPECT_EQ(GD::CurrentBalance(), 100);
  EXPECT_EQ(Label("Lobby/Pad/Price Label/Label"), "0");
  Object& dice = Find("Lobby/Next Pads/Dice Pad");
  EXPECT_TRUE(dice.activeInHierarchy());
  // The lobby's fixed placement lands the dice pad flat on the lobby floor.
  engine::Vec3 at = dice.position();
  // The lobby stands at (30, 0, 0), so the pad sits 8 along x and 4 along z from it.
  EXPECT_NEAR(at.x, 38.0f, 1e-3f);
  EXPECT_NEAR(at.y, 0.02f, 1e-3f);
  EXPECT_NEAR(at.z, 4.0f, 1e-3f);
  // One unit along the pad's own z must change the height by 0.3, up or down; if that axis lay
  // level the change would be 0.
  EXPECT_NEAR(std::abs(dice.TransformPoint({0, 0, 1}).y - at.y), 0.3f, 1e-3f) << "the plate lies flat";
  // The dice pad had to be active straight after the payment, while these changes are checked
  // after 0.4 s of play.
  world->RunSeconds(0.4);
  EXPECT_FALSE(Find("Lobby/Lock Sign").activeSelf());  // and with it the barrier across the doorway
  EXPECT_TRUE(Find("Lobby/Exit Arrow").activeSelf());
  EXPECT_TRUE(Find("Lobby/Guests/Guest 0").activeSelf());
}

}  // namespace
