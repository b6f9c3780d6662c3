// The tables' result panels and the small table components, on a bare world.
#include "minigames/result_panels.h"

#include <gtest/gtest.h>

#include <memory>

#include "minigames/table_components.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

// The world starts empty, so a test sees just the panel it builds. root follows the panel built
// last; after a second Build the earlier panel stays in the world, but root no longer leads to it.
class ResultPanels : public ::testing::Test {
 protected:
  void SetUp() override { world = std::make_unique<engine::World>(); }

  engine::Object& Make(const char* name, engine::Object* parent) { return world->CreateObject(name, parent); }
  engine::Text* Label(const char* name, engine::Object* parent) {
    return &Make(name, parent).AddComponent<engine::Text>();
  }
  // A panel of the given family with every reference filled.
  template <class P>
  P& Build(engine::CompRef<engine::Text> P::*red, engine::CompRef<engine::Text> P::*black) {
    root = &Make("Panel", nullptr);
    auto& p = root->AddComponent<P>();
    engine::Object& timer = Make("Timer", root);
    p.TimerOBJ = &timer;
    p.TMP_Timer = Label("Text", &timer);
    // Image and RectTransform go on the same object for both sides, because the tests reach the
    // Image through RedTrans or BlackTrans and its gameObject.
    for (auto [side, name] : {std::pair{&P::RedTrans, "Red"}, std::pair{&P::BlackTrans, "Black"}}) {
      engine::Object& o = Make(name, root);
      o.AddComponent<engine::Image>();
      p.*side = &o.AddComponent<engine::RectTransform>();
    }
    p.*red = Label("Red Stake", root);
    p.*black = Label("Black Stake", root);
    p.TMP_WinLose = Label("WinLose", root);
    p.TMP_Amount = Label("Amount", root);
    p.FrameBG = &Make("Frame", root);
    // The frame runs after the last reference is filled, so whatever the panel does in its first
    // frame finds its labels in place.
    world->RunFrames(1);
    return p;
  }

  std::unique_ptr<engine::World> world;
  engine::Object* root = nullptr;
};

TEST_F(ResultPanels, CountdownRoundsTheTimeLeftEachFrameAndHidesAtZero) {
  auto& p = Build<DiceGameUI>(&DiceGameUI::TMP_RedDice, &DiceGameUI::TMP_BlackDice);
  p.ResetUI();
  EXPECT_EQ(p.TMP_Timer->text, "<color=red>0</color>");
  p.StartTimer(3.4f);
  // 3 while more than 2.5 s are left, then 2, 1 and 0; rounding is halves to even.
  std::string shown;
  // The cap keeps a countdown that fails to hide from hanging the test: 400 frames are about 6.7 s
  // at 60 a second, close to twice the 3.4 s asked for.
  int frames = 0;
  std::vector<std::pair<std::string, int>> runs;
  while (p.TimerOBJ->activeSelf() && frames < 400) {
    world->RunFrames(1);
    ++frames;
    if (p.TMP_Timer->text != shown) runs.emplace_back(shown = p.TMP_Timer->text, frames);
  }
  ASSERT_FALSE(p.TimerOBJ->activeSelf());
  // 3.4 s less 0.9 s leaves 2.5 s, and 0.9 s is 54 frames, so the 2 arrives in frame 55; the later
  // changes follow 60 frames apart.
  const std::vector<std::pair<std::string, int>> expected = {{"<color=red>3</color>", 1},
                                                             {"<color=red>2</color>", 55},
                                                             {"<color=red>1</color>", 115},
                                                             {"<color=red>0</color>", 175}};
  EXPECT_EQ(runs, expected);
  EXPECT_LE(frames, 206);

  // A second countdown replaces the first instead of running beside it.
  p.ResetUI();
  p.StartTimer(5.0f);
  world->RunSeconds(1.0);
  p.StartTimer(1.0f);
  // Had the 5 s countdown kept running, it would have 2.8 s to go here and would write a 3 into
  // the same label.
  world->RunSeconds(1.2);
  EXPECT_FALSE(p.TimerOBJ->activeSelf());
  EXPECT_EQ(p.TMP_Timer->text, "<color=red>0</color>");
  world->RunSeconds(4.0);
  EXPECT_EQ(p.TMP_Timer->text, "<color=red>0</color>");
}

TEST_F(ResultPanels, StatusCountsTheAmountUpAndThePanelHidesTwoSecondsLater) {
  struct Case {
    bool win;
    int amount;
    const char* text;
    engine::Color colour;
  };
  for (const Case& c : {Case{false, 0, "YOU LOSE ", {1.0f, 0.0957f, 0.0f, 1.0f}},
                        Case{true, 75, "YOU WIN ", {1.0f, 0.89f, 0.0f, 1.0f}}}) {
    SCOPED_TRACE(c.amount);
    auto& p = Build<HorseUI>(&HorseUI::TMP_RedHorse, &HorseUI::TMP_BlackHorse);
    p.ResetUI();
    EXPECT_FALSE(p.FrameBG->activeSelf());
    p.ShowStatus(c.win, c.amount);
    EXPECT_FALSE(p.TMP_RedHorse->gameObject().activeSelf());
    EXPECT_FALSE(p.TMP_BlackHorse->gameObject().activeSelf());
    EXPECT_TRUE(p.FrameBG->activeSelf());
    EXPECT_EQ(p.TMP_WinLose->text, c.text);
    EXPECT_EQ(p.TMP_Amount->color, c.colour);
    world->RunSeconds(0.1);
    // Part way through the count the text must lie strictly between 0 and the amount. An amount of
    // 0 has no such value, so that case skips the check.
    if (c.amount) {
      EXPECT_GT(std::stoi(p.TMP_Amount->text), 0);
      EXPECT_LT(std::stoi(p.TMP_Amount->text), c.amount);
    }
    world->RunSeconds(0.2);
    EXPECT_EQ(p.TMP_Amount->text, std::to_string(c.amount));
    world->RunSeconds(1.9);  // 2.2 s after the status
    EXPECT_TRUE(root->activeSelf());
    // Still up at 2.2 s and gone by 2.3 s: the two checks pin the moment of hiding to a tenth of a
    // second.
    world->RunSeconds(0.1);
    EXPECT_FALSE(root->activeSelf());
  }
}

TEST_F(ResultPanels, CardCountsInRawNumbersAndLogsTheAmount) {
  auto& p = Build<CardUI>(&CardUI::TMP_RedCard, &CardUI::TMP_BlackCard);
  p.ShowStatus(true, 75);
  EXPECT_TRUE(world->log().Contains("Amount: 75"));
  bool fraction = false;
  // The text is read after every frame because a fraction shows just while the count runs; by the
  // fifteenth frame, a quarter of a second in, it must have settled on a plain 75.
  for (int i = 0; i < 15; ++i) {
    world->RunFrames(1);
    fraction = fraction || p.TMP_Amount->text.find('.') != std::string::npos;
  }
  EXPECT_TRUE(fraction);
  EXPECT_EQ(p.TMP_Amount->text, "75");
}

TEST_F(ResultPanels, TheSideSetLastStandsOutExceptOnTheRoulettePanel) {
  auto& dice = Build<DiceGameUI>(&DiceGameUI::TMP_RedDice, &DiceGameUI::TMP_BlackDice);
  dice.SetBlackDiceTMP(40);
  world->RunSeconds(0.2);
  EXPECT_EQ(dice.TMP_BlackDice->text, "40");
  EXPECT_FALSE(dice.isRed);
  EXPECT_FLOAT_EQ(dice.BlackTrans->gameObject().localScale().x, 1.1f);
  EXPECT_FLOAT_EQ(dice.RedTrans->gameObject().localScale().x, 1.0f);
  EXPECT_EQ(dice.BlackTrans->gameObject().GetComponent<engine::Image>()->color, engine::Color(1.0f));
  EXPECT_EQ(dice.RedTrans->gameObject().GetComponent<engine::Image>()->color,
            engine::Color(0.9f, 0.9f, 0.9f, 1.0f));

  auto& roulette = Build<RolleteUI>(&RolleteUI::TMP_RedChip, &RolleteUI::TMP_BlackChip);
  roulette.SetBlackChipsTMP(10);
  roulette.SetRedChipsTMP(20);
  // On the dice panel ResetUI writes a red 0 into the timer; here the timer text stays empty, and
  // CloseUI leaves the root active. isRed still follows the side set last, though the scale does
  // not.
  roulette.ResetUI();
  roulette.CloseUI();
  world->RunSeconds(0.2);
  EXPECT_EQ(roulette.TMP_RedChip->text, "20");
  EXPECT_TRUE(roulette.isRed);
  EXPECT_FLOAT_EQ(roulette.RedTrans->gameObject().localScale().x, 1.0f);
  EXPECT_EQ(roulette.TMP_Timer->text, "");
  EXPECT_TRUE(root->activeSelf());
}

TEST_F(ResultPanels, StopStateRepeatsUntilStoppedAndIgnoresASecondStart) {
  auto& s = Make("Repeater", nullptr).AddComponent<StopState>();
  world->RunFrames(1);
  int first = 0, second = 0;
  s.StartOnStay(0.5f, [&] { ++first; });
  // The repeat already runs, so this callback is dropped, and second stays 0 until StopOnStay has
  // made room for a new start.
  s.StartOnStay(0.5f, [&] { ++second; });
  EXPECT_TRUE(s.onStayRunning);
  EXPECT_EQ(first, 0);  // the first call comes at the frame's end
  world->RunFrames(1);
  EXPECT_EQ(first, 1);
  // One call has been made; the next two fall 0.5 s and 1.0 s later, which gives 3.
  world->RunSeconds(1.0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
  s.StopOnStay();
  EXPECT_FALSE(s.onStayRunning);
  world->RunSeconds(2.0);
  EXPECT_EQ(first, 3);
  s.StartOnStay(0.5f, [&] { ++second; });
  // A restart begins afresh with a call at the frame's end and another 0.5 s later, so two have
  // come by 0.6 s.
  world->RunSeconds(0.6);
  EXPECT_EQ(second, 2);
}

TEST_F(ResultPanels, BetButtonPopsInWithinAHalfSecondAndBouncesOnAPress) {
  auto& b = Make("Bet", nullptr).AddComponent<CustomBatButton>();
  // The scale is 0 as soon as the component is added, before a frame has run, so no frame shows
  // the button at full size first.
  EXPECT_EQ(b.gameObject().localScale().x, 0.0f);
  world->RunSeconds(0.65);
  EXPECT_FLOAT_EQ(b.gameObject().localScale().x, 1.0f);
  b.PlayAnimation();
  world->RunSeconds(0.2);
  EXPECT_GT(b.gameObject().localScale().x, 1.05f);
  world->RunSeconds(0.2);
  EXPECT_FLOAT_EQ(b.gameObject().localScale().x, 1.0f);
}

}  // namespace
