/*
 * Shows the stakes, runs the countdown and presents the result on a table's panel. Setting a stake
 * writes its label and marks that side as the last one set, which Refresh turns into size and
 * colour. ShowStatus swaps the stakes for the result, and the end of its count-up starts the
 * routine that hides the object. ResetUI restores the labels for another round but does not
 * reactivate the object.
 */
#include "minigames/result_panels.h"

#include "platform/format.h"
#include "platform/math.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace {

std::string Red(const std::string& s) {
  return engine::Format("<color=red>{0}</color>", s);
}

constexpr engine::Color kDimmed{0.9f, 0.9f, 0.9f, 1.0f};

}  // namespace

void ResultPanelCore::ResetUI() {
  if (!traits_.hasLayout) return;
  SetShown(TimerOBJ, true);
  SetText(TMP_Timer, Red("0"));
  SetText(BlackLabel(), "0");
  SetText(RedLabel(), "0");
  SetShown(BlackLabel(), true);
  SetShown(RedLabel(), true);
  SetShown(TMP_WinLose, false);
  SetShown(TMP_Amount, false);
  SetShown(FrameBG, false);
}

void ResultPanelCore::SetRed(int amount) {
  SetText(RedLabel(), engine::Format("{0}", amount));
  // Set before Refresh, which reads it to choose the side to enlarge. The last call wins whatever
  // the amounts: red 50 and then black 20 leaves black standing out.
  isRed = true;
  if (traits_.refreshOnSet) Refresh();
}

void ResultPanelCore::SetBlack(int amount) {
  SetText(BlackLabel(), engine::Format("{0}", amount));
  isRed = false;
  if (traits_.refreshOnSet) Refresh();
}

void ResultPanelCore::Refresh() {
  if (!traits_.hasLayout) return;
  engine::RectTransform* big = (isRed ? RedTrans : BlackTrans).get();
  engine::RectTransform* small = (isRed ? BlackTrans : RedTrans).get();
  if (big) {
    world().tweens().Scale(big->gameObject(), 1.1f, 0.1f);
    if (auto* img = big->gameObject().GetComponent<engine::Image>()) img->color = engine::Color(1.0f);
  }
  if (small) {
    world().tweens().Scale(small->gameObject(), 1.0f, 0.1f);
    if (auto* img = small->gameObject().GetComponent<engine::Image>()) img->color = kDimmed;
  }
}

void ResultPanelCore::StartTimer(float timerTime) {
  // One countdown at a time: two would fight over the label and the holder.
  if (timer_) StopCoroutine(timer_);
  timer_ = StartCoroutine("IEStartTimer", IEStartTimer(timerTime));
}

engine::Routine ResultPanelCore::IEStartTimer(float timerTime) {
  co_await engine::EndOfFrame{};
  float t = timerTime;
  while (t > 0.0f) {
    t -= world().time().deltaTime;
    // Rounds to nearest, so 2.6 seconds left shows 3 and 2.4 shows 2. A start value of zero or
    // less skips the loop and hides the timer at once.
    SetText(TMP_Timer, Red(engine::ToText(engine::RoundToInt(t))));
    co_await engine::NextFrame{};
  }
  SetText(TMP_Timer, Red("0"));
  SetShown(TimerOBJ, false);
}

void ResultPanelCore::ShowStatus(bool isWin, int amount) {
  SetShown(RedLabel(), false);
  SetShown(BlackLabel(), false);
  SetShown(FrameBG, true);
  SetShown(TMP_WinLose, true);
  SetShown(TMP_Amount, true);
  if (engine::Text* a = TMP_Amount.get())
    a->color = isWin ? engine::Color(1.0f, 0.89f, 0.0f, 1.0f) : engine::Color(1.0f, 0.0957f, 0.0f, 1.0f);
  SetText(TMP_WinLose, isWin ? "YOU WIN " : "YOU LOSE ");
  if (traits_.logAmount) world().log().Info(engine::Format("Amount: {0}", amount));
  // Copied to a local so that the tween's callback can capture it by value.
  bool rounded = traits_.roundCount;
  world()
      .tweens()
      .Value(gameObject(), 0.0f, static_cast<float>(amount), 0.25f,
             [this, rounded](float v) {
               SetText(TMP_Amount, rounded ? engine::ToText(engine::RoundToInt(v)) : engine::ToText(v));
             })
      .SetEase(engine::Ease::OutSine)
      .OnComplete([this] { StartCoroutine("IEHideLater", IEHideLater()); });
}

engine::Routine ResultPanelCore::IEHideLater() {
  // The wait begins after the 0.25 s count-up, so the panel goes about 2.25 s after ShowStatus.
  co_await engine::WaitSeconds{2.0};
  gameObject().SetActive(false);
}

void ResultPanelCore::CloseUI() {
  if (traits_.hasLayout) gameObject().SetActive(false);
}
