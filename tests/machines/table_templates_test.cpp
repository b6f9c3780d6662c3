// The shipped table templates: each loads, holds the pieces the rooms and the rounds rely on, and
// opens where it should.
#include "machine_fixture.h"
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "platform/scene_data.h"

namespace {

// Adds nothing to MachineScene; the empty subclass only gives these tests a gtest suite name of
// their own.
class TableTemplates : public MachineScene {};

TEST_F(TableTemplates, EveryTableTemplateLoadsWithItsSpotsTaggedAndReferencesBound) {
  Start(R"({"template":"Dice Table","name":"Dice One","position":[0,0,10]},
           {"template":"Card Table","name":"Card One","position":[10,0,10]},
           {"template":"Horse Track","name":"Horse One","position":[40,0,0]},
           {"template":"Car Track","name":"Car One","position":[40,0,40]})");
  struct Spot {
    const char* child;
    const char* tag;
  };
  const std::vector<Spot> common = {
      {"PlayPoint", "MiniGameTrigger"}, {"ChipsCollect", "MachineCollect"}, {"Upgrade Spot", "MachineUI"}};
  for (const char* table : {"Dice One", "Card One", "Horse One", "Car One"}) {
    SCOPED_TRACE(table);
    for (const Spot& s : common) {
      engine::Object* o = Find(std::string(table) + "/" + s.child);
      // ASSERT rather than EXPECT because the next line reads through the pointer. It ends the
      // whole test, so the tables later in the list go unchecked.
      ASSERT_NE(o, nullptr) << s.child;
      EXPECT_EQ(o->tag, s.tag);
    }
    for (const char* child : {"Movepoint", "Chip Spawn"})
      EXPECT_NE(Find(std::string(table) + "/" + child), nullptr);
  }
  for (const char* table : {"Dice One", "Card One"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(Find(std::string(table) + "/Unlock Pad")->tag, "MachineUnlock");
    // Asking for the base class lets one loop cover both tables, so DiceMachine and CardMachine
    // must both stay PayableMachines.
    auto* m = Find(table)->GetComponent<PayableMachine>();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->ChairNPC.size(), 3u);
    EXPECT_FALSE(m->hasUnlockedMachine);
  }
  auto* horse = Get<HorseMachine>("Horse One");
  ASSERT_NE(horse, nullptr);
  EXPECT_TRUE(horse->RedHorseTrans && horse->BlackHorseTrans && horse->HorseTrack);
  auto* car = Get<RaceMachine>("Car One");
  ASSERT_NE(car, nullptr);
  EXPECT_TRUE(car->RedCarTrans && car->BlackCarTrans && car->TrackPoint);
}

TEST_F(TableTemplates, TablesThatCannotPlayARoundAreRefusedAtLoad) {
  // One override that must stop the load: fields is the JSON put on the component, field must turn
  // up in the error's path, and expected in its description of what was wanted.
  struct Case {
    const char* tpl;
    const char* component;
    const char* fields;
    const char* field;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"Roulette Table", "RolleteMachine", R"({"RedPoints": []})", "RedPoints", "red pocket"},
      {"Roulette Table", "RolleteMachine", R"({"BlackPoints": []})", "BlackPoints", "black pocket"},
      {"Dice Table", "DiceMachine", R"({"EVENCollection": []})", "EVENCollection", "even-face angle"},
      {"Dice Table", "DiceMachine", R"({"ODDCollection": [[0, 0]]})", "ODDCollection", "Euler angles"},
      {"Card Table", "CardMachine", R"({"CardTrans": "Table/Deck"})", "CardTrans", "3 material slots"},
      {"Card Table", "CardMachine", R"({"CardTextures": []})", "CardTextures", "2 card faces"},
      {"Horse Track", "HorseMachine", R"({"BatCharge": 0})", "BatCharge", "at least 1 chip"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    // The EVENCollection case becomes {"template":"Dice
    // Table","name":"T","overrides":[{"component":"DiceMachine","fields":{"EVENCollection":
    // []}}]}.
    std::string placed = std::string(R"({"template":")") + c.tpl +
                         R"(","name":"T","overrides":[{"component":")" + c.component + R"(","fields":)" +
                         c.fields + "}]}";
    try {
      Start(placed);
      // Reached only when Start returns normally. ADD_FAILURE records the failure and lets the
      // remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << "loaded";
    } catch (const engine::SceneError& e) {
      // Path and expectation are both matched, so a scene refused for some unrelated reason does
      // not pass as this case.
      EXPECT_NE(e.jsonPath().find(c.field), std::string::npos) << e.what();
      EXPECT_NE(e.expected().find(c.expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
