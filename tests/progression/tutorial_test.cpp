// The tutorial: its steps, their side effects at fixed steps, the short step passing by itself,
// the steps only a table purchase or a round can end, the finished flag and the lobby hint.
#include "progression/tutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/scene_data.h"
#include "platform/store.h"
#include "state/game_manager.h"

namespace {

constexpr int kFrames4_5s = 270;  // 4.5 s at 60 frames a second
constexpr int kFrames4s = 240;

struct TutorialTest : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    game.reset();
    analytics::SetServices({});
  }

  // hints hints with as many targets, the two pop-ups, the lobby hint and the exchanger's pad.
  static std::string Scene(int hints, int targets) {
    std::string hintList, targetList, children;
    for (int i = 0; i < hints; ++i) {
      hintList += std::string(i ? "," : "") + "\"Tutorial/Hint " + std::to_string(i) + "\"";
      // The first hint starts shown, as a scene may leave it: a finished tutorial hides it.
      children += R"({"name":"Hint )" + std::to_string(i) + R"(","active":)" + (i ? "false" : "true") + "},";
    }
    for (int i = 0; i < targets; ++i) {
      targetList += std::string(i ? "," : "") + "\"Tutorial/Target " + std::to_string(i) + "\"";
      children += R"({"name":"Target )" + std::to_string(i) + R"(","active":false},)";
    }
    return R"({"objects":[
      {"name":"Game","components":[{"type":"GameManager","fields":{"tutorial":"Tutorial"}}]},
      {"name":"Rollete Game","components":[{"type":"RolleteGameHandler","fields":{"ExchangeOBJ":"Exchanger Pad"}}]},
      {"name":"Exchanger Pad"},
      {"name":"Tutorial","components":[{"type":"Tutorial","fields":{
        "Tutorial_1":[)" +
           hintList + R"(],"TutTrigger_1":[)" + targetList + R"(],
        "ChipsPopUp":"Tutorial/Chips PopUp","PlayPopUp":"Tutorial/Play PopUp","Tutori6":"Tutorial/Lobby Hint","rolleteHandler":"Rollete Game"}}],
       "children":[)" +
           children +
           R"({"name":"Chips PopUp"},{"name":"Play PopUp"},{"name":"Lobby Hint","active":false}]}]})";
  }
  // firstStep: the scene's starting step.
  void Start(int hints, const std::vector<std::pair<std::string, int>>& seed = {}, int firstStep = 0) {
    auto store = engine::MakeMemoryStore();
    store->SetInt("IS_FIRST_TIME", 1);
    for (const auto& [k, v] : seed) store->SetInt(k, v);
    app::GameOptions o;
    o.store = std::move(store);
    o.scene = "";
    o.sceneText = Scene(hints, hints);
    o.sceneText.replace(o.sceneText.find("\"rolleteHandler\""), 0,
                        "\"triggerNo\":" + std::to_string(firstStep) + ",");
    game = std::make_unique<app::GameContext>(std::move(o));
    tut = GameManager::Instance->tutorial.get();
    ASSERT_NE(tut, nullptr);
    game->RunFrames(10);  // past the handler's exchanger check at 0.1 s
  }

  bool Shown(const std::string& path) { return game->Find(path)->activeSelf(); }
  int Stored(const char* key) { return game->store().GetInt(key, 0); }
  // The steps whose hint and target are shown, e.g. "2" (a hint without its target shows "h2").
  std::string ShownSteps() {
    std::string s;
    for (size_t i = 0; i < tut->Tutorial_1.size(); ++i) {
      bool hint = tut->Tutorial_1[i]->activeSelf(), target = tut->TutTrigger_1[i]->activeSelf();
      if (hint && target) s += std::to_string(i);
      if (hint != target) s += (hint ? "h" : "t") + std::to_string(i);
    }
    return s;
  }

  std::unique_ptr<app::GameContext> game;
  Tutorial* tut = nullptr;
};

TEST_F(TutorialTest, FourHintsAdvanceWithTheirSideEffects) {
  Start(4);
  EXPECT_EQ(ShownSteps(), "0");
  EXPECT_FALSE(Shown("Exchanger Pad"));
  tut->IncreaseTrigger();
  EXPECT_EQ(ShownSteps(), "1");
  tut->IncreaseTrigger();
  EXPECT_EQ(ShownSteps(), "2");
  // The chips pop-up goes 4.5 s into step 2.
  game->RunFrames(kFrames4_5s - 1);
  EXPECT_TRUE(Shown("Tutorial/Chips PopUp"));
  game->RunFrames(1);
  EXPECT_FALSE(Shown("Tutorial/Chips PopUp"));
  tut->IncreaseTrigger();
  EXPECT_EQ(ShownSteps(), "3");
  EXPECT_EQ(Stored("ExchangeComing"), 0);
  // The fourth advance brings the exchanger and, with four hints, finishes the tutorial.
  tut->IncreaseTrigger();
  EXPECT_EQ(Stored("ExchangeComing"), 1);
  EXPECT_TRUE(Shown("Exchanger Pad"));
  EXPECT_EQ(Stored("Tutorial_Data"), 1);
  EXPECT_EQ(ShownSteps(), "");
  game->RunFrames(kFrames4s - 1);
  EXPECT_TRUE(Shown("Tutorial/Play PopUp"));
  game->RunFrames(1);
  EXPECT_FALSE(Shown("Tutorial/Play PopUp"));
  EXPECT_EQ(tut->triggerNo, 4);
}

TEST_F(TutorialTest, ShortStepPassesByItselfAndBringsTheExchanger) {
  Start(5);
  for (int i = 0; i < 3; ++i) tut->IncreaseTrigger();
  game->RunFrames(kFrames4_5s - 1);
  EXPECT_EQ(ShownSteps(), "3");
  game->RunFrames(1);
  EXPECT_EQ(ShownSteps(), "4");
  EXPECT_EQ(Stored("ExchangeComing"), 1);
  EXPECT_TRUE(Shown("Exchanger Pad"));
  EXPECT_EQ(Stored("Tutorial_Data"), 0);
}

TEST_F(TutorialTest, ShortStepTimerLeavesALaterStepAlone) {
  Start(6);
  for (int i = 0; i < 3; ++i) tut->IncreaseTrigger();
  game->RunFrames(60);
  tut->IncreaseTrigger();  // the player moved on before the short step's 4.5 s
  game->RunSeconds(10);
  EXPECT_EQ(tut->triggerNo, 4);
  EXPECT_EQ(ShownSteps(), "4");
}

TEST_F(TutorialTest, TablePurchaseAndRoundEndOnlyTheirOwnStep) {
  // After a restart, table One's start-up or a round played early must not skip a step.
  struct Case {
    int from;
    bool round;
    int to;
  } cases[] = {{0, false, 1}, {1, false, 1}, {2, false, 2}, {1, true, 1}, {0, true, 0}, {2, true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + (c.round ? " round" : " table"));
    Start(5);
    for (int i = 0; i < c.from; ++i) tut->IncreaseTrigger();
    if (c.round)
      tut->RoundClosed();
    else
      tut->TableBought();
    EXPECT_EQ(tut->triggerNo, c.to);
    EXPECT_EQ(ShownSteps(), std::to_string(c.to));
  }
}

TEST_F(TutorialTest, FinishedTutorialShowsNothingAndIgnoresEveryAdvance) {
  Start(5, {{"Tutorial_Data", 1}});
  EXPECT_EQ(ShownSteps(), "");
  EXPECT_FALSE(Shown("Tutorial/Hint 0"));
  tut->IncreaseTrigger();
  tut->TableBought();
  tut->RoundClosed();
  game->RunSeconds(5);
  EXPECT_EQ(tut->triggerNo, 0);
  EXPECT_EQ(ShownSteps(), "");
  EXPECT_EQ(Stored("ExchangeComing"), 0);
  EXPECT_FALSE(GameManager::Instance->isFirstPlay());
}

TEST_F(TutorialTest, FirstPlayIsTheUnfinishedThirdStep) {
  Start(5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(GameManager::Instance->isFirstPlay()) << i;
    tut->IncreaseTrigger();
  }
  EXPECT_TRUE(GameManager::Instance->isFirstPlay());
}

TEST_F(TutorialTest, ListsShorterThanTheStepsAreSafe) {
  // Two hints: the side effects of steps 2 to 4 and their scheduled calls meet no entries.
  Start(2);
  for (int i = 0; i < 6; ++i) tut->IncreaseTrigger();
  game->RunSeconds(10);
  EXPECT_EQ(Stored("Tutorial_Data"), 1);
  EXPECT_EQ(tut->triggerNo, 2);
  // A scene starting beyond its hints shows no step and finishes at the first advance.
  Start(2, {}, 7);
  EXPECT_FALSE(Shown("Tutorial/Target 0"));
  EXPECT_FALSE(Shown("Tutorial/Target 1"));
  tut->IncreaseTrigger();
  EXPECT_EQ(Stored("Tutorial_Data"), 1);

  // A scene with a hint lacking its target is refused, naming the field.
  app::GameOptions o;
  o.scene = "";
  o.sceneText = Scene(3, 2);
  try {
    app::GameContext bad(std::move(o));
    FAIL() << "a tutorial with fewer targets than hints loaded";
  } catch (const engine::SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("TutTrigger_1"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("at least as many targets as hints (3)"), std::string::npos)
        << e.what();
  }
}

TEST_F(TutorialTest, LobbyHintShowsOnceWhenTheLobbyOpens) {
  Start(5);
  EXPECT_FALSE(Shown("Tutorial/Lobby Hint"));
  tut->OpenTutori6();
  EXPECT_TRUE(Shown("Tutorial/Lobby Hint"));
  tut->CloseTutori6();
  EXPECT_FALSE(Shown("Tutorial/Lobby Hint"));
  EXPECT_EQ(Stored("Tutori6_Complete"), 1);
  tut->OpenTutori6();
  EXPECT_FALSE(Shown("Tutorial/Lobby Hint"));
}

TEST_F(TutorialTest, PointerBouncesWhileShownAndRestartsFromItsPlace) {
  Start(2);
  engine::Object* arrow = game->Load(R"({"objects":[{"name":"Arrow","position":[0,2,0],"components":[
    {"type":"HintArrow","fields":{"Height":0.5,"Period":1.0}}]}]})")[0];
  float low = 10.0f, high = -10.0f;
  for (int i = 0; i < 120; ++i) {
    game->RunFrames(1);
    low = std::min(low, arrow->position().y);
    high = std::max(high, arrow->position().y);
  }
  EXPECT_NEAR(low, 2.0f, 0.01f);
  EXPECT_NEAR(high, 2.5f, 0.01f);
  game->RunFrames(15);
  arrow->SetActive(false);
  arrow->SetActive(true);
  EXPECT_FLOAT_EQ(arrow->position().y, 2.0f);
}

}  // namespace

namespace {

// A player who brushed through the pick-up spot with fewer chips than one bet at table One is led
// back to it (its hint, target and the floor pointer) and sent on to play once a bet's worth is
// carried; the round then ends the step as before.
TEST(ShippedTutorial, TheRoundStepLeadsBackToThePickUpWithTooFewChipsForABet) {
  analytics::SetServices({});
  app::GameContext game;
  game.RunFrames(2);
  Tutorial* t = GameManager::Instance->tutorial.get();
  ASSERT_NE(t, nullptr);
  auto shown = [&](const char* path) { return game.Find(path)->activeInHierarchy(); };
  const char* pickUp = "Casino/Hall/Tutorial Targets/Pick Up";
  const char* play = "Casino/Hall/Tutorial Targets/Play";
  // Table One bought, then the pick-up volume brushed with 3 chips (its bet is 10).
  t->IncreaseTriggerAt(t->TableStep);
  t->IncreaseTriggerAt(t->PickUpStep);
  ASSERT_EQ(t->triggerNo, t->RoundStep);
  game.store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 3);
  game.RunFrames(1);
  EXPECT_TRUE(shown(pickUp));
  EXPECT_TRUE(t->Tutorial_1[t->PickUpStep]->activeSelf());
  EXPECT_FALSE(shown(play));
  EXPECT_FALSE(t->Tutorial_1[t->RoundStep]->activeSelf());
  EXPECT_EQ(t->ShownStep(), t->PickUpStep);
  // A bet's worth picked up: on to the play point.
  game.store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 10);
  game.RunFrames(1);
  EXPECT_FALSE(shown(pickUp));
  EXPECT_TRUE(shown(play));
  EXPECT_TRUE(t->Tutorial_1[t->RoundStep]->activeSelf());
  // The round ends the step; the pick-up is not shown again whatever the chips.
  t->RoundClosed();
  game.store().SetInt("ID_CURRENCY_CHIPS_CURRENT", 0);
  game.RunFrames(2);
  EXPECT_EQ(t->triggerNo, t->RoundStep + 1);
  EXPECT_FALSE(shown(pickUp));
  EXPECT_FALSE(t->Tutorial_1[t->PickUpStep]->activeSelf());
  analytics::SetServices({});
}

}  // namespace
