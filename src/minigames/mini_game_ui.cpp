/*
 * Drives the betting panel through a player's round. The game trigger event opens it through
 * InitMiniGameUI, which wires the buttons to the round's family, resets the labels and zeroes the
 * stakes kept by MiniGameManager. Presses go to the family's handler, and the Refresh methods show
 * the new stakes. Betting closes when the countdown ends or when the selected table reads the
 * stakes, and the completion event hides the panel. The handler must have chosen its table before
 * InitMiniGameUI runs, because the charge label is read from that table.
 */
#include "minigames/mini_game_ui.h"

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/tutorial.h"
#include "state/event_manager.h"
#include "state/game_manager.h"
#include "ui/audio_controller.h"
#include "ui/screens.h"

namespace {

// No picture shows nothing, not a blank rectangle.
void SetSprite(const engine::CompRef<engine::Image>& image, const std::string& sprite) {
  if (engine::Image* i = image.get()) {
    i->sprite = sprite;
    // Only the alpha is written, so a tint set on the image is kept.
    i->color.w = sprite.empty() ? 0.0f : 1.0f;
  }
}
void SetInteractable(const engine::CompRef<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

}  // namespace

void MiniGameUI::Awake() {
  Instance = this;
  // Closed until a round's InitMiniGameUI opens the betting (see DisableMiniGameUI).
  SetInteractable(Casino_RedButton, false);
  SetInteractable(Casino_BlackButton, false);
  // Escape closes the panel as its close button does, and only while that button shows.
  ScreenManager::RegisterClosablePanel(
      *this, MiniGamePanel,
      [this] {
        const engine::Button* close = GameCloseButton.get();
        return close && close->gameObject().activeInHierarchy();
      },
      [this] { CloseIfAllowed(); });
}
void MiniGameUI::OnDestroy() {
  // Cleared only while it still points here, so a newer panel that has taken the place is not lost
  // when an older one goes.
  if (Instance == this) Instance = nullptr;
}

void MiniGameUI::OnEnable() {
  EventManager::OnGameTrigger.Subscribe(this, &MiniGameUI::InitMiniGameUI);
  EventManager::OnMiniGameComplete.Subscribe(this, &MiniGameUI::DisableMiniGameUI);
}
void MiniGameUI::OnDisable() {
  EventManager::OnGameTrigger.Unsubscribe(this, &MiniGameUI::InitMiniGameUI);
  EventManager::OnMiniGameComplete.Unsubscribe(this, &MiniGameUI::DisableMiniGameUI);
}

// Prepares the panel for one round of the family. The old listeners go before the new ones are
// added; otherwise one press would also reach the family of an earlier round, whose value its
// lambda still holds.
void MiniGameUI::InitMiniGameUI(MiniGameType miniGameType) {
  gameType_ = miniGameType;
  EnableMiniGameUI();
  for (auto* b : {Casino_RedButton.get(), Casino_BlackButton.get(), GameCloseButton.get()})
    if (b) b->onClick.Clear();
  AddButtonEvent(miniGameType);
  AddCloseButtonEvent(miniGameType);
  if (engine::Button* close = GameCloseButton.get())
    close->onClick.Subscribe(this, "StopMiniGameCoroutine", [] {
      if (GameManager::Instance)
        if (PlayerInteraction* p = GameManager::Instance->mPlayerInteraction.get())
          p->StopMiniGameCoroutine();
    });
  SetInteractable(Casino_RedButton, true);
  SetInteractable(Casino_BlackButton, true);

  miniGameUIData = GetMiniGameUIData(miniGameType);
  SetSprite(Image_RedButton, miniGameUIData.RedSprite);
  SetSprite(Image_RedScreen, miniGameUIData.RedSprite);
  SetSprite(Image_BlackButton, miniGameUIData.BlackSprite);
  SetSprite(Image_BlackScreen, miniGameUIData.BlackSprite);

  for (auto* label :
       {&TMP_RedBatAmount, &TMP_BlackBatAmount, &Text_RedBatAmountScreen, &Text_BlackBatAmountScreen})
    SetText(*label, "0");
  // With a table whose BatCharge is 50 both labels read "INCREMENT 50"; without a selected table
  // they read "INCREMENT 0".
  std::string charge = engine::Format("INCREMENT {0}", static_cast<int>(GetBatChargeValue(miniGameType)));
  SetText(TMP_RedBatCharge, charge);
  SetText(TMP_BlackBatCharge, charge);

  // The label starts empty and at scale zero because the countdown makes each number grow into
  // view.
  if (engine::Text* timer = TMP_Timer.get()) {
    timer->SetText("");
    timer->gameObject().SetLocalScale(0.0f);
  }
  // The stakes are zeroed as a round opens and not as one closes, since DisableMiniGameUI and
  // OpenWinLosePanel still need those of the round just played.
  if (MiniGameManager* m = MiniGameManager::Instance) {
    m->redBatAmount = 0;
    m->blackBatAmount = 0;
  }
}

// The family is captured by value, while the manager is looked up at each press, so the listeners
// hold no pointer to a manager that may be gone by then.
void MiniGameUI::AddButtonEvent(MiniGameType gameType) {
  if (engine::Button* red = Casino_RedButton.get())
    red->onClick.Subscribe(this, "Red", [gameType] {
      if (MiniGameManager::Instance)
        MiniGameManager::Instance->SelectCasinoButton(gameType, SelectButton::Red);
    });
  if (engine::Button* black = Casino_BlackButton.get())
    black->onClick.Subscribe(this, "Black", [gameType] {
      if (MiniGameManager::Instance)
        MiniGameManager::Instance->SelectCasinoButton(gameType, SelectButton::Black);
    });
}

void MiniGameUI::AddCloseButtonEvent(MiniGameType gameType) {
  engine::Button* close = GameCloseButton.get();
  if (!close) return;
  switch (gameType) {
    case MiniGameType::RolleteGame:
    case MiniGameType::DiceGame:
    case MiniGameType::CardGame:
    case MiniGameType::HorseGame:
    case MiniGameType::RaceGame:
      break;
    // A value that names no family gets no StopGame listener; its close button then only stops the
    // player's coroutine.
    default:
      return;
  }
  close->onClick.Subscribe(this, "StopGame", [this, gameType] {
    if (MiniGameManager* m = MiniGameManager::Instance)
      if (FamilyHandler* h = m->Handler(gameType)) h->StopGame();
    // The countdown must not outlive the round, or it would disable the buttons of the next one.
    // Emptying the handle tells StartTimer that nothing is left to stop.
    if (startTimerIE) StopCoroutine(startTimerIE);
    startTimerIE = {};
    // A stop that found no round to end (no table chosen, a locked table) raises no completion:
    // end the round here so the player is never left paused behind an open panel.
    engine::Object* panel = MiniGamePanel.get();
    // A completion raised by StopGame has already hidden the panel through DisableMiniGameUI, so a
    // panel still active means none came. The test keeps the event from being raised twice.
    if (panel && panel->activeSelf()) EventManager::Event_OnMiniGameComplete();
  });
}

// Presses the real close button instead of repeating its work, so Escape and a click run the same
// listeners. It returns false, with nothing pressed, while the panel or the button is hidden, as
// the button is once a stake has been placed.
bool MiniGameUI::CloseIfAllowed() {
  engine::Object* panel = MiniGamePanel.get();
  engine::Button* close = GameCloseButton.get();
  if (!panel || !panel->activeInHierarchy() || !close || !close->gameObject().activeInHierarchy())
    return false;
  return close->Press();
}

// The betting view: bet buttons, timer and close button. It only shows the buttons; whether they
// take presses is set apart from this, by InitMiniGameUI.
void MiniGameUI::EnableMiniGameUI() {
  SetShown(MiniGamePanel, true);
  SetShown(Casino_RedButton, true);
  SetShown(Casino_BlackButton, true);
  SetShown(TimerPanel, true);
  SetShown(GameCloseButton, true);
  SetShown(GamePlayButton, false);
  SetShown(SettingButton, false);
  SetShown(WinLosePanel, false);
}

void MiniGameUI::DisableMiniGameUI() {
  // A round that was played (something staked) ends the tutorial's round step, and only that
  // step: a close without a stake, or a round after a restart past that step, skips nothing.
  const MiniGameManager* m = MiniGameManager::Instance;
  const bool played = m && (m->redBatAmount > 0 || m->blackBatAmount > 0);
  if (played && GameManager::Instance)
    if (Tutorial* t = GameManager::Instance->tutorial.get()) t->RoundClosed();
  isFirst = false;
  SetShown(SettingButton, true);
  SetShown(MiniGamePanel, false);
  // The panel shows again a frame before the next round's InitMiniGameUI clears the stakes: a
  // press then would take chips that nothing settles. Only InitMiniGameUI opens the betting.
  SetInteractable(Casino_RedButton, false);
  SetInteractable(Casino_BlackButton, false);
}

// The view before a round: play and close buttons without the betting controls. The setting button
// is left as it was.
void MiniGameUI::EnableStartScreen() {
  SetShown(MiniGamePanel, true);
  SetShown(Casino_RedButton, false);
  SetShown(Casino_BlackButton, false);
  SetShown(TimerPanel, false);
  SetShown(GameCloseButton, true);
  SetShown(GamePlayButton, true);
  SetShown(WinLosePanel, false);
}

// Ends the betting by time. The bet buttons stay visible but take no more presses, so the stakes
// on them can still be read.
void MiniGameUI::DisableButtons() {
  SetInteractable(Casino_RedButton, false);
  SetInteractable(Casino_BlackButton, false);
  SetText(TMP_Timer, "");
  SetShown(TimerPanel, false);
}

// Closes the betting as soon as a table has read the stakes, since a later press would add chips
// that the table no longer counts. A call from any table other than the one selected for the
// current family is ignored, so it cannot close the player's betting.
void MiniGameUI::StakesRead(const MachineBase& m) {
  MiniGameManager* mgm = MiniGameManager::Instance;
  engine::Object* panel = MiniGamePanel.get();
  if (!mgm || !panel || !panel->activeInHierarchy()) return;
  FamilyHandler* h = mgm->Handler(gameType_);
  const MachineBase* selected = h ? h->SelectedTable() : nullptr;
  if (selected != &m) return;
  SetInteractable(Casino_RedButton, false);
  SetInteractable(Casino_BlackButton, false);
}

void MiniGameUI::OpenHomeButton() {
  SetShown(SettingButton, true);
}

void MiniGameUI::EnableNotMoneyPanel() {
  // A repeated call restarts the notice. Without the stop, the earlier run would hide it before
  // the new second was over.
  StopCoroutine("IEEnableNotMoneyPanel");
  StartCoroutine("IEEnableNotMoneyPanel", IEEnableNotMoneyPanel());
}

engine::Routine MiniGameUI::IEEnableNotMoneyPanel() {
  SetShown(NotMoneyPanel, true);
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{1.0};
  SetShown(NotMoneyPanel, false);
}

void MiniGameUI::StartTimer(int timerTime) {
  // Two countdowns at once would write to the same label, and the older one would close the
  // betting too early.
  if (startTimerIE) StopCoroutine(startTimerIE);
  startTimerIE = StartCoroutine("IEStartTimer", IEStartTimer(timerTime));
}

// Shows each number for one second: it grows for 0.45 s, stands until 0.75 s and shrinks for the
// last 0.25 s. For a timerTime of 3 the betting therefore closes about 3.1 s after the start. Zero
// or less skips the loop and closes it after the 0.1 s alone.
engine::Routine MiniGameUI::IEStartTimer(int timerTime) {
  co_await engine::EndOfFrame{};
  for (int n = timerTime; n > 0; --n) {
    engine::Text* timer = TMP_Timer.get();
    if (timer) {
      timer->SetText(engine::Format("<color=red>{0}</color>", n));
      world().tweens().Scale(timer->gameObject(), 1.0f, 0.45f);
    }
    co_await engine::WaitSeconds{0.75};
    // The label is fetched again after the wait, because it may have been destroyed in the
    // meantime.
    if ((timer = TMP_Timer.get())) world().tweens().Scale(timer->gameObject(), 0.0f, 0.25f);
    co_await engine::WaitSeconds{0.25};
  }
  co_await engine::WaitSeconds{0.1};
  DisableButtons();
}

namespace {
// The side pressed last stands out.
void Emphasise(engine::World& w, const engine::CompRef<engine::Button>& big,
               const engine::CompRef<engine::Button>& small) {
  if (engine::Button* b = big.get())
    w.tweens().Scale(b->gameObject(), 1.05f, 0.1f).SetEase(engine::Ease::OutSine);
  if (engine::Button* b = small.get())
    w.tweens().Scale(b->gameObject(), 1.0f, 0.1f).SetEase(engine::Ease::OutSine);
}
}  // namespace

// Shows the red stake after a press. The amount replaces the text and is not added to it, so the
// caller must pass the side's whole stake, not the last charge.
void MiniGameUI::RefreshRedBatAmount(int batAmount) {
  SetText(TMP_RedBatAmount, engine::Format("{0}", batAmount));
  SetText(Text_RedBatAmountScreen, engine::Format("{0}", batAmount));
  if (AudioController::Instance) AudioController::Instance->PlayButtonSound();
  SetShown(GameCloseButton, false);  // after a stake the round can no longer be left here
  Emphasise(world(), Casino_RedButton, Casino_BlackButton);
}

void MiniGameUI::RefreshBlackBatAmount(int batAmount) {
  SetText(TMP_BlackBatAmount, engine::Format("{0}", batAmount));
  SetText(Text_BlackBatAmountScreen, engine::Format("{0}", batAmount));
  if (AudioController::Instance) AudioController::Instance->PlayButtonSound();
  SetShown(GameCloseButton, false);
  Emphasise(world(), Casino_BlackButton, Casino_RedButton);
}

// Turns the panel from betting to result. An amount of zero means there is nothing to show: the
// result part stays hidden whatever gameWin says.
void MiniGameUI::OpenWinLosePanel(bool gameWin, int amount) {
  SetShown(Casino_RedButton, false);
  SetShown(Casino_BlackButton, false);
  SetShown(TimerPanel, false);
  SetShown(GameCloseButton, false);
  // Scheduled before the amount is looked at, so the setting button comes back after 3 s with or
  // without a result.
  Invoke("OpenHomeButton", 3.0, [this] { OpenHomeButton(); });
  if (amount == 0) {
    if (engine::Text* t = TMP_WinLose.get()) {
      t->SetText("Not Played");
      t->color = engine::Color(0.0f, 1.0f, 0.8f, 1.0f);
    }
    SetText(Text_FinalAmount, "");
    SetShown(WinLosePanel, false);
    return;
  }
  SetShown(WinLosePanel, true);
  // The headline agrees with the result below it.
  SetText(TMP_WinLose, gameWin ? "Won" : "Lost");
  if (engine::Text* t = TMP_YouWinLose.get()) {
    t->SetText(gameWin ? "You Win" : "You Lose");
    t->color = gameWin ? engine::Color(0.079f, 0.55f, 1.0f, 1.0f) : engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
  }
  // The amount is shown as passed, without a sign of its own; the texts above say whether it was
  // won or lost.
  SetText(Text_FinalAmount, engine::Format("{0}", amount));
  // The icon is the colour that came up: the player's side on a win, the other on a loss. Equal
  // stakes count as red at the card table and as black elsewhere, as the tables decide it.
  int red = MiniGameManager::Instance ? MiniGameManager::Instance->redBatAmount : 0;
  int black = MiniGameManager::Instance ? MiniGameManager::Instance->blackBatAmount : 0;
  // Stakes of 200 red and 100 black make red the player's side, so a loss shows the black picture.
  // With 100 on each, a win shows red at the card table and black at the others.
  bool playerRed = red > black || (red == black && gameType_ == MiniGameType::CardGame);
  bool redCameUp = gameWin ? playerRed : !playerRed;
  SetSprite(Image_Icon, redCameUp ? miniGameUIData.RedSprite : miniGameUIData.BlackSprite);
}

MiniGameUIData MiniGameUI::GetMiniGameUIData(MiniGameType gameType) const {
  for (const auto& d : MiniGameUIDatas)
    if (d.MiniGameTypeEnum == gameType) return d;
  // A family without an entry gets empty picture names, which SetSprite turns into invisible
  // images.
  MiniGameUIData none;
  none.MiniGameTypeEnum = gameType;
  return none;
}

// Reads the charge from the table the handler has selected, and gives 0 when the manager, the
// handler or the table is missing.
float MiniGameUI::GetBatChargeValue(MiniGameType gameType) const {
  MiniGameManager* m = MiniGameManager::Instance;
  FamilyHandler* h = m ? m->Handler(gameType) : nullptr;
  MachineBase* table = h ? h->SelectedTable() : nullptr;
  return table ? static_cast<float>(table->BatCharge) : 0.0f;
}
