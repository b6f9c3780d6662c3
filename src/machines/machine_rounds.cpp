// The table rounds of the five families: deciding by the luck roll, showing the round on the
// table, settling the stakes and handing the bet chips over.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/chars.h"
#include "platform/log.h"
#include "platform/look.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/spend_guard.h"
#include "progression/ui_manager.h"
#include "state/currency.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "state/luck_system.h"
#include "ui/audio_controller.h"

namespace {

// Without a manager both stakes come back as 0, which RoundPause turns into zero-length waits and
// ShowResult into nothing to settle.
void Stakes(int& red, int& black) {
  MiniGameManager* mgm = MiniGameManager::Instance;
  // A stake below 0 stakes nothing.
  red = mgm ? std::max(mgm->redBatAmount, 0) : 0;
  black = mgm ? std::max(mgm->blackBatAmount, 0) : 0;
}

// The list must not be empty, since there would be no valid index: callers test their lists first
// or pass fixed ones.
template <class T>
const T& Pick(const std::vector<T>& v) {
  return v[static_cast<size_t>(engine::World::Get().random().Range(0, static_cast<int>(v.size())))];
}

}  // namespace

// ---- shared by every family ----

void MachineBase::PlayRoundSound() {
  if (AudioController* audio = AudioController::Instance) audio->PlayRoundSound(family());
}

bool MachineBase::LuckRoll() {
  return LuckSystem::GetLuckChance(GameDatabase::LuckFactorPercent());
}

// The waits at a round's end are multiples of this value, so a round without stakes passes through
// them with zero length.
float MachineBase::RoundPause() {
  int red, black;
  Stakes(red, black);
  return red == 0 && black == 0 ? 0.0f : 1.0f;
}

// isRolleteGameWin must be set before this call. With red 10 and black 30 the player's side is
// black: a win gives outcomeRed = (true == false), so black comes up, and a loss gives (false ==
// false), so red does.
MachineBase::Outcome MachineBase::ReadOutcome(bool tieIsRed) {
  int red, black;
  Stakes(red, black);
  // Set before the panel is told, so that AcceptsStakes already answers false while StakesRead
  // runs.
  stakesRead_ = true;
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StakesRead(*this);
  Outcome o;
  o.playerRed = tieIsRed ? red >= black : red > black;
  o.outcomeRed = isRolleteGameWin == o.playerRed;
  return o;
}

// The caller still has to call CompleteRound afterwards; until then the table refuses stakes.
engine::Routine MachineBase::SettleRound(bool showPriceUI) {
  ShowResult();
  // The result and the pause length are copied before the first wait, so the chips go the way the
  // panel announced and both pauses use the same base, 1 s and 1.5 s for a staked round.
  bool win = isRolleteGameWin;
  if (win) StartParticles();
  float t = RoundPause();
  co_await engine::WaitSeconds{t};
  if (win)
    AddAllChipToPlayer();
  else
    ClearChips();
  co_await engine::WaitSeconds{1.5 * t};
  if (showPriceUI) SetShown(PriceUI, true);
}

void MachineBase::CompleteRound() {
  // Cleared before the event goes out, so a listener that asks AcceptsStakes finds the table open
  // for the next round.
  stakesRead_ = false;
  EventManager::Event_OnMiniGameComplete();
}

namespace {

// ⌈factor × stake⌉ with the factor taken as the decimal the upgrade table holds (2.2, 3.15):
// the float nearest 2.2 is a little above it, and 2.2f × 10 would round up to 23.
int WinAmount(float factor, int stake) {
  char buf[64];
  auto [end, ec] = engine::ToCharsFixed(buf, buf + sizeof buf, factor);
  // The digits are gathered as a whole number over a power of ten: 2.2 becomes 22 / 10, and for a
  // stake of 10 the sum below is (220 + 9) / 10 = 22. For 3.15 it is (3150 + 99) / 100 = 32, which
  // is 31.5 rounded up.
  int64_t mantissa = 0, scale = 1;
  // A failed conversion or a negative factor or stake skips the digit loop and takes the
  // floating-point path.
  bool exact = ec == std::errc() && factor >= 0.0f && stake >= 0;
  bool fraction = false;
  for (const char* p = buf; exact && p < end; ++p) {
    if (*p == '.') {
      fraction = true;
      continue;
    }
    // Beyond 9 digits the decimal no longer fits the exact sum below: fall back to doubles.
    if (mantissa > 99'999'999 || scale > 99'999'999) exact = false;
    mantissa = mantissa * 10 + (*p - '0');
    if (fraction) scale *= 10;
  }
  // Adding scale - 1 before the integer division rounds up. The product cannot overflow: a
  // mantissa of at most 999,999,999 times the largest int is about 2.1e18, and int64 holds about
  // 9.2e18.
  double amount = exact ? static_cast<double>((mantissa * stake + scale - 1) / scale)
                        : std::ceil(static_cast<double>(factor) * stake);
  // The clamp comes before the cast because converting a double outside the int range is
  // undefined; a negative amount becomes 0.
  return static_cast<int>(std::clamp(amount, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

void MachineBase::ShowResult() {
  int red, black;
  Stakes(red, black);
  // A win pays the factor on the higher stake, a loss costs the difference. With red 30, black 10
  // and a factor of 2.2, a win adds 66 chips and a loss amounts to 20; equal stakes lose 0.
  int hi = std::max(red, black), lo = std::min(red, black);
  // Nothing staked, or a table whose bet is not a positive charge: nothing to settle.
  if (hi == 0 || BatCharge <= 0) return;
  int amount = 0;
  if (isRolleteGameWin) {
    if (UIManager::Instance) UIManager::Instance->SetCoinAnimation();
    amount = WinAmount(GameDatabase::MoneyFactorPercent(), hi);
    GameDatabase::AddChips(amount);
  } else {
    amount = hi - lo;
    // Before the first exchanger is owned, a loss takes only the money above what it still
    // needs (the chips go all the same): the purse must still be able to buy it.
    Currency::WithDraw(SpendGuard::Withdrawable(amount));
    PlayerJoyStickController* stack =
        GameManager::Instance ? GameManager::Instance->mPlayerJoyStickController.get() : nullptr;
    // Only as many as the player carries can fly; the rest have no object to send.
    int carried = stack ? stack->VisibleChips() : 0;
    // The carried count is taken once before the loop, so removing chips cannot shift the limit: a
    // loss of 20 with 12 carried sends 12. Without a player stack the count is 0 and the null
    // pointer is not touched.
    for (int i = 0; i < std::min(amount, carried); ++i) stack->RemoveChips(chipSpwnPoint.get(), false);
  }
  if (MiniGameUI::Instance) MiniGameUI::Instance->OpenWinLosePanel(isRolleteGameWin, amount);
  if (AudioController* audio = AudioController::Instance) audio->PlayRoundResult(isRolleteGameWin);
}

// Stopping this routine halfway leaves the effects shown so far visible, which is why the
// StopMachine methods call HideParticles after stopping it.
engine::Routine MachineBase::PlayParticles() {
  co_await engine::EndOfFrame{};
  for (size_t i = 0; i < Particles.size(); ++i) {
    SetShown(Particles[i], true);
    co_await engine::NextFrame{};
  }
  co_await engine::WaitSeconds{3.0};
  for (size_t i = 0; i < Particles.size(); ++i) {
    SetShown(Particles[i], false);
    co_await engine::NextFrame{};
  }
}

// Started under its own name and not awaited: the round goes on to its pauses while the effects
// play, and StopMachine can still end it by that name.
void MachineBase::StartParticles() {
  StartCoroutine("PlayParticles", PlayParticles());
}

void MachineBase::HideParticles() {
  for (const auto& p : Particles) SetShown(p, false);
}

// ---- roulette ----

void RolleteMachine::StartMiniGame() {
  PlayRoundSound();
  // Both turning parts go back to no rotation, since the spin multiplies onto whatever rotation it
  // finds and would otherwise carry on from the last round.
  if (engine::Object* w = CasinoRounder.get()) w->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  if (engine::Object* c = RoundCenterTrans.get()) c->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  SetShown(PriceUI, false);
  StartCoroutine("TrackGame", TrackGame());
}

engine::Routine RolleteMachine::TrackGame() {
  co_await engine::EndOfFrame{};
  // This wait also covers the decision. SetBallFinal, started during the spin, sets
  // isRolleteGameWin through CheckWinLose and then ends the wheel loop, so SettleRound finds the
  // result ready.
  co_await StartCoroutine("RotateRandomWheel", RotateRandomWheel());
  co_await engine::WaitSeconds{1.5};
  co_await SettleRound(true);
  CompleteRound();
}

// roulletePlay is both clock and stop signal. It counts down from 2.6; below 0 the slowing begins,
// and at -20 or less the loop ends. SetBallFinal normally ends it early by writing -50. If that
// routine gives up, the countdown itself ends the spin after about 22.6 s, so the round still
// finishes.
engine::Routine RolleteMachine::RotateRandomWheel() {
  co_await engine::EndOfFrame{};
  bool ended = false;
  ballSpeed = 240.0f;
  float bob = 0.0f;
  roulletePlay = 2.6f;
  // The speed-up belongs to the table object, so the KillAll in StopMachine ends it with the
  // table's other value tweens.
  world()
      .tweens()
      .Value(gameObject(), 0.0f, 360.0f, 0.4f, [this](float v) { RotateSpeed = v; })
      .SetEase(engine::Ease::OutSine);
  while (roulletePlay > -20.0f) {
    float dt = world().time().deltaTime;
    roulletePlay -= dt;
    bob += 9.0f * dt;
    if (engine::Object* w = CasinoRounder.get())
      w->SetLocalRotation(w->localRotation() * engine::AngleAxis(RotateSpeed * dt, engine::Vec3(0, 1, 0)));
    // The ball's distance from the centre swings by 0.075 either way around kBallOrbit, about once
    // every 0.7 s, as bob grows by 9 a second.
    if (engine::Object* b = BallTrans.get())
      b->SetLocalPosition({0.0f, 0.0f, kBallOrbit + 0.075f * std::sin(bob)});
    // The centre turns about the downward axis, so it runs against the wheel, which turns about
    // the upward one.
    if (engine::Object* c = RoundCenterTrans.get())
      c->SetLocalRotation(c->localRotation() * engine::AngleAxis(ballSpeed * dt, engine::Vec3(0, -1, 0)));
    // roulletePlay stays below 0 for many frames; the flag makes the slowing start once instead of
    // on each of them.
    if (roulletePlay < 0.0f && !ended) {
      ended = true;
      SlowDownRoullete();
    }
    co_await engine::NextFrame{};
  }
}

// The steps are chained: the wheel takes 1 s to stop, and after that the centre slows to 120 and
// SetBallFinal starts. The stakes are therefore read roughly 3.6 s into the spin, 2.6 s of running
// plus this second.
void RolleteMachine::SlowDownRoullete() {
  world()
      .tweens()
      .Value(gameObject(), RotateSpeed, 0.0f, 1.0f, [this](float v) { RotateSpeed = v; })
      .OnComplete([this] {
        world().tweens().Value(gameObject(), ballSpeed, 120.0f, 0.5f, [this](float v) { ballSpeed = v; });
        StartCoroutine("SetBallFinal", SetBallFinal());
      });
}

engine::Routine RolleteMachine::SetBallFinal() {
  co_await engine::EndOfFrame{};
  // The winner is drawn once, before the search for the pocket. It is kept as a reference and
  // looked up again each frame, so a pocket that disappears ends the routine instead of leaving a
  // stale pointer.
  engine::ObjectRef target = engine::ObjectRef(CheckWinLose());
  float T = 0.0f;
  while (true) {
    engine::Object* pocket = target.get();
    engine::Object* ball = Ball.get();
    engine::Object* centre = RoundCenterTrans.get();
    if (!pocket || !ball || !centre) co_return;
    // T grows by 0.75 a second, so the limit of 10 is reached after about 13.3 s. Added to the 3.6
    // s before this routine starts, that is about 17 s, ahead of the wheel loop's own end at 22.6
    // s.
    bool timeUp = T >= 10.0f;
    if (!timeUp) {
      T += 0.75f * world().time().deltaTime;
      float a = getAngle(*centre), b = getAngle(*pocket);
      engine::Vec3 d = ball->position() - pocket->position();
      timeUp = b - 1.0f < a && a < b + 1.0f && glm::length(d) < 0.25f;
    }
    // At the pocket, or out of time: the ball drops into the chosen pocket either way, so what
    // shows is always the settled colour.
    if (timeUp) {
      ballSpeed = 0.0f;
      // Any value of -20 or less ends the loop in RotateRandomWheel, which lets TrackGame go on.
      // The ball's 0.25 s move fits into the 1.5 s TrackGame waits before settling.
      roulletePlay = -50.0f;
      engine::Vec3 p = pocket->position();
      world().tweens().Move(*ball, {p.x, ball->position().y, p.z}, 0.25f);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

float RolleteMachine::getAngle(const engine::Object& rotTarget) {
  float a = std::fmod(rotTarget.rotation().y, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a;
}

engine::Object* RolleteMachine::CheckWinLose() {
  isRolleteGameWin = LuckRoll();
  engine::KvStore& store = world().store();
  // The first kForcedWins rounds are won whatever the roll said. The stored count rises just on
  // those rounds, so it stops at kForcedWins and the roll decides from then on. This has to happen
  // before ReadOutcome, which derives the colour from the result.
  int k = GameDatabase::StoredIn(store, IS_WIN, 0, 0, kForcedWins);
  if (k < kForcedWins) {
    isRolleteGameWin = true;
    store.SetInt(IS_WIN, k + 1);
  }
  Outcome o = ReadOutcome(false);
  const std::vector<engine::ObjectRef>& pockets = o.outcomeRed ? RedPoints : BlackPoints;
  // Without a pocket of the right colour SetBallFinal ends at once. The round is still settled by
  // isRolleteGameWin, after the wheel loop has run out.
  if (pockets.empty()) return nullptr;
  return Pick(pockets).get();
}

void RolleteMachine::StopMachine() {
  // The routines are stopped before CompleteRound: a TrackGame left running would go on to settle
  // the stakes and complete the round a second time.
  for (const char* r : {"PlayParticles", "TrackGame", "SetBallFinal", "RotateRandomWheel"}) StopCoroutine(r);
  world().tweens().KillAll(&gameObject());
  // Also reopens the table when it is stopped after the stakes were read; otherwise it would go on
  // refusing bets.
  CompleteRound();
  HideParticles();
  // The price label comes back with the stop, not only at the end of the next full round.
  SetShown(PriceUI, true);
}

// ---- card ----

void CardMachine::Start() {
  RecordHome();
  Init();
}

void CardMachine::RecordHome() {
  // Once: a draw stopped halfway must not become the next draw's home.
  if (hasHome_) return;
  // Without a card nothing is recorded and hasHome_ stays false, so the call in StartMiniGame
  // tries again before the next draw.
  if (engine::Object* c = CardTrans.get()) {
    originalPos = c->position();
    hasHome_ = true;
  }
}

void CardMachine::StartMiniGame() {
  PlayRoundSound();
  RecordHome();
  SetShown(PriceUI, false);
  StartCoroutine("TrackGame", TrackGame());
}

engine::Routine CardMachine::TrackGame() {
  co_await engine::EndOfFrame{};
  co_await StartCoroutine("StartCard", StartCard());
  co_await engine::WaitSeconds{1.0};
  co_await SettleRound(true);
  CompleteRound();
  // The round is already complete for listeners here. This last part just lets the card lie a
  // while longer and then takes it back to its recorded home within 0.3 s.
  co_await engine::WaitSeconds{2.5 * RoundPause()};
  if (engine::Object* c = CardTrans.get()) {
    world().tweens().LocalRotate(*c, {0, 0, 0}, 0.3f);
    world().tweens().Move(*c, originalPos, 0.3f);
  }
}

engine::Routine CardMachine::StartCard() {
  co_await engine::EndOfFrame{};
  // Win or loss is rolled at the start, but the colour is worked out 3.5 s later from the stakes
  // as they are then. Bets placed in between can change which colour shows, not whether the player
  // wins.
  isRolleteGameWin = LuckRoll();
  co_await engine::WaitSeconds{3.0};
  co_await engine::WaitSeconds{0.5};
  Outcome o = ReadOutcome(true);
  // Five columns and two rows give ten texture offsets. The choice among them is for show; the
  // colour comes from the CardTextures entry picked below, 1 for red and 0 for black.
  static const std::vector<float> kColumns = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f};
  static const std::vector<float> kRows = {0.0f, -0.33f};
  float x = Pick(kColumns), y = Pick(kRows);
  engine::Object* card = CardTrans.get();
  if (!card) co_return;
  // Two textures and three material slots are needed because indexes up to 1 and 2 are used. With
  // fewer, the card keeps its old face and the draw still plays.
  if (auto* r = card->GetComponent<engine::MeshRenderer>();
      r && CardTextures.size() >= 2 && r->materials.size() >= 3) {
    engine::Material face = CardTextures[o.outcomeRed ? 1 : 0];
    face.mainTextureOffset = {x, y};
    r->materials[0] = face;
    r->materials[2] = face;
  }
  // The callback runs 0.4 s later, when the raw pointer may no longer be valid, so it holds a
  // reference and looks the card up again.
  engine::ObjectRef cardRef(card);
  world().tweens().MoveY(*card, card->position().y + 0.25f, 0.4f).OnComplete([this, cardRef] {
    engine::Object* c = cardRef.get();
    if (!c) return;
    engine::Vec3 p = c->position();
    world().tweens().Move(*c, {p.x, originalPos.y, p.z + 0.8f}, 0.6f);
    // 890 degrees about x: the card flips over more than twice while it slides.
    world().tweens().LocalRotate(*c, {890, 90, 0}, 0.6f);
  });
  // Matches the movement above: 0.4 s of lifting plus 0.6 s of sliding and flipping, so the
  // routine ends when the card lies open.
  co_await engine::WaitSeconds{1.0};
}

void CardMachine::StopMachine() {
  for (const char* r : {"PlayParticles", "TrackGame", "StartCard"}) StopCoroutine(r);
  SetShown(PriceUI, true);
  world().tweens().KillAll(&gameObject());
  CompleteRound();
  HideParticles();
  // The card goes straight home: otherwise the next draw would start where this one stopped.
  if (engine::Object* c = CardTrans.get(); c && hasHome_) {
    // The card's tweens belong to the card, not to the table, so the KillAll above does not reach
    // them. They must end before the position is set, or they would pull the card away again.
    world().tweens().KillAll(c);
    c->SetPosition(originalPos);
    c->SetLocalRotation(engine::Quat(1, 0, 0, 0));
  }
}

// ---- dice ----

void DiceMachine::StartMiniGame() {
  PlayRoundSound();
  SetShown(PriceUI, false);
  StartCoroutine("TrackGame", TrackGame());
}

engine::Routine DiceMachine::TrackGame() {
  co_await engine::EndOfFrame{};
  co_await StartCoroutine("StartCard", StartCard());
  co_await engine::WaitSeconds{1.0};
  co_await SettleRound(true);
  CompleteRound();
}

engine::Routine DiceMachine::StartCard() {
  co_await engine::EndOfFrame{};
  isRolleteGameWin = LuckRoll();
  co_await engine::WaitSeconds{3.5};
  // The faces follow the stakes as they stand when the throw begins, after the betting closed.
  Outcome o = ReadOutcome(false);
  // Both lists are needed for the picks below. If one is empty no dice are thrown, but TrackGame
  // still settles the round.
  if (EVENCollection.empty() || ODDCollection.empty()) co_return;
  engine::Vec3 rot1 = Pick(EVENCollection);
  // The first die takes its rotation from EVENCollection in either case; the second alone carries
  // the outcome, from ODDCollection when red comes up and from EVENCollection when black does.
  engine::Vec3 rot2 = o.outcomeRed ? Pick(ODDCollection) : Pick(EVENCollection);
  engine::Object* red = RedDiceTrans.get();
  engine::Object* black = BlackDiceTrans.get();
  // The resting height is read anew for each throw, and throwDie uses it both to lift the die and
  // to set it down again.
  if (red) redDicOriginalPos = red->position();
  if (black) blackDicOriginalPos = black->position();
  // The die rises by 1 within 0.4 s, hangs until 0.8 s and is back down at 1.05 s. The turn to its
  // chosen face is due to end at 1.025 s, just after the 1 s spin below, so that the face outlasts
  // the tumbling.
  auto throwDie = [this](engine::Object* die, engine::Vec3 from, engine::Vec3 rot) {
    if (!die) return;
    engine::Tweens& tw = world().tweens();
    tw.MoveY(*die, from.y + 1.0f, 0.4f).SetEase(engine::Ease::OutSine);
    tw.LocalRotate(*die, rot, 0.225f).SetDelay(0.8f);
    tw.MoveY(*die, from.y, 0.25f).SetEase(engine::Ease::InSine).SetDelay(0.8f);
  };
  throwDie(red, redDicOriginalPos, rot1);
  throwDie(black, blackDicOriginalPos, rot2);
  float spin = 1.0f;
  while (spin > 0.0f) {
    float dt = world().time().deltaTime;
    spin -= dt;
    for (const engine::ObjectRef& d : {RedDiceTrans, BlackDiceTrans})
      if (engine::Object* die = d.get()) die->Rotate(engine::Vec3(500.0f) * dt);
    co_await engine::NextFrame{};
  }
}

void DiceMachine::StopMachine() {
  for (const char* r : {"PlayParticles", "TrackGame", "StartCard"}) StopCoroutine(r);
  world().tweens().KillAll(&gameObject());
  CompleteRound();
  SetShown(PriceUI, true);
  HideParticles();
}

// ---- horse race ----

void HorseMachine::StartMiniGame() {
  PlayRoundSound();
  StartCoroutine("TrackGame", TrackGame());
}

engine::Routine HorseMachine::TrackGame() {
  co_await engine::EndOfFrame{};
  co_await StartCoroutine("StartCard", StartCard());
  co_await engine::WaitSeconds{1.0};
  // No price label is asked for because StartMiniGame of this family does not hide it.
  co_await SettleRound(false);
  CompleteRound();
  // The horses stay at the finish through the settling pauses and return to the start after the
  // round is complete.
  BackToStart();
}

void HorseMachine::Trigger(const char* name) {
  for (const auto& a : horseAnimator)
    if (engine::Animator* an = a.get()) an->SetTrigger(name);
}

engine::Routine HorseMachine::StartCard() {
  co_await engine::EndOfFrame{};
  isRolleteGameWin = LuckRoll();
  co_await engine::WaitSeconds{3.0};
  co_await engine::WaitSeconds{0.5};
  // The speeds follow the stakes as they stand at the off, after the betting closed.
  Outcome o = ReadOutcome(false);
  // Both start equal, then one gets kFastSpeed: the player's horse on a win, the other on a loss.
  // With more staked on black, a win speeds up black and a loss speeds up red, which matches
  // o.outcomeRed.
  redSpeed = blackSpeed = kSpeed;
  followRed = true;
  if (isRolleteGameWin) {
    (o.playerRed ? redSpeed : blackSpeed) = kFastSpeed;
    if (!o.playerRed) followRed = false;
  } else {
    // The camera stays on the red horse whichever wins.
    (o.playerRed ? blackSpeed : redSpeed) = kFastSpeed;
  }
  Trigger("HorseRun");
  redDistance = blackDistance = 0.0;
  engine::BezierPath* path = HorsePath.get();
  engine::Object* red = RedHorseTrans.get();
  engine::Object* black = BlackHorseTrans.get();
  // Without a path or one of the horses there is no race, and TrackGame goes on to settle the
  // round.
  if (!path || !red || !black) co_return;
  double finish = path->length();
  while (true) {
    float dt = world().time().deltaTime;
    redDistance += redSpeed * dt;
    engine::Vec3 pr = path->PointAt(redDistance);
    red->SetPosition({pr.x, red->position().y, pr.z});
    // The path gives the same x and z for both lanes, so the offset moves the horse aside. It does
    // not add up over the frames because SetPosition has just put x and z back on the path.
    red->SetLocalPosition(red->localPosition() + engine::Vec3(0, 0, RedOffset));
    red->SetRotation(path->RotationAt(redDistance));
    blackDistance += blackSpeed * dt;
    engine::Vec3 pb = path->PointAt(blackDistance);
    black->SetPosition({pb.x, red->position().y, pb.z});
    black->SetLocalPosition(black->localPosition() + engine::Vec3(0, 0, BlackOffset));
    black->SetRotation(path->RotationAt(blackDistance));
    if (engine::Object* cam = HorseTrack.get()) {
      engine::Vec3 f = followRed ? pr : pb;
      cam->SetPosition({f.x, cam->position().y, f.z});
    }
    // Reaching the end stops the race and writes the log line; the settlement does not look at the
    // distances, since isRolleteGameWin was fixed before the start.
    if (redDistance >= finish) {
      Trigger("HorseIdel");
      world().log().Write("RedHorse Win!!", engine::LogLevel::Info);
      co_return;
    }
    if (blackDistance >= finish) {
      Trigger("HorseIdel");
      world().log().Write("RedHorse Lose!!", engine::LogLevel::Info);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

// The positions are the ones Start recorded, while the facing is a fixed turn of 90 degrees about
// y that replaces the rotation taken from the path.
void HorseMachine::BackToStart() {
  engine::Quat facing = engine::EulerToQuat({0, 90, 0});
  if (engine::Object* r = RedHorseTrans.get()) r->SetPositionAndRotation(redDicOriginalPos, facing);
  if (engine::Object* b = BlackHorseTrans.get()) b->SetPositionAndRotation(blackDicOriginalPos, facing);
}

void HorseMachine::StopMachine() {
  for (const char* r : {"PlayParticles", "TrackGame", "StartCard"}) StopCoroutine(r);
  world().tweens().KillAll(&gameObject());
  CompleteRound();
  // Has to follow StopCoroutine: a running race loop would write the path positions again in its
  // next frame.
  BackToStart();
  // Stopped mid-race: the horses stand still again and the camera mark goes home.
  Trigger("HorseIdel");
  if (engine::Object* cam = HorseTrack.get()) cam->SetLocalPosition(trackHome_);
  HideParticles();
}

// ---- car race ----

void RaceMachine::StartMiniGame() {
  PlayRoundSound();
  StartCoroutine("TrackGame", TrackGame());
}

// Unlike the families that use SettleRound, this round completes before the bet chips move: with
// stakes it waits 2.5 s, completes, waits 1 s more and then hands over or clears the chips.
engine::Routine RaceMachine::TrackGame() {
  co_await engine::EndOfFrame{};
  co_await StartCoroutine("StartCard", StartCard());
  co_await engine::WaitSeconds{1.0};
  ShowResult();
  bool win = isRolleteGameWin;
  if (win) StartParticles();
  // Read once, ahead of CompleteRound, so the second wait keeps its length even if a listener
  // changes the stakes.
  float t = RoundPause();
  co_await engine::WaitSeconds{2.5 * t};
  CompleteRound();
  co_await engine::WaitSeconds{t};
  if (win)
    AddAllChipToPlayer();
  else
    ClearChips();
  BackToStart();
}

engine::Routine RaceMachine::StartCard() {
  co_await engine::EndOfFrame{};
  isRolleteGameWin = LuckRoll();
  co_await engine::WaitSeconds{3.5};
  Outcome o = ReadOutcome(false);
  redSpeed = blackSpeed = kSpeed;
  (o.outcomeRed ? redSpeed : blackSpeed) = kFastSpeed;
  // The camera mark follows the faster car whether the player wins or loses.
  followRed = redSpeed > blackSpeed;
  // The stakes are closed by now, so the speeds cannot be overtaken by a late bet during this last
  // half second before the cars leave.
  co_await engine::WaitSeconds{0.5};
  redDistance = blackDistance = 0.0;
  engine::BezierPath* lap = pathCreator1.get();
  engine::Object* red = RedCarTrans.get();
  engine::Object* black = BlackCarTrans.get();
  if (!lap || !red || !black) co_return;
  double redFinish = lap->length();
  // Black finishes at the length of pathCreator2 if there is one. Otherwise its line is the lap
  // plus kRedRunIn, the same distance red has to cover in the test below. Both cars are placed
  // along lap in either case.
  double blackFinish = pathCreator2 ? pathCreator2.get()->length() : lap->length() + kRedRunIn;
  while (true) {
    float dt = world().time().deltaTime;
    redDistance += redSpeed * dt;
    engine::Vec3 pr = lap->PointAt(redDistance);
    red->SetPosition({pr.x, red->position().y, pr.z});
    // Applied after SetPosition has put the car back on the lap, so the sideways shift stays
    // constant instead of growing each frame.
    red->SetLocalPosition(red->localPosition() + engine::Vec3(RedOffset, 0, RedOffset));
    red->SetRotation(lap->RotationAt(redDistance));
    blackDistance += blackSpeed * dt;
    engine::Vec3 pb = lap->PointAt(blackDistance);
    black->SetPosition({pb.x, black->position().y, pb.z});
    black->SetLocalPosition(black->localPosition() + engine::Vec3(BlackOffset, 0, 0));
    black->SetRotation(lap->RotationAt(blackDistance));
    if (engine::Object* cam = TrackPoint.get()) {
      engine::Vec3 f = followRed ? pr : pb;
      cam->SetPosition({f.x, cam->position().y, f.z});
    }
    // Red has to cover kRedRunIn beyond the lap length. As with the horses, the finish just ends
    // the routine; the result was decided before the start.
    if (redDistance - kRedRunIn >= redFinish) {
      world().log().Write("Red Car Win!!", engine::LogLevel::Info);
      co_return;
    }
    if (blackDistance >= blackFinish) {
      world().log().Write("Black Car Win!!", engine::LogLevel::Info);
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void RaceMachine::BackToStart() {
  engine::Quat facing = engine::EulerToQuat({0, 180, 0});
  if (engine::Object* r = RedCarTrans.get()) r->SetPositionAndRotation(redDicOriginalPos, facing);
  if (engine::Object* b = BlackCarTrans.get()) b->SetPositionAndRotation(blackDicOriginalPos, facing);
  // The camera mark goes back where the track placed it (its own start, not a fixed point).
  if (engine::Object* cam = TrackPoint.get()) cam->SetLocalPosition(trackPointHome_);
}

void RaceMachine::StopMachine() {
  for (const char* r : {"PlayParticles", "TrackGame", "StartCard"}) StopCoroutine(r);
  world().tweens().KillAll(&gameObject());
  // Comes after the routines are stopped, so a TrackGame waiting between its own CompleteRound and
  // the chip handover cannot carry on into the next round.
  CompleteRound();
  BackToStart();
  HideParticles();
}
