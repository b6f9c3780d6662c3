#include "progression/tutorial.h"

#include <cmath>

#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_ui.h"
#include "platform/camera.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/next_goal.h"
#include "state/game_database.h"
#include "ui/modal_panel.h"

namespace {

void SetShown(const std::vector<engine::ObjectRef>& list, int index, bool shown) {
  // Scene lists may be shorter than the steps: a missing entry is nothing to show or hide.
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return;
  if (engine::Object* o = list[static_cast<size_t>(index)].get()) o->SetActive(shown);
}

constexpr double kChipPopUpDelay = 4.5;
constexpr double kDisableDelay = 4.5;
constexpr double kPlayPopUpDelay = 4.0;
constexpr int kChipPopUpStep = 2;
constexpr int kShortStep = 3;
constexpr int kExchangeStep = 4;

}  // namespace

bool Tutorial::Finished() const {
  return world().store().GetInt(Tutorial_Data, 0) != 0;
}

void Tutorial::Start() {
  if (!Finished()) {
    StartTutorial();
    return;
  }
  for (size_t i = 0; i < Tutorial_1.size(); ++i) {
    SetShown(Tutorial_1, static_cast<int>(i), false);
    SetShown(TutTrigger_1, static_cast<int>(i), false);
  }
  // The pop-ups go at steps a finished tutorial never reaches again: without this they would
  // stay over the counters for every returning player.
  SetShown(ChipsPopUp, false);
  SetShown(PlayPopUp, false);
}

void Tutorial::LateUpdate() {
  bool hide = ModalPanel::AnyShown(world());
  if (hide == hiddenUnderPanel_) return;
  hiddenUnderPanel_ = hide;
  // The canvas (banner and pop-ups) fades through its group; the beacons are the targets' own
  // children, hidden apart from the targets so their volumes keep working.
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) group->alpha = hide ? 0.0f : 1.0f;
  for (const engine::ObjectRef& t : TutTrigger_1)
    if (engine::Object* target = t.get())
      if (engine::Object* beacon = target->Find("Hint Arrow")) beacon->SetActive(!hide);
}

void Tutorial::StartTutorial() {
  ShowStep(triggerNo, true);
}

void Tutorial::ShowStep(int step, bool shown) {
  SetShown(Tutorial_1, step, shown);
  SetShown(TutTrigger_1, step, shown);
}

void Tutorial::Update() {
  if (triggerNo != RoundStep) return;  // IncreaseTrigger ends a leading back before moving on
  bool lead = false;
  if (!Finished()) {
    int bet = 0;
    if (RolleteGameHandler* h = rolleteHandler.get())
      for (const auto& ref : h->RolleteMachines)
        if (const RolleteMachine* m = ref.get(); m && m->MachineNoEnum == MachineNo::One) bet = m->BatCharge;
    // While a round's panel is open its stakes are off the chip balance: no leading back then.
    const MiniGameUI* ui = MiniGameUI::Instance;
    const engine::Object* panel = ui ? ui->MiniGamePanel.get() : nullptr;
    const bool betting = panel && panel->activeInHierarchy();
    lead = !betting && GameDatabase::CurrentChips() < bet;
  }
  if (lead != leadBack_) LeadBack(lead);
}

void Tutorial::LeadBack(bool on) {
  if (PickUpStep == RoundStep) return;
  leadBack_ = on;
  ShowStep(RoundStep, !on);
  ShowStep(PickUpStep, on);
}

void Tutorial::IncreaseTrigger() {
  if (Finished()) return;
  if (leadBack_) LeadBack(false);
  ShowStep(triggerNo, false);
  int n = ++triggerNo;
  if (n == kChipPopUpStep) Invoke("DisableChipPopUP", kChipPopUpDelay, [this] { DisableChipPopUP(); });
  if (n == kShortStep) {
    disableStep_ = n;
    Invoke("Disable", kDisableDelay, [this] { Disable(); });
  }
  if (n == kExchangeStep) {
    world().store().SetInt(ExchangeComing, 1);
    if (RolleteGameHandler* h = rolleteHandler.get()) h->EnableExchange();
    Invoke("DisablePlayPopUp", kPlayPopUpDelay, [this] { DisablePlayPopUp(); });
  }
  if (n >= static_cast<int>(Tutorial_1.size())) {
    world().store().SetInt(Tutorial_Data, 1);
    return;
  }
  ShowStep(n, true);
}

void Tutorial::IncreaseTriggerAt(int step) {
  // Ignores a trigger whose step is not the current one, so touching it early or twice cannot skip
  // ahead.
  if (triggerNo == step) IncreaseTrigger();
}

void Tutorial::Disable() {
  // The short step passes by itself; once the player has moved on it leaves the new step alone.
  if (triggerNo == disableStep_) IncreaseTrigger();
}

void Tutorial::DisableChipPopUP() {
  SetShown(ChipsPopUp, false);
}

void Tutorial::DisablePlayPopUp() {
  SetShown(PlayPopUp, false);
}

void Tutorial::OpenTutori6() {
  // Shown until it has been closed once; CloseTutori6 stores that, so it stays away in later
  // sessions too.
  if (world().store().GetInt(Tutori6_Complete, 0) == 0) SetShown(Tutori6, true);
}

void Tutorial::CloseTutori6() {
  SetShown(Tutori6, false);
  world().store().SetInt(Tutori6_Complete, 1);
}

// ---- the pointer ----

engine::Object* HintCompass::Target() const {
  const Tutorial* t = tutorial.get();
  if (t && t->Finished()) {
    const NextGoal* goal = nextGoal.get();
    return goal ? goal->PointerTarget() : nullptr;
  }
  const int step = t ? t->ShownStep() : -1;
  if (!t || step < 0 || step >= static_cast<int>(t->TutTrigger_1.size())) return nullptr;
  engine::Object* target = t->TutTrigger_1[static_cast<size_t>(step)].get();
  return target && target->activeInHierarchy() ? target : nullptr;
}

void HintCompass::LateUpdate() {
  engine::Object* pointer = Pointer.get();
  if (!pointer) return;
  engine::Object* target = Target();
  engine::Object* player = Player.get();
  engine::CameraBrain* cam = engine::CameraBrain::Main(world());
  const Tutorial* t = tutorial.get();
  bool show = target && player && cam && !(t && t->HiddenUnderPanel());
  engine::Vec3 to(0.0f);
  if (show) {
    to = target->position() - player->position();
    to.y = 0.0f;
    // Seen: the middle of the target's arrow falls inside the open part of the view.
    engine::Vec3 v = cam->WorldToViewportPoint(target->position() + engine::Vec3(0, 1.5f, 0));
    bool seen = v.z > 0 && v.x >= ViewMin.x && v.x <= ViewMax.x && v.y >= ViewMin.y && v.y <= ViewMax.y;
    show = !seen && glm::length(to) > Distance + 0.5f;
  }
  if (pointer->activeSelf() != show) pointer->SetActive(show);
  if (!show) return;
  to = glm::normalize(to);
  pointer->SetPosition(player->position() + to * Distance);
  pointer->SetEulerAngles(engine::Vec3(0.0f, std::atan2(to.x, to.z) * engine::kRad2Deg, 0.0f));
}

void HintArrow::Awake() {
  baseY_ = gameObject().localPosition().y;
}

void HintArrow::OnEnable() {
  engine::Object& o = gameObject();
  engine::Tweens& tw = world().tweens();
  tw.KillAll(&o);
  engine::Vec3 p = o.localPosition();
  // Disabling can stop the bob halfway up; without this reset the next one would start from that
  // height.
  o.SetLocalPosition(engine::Vec3(p.x, baseY_, p.z));
  // Half the period goes up and the yoyo brings it back in the other half.
  tw.LocalMoveY(o, baseY_ + Height, Period * 0.5f)
      .SetEase(engine::Ease::OutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void HintArrow::OnDisable() {
  world().tweens().KillAll(&gameObject());
}
