// The round flow a player sees at a play point and on the betting panel.
#include <gtest/gtest.h>

#include "machines/rollete_machine.h"
#include "mini_game_fixture.h"
#include "minigames/game_handlers.h"
#include "platform/format.h"
#include "player/player_interaction.h"
#include "progression/tutorial.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "state/state_test_support.h"

namespace {

TEST_F(BettingScene, PlayPointSetsUpAfterHalfASecondAnnouncesAFrameLaterAndReplaysThreeSecondsAfterTheRound) {
  auto* point = Get<MiniGameTrigger>("Play Point");
  StepOn();
  game->RunFrames(1);  // the player enters in this frame's physics step
  const int64_t entered = frame();
  // The player's side remembers which point it stands on as soon as it enters, half a second
  // before any round is set up.
  EXPECT_EQ(GameManager::Instance->mPlayerInteraction->miniGameTriggerC.get(), point);

  ASSERT_TRUE(game->RunUntil([&] { return SetUps() == 1; }, 120));
  EXPECT_EQ(frame() - entered, 30);  // end of frame, 0.5 s, end of frame
  EXPECT_EQ(GameManager::Instance->SelectedTrigger.get(), point);
  // Set-up and announcement are two steps a frame apart. At this moment the round is already
  // counted, but no listener has heard of it and the panel is still closed.
  EXPECT_EQ(gameTriggers, 0);
  EXPECT_FALSE(Shown(kPanel));
  game->RunFrames(1);
  EXPECT_EQ(gameTriggers, 1);
  EXPECT_EQ(lastTrigger, MiniGameType::RolleteGame);
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_TRUE(point->isCheck);

  // Nothing re-arms while the round runs.
  game->RunSeconds(10);
  EXPECT_EQ(SetUps(), 1);

  // Nobody stakes or plays here; raising the event by hand stands in for the end of the round.
  EventManager::Event_OnMiniGameComplete();
  const int64_t completed = frame();
  EXPECT_FALSE(Shown(kPanel));
  EXPECT_FALSE(point->isCheck);
  ASSERT_TRUE(game->RunUntil([&] { return SetUps() == 2; }, 400));
  // The watch sees the completion at its next poll, waits 3 s, then arms as on entering.
  EXPECT_EQ(frame() - completed, 1 + 3 * 60 + 30);
  EXPECT_EQ(gameTriggers, 1);
  game->RunFrames(1);
  EXPECT_EQ(gameTriggers, 2);
}

TEST_F(BettingScene, LeavingWhileArmingOrCoolingStartsNoRound) {
  // The set-up comes 30 frames after the entering frame, which makes it frame 31 of this count.
  // Leaving after 1, 15 or 30 frames therefore covers the start, the middle and the last moment at
  // which the round can still be called off.
  for (int leaveAfter : {1, 15, 30}) {
    SCOPED_TRACE(leaveAfter);
    StepOn();
    game->RunFrames(leaveAfter);  // the first of these frames is the entering one
    StepOff();
    game->RunSeconds(5);
    // The count is never reset between passes, so 0 here also confirms the passes before it.
    EXPECT_EQ(SetUps(), 0);
    EXPECT_EQ(gameTriggers, 0);
    EXPECT_FALSE(Shown(kPanel));
  }
  // Cooling: a round was played and completed; leaving before the 3 s are up stops the replay.
  StepOn();
  ASSERT_TRUE(game->RunUntil([&] { return gameTriggers == 1; }, 120));
  EventManager::Event_OnMiniGameComplete();
  // Two of the three seconds have passed. The 5 s after leaving go well beyond the remaining one,
  // so a replay that was still pending would be seen.
  game->RunSeconds(2);
  StepOff();
  game->RunSeconds(5);
  EXPECT_EQ(SetUps(), 1);
  EXPECT_EQ(gameTriggers, 1);
}

TEST_F(BettingScene, OpeningResetsThePanelForTheFamily) {
  auto* ui = MiniGameUI::Instance;
  ASSERT_NE(ui, nullptr);
  // No round is played here, so the chosen table is set by hand. The panel takes its increment
  // from it: BatCharge 250 becomes "INCREMENT 250".
  MiniGameManager::Instance->m_RolleteGame->SelectedMachine = Get<RolleteMachine>("Roulette Two");
  // What the last round left behind.
  MiniGameManager::Instance->redBatAmount = 30;
  MiniGameManager::Instance->blackBatAmount = 10;
  // These calls leave the panel as a finished round would: result shown, buttons dead, timer text
  // at full size. Opening must undo each of them, or the next round would start with dead buttons
  // or an old result.
  ui->OpenWinLosePanel(true, 75);
  ui->DisableButtons();
  ui->TMP_Timer->SetText("<color=red>2</color>");
  ui->TMP_Timer->gameObject().SetLocalScale(1.0f);

  EventManager::Event_OnGameTrigger(MiniGameType::RolleteGame);
  for (const char* shown : {"Red Button", "Black Button", "Timer Panel", "Close Button"})
    EXPECT_TRUE(Shown(P(shown))) << shown;
  for (const char* hidden : {"Play Button", "Win Lose Panel"}) EXPECT_FALSE(Shown(P(hidden))) << hidden;
  for (const char* zero :
       {"Red Button/Amount", "Black Button/Amount", "Stakes/Red/Amount", "Stakes/Black/Amount"})
    EXPECT_EQ(Label(P(zero)), "0") << zero;
  EXPECT_EQ(Label(P("Red Button/Charge")), "INCREMENT 250");
  EXPECT_EQ(Label(P("Black Button/Charge")), "INCREMENT 250");
  EXPECT_EQ(ui->TMP_Timer->text, "");
  EXPECT_EQ(ui->TMP_Timer->gameObject().localScale().x, 0.0f);
  EXPECT_EQ(MiniGameManager::Instance->redBatAmount, 0);
  EXPECT_EQ(MiniGameManager::Instance->blackBatAmount, 0);
  EXPECT_TRUE(Button(P("Red Button"))->IsInteractable());
  EXPECT_TRUE(Button(P("Black Button"))->IsInteractable());

  // Each family's pictures; a family with no table chosen yet shows an increment of 0.
  const std::pair<MiniGameType, std::string> families[] = {{MiniGameType::RolleteGame, "chip"},
                                                           {MiniGameType::DiceGame, "die"},
                                                           {MiniGameType::CardGame, "card"},
                                                           {MiniGameType::HorseGame, "horse"},
                                                           {MiniGameType::RaceGame, "car"}};
  for (const auto& [type, picture] : families) {
    EventManager::Event_OnGameTrigger(type);
    EXPECT_EQ(ui->Image_RedButton->sprite, "bet_" + picture + "_red");
    EXPECT_EQ(ui->Image_RedScreen->sprite, "bet_" + picture + "_red");
    EXPECT_EQ(ui->Image_BlackButton->sprite, "bet_" + picture + "_black");
    EXPECT_EQ(ui->Image_BlackScreen->sprite, "bet_" + picture + "_black");
  }
  // The last family opened was the car race, whose handler has no chosen table. The 250 of the
  // roulette must not linger on the label.
  EXPECT_EQ(Label(P("Red Button/Charge")), "INCREMENT 0");
  // A family without pictures shows none.
  EventManager::Event_OnGameTrigger(MiniGameType::None);
  EXPECT_EQ(ui->Image_RedButton->sprite, "");
  // The fourth colour component is the alpha, so at 0 the empty picture draws nothing.
  EXPECT_EQ(ui->Image_RedButton->color.w, 0.0f);
  EXPECT_EQ(Label(P("Red Button/Charge")), "INCREMENT 0");
}

TEST_F(BettingScene, CountdownShowsEachNumberForASecondAndClosesTheBettingATenthAfter) {
  auto* ui = MiniGameUI::Instance;
  for (int seconds : {3, 4}) {
    SCOPED_TRACE(seconds);
    EventManager::Event_OnGameTrigger(MiniGameType::RolleteGame);
    // The countdown is started directly, without a table, and the second pass reuses the panel the
    // first one closed. Raising the trigger event at the top of the loop is what opens the buttons
    // again.
    ui->StartTimer(seconds);
    const int64_t started = frame();
    game->RunFrames(1);
    EXPECT_EQ(ui->TMP_Timer->text, engine::Format("<color=red>{0}</color>", seconds));
    game->RunFrames(60);
    EXPECT_EQ(ui->TMP_Timer->text, engine::Format("<color=red>{0}</color>", seconds - 1));
    auto* red = Button(P("Red Button"));
    ASSERT_TRUE(game->RunUntil([&] { return !red->IsInteractable(); }, 400));
    // The countdown begins at the next frame end: each number a second, then 0.1 s.
    EXPECT_EQ(frame() - started, 1 + seconds * 60 + 6);
    EXPECT_FALSE(Button(P("Black Button"))->IsInteractable());
    EXPECT_EQ(ui->TMP_Timer->text, "");
    EXPECT_FALSE(Shown(P("Timer Panel")));
  }
  // A new countdown replaces the running one.
  EventManager::Event_OnGameTrigger(MiniGameType::RolleteGame);
  ui->StartTimer(3);
  game->RunSeconds(2);
  // This second start comes 2 s into the first countdown, which would have closed the betting at
  // about 3.1 s. At 4.1 s the buttons are still open and the new countdown, 2.1 s old, shows 1.
  // After another 1.5 s it is 3.6 s old and has closed them.
  ui->StartTimer(3);
  game->RunSeconds(2.1);  // past the first countdown's close
  EXPECT_TRUE(Button(P("Red Button"))->IsInteractable());
  EXPECT_EQ(ui->TMP_Timer->text, "<color=red>1</color>");
  game->RunSeconds(1.5);
  EXPECT_FALSE(Button(P("Red Button"))->IsInteractable());
}

TEST_F(BettingScene, ResultShowsTheOutcomeAndTheColourThatCameUp) {
  struct Case {
    MiniGameType type;
    bool win;
    int red, black, amount;
    const char* headline;
    const char* result;  // "" when the result card stays hidden
    const char* icon;
  };
  // The icon follows from the larger stake and the outcome. With 30 on red and 10 on black, a win
  // means red came up and a loss means black did. For the card loss black is larger with 20 to 0,
  // so red came up.
  const Case cases[] = {
      {MiniGameType::RolleteGame, true, 30, 10, 75, "Won", "You Win", "bet_chip_red"},
      {MiniGameType::RolleteGame, false, 30, 10, 20, "Lost", "You Lose", "bet_chip_black"},
      {MiniGameType::RolleteGame, true, 10, 10, 25, "Won", "You Win",
       "bet_chip_black"},  // ties count as black
      {MiniGameType::CardGame, true, 10, 10, 25, "Won", "You Win",
       "bet_card_red"},  // the card counts them as red
      {MiniGameType::CardGame, false, 0, 20, 20, "Lost", "You Lose", "bet_card_red"},
      {MiniGameType::DiceGame, false, 10, 10, 0, "Not Played", "", ""},
  };
  auto* ui = MiniGameUI::Instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.type) << " win " << c.win << " " << c.red << "/"
                                    << c.black);
    EventManager::Event_OnGameTrigger(c.type);
    // Cleared so that the picture of the previous case cannot pass for this one; the unplayed
    // round must leave it empty.
    ui->Image_Icon->sprite = "";
    // The stakes are set after the trigger event, because opening the panel resets both to 0.
    MiniGameManager::Instance->redBatAmount = c.red;
    MiniGameManager::Instance->blackBatAmount = c.black;
    ui->OpenWinLosePanel(c.win, c.amount);
    for (const char* hidden : {"Red Button", "Black Button", "Timer Panel", "Close Button"})
      EXPECT_FALSE(Shown(P(hidden))) << hidden;
    EXPECT_EQ(ui->TMP_WinLose->text, c.headline);
    EXPECT_EQ(Shown(P("Win Lose Panel")), *c.result != '\0');
    EXPECT_EQ(ui->Image_Icon->sprite, c.icon);
    // An amount of 0 marks a round nobody played: its headline has a colour of its own and no
    // amount is written. The remaining checks apply only to a real win or loss.
    if (c.amount == 0) {
      EXPECT_EQ(ui->TMP_WinLose->color, engine::Color(0.0f, 1.0f, 0.8f, 1.0f));
      EXPECT_EQ(ui->Text_FinalAmount->text, "");
      continue;
    }
    EXPECT_EQ(ui->TMP_YouWinLose->text, c.result);
    EXPECT_EQ(ui->TMP_YouWinLose->color,
              c.win ? engine::Color(0.079f, 0.55f, 1.0f, 1.0f) : engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ui->Text_FinalAmount->text, std::to_string(c.amount));
  }
}

TEST_F(BettingScene, StakesShowOnBothDisplaysAndHideTheCloseButton) {
  auto* ui = MiniGameUI::Instance;
  EventManager::Event_OnGameTrigger(MiniGameType::RolleteGame);
  // The number passed in is shown as it stands, as the side's total and not as an addition to the
  // label.
  ui->RefreshRedBatAmount(500);
  ui->RefreshBlackBatAmount(250);
  EXPECT_EQ(Label(P("Red Button/Amount")), "500");
  EXPECT_EQ(Label(P("Stakes/Red/Amount")), "500");
  EXPECT_EQ(Label(P("Black Button/Amount")), "250");
  EXPECT_EQ(Label(P("Stakes/Black/Amount")), "250");
  EXPECT_FALSE(Shown(P("Close Button")));
  // The enlarged button reaches its size over a short time, so the scale is read only after 0.2 s.
  game->RunSeconds(0.2);
  // The side pressed last stands out.
  EXPECT_FLOAT_EQ(Find(P("Black Button"))->localScale().x, 1.05f);
  EXPECT_FLOAT_EQ(Find(P("Red Button"))->localScale().x, 1.0f);
  // With a stake taken the round can no longer be left from the panel.
  EXPECT_FALSE(ui->CloseIfAllowed());
  EXPECT_TRUE(Shown(kPanel));
  EXPECT_EQ(completions, 0);
}

TEST_F(BettingScene, ClosingBeforeAStakeEndsTheRoundOnceSettlesNothingAndStopsTheReplay) {
  GameDatabase::AddChips(1000);
  const int money = GameDatabase::CurrentBalance(), chips = GameDatabase::CurrentChips();
  auto* ui = MiniGameUI::Instance;
  auto* point = Get<MiniGameTrigger>("Play Point");
  // Both ways out: the close button itself, and Escape's CloseIfAllowed.
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey);
    completions = 0;
    // The player from the first pass still stands on the point. Stepping off and running two
    // frames makes the next step on count as a new entry, which is what arms a round.
    StepOff();
    game->RunFrames(2);
    StepOn();
    const int setUps = SetUps();
    ASSERT_TRUE(game->RunUntil([&] { return Shown(kPanel); }, 120));
    game->RunFrames(1);
    // A countdown is running when the panel closes, so the test can show that closing cancels it.
    // Left alone, it would go on to close the betting of a round that is over.
    ui->StartTimer(4);
    game->RunSeconds(1);
    if (byKey)
      EXPECT_TRUE(ui->CloseIfAllowed());
    else
      EXPECT_TRUE(Button(P("Close Button"))->Press());
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_FALSE(ui->startTimerIE.IsRunning());
    // This routine is the watch that would set up the next round after 3 s. With it stopped, the 6
    // s below pass without a second set-up although the player has not moved.
    EXPECT_FALSE(point->IsRoutineRunning("CheckPlayer"));
    EXPECT_FALSE(ui->CloseIfAllowed());  // nothing left to close
    game->RunSeconds(6);                 // no replay while the player stays
    EXPECT_EQ(SetUps(), setUps + 1);
    EXPECT_EQ(completions, 1);
  }
  EXPECT_EQ(GameDatabase::CurrentBalance(), money);
  EXPECT_EQ(GameDatabase::CurrentChips(), chips);
}

TEST_F(BettingScene, NotEnoughChipsNoteShowsForASecondFromTheLastPress) {
  auto* ui = MiniGameUI::Instance;
  const char* note = "UI/Betting Panel/Not Money Panel";
  ui->EnableNotMoneyPanel();
  game->RunSeconds(0.5);
  ui->EnableNotMoneyPanel();
  // That is 1.4 s after the first press but only 0.9 s after the second, so the note is still up
  // only if the second press restarted its second. At 1.1 s after the second it is gone.
  game->RunSeconds(0.9);
  EXPECT_TRUE(Shown(note));
  game->RunSeconds(0.2);
  EXPECT_FALSE(Shown(note));
}

TEST_F(BettingScene, APlayedRoundEndsOnlyTheTutorialsRoundStep) {
  auto& tutorial = Find("Game")->AddComponent<Tutorial>();
  // The five entries are left empty; they only give the step number room to move.
  tutorial.Tutorial_1.resize(5);
  GameManager::Instance->tutorial = &tutorial;
  game->RunFrames(1);
  auto* m = MiniGameManager::Instance;
  // The stake has to be written between the two events: the first one zeroes it, and the tutorial
  // judges the round by what it finds at the second.
  auto round = [&](int red) {
    EventManager::Event_OnGameTrigger(MiniGameType::RolleteGame);  // the panel zeroes the stakes
    m->redBatAmount = red;
    EventManager::Event_OnMiniGameComplete();
  };
  round(10);  // a round before the round step (chips not picked up yet) skips nothing
  EXPECT_EQ(tutorial.triggerNo, 0);
  tutorial.triggerNo = tutorial.RoundStep;
  round(0);  // closed without a stake: the step stays
  EXPECT_EQ(tutorial.triggerNo, tutorial.RoundStep);
  round(10);
  EXPECT_EQ(tutorial.triggerNo, tutorial.RoundStep + 1);
  round(10);  // later rounds leave the next steps alone
  EXPECT_EQ(tutorial.triggerNo, tutorial.RoundStep + 1);
}

}  // namespace

namespace {

TEST_F(BettingScene, SetUpReportsEveryPlayAlsoOfNoFamilyAndPlayMiniGameSkipsTheWaits) {
  auto rec = std::make_shared<RecordingAnalytics>();
  // One recorder fills all three service slots, so a report is found whichever service receives
  // it. The fixture's TearDown takes it out again.
  analytics::SetServices({rec, rec, rec, 0});
  MiniGameManager::Instance->SetUpGame(MiniGameType::None);
  // With no family there is no handler to pass the press to, so the call must simply return.
  MiniGameManager::Instance->SelectCasinoButton(MiniGameType::None, SelectButton::Red);
  EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "Start None_Count_0"), rec->calls.end());

  GameManager::Instance->PlayMiniGame();  // no play point armed yet: nothing
  EXPECT_EQ(SetUps(), 0);
  // Walking onto the point would set this after half a second; setting it by hand leaves
  // PlayMiniGame as the only thing that can start the round.
  GameManager::Instance->SelectedTrigger = Get<MiniGameTrigger>("Play Point");
  GameManager::Instance->PlayMiniGame();
  EXPECT_EQ(SetUps(), 1);
  EXPECT_NE(std::find(rec->calls.begin(), rec->calls.end(), "Start RolleteGame_Count_1"), rec->calls.end());
  // A full second is longer than the half second and the extra frame of the normal path, so a late
  // announcement would be caught.
  game->RunSeconds(1);
  EXPECT_EQ(gameTriggers, 0);  // no announcement, no panel
  EXPECT_FALSE(Shown(kPanel));
}

}  // namespace
