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
#include "state/currency.h"
#include "state/event_manager.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "progression/spend_guard.h"
#include "ui/camera_handler.h"

using engine::Object;
using engine::Vec3;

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
constexpr int kRoomCountdown = 3;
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
  bool plays = round.open() && table;
  round.Clear();
  if (plays)
    table->StopMachine();
  else
    EventManager::Event_OnMiniGameComplete();
}

template <class M>
void PassChip(const engine::CompRef<M>& selected, Object* chip) {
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

engine::Routine IEHidePopUp(engine::ObjectRef popUp, double seconds) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{seconds};
  SetShown(popUp, false);
}

void PopUp(engine::Component& handler, const engine::ObjectRef& popUpRef, double seconds) {
  Object* popUp = popUpRef.get();
  if (!popUp) return;
  engine::Tweens& tw = handler.world().tweens();
  tw.KillAll(popUp);
  handler.StopCoroutine("IEHidePopUp");
  popUp->SetLocalScale(0.0f);
  popUp->SetActive(true);
  engine::CompRef<engine::Component> owner(&handler);
  engine::ObjectRef ref(popUp);
  tw.Scale(*popUp, 1.0f, kPopUpGrow).SetEase(engine::Ease::OutSine).OnComplete([owner, ref, seconds] {
    if (engine::Component* h = owner.get()) h->StartCoroutine("IEHidePopUp", IEHidePopUp(ref, seconds));
  });
}

}  // namespace

// ---- roulette ----

RolleteMachine* RolleteGameHandler::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(RolleteMachines, target);
}
engine::Vec3 RolleteGameHandler::GetTarget() const {
  return PositionOf(GetNearMachine());
}

void RolleteGameHandler::OnEnable() {
  EventManager::OnMiniGameComplete.Subscribe(this, &RolleteGameHandler::OnMiniGameComplete);
}
void RolleteGameHandler::OnDisable() {
  EventManager::OnMiniGameComplete.Unsubscribe(this, &RolleteGameHandler::OnMiniGameComplete);
}

void RolleteGameHandler::Start() {
  // The same answer at once as well: the exchanger's pad would otherwise show for the first
  // tenth of a second of every start before the scheduled call hides it.
  EnableExchange();
  Invoke("EnableExchange", 0.1, [this] { EnableExchange(); });
  Invoke("EnableAllTable", 0.1, [this] { EnableAllTable(); });
}

void RolleteGameHandler::EnableExchange() {
  engine::KvStore& store = world().store();
  bool shown = store.GetInt("ExchangeComing", 0) == 1 && store.GetInt("DicegameEnable", 1) == 1;
  SetShown(ExchangeOBJ, shown);
}

void RolleteGameHandler::EnableAllTable() {
  bool shown = world().store().GetInt("AllUnlockTable", 0) == 1;
  for (size_t i = 1; i < TableUnlocker.size(); ++i) SetShown(TableUnlocker[i], shown);
  SetShown(DiceOBJ, shown);
}

void RolleteGameHandler::PlayMachine() {
  SelectedMachine = GetNearMachine();
  RolleteMachine* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->EnableMiniGameUI();
  m->StartMiniGame();
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(kRouletteCountdown);
}

void RolleteGameHandler::AddAmount(SelectButton selectButton) {
  TakeStake(*this, round, SelectedMachine.get(), selectButton, MiniGameType::RolleteGame, true);
}

void RolleteGameHandler::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

void RolleteGameHandler::StopGame() {
  if (!MayStop(*this, round)) return;
  EndRound(round, SelectedMachine.get());
}

// ---- the four rooms: rounds ----

DiceMachine* DiceGame::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(DiceMachinesCollection, target);
}
engine::Vec3 DiceGame::GetTarget() const {
  return PositionOf(GetNearMachine());
}

void DiceGame::PlayMachine() {
  EventManager::Event_OnMiniGameTrigger();
  SelectedMachine = GetNearMachine();
  DiceMachine* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  PlayWheelIE = StartCoroutine("IEPlayRoundWheel", IEPlayRoundWheel(PositionOf(m)));
}

engine::Routine DiceGame::IEPlayRoundWheel(engine::Vec3 target) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kCameraLead};
  if (CameraHandler* cam = CameraHandler::Instance) cam->SetUp_DiceGameCamera(target);
  co_await engine::WaitSeconds{kTableLead};
  if (DiceMachine* m = SelectedMachine.get()) m->StartMiniGame();
  co_await engine::EndOfFrame{};
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(kRoomCountdown);
}

void DiceGame::AddAmount(SelectButton selectButton) {
  TakeStake(*this, round, SelectedMachine.get(), selectButton, MiniGameType::DiceGame, true);
}

void DiceGame::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

void DiceGame::StopGame() {
  if (!MayStop(*this, round)) return;
  StopCoroutine(PlayWheelIE);
  EndRound(round, SelectedMachine.get());
}

CardMachine* CardGame::GetNearMachine(const engine::Object* target) const {
  return NearestMachine(CardMachines, target);
}
engine::Vec3 CardGame::GetTarget() const {
  return PositionOf(GetNearMachine());
}

void CardGame::PlayMachine() {
  EventManager::Event_OnMiniGameTrigger();
  SelectedMachine = GetNearMachine();
  CardMachine* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  PlayWheelIE = StartCoroutine("IEPlayRoundWheel", IEPlayRoundWheel(PositionOf(m)));
}

engine::Routine CardGame::IEPlayRoundWheel(engine::Vec3 target) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kCameraLead};
  if (CameraHandler* cam = CameraHandler::Instance) cam->SetUp_CardGameCamera(target);
  co_await engine::WaitSeconds{kTableLead};
  if (CardMachine* m = SelectedMachine.get()) m->StartMiniGame();
  co_await engine::EndOfFrame{};
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(kRoomCountdown);
}

void CardGame::AddAmount(SelectButton selectButton) {
  TakeStake(*this, round, SelectedMachine.get(), selectButton, MiniGameType::CardGame, true);
}

void CardGame::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

void CardGame::StopGame() {
  if (!MayStop(*this, round)) return;
  StopAllCoroutines();
  EndRound(round, SelectedMachine.get());
}

HorseMachine* HorseGame::GetNearMachine(const engine::Object*) const {
  return FirstMachine(HorseMachinesCollection);
}
engine::Vec3 HorseGame::GetTarget() const {
  return PositionOf(NearestMachine(HorseMachinesCollection, nullptr));
}

void HorseGame::PlayMachine() {
  EventManager::Event_OnMiniGameTrigger();
  SelectedMachine = NearestMachine(HorseMachinesCollection, nullptr);
  HorseMachine* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  PlayWheelIE = StartCoroutine("IEPlayRoundWheel", IEPlayRoundWheel(PositionOf(m)));
}

engine::Routine HorseGame::IEPlayRoundWheel(engine::Vec3 /*target*/) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kCameraLead};
  // The race camera follows the track's point, not the table.
  if (CameraHandler* cam = CameraHandler::Instance) {
    HorseMachine* m = SelectedMachine.get();
    cam->SetUp_HorseGameCamera(m ? m->HorseTrack.get() : nullptr);
  }
  co_await engine::WaitSeconds{kTableLead};
  if (HorseMachine* m = SelectedMachine.get()) m->StartMiniGame();
  co_await engine::EndOfFrame{};
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(kRoomCountdown);
}

void HorseGame::AddAmount(SelectButton selectButton) {
  TakeStake(*this, round, SelectedMachine.get(), selectButton, MiniGameType::HorseGame, true);
}

void HorseGame::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

void HorseGame::StopGame() {
  if (!MayStop(*this, round)) return;
  StopCoroutine(PlayWheelIE);
  EndRound(round, SelectedMachine.get());
}

RaceMachine* RaceGame::GetNearMachine(const engine::Object*) const {
  return FirstMachine(RaceMachinesCollection);
}
engine::Vec3 RaceGame::GetTarget() const {
  return PositionOf(FirstMachine(RaceMachinesCollection));
}

void RaceGame::PlayMachine() {
  EventManager::Event_OnMiniGameTrigger();
  SelectedMachine = FirstMachine(RaceMachinesCollection);
  RaceMachine* m = SelectedMachine.get();
  if (!BeginRound(round, m)) return;
  PlayWheelIE = StartCoroutine("IEPlayRoundWheel", IEPlayRoundWheel(PositionOf(m)));
}

engine::Routine RaceGame::IEPlayRoundWheel(engine::Vec3 /*target*/) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kCameraLead};
  if (CameraHandler* cam = CameraHandler::Instance) {
    RaceMachine* m = SelectedMachine.get();
    cam->SetUp_RaceGameCamera(m ? &m->gameObject() : nullptr);
  }
  co_await engine::WaitSeconds{kTableLead};
  if (RaceMachine* m = SelectedMachine.get()) m->StartMiniGame();
  co_await engine::EndOfFrame{};
  if (MiniGameUI* ui = MiniGameUI::Instance) ui->StartTimer(kRoomCountdown);
}

void RaceGame::AddAmount(SelectButton selectButton) {
  // The car race writes no log line for a press without enough chips.
  TakeStake(*this, round, SelectedMachine.get(), selectButton, MiniGameType::RaceGame, false);
}

void RaceGame::AddChip(engine::Object* chipOBJ) {
  PassChip(SelectedMachine, chipOBJ);
}

void RaceGame::StopGame() {
  if (!MayStop(*this, round)) return;
  StopCoroutine(PlayWheelIE);
  EndRound(round, SelectedMachine.get());
}

// ---- the four rooms: locks, prices and pads ----

#define ROOM_ROUND_EVENTS(H)                                                    \
  void H::OnEnable() {                                                          \
    EventManager::OnMiniGameComplete.Subscribe(this, &H::OnMiniGameComplete);   \
  }                                                                             \
  void H::OnDisable() {                                                         \
    EventManager::OnMiniGameComplete.Unsubscribe(this, &H::OnMiniGameComplete); \
  }
ROOM_ROUND_EVENTS(DiceGame)
ROOM_ROUND_EVENTS(CardGame)
ROOM_ROUND_EVENTS(HorseGame)
ROOM_ROUND_EVENTS(RaceGame)
#undef ROOM_ROUND_EVENTS

void DiceGame::Awake() {
  HasUnlocked = GameDatabase::DiceGameUnlocked();
}
void DiceGame::Start() {
  DoorUnlockCheck();
  RefreshDataValue(GameDatabase::StoredAmount(world().store(), PREF_DICE_VALUE));
}
void DiceGame::Update() {
  ShowRoomHint(GameDatabase::DiceGameUnlocked(), TMP_Hint, MiniGameUnlockStep, false);
}
void DiceGame::DoorUnlockCheck() {
  ShowRoom(*this, GameDatabase::DiceGameUnlocked(), EntryDoorHandler, LockOBJ, Cash_Sprite, TMP_Value,
           TMP_Hint);
}
void DiceGame::RefreshDataValue(int balance) {
  ShowPrice(TMP_Value, MAXSCORE_DICEGAME, balance);
}
void DiceGame::CheckToUnlock(int value) {
  if (GameDatabase::DiceGameUnlocked()) return EndPlayerPayIn();
  int total = PayRoomStep(*this, PREF_DICE_VALUE, value, MAXSCORE_DICEGAME, TMP_Hint);
  if (total >= MAXSCORE_DICEGAME) {
    GameAnalyticsManager::Send_GameUnlock(MiniGameType::DiceGame);
    GameDatabase::SetDiceGameUnlock(true);
    HasUnlocked = true;
    DoorUnlockCheck();
    SpawnAreaPowerUp(world());
  }
  RefreshDataValue(total);
}
void DiceGame::ShowPopUPCondition() {
  if (GameDatabase::ClothingLevel() > 1) return;
  PopUp(*this, ShowPopUp, 4.0);
}

void CardGame::Start() {
  if (DoorHandler* d = EntryDoorHandler.get()) d->HasUnlocked = GameDatabase::CardGameUnlocked();
  DoorUnlockCheck();
  RefreshDataValue(GameDatabase::StoredAmount(world().store(), PREF_CARD_VALUE));
}
void CardGame::Update() {
  ShowRoomHint(GameDatabase::CardGameUnlocked(), TMP_Hint, MiniGameUnlockStep, false);
}
void CardGame::DoorUnlockCheck() {
  ShowRoom(*this, GameDatabase::CardGameUnlocked(), EntryDoorHandler, LockOBJ, Cash_Sprite, TMP_Value,
           TMP_Hint);
}
void CardGame::RefreshDataValue(int balance) {
  ShowPrice(TMP_Value, MAXSCORE_CARDGAME, balance);
}
void CardGame::CheckToUnlock(int value) {
  if (GameDatabase::CardGameUnlocked()) return EndPlayerPayIn();
  int total = PayRoomStep(*this, PREF_CARD_VALUE, value, MAXSCORE_CARDGAME, TMP_Hint);
  if (total >= MAXSCORE_CARDGAME) {
    GameAnalyticsManager::Send_GameUnlock(MiniGameType::CardGame);
    GameDatabase::SetCardGameUnlock(true);
    HasUnlocked = true;
    DoorUnlockCheck();
    SpawnAreaPowerUp(world());
  }
  RefreshDataValue(total);
}

void HorseGame::Awake() {
  HasUnlocked = GameDatabase::HorseGameUnlocked();
  ShowAll(NPCCollect, HasUnlocked);
}
void HorseGame::Start() {
  DoorUnlockCheck();
  RefreshDataValue(GameDatabase::StoredAmount(world().store(), PREF_HORSE_VALUE));
}
void HorseGame::Update() {
  ShowRoomHint(GameDatabase::HorseGameUnlocked(), TMP_Hint, MiniGameUnlockStep, false);
}
void HorseGame::DoorUnlockCheck() {
  bool open = GameDatabase::HorseGameUnlocked();
  ShowRoom(*this, open, EntryDoorHandler, LockOBJ, Cash_Sprite, TMP_Value, TMP_Hint);
  ShowAll(NPCCollect, open);
}
void HorseGame::RefreshDataValue(int balance) {
  ShowPrice(TMP_Value, MAXSCORE_HORSERACEGAME, balance);
}
void HorseGame::CheckToUnlock(int value) {
  if (GameDatabase::HorseGameUnlocked()) return EndPlayerPayIn();
  int total = PayRoomStep(*this, PREF_HORSE_VALUE, value, MAXSCORE_HORSERACEGAME, TMP_Hint);
  if (total >= MAXSCORE_HORSERACEGAME) {
    GameDatabase::SetHorseGameUnlock(true);
    HasUnlocked = true;
    DoorUnlockCheck();
    GameAnalyticsManager::Send_GameUnlock(MiniGameType::HorseGame);
    SpawnAreaPowerUp(world());
    if (HorseMachine* first = FirstMachine(HorseMachinesCollection)) first->GenerateChips();
  }
  RefreshDataValue(total);
}

void RaceGame::Awake() {
  HasUnlocked = GameDatabase::CarGameUnlocked();
}
void RaceGame::Start() {
  DoorUnlockCheck();
  RefreshDataValue(GameDatabase::StoredAmount(world().store(), PREF_CAR_VALUE));
}
void RaceGame::Update() {
  ShowRoomHint(GameDatabase::CarGameUnlocked(), TMP_Hint, MiniGameUnlockStep, true);
}
void RaceGame::DoorUnlockCheck() {
  bool open = GameDatabase::CarGameUnlocked();
  ShowRoom(*this, open, EntryDoorHandler, LockOBJ, Cash_Sprite, TMP_Value, TMP_Hint);
  ShowAll(NPCCollect, open);
}
void RaceGame::RefreshDataValue(int balance) {
  ShowPrice(TMP_Value, MAXSCORE_CARRACEGAME, balance);
}
void RaceGame::CheckToUnlock(int value) {
  if (GameDatabase::CarGameUnlocked()) return EndPlayerPayIn();
  int total = PayRoomStep(*this, PREF_CAR_VALUE, value, MAXSCORE_CARRACEGAME, TMP_Hint);
  if (total >= MAXSCORE_CARRACEGAME) {
    GameDatabase::SetCarGameUnlock(true);
    HasUnlocked = true;
    DoorUnlockCheck();
    GameAnalyticsManager::Send_GameUnlock(MiniGameType::RaceGame);
    SpawnAreaPowerUp(world());
    if (RaceMachine* first = FirstMachine(RaceMachinesCollection)) first->GenerateChips();
  }
  RefreshDataValue(total);
}
void RaceGame::ShowPopUPCondition() {
  if (GameDatabase::ClothingLevel() > 1) return;
  PopUp(*this, ShowPopUp, 2.0);
}

template RolleteMachine* NearestMachine(const std::vector<engine::CompRef<RolleteMachine>>&,
                                        const engine::Object*);
template DiceMachine* NearestMachine(const std::vector<engine::CompRef<DiceMachine>>&, const engine::Object*);
template CardMachine* NearestMachine(const std::vector<engine::CompRef<CardMachine>>&, const engine::Object*);
template HorseMachine* NearestMachine(const std::vector<engine::CompRef<HorseMachine>>&,
                                      const engine::Object*);
template RaceMachine* NearestMachine(const std::vector<engine::CompRef<RaceMachine>>&, const engine::Object*);
