#include "minigames/game_handlers.h"

#include <algorithm>

#include "analytics/game_analytics_manager.h"
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_ui.h"
#include "platform/format.h"
#include "platform/math.h"
#include "platform/navigation.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/area_unlocks.h"
#include "progression/spend_guard.h"
#include "state/currency.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/camera_handler.h"

using engine::Object;
using engine::Vec3;

// Scans the list once and keeps the closest live table, measuring from the player when no target
// is given. Dead references are skipped, and an empty list gives null, so callers must check. With
// distances 4, 2 and 2 the second table is returned.
template <class M>
M* NearestMachine(const std::vector<engine::CompRef<M>>& list, const engine::Object* target) {
  if (!target && GameManager::Instance) target = GameManager::Instance->PlayerTrans.get();
  M* best = nullptr;
  float bestDistance = 0.0f;
  for (const auto& ref : list) {
    M* m = ref.get();
    if (!m) continue;
    if (!target) return m;  // nobody to measure from: the first table
    float d = glm::length(m->gameObject().position() - target->position());
    // Strictly nearer only, so the earlier of equal distances stays (a stable sort's first).
    if (!best || d < bestDistance) {
      best = m;
      bestDistance = d;
    }
  }
  return best;
}

template <class M>
M* FirstMachine(const std::vector<engine::CompRef<M>>& list) {
  for (const auto& ref : list)
    if (M* m = ref.get()) return m;
  return nullptr;
}

namespace {

constexpr int kRouletteCountdown = 4;
constexpr double kCameraLead = 0.5;  // from the set-up to the camera on the table
constexpr double kTableLead = 2.0;   // from the camera to the table's start
constexpr float kLockFade = 0.4f;
constexpr float kLockPartFade = 0.39f;
constexpr float kPopUpGrow = 0.35f;
// The game's own line, with its markup; written to the log as plain text.
const char* const kOutOfMoney = "<color=red>Out of Money!!</color>";

template <class M>
Vec3 PositionOf(M* m) {
  return m ? m->gameObject().position() : Vec3(0.0f);
}

void ShowAll(const std::vector<engine::ObjectRef>& objects, bool shown) {
  for (const auto& o : objects) SetShown(o, shown);
}

void ShowLabel(const engine::CompRef<engine::Text>& label, bool shown) {
  if (engine::Text* t = label.get()) t->gameObject().SetActive(shown);
}

PlayerInteraction* PlayerInteractionOf() {
  GameManager* gm = GameManager::Instance;
  return gm ? gm->mPlayerInteraction.get() : nullptr;
}

// ---- rounds ----

// A new round at `table`: it plays only on a table that is open.
template <class M>
bool BeginRound(HandlerRound& round, M* table) {
  round.Clear();
  // Refused is kept apart from None: MayStop lets a refused round through, and EndRound then
  // raises the completion event itself, because no table was started.
  round.state = table && table->hasUnlockedMachine ? HandlerRound::State::Open : HandlerRound::State::Refused;
  return round.open();
}

// The panel closes the betting by making the bet buttons stop taking presses; a press that comes
// some other way after that (a script, a late call) is not taken either.
bool SideTakesPresses(SelectButton side) {
  MiniGameUI* ui = MiniGameUI::Instance;
  if (!ui) return true;
  engine::Button* b = side == SelectButton::Red ? ui->Casino_RedButton.get() : ui->Casino_BlackButton.get();
  return !b || b->interactable;
}

// One bet press: the table's BatCharge chips from the player's chips into the pressed side's
// stake, and as many chips laid on the table.
template <class M>
void TakeStake(engine::Component& handler, HandlerRound& round, M* table, SelectButton side,
               MiniGameType type, bool logOutOfMoney) {
  engine::Log& log = handler.world().log();
  // No table plays this round (a locked one, or none): no stake that nothing would settle.
  if (!round.open() || !table) return;
  if (side != SelectButton::Red && side != SelectButton::Black) return;
  if (!SideTakesPresses(side)) return;
  // Once the table has read the stakes for what it shows, a later stake would be settled without
  // being shown: refused.
  if (!table->AcceptsStakes()) return;
  MiniGameManager* mgm = MiniGameManager::Instance;
  GameManager* gm = GameManager::Instance;
  if (!mgm || !gm) return;
  int charge = table->BatCharge;
  if (charge <= 0) {
    // Deducting a charge of 0 or less would stake nothing or mint chips.
    log.Write(engine::Format("{0}: a bet press needs a BatCharge above 0, found {1}",
                             table->gameObject().Path(), charge));
    return;
  }
  MiniGameUI* ui = MiniGameUI::Instance;
  if (GameDatabase::CurrentChips() < charge) {
    if (ui) ui->EnableNotMoneyPanel();
    if (logOutOfMoney) log.Write(engine::StripRichText(kOutOfMoney));  // logs carry plain text
    return;
  }
  if (side == SelectButton::Black) {
    mgm->blackBatAmount += charge;
    if (ui) ui->RefreshBlackBatAmount(mgm->blackBatAmount);
  } else {
    mgm->redBatAmount += charge;
    if (ui) ui->RefreshRedBatAmount(mgm->redBatAmount);
  }
  GameDatabase::DeductChips(charge);
  round.staked = true;
  for (int i = 0; i < charge; ++i) gm->SpwnRandomChip(table->chipSpwnPoint.get(), type);
}

// A stop request: false when there is nothing to stop, or when stakes are in the round (it then
// plays on and settles them).
bool MayStop(engine::Component& handler, const HandlerRound& round) {
  if (round.state == HandlerRound::State::None) return false;
  if (round.staked) {
    handler.world().log().Info("A round with stakes plays on to its result");
    return false;
  }
  return true;
}

// Ends the round: the table stops its round (raising OnMiniGameComplete); with no table playing,
// the handler raises it so the panel closes and the player walks again.
template <class M>
void EndRound(HandlerRound& round, M* table) {
  // Read before Clear, so it describes the round being ended and not the emptied one.
  bool plays = round.open() && table;
  round.Clear();
  if (plays)
    table->StopMachine();
  else
    EventManager::Event_OnMiniGameComplete();
}

template <class M>
void PassChip(const engine::CompRef<M>& selected, Object* chip) {
  // The chip is either handed to the chosen table or destroyed, so a caller must not go on using
  // it as its own after this call. A null chip is ignored.
  if (!chip) return;
  if (M* m = selected.get())
    m->AddChip(chip);
  else
    chip->world().Destroy(chip);  // no table to lay it on
}

// ---- rooms ----

// One pay-in step toward a room: at most `value`, the balance, and what is still missing (and
// never what the first exchanger and table need). Returns the stored total after the step.
int PayRoomStep(engine::Component& handler, const char* key, int value, int price,
                const engine::CompRef<engine::Text>& hint) {
  engine::KvStore& store = handler.world().store();
  int total = GameDatabase::StoredAmount(store, key);
  int want = std::min({value, GameDatabase::CurrentBalance(), std::max(price - total, 0)});
  want = std::max(want, 0);
  int pay = SpendGuard::Allowed(want);
  SetText(hint, pay < want ? SpendGuard::Hint() : "");
  if (pay > 0) {
    Currency::WithDraw(pay);
    total += pay;
    store.SetInt(key, total);
  }
  return total;
}

// The locked or open view of a room: the door follows the flag; an open room fades its lock out
// and hides its price, a locked one shows them.
void ShowRoom(engine::Component& handler, bool open, const engine::CompRef<DoorHandler>& door,
              const engine::ObjectRef& lockRef, const engine::ObjectRef& cash,
              const engine::CompRef<engine::Text>& value, const engine::CompRef<engine::Text>& hint) {
  if (DoorHandler* d = door.get()) d->HasUnlocked = open;
  if (!open) {
    SetShown(lockRef, true);
    SetShown(cash, true);
    ShowLabel(value, true);
    ShowLabel(hint, true);
    return;
  }
  if (Object* lock = lockRef.get()) {
    engine::Tweens& tw = handler.world().tweens();
    engine::ObjectRef ref(lock);
    tw.Alpha(*lock, 0.0f, kLockFade).SetEase(engine::Ease::InSine).OnComplete([ref] {
      Object* l = ref.get();
      if (!l) return;
      l->SetActive(false);
      // The lock no longer bars the doorway: walkers and agents may path through it.
      l->world().Service<engine::Navigation>().Rebuild();
    });
    if (Object* part = lock->GetChild(0)) tw.Alpha(*part, 0.0f, kLockPartFade).SetEase(engine::Ease::InSine);
  }
  SetShown(cash, false);
  ShowLabel(value, false);
  ShowLabel(hint, false);
  // The whole floor label goes with its price, the room's title too: a room's label may stand
  // apart from its pad (the dice room's), where hiding the pad would leave the title behind.
  if (engine::Text* t = value.get())
    if (Object* label = t->gameObject().parent()) label->SetActive(false);
}

// The inner max treats a negative total as nothing paid: a price of 500 shows 380 after 120 paid,
// 500 for a total of -20 and 0 for 600.
void ShowPrice(const engine::CompRef<engine::Text>& label, int price, int paid) {
  // Never below 0: a price lowered in the scene data under an older, larger total.
  SetText(label, engine::ToText(std::max(price - std::max(paid, 0), 0)));
}

// The most one pay-in step on an area pad offers.
constexpr int MiniGameUnlockStep = 100;

// What a locked room's pad says while it could not take money now: "" when a step would.
void ShowRoomHint(bool open, const engine::CompRef<engine::Text>& hint, int step, bool clothingNeeded) {
  if (open) return;
  if (clothingNeeded && GameDatabase::ClothingLevel() < 2)
    SetText(hint, "Needs clothing level 3");  // stored level 2: the shop's "Level 3"
  else
    SetText(hint, SpendGuard::PadHint(step));
}

void EndPlayerPayIn() {
  if (PlayerInteraction* pi = PlayerInteractionOf()) pi->ResetMiniGameUnlock();
}

// Grows the condition pop-up in and hides it `seconds` later (a new call starts the time again).
void PopUp(engine::Component& handler, const engine::ObjectRef& popUp, double seconds);

// The reference is taken by value because it has to outlive the caller's frame while the routine
// waits.
engine::Routine IEHidePopUp(engine::ObjectRef popUp, double seconds) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{seconds};
  SetShown(popUp, false);
}

void PopUp(engine::Component& handler, const engine::ObjectRef& popUpRef, double seconds) {
  Object* popUp = popUpRef.get();
  if (!popUp) return;
  engine::Tweens& tw = handler.world().tweens();
  // Both the running growth and the pending hide are dropped before the restart; a hide left over
  // from an earlier call would close the new pop-up too soon.
  tw.KillAll(popUp);
  handler.StopCoroutine("IEHidePopUp");
  popUp->SetLocalScale(0.0f);
  popUp->SetActive(true);
  engine::CompRef<engine::Component> owner(&handler);
  engine::ObjectRef ref(popUp);
  // The hide timer starts when the growth ends, so with 4 seconds the pop-up goes roughly 4.35
  // seconds after the call. Handler and pop-up are looked up again through references, as either
  // may be destroyed during the growth.
  tw.Scale(*popUp, 1.0f, kPopUpGrow).SetEase(engine::Ease::OutSine).OnComplete([owner, ref, seconds] {
    if (engine::Component* h = owner.get()) h->StartCoroutine("IEHidePopUp", IEHidePopUp(ref, seconds));
  });
}

}  // namespace

// ---- the core ----

template <class M>
M* FamilyCore<M>::GetNearMachine(const engine::Object* target) const {
  if (traits_.nearTable == FamilyTraits::Pick::First) return FirstMachine(Tables());
  return NearestMachine(Tables(), target);
}
template <class M>
MachineBase* FamilyCore<M>::NearestTable(const engine::Object* target) const {
  return GetNearMachine(target);
}
template <class M>
M* FamilyCore<M>::RoundTable() const {
  if (traits_.roundTable == FamilyTraits::Pick::First) return FirstMachine(Tables());
  return NearestMachine(Tables(), nullptr);
}
template <class M>
engine::Vec3 FamilyCore<M>::GetTarget() const {
  return PositionOf(RoundTable());
}
template <class M>
MachineBase* FamilyCore<M>::SelectedTable() const {
  return SelectedMachine.get();
}
template <class M>
void FamilyCore<M>::PointCamera(CameraHandler& cam) const {
  if (!traits_.camera) return;
  M* near = GetNearMachine();
  traits_.camera(cam, GetTarget(), near ? near->object() : nullptr);
}

template <class M>
void FamilyCore<M>::Awake() {
  if (traits_.onCreation == FamilyTraits::OnCreation::Nothing || !traits_.unlocked) return;
  HasUnlocked = traits_.unlocked();
  if (traits_.onCreation == FamilyTraits::OnCreation::ReadFlagShowCustomers) ShowCustomers(HasUnlocked);
}
template <class M>
void FamilyCore<M>::OnEnable() {
  EventManager::OnMiniGameComplete.Subscribe(this, &FamilyCore<M>::OnMiniGameComplete);
}
template <class M>
void FamilyCore<M>::OnDisable() {
  EventManager::OnMiniGameComplete.Unsubscribe(this, &FamilyCore<M>::OnMiniGameComplete);
}
template <class M>
void FamilyCore<M>::Start() {
  if (!traits_.key) return;
  DoorUnlockCheck();
  RefreshDataValue(GameDatabase::StoredAmount(world().store(), traits_.key));
}
template <class M>
void FamilyCore<M>::Update() {
  if (!traits_.key || !traits_.unlocked) return;
  ShowRoomHint(traits_.unlocked(), TMP_Hint, MiniGameUnlockStep, traits_.clothingNeeded);
}

template <class M>
void FamilyCore<M>::PlayMachine() {
  if (traits_.startAtOnce) {
    SelectedMachine = RoundTable();
    M* m = SelectedMachine.get();
    if (!BeginRound(round, m)) return;
    if (MiniGameUI* ui = MiniGameUI::Instance) ui->EnableMiniGameUI();
    m->StartMiniGame();
    if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(traits_.countdown);
    return;
  }
  EventManager::Event_OnMiniGameTrigger();
  SelectedMachine = RoundTable();
  M* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  PlayWheelIE = StartCoroutine("IEPlayRoundWheel", IEPlayRoundWheel(PositionOf(m)));
}

template <class M>
engine::Routine FamilyCore<M>::IEPlayRoundWheel(engine::Vec3 target) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kCameraLead};
  if (CameraHandler* cam = CameraHandler::Instance; cam && traits_.camera) {
    M* m = SelectedMachine.get();
    engine::Object* table = nullptr;
    if (m) table = traits_.roundCameraObject ? traits_.roundCameraObject(*m) : &m->gameObject();
    traits_.camera(*cam, target, table);
  }
  co_await engine::WaitSeconds{kTableLead};
  if (M* m = SelectedMachine.get()) m->StartMiniGame();
  co_await engine::EndOfFrame{};
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(traits_.countdown);
}

template <class M>
void FamilyCore<M>::AddAmount(SelectButton selectButton) {
  TakeStake(*this, round, SelectedMachine.get(), selectButton, traits_.type, traits_.logOutOfMoney);
}

template <class M>
void FamilyCore<M>::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

template <class M>
void FamilyCore<M>::StopGame() {
  if (!MayStop(*this, round)) return;
  switch (traits_.stop) {
    case FamilyTraits::Stop::Routine:
      StopCoroutine(PlayWheelIE);
      break;
    case FamilyTraits::Stop::AllRoutines:
      StopAllCoroutines();
      break;
    case FamilyTraits::Stop::Nothing:
      break;
  }
  EndRound(round, SelectedMachine.get());
}

// ---- the core: locks, prices and pads ----

template <class M>
void FamilyCore<M>::ShowCustomers(bool shown) {
  if (const std::vector<engine::ObjectRef>* c = Customers()) ShowAll(*c, shown);
}

template <class M>
void FamilyCore<M>::DoorUnlockCheck() {
  if (!traits_.unlocked) return;
  bool open = traits_.unlocked();
  ShowRoom(*this, open, EntryDoorHandler, LockOBJ, Cash_Sprite, TMP_Value, TMP_Hint);
  if (traits_.customers) ShowCustomers(open);
}

template <class M>
void FamilyCore<M>::RefreshDataValue(int balance) {
  ShowPrice(TMP_Value, Price(), balance);
}

template <class M>
void FamilyCore<M>::CheckToUnlock(int value) {
  if (!traits_.key || !traits_.unlocked) return;
  if (traits_.unlocked()) return EndPlayerPayIn();
  int total = PayRoomStep(*this, traits_.key, value, Price(), TMP_Hint);
  if (total >= Price()) {
    if (traits_.reportFirst) GameAnalyticsManager::Send_GameUnlock(traits_.type);
    traits_.setUnlocked(true);
    HasUnlocked = true;
    DoorUnlockCheck();
    if (!traits_.reportFirst) GameAnalyticsManager::Send_GameUnlock(traits_.type);
    SpawnAreaPowerUp(world());
    if (traits_.produceOnUnlock)
      if (M* first = FirstMachine(Tables())) first->GenerateChips();
  }
  RefreshDataValue(total);
}

template <class M>
void FamilyCore<M>::ShowPopUPCondition() {
  const engine::ObjectRef* popUp = PopUpObject();
  if (!popUp || traits_.popUpSeconds <= 0.0) return;
  if (GameDatabase::ClothingLevel() > 1) return;
  PopUp(*this, *popUp, traits_.popUpSeconds);
}

// ---- the five families ----

namespace {

void AimRollete(CameraHandler& c, Vec3 at, Object*) {
  c.SetUp_RolleteGameCamera(at);
}
void AimDice(CameraHandler& c, Vec3 at, Object*) {
  c.SetUp_DiceGameCamera(at);
}
void AimCard(CameraHandler& c, Vec3 at, Object*) {
  c.SetUp_CardGameCamera(at);
}
// The race cameras are framed in the scene: they are only switched to.
void AimHorse(CameraHandler& c, Vec3, Object* table) {
  c.SetUp_HorseGameCamera(table);
}
void AimRace(CameraHandler& c, Vec3, Object* table) {
  c.SetUp_RaceGameCamera(table);
}
// The race camera follows the track's point, not the table.
Object* HorseTrackOf(MachineBase& m) {
  return static_cast<HorseMachine&>(m).HorseTrack.get();
}

}  // namespace

RolleteGameHandler::RolleteGameHandler()
    : FamilyCore({.type = MiniGameType::RolleteGame,
                  .camera = AimRollete,
                  .countdown = kRouletteCountdown,
                  .startAtOnce = true,
                  .stop = FamilyTraits::Stop::Nothing,
                  .onCreation = FamilyTraits::OnCreation::Nothing}) {}

DiceGame::DiceGame()
    : FamilyCore({.type = MiniGameType::DiceGame,
                  .key = PREF_DICE_VALUE,
                  .unlocked = GameDatabase::DiceGameUnlocked,
                  .setUnlocked = GameDatabase::SetDiceGameUnlock,
                  .camera = AimDice,
                  .popUpSeconds = 4.0}) {}

CardGame::CardGame()
    : FamilyCore({.type = MiniGameType::CardGame,
                  .key = PREF_CARD_VALUE,
                  .unlocked = GameDatabase::CardGameUnlocked,
                  .setUnlocked = GameDatabase::SetCardGameUnlock,
                  .camera = AimCard,
                  .stop = FamilyTraits::Stop::AllRoutines,
                  .onCreation = FamilyTraits::OnCreation::Nothing}) {}

HorseGame::HorseGame()
    : FamilyCore({.type = MiniGameType::HorseGame,
                  .key = PREF_HORSE_VALUE,
                  .unlocked = GameDatabase::HorseGameUnlocked,
                  .setUnlocked = GameDatabase::SetHorseGameUnlock,
                  .camera = AimHorse,
                  .roundCameraObject = HorseTrackOf,
                  .reportFirst = false,
                  .produceOnUnlock = true,
                  .nearTable = FamilyTraits::Pick::First,
                  .onCreation = FamilyTraits::OnCreation::ReadFlagShowCustomers,
                  .customers = true}) {}

RaceGame::RaceGame()
    : FamilyCore({.type = MiniGameType::RaceGame,
                  .key = PREF_CAR_VALUE,
                  .unlocked = GameDatabase::CarGameUnlocked,
                  .setUnlocked = GameDatabase::SetCarGameUnlock,
                  .camera = AimRace,
                  // The car race writes no log line for a press without enough chips.
                  .logOutOfMoney = false,
                  .reportFirst = false,
                  .produceOnUnlock = true,
                  .popUpSeconds = 2.0,
                  .roundTable = FamilyTraits::Pick::First,
                  .nearTable = FamilyTraits::Pick::First,
                  .customers = true,
                  .clothingNeeded = true}) {}

// ---- roulette: the exchanger and the further tables' pads ----

void RolleteGameHandler::Start() {
  // The same answer at once as well: the exchanger's pad would otherwise show for the first
  // tenth of a second of every start before the scheduled call hides it.
  EnableExchange();
  Invoke("EnableExchange", 0.1, [this] { EnableExchange(); });
  Invoke("EnableAllTable", 0.1, [this] { EnableAllTable(); });
}

void RolleteGameHandler::EnableExchange() {
  engine::KvStore& store = world().store();
  // On a fresh store the defaults 0 and 1 hide the exchanger: ExchangeComing has to be written as
  // 1 before it shows, while DicegameEnable hides it only when stored as something other than 1.
  bool shown = store.GetInt("ExchangeComing", 0) == 1 && store.GetInt("DicegameEnable", 1) == 1;
  SetShown(ExchangeOBJ, shown);
}

void RolleteGameHandler::EnableAllTable() {
  bool shown = world().store().GetInt("AllUnlockTable", 0) == 1;
  // Counting starts at 1, so the first unlocker is left as it is and an empty list is harmless.
  for (size_t i = 1; i < TableUnlocker.size(); ++i) SetShown(TableUnlocker[i], shown);
  SetShown(DiceOBJ, shown);
}

template class FamilyCore<RolleteMachine>;
template class FamilyCore<DiceMachine>;
template class FamilyCore<CardMachine>;
template class FamilyCore<HorseMachine>;
template class FamilyCore<RaceMachine>;
// The template bodies live in this source file, so other sources can link NearestMachine only for
// the types named here; another table type used elsewhere needs its own line.
template RolleteMachine* NearestMachine(const std::vector<engine::CompRef<RolleteMachine>>&,
                                        const engine::Object*);
template DiceMachine* NearestMachine(const std::vector<engine::CompRef<DiceMachine>>&, const engine::Object*);
template CardMachine* NearestMachine(const std::vector<engine::CompRef<CardMachine>>&, const engine::Object*);
template HorseMachine* NearestMachine(const std::vector<engine::CompRef<HorseMachine>>&,
                                      const engine::Object*);
template RaceMachine* NearestMachine(const std::vector<engine::CompRef<RaceMachine>>&, const engine::Object*);
