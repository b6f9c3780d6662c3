/*
 * Takes payment for the lobby and the exchangers in small steps and opens each once its stored
 * amount reaches the price. A pad's event calls Unlock repeatedly; each call limits the payment by
 * step, balance, missing price and SpendGuard, withdraws it, stores the new total and updates the
 * label. Opening writes the unlock state first and then refreshes the scene objects from it, so
 * loading a save and paying in play share the same refresh code. The swing doors stay still until
 * their HasUnlocked flag is set.
 */
#include "progression/area_unlocks.h"

#include <algorithm>

#include "analytics/game_analytics_manager.h"
#include "minigames/game_handlers.h"
#include "platform/format.h"
#include "platform/navigation.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/spend_guard.h"
#include "progression/tutorial.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "state/game_manager.h"

using engine::Object;
using engine::Vec3;

namespace {

PlayerInteraction* PlayerInteractionOf() {
  GameManager* gm = GameManager::Instance;
  return gm ? gm->mPlayerInteraction.get() : nullptr;
}

}  // namespace

void SpawnAreaPowerUp(engine::World& world) {
  GameManager* gm = GameManager::Instance;
  if (!gm || !gm->Particle_PowerUp) return;
  Object* player = gm->PlayerTrans.get();
  Vec3 at = player ? player->position() : Vec3(0.0f);
  Object& fx = world.Spawn(*gm->Particle_PowerUp, at, engine::EulerToQuat(Vec3(-90.0f, 0.0f, -180.0f)));
  fx.SetLocalScale(2.4f);
  // The burst is a one-off instance, removed after 2 seconds so that repeated unlocks leave
  // nothing behind.
  world.Destroy(&fx, 2.0);
}

// ---- pad ----

void MiniGameUnlockTrigger::InvokeEvent(int val) {
  if (UnlockEvent.HasListener()) UnlockEvent.Invoke(val);
}

// ---- swing doors ----

void DoorHandler::Turn(Object* leaf, float angle, float seconds) {
  if (!leaf) return;
  engine::Tweens& tw = world().tweens();
  // A new swing replaces the one still running, or an earlier close could finish last.
  tw.KillAll(leaf);
  // Rotation tweens interpolate the angles as given: aim at the turn of the target angle nearest
  // the leaf's current one, so a leaf at -80 (read back as 280) closes the short way.
  float current = leaf->localEulerAngles().y;
  while (angle - current > 180.0f) angle -= 360.0f;
  while (angle - current < -180.0f) angle += 360.0f;
  // For a leaf read back as 280 and a target of 0, the difference of -280 raises the target to
  // 360, leaving a swing of 80 degrees.
  tw.LocalRotate(*leaf, Vec3(0.0f, angle, 0.0f), seconds).SetEase(engine::Ease::OutBack);
}

void DoorHandler::OpenDoor(Object* player) {
  if (!HasUnlocked || !player) return;
  Object* point = MainDoorPoint.get();
  if (!point) return;
  Vec3 d = point->position() - player->position();
  float len = glm::length(d);
  if (len > 0.0f) d /= len;
  // Only the sign matters. It is negative when the player stands on the side the point's forward
  // faces, and the two leaves then take the opposite ends of their ranges from those used on the
  // other side. A player exactly at the point gives 0 and takes the else branch.
  float s = glm::dot(point->forward(), d);
  if (s < 0.0f) {
    Turn(DoorRight.get(), minMaxAngleRight.y, OpenSeconds);
    Turn(DoorLeft.get(), minMaxAngleLeft.x, OpenSeconds);
  } else {
    Turn(DoorRight.get(), minMaxAngleRight.x, OpenSeconds);
    Turn(DoorLeft.get(), minMaxAngleLeft.y, OpenSeconds);
  }
}

void DoorHandler::CloseDoor() {
  if (!HasUnlocked) return;
  Turn(DoorRight.get(), 0.0f, CloseSeconds);
  Turn(DoorLeft.get(), 0.0f, CloseSeconds);
}

// ---- lobby ----

void LobbyUnlock::Start() {
  RefreshDoors();
  RefreshPriceUI();
  // ExchangerUnlock::Unlock stores this key, so once an exchanger has been bought DiceUnlock shows
  // even while the lobby is locked. It has to follow RefreshDoors only in the sense that both may
  // show the same object.
  if (world().store().GetInt(ExchangerUnlock::abcd) == 1) SetShown(DiceUnlock, true);
}

void LobbyUnlock::Update() {
  if (!GameDatabase::LobbyUnlocked()) SetText(TMP_Hint, SpendGuard::PadHint(Step));
}

void LobbyUnlock::Unlock(int /*val*/) {
  if (GameDatabase::LobbyUnlocked()) {
    // The lobby is paid: end the player's area pay-in.
    if (PlayerInteraction* pi = PlayerInteractionOf()) {
      pi->isMiniUnlocking = false;
      pi->unlockTrigger1 = {};
    }
    return;
  }
  engine::KvStore& store = world().store();
  int paid = GameDatabase::StoredAmount(store, LOBBY_CURRENT_VALUE);
  // Never more than is missing, nor more than the balance holds.
  int pay = std::min({Step, GameDatabase::CurrentBalance(), std::max(LOBBY_PRICE - paid, 0)});
  // The guard may cut the payment further; the hint is filled only when it does and is cleared
  // otherwise.
  int allowed = SpendGuard::Allowed(pay);
  SetText(TMP_Hint, allowed < pay ? SpendGuard::Hint() : "");
  pay = allowed;
  // With 980 paid and a balance of 500, the amount offered to the guard is 20, so the total cannot
  // pass 1000. A step that pays nothing still reaches the price check below, so a stored total
  // already at the price opens the lobby.
  if (pay > 0) {
    Currency::WithDraw(pay);
    paid += pay;
    store.SetInt(LOBBY_CURRENT_VALUE, paid);
  }
  RefreshPriceUI();
  if (paid < LOBBY_PRICE) return;
  GameAnalyticsManager::Send_LobbyUnlock();
  if (GameManager* gm = GameManager::Instance)
    if (Tutorial* t = gm->tutorial.get()) t->OpenTutori6();
  // The flag must be set before RefreshDoors, which reads it to choose between the locked and the
  // open layout.
  GameDatabase::SetLobbyUnlock(true);
  RefreshDoors();
  SpawnAreaPowerUp(world());
}

void LobbyUnlock::RefreshPriceUI() {
  int left = std::max(LOBBY_PRICE - GameDatabase::StoredAmount(world().store(), LOBBY_CURRENT_VALUE), 0);
  SetText(TMP_Price, engine::ToText(left));
}

// Used both at start and right after the purchase, so an already open lobby also fades its lock on
// load.
void LobbyUnlock::RefreshDoors() {
  bool open = GameDatabase::LobbyUnlocked();
  if (DoorHandler* d = door1.get()) d->HasUnlocked = open;
  if (DoorHandler* d = door2.get()) d->HasUnlocked = open;
  if (!open) {
    SetShown(ExitArrow, false);
    SetShown(LockOBJ, true);
    SetShown(LobbyTrigger, true);
    for (auto& npc : NPCs) SetShown(npc, false);
    return;
  }
  if (Object* lock = LockOBJ.get()) {
    engine::Tweens& tw = world().tweens();
    // The fade finishes later, so its callback holds a reference and checks it instead of keeping
    // a raw pointer to the lock.
    engine::ObjectRef ref(lock);
    tw.Alpha(*lock, 0.0f, 0.4f).SetEase(engine::Ease::InSine).OnComplete([ref] {
      Object* l = ref.get();
      if (!l) return;
      l->SetActive(false);
      // The lock no longer blocks the doorway: walkers and agents may path through it.
      l->world().Service<engine::Navigation>().Rebuild();
    });
    // The child's fade is 0.01 s shorter, so it has time to finish before the lock is deactivated.
    if (Object* part = lock->GetChild(0)) tw.Alpha(*part, 0.0f, 0.39f).SetEase(engine::Ease::InSine);
  }
  SetShown(ExitArrow, true);
  SetShown(LobbyTrigger, false);
  for (auto& npc : NPCs) SetShown(npc, true);
  SetShown(DiceUnlock, true);
  SetShown(RolleteUnlock, true);
  if (Object* dice = DiceUnlock.get()) {
    dice->SetLocalPosition(Vec3(75.39f, 2.12f, 6.4f));
    dice->SetLocalEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    dice->SetLocalScale(0.3f);
  }
}

// ---- exchangers ----

int ExchangerUnlock::PaidAmount() const {
  // Each machine number has its own key: number 2 reads EXCHANGER_CURRENT_AMOUNT_2.
  return GameDatabase::StoredAmount(
      world().store(), engine::Format(EXCHANGER_CURRENT_AMOUNT, static_cast<int>(MachineNoEnum)));
}

int ExchangerUnlock::MissingPrice() const {
  return hasUnlocked ? 0 : std::max(Price - PaidAmount(), 0);
}

// The label counts down to the scene's price (the same as the old constant 500 for every stored
// save, whose exchangers all cost 500) and never shows less than 0.
void ExchangerUnlock::RefreshPriceUI() {
  SetText(TMP_Price, engine::Format("{0}", std::max(Price - PaidAmount(), 0)));
}

void ExchangerUnlock::Start() {
  RefreshPriceUI();
  Refresh();
}

// The store decides, not the current field: hasUnlocked is read back from it, and exactly one of
// the exchanger and its pad is then shown.
void ExchangerUnlock::Refresh() {
  engine::KvStore& store = world().store();
  hasUnlocked =
      store.GetInt(engine::Format(EXCHANGER_CURRENT_UNLOCKED, static_cast<int>(MachineNoEnum))) == 1;
  SetShown(ExchangerOBJ, hasUnlocked);
  SetShown(UnlockOBJ, !hasUnlocked);
}

void ExchangerUnlock::Update() {
  if (!hasUnlocked) SetText(TMP_Hint, SpendGuard::PadHint(Step, SpendGuard::Pad::FirstExchanger));
}

void ExchangerUnlock::Unlock(int /*val*/) {
  if (hasUnlocked) {
    // A step arriving after the purchase takes no money; it only ends the player's pay-in.
    if (PlayerInteraction* pi = PlayerInteractionOf()) pi->ResetMiniGameUnlock();
    return;
  }
  engine::KvStore& store = world().store();
  int n = static_cast<int>(MachineNoEnum);
  int paid = PaidAmount();
  int pay = std::min({Step, GameDatabase::CurrentBalance(), std::max(Price - paid, 0)});
  // Every exchanger counts as the first one; only roulette One's missing price is kept.
  pay = SpendGuard::Allowed(pay, SpendGuard::Pad::FirstExchanger);
  if (pay > 0) {
    Currency::WithDraw(pay);
    paid += pay;
    // Progress is stored at every step, so a partly paid exchanger resumes from this total.
    store.SetInt(engine::Format(EXCHANGER_CURRENT_AMOUNT, n), paid);
  }
  RefreshPriceUI();
  if (paid < Price) return;
  store.SetInt(AllUnlockTable, 1);
  if (GameManager* gm = GameManager::Instance)
    if (Tutorial* t = gm->tutorial.get())
      if (RolleteGameHandler* h = t->rolleteHandler.get()) h->EnableAllTable();
  store.SetInt(DicegameEnable, 0);
  hasUnlocked = true;
  if (MachineNoEnum == MachineNo::One) SetShown(DiceGameOBJ, true);
  store.SetInt(First_Exchange_Unlocked, 1);
  // Must be stored before Refresh below, which overwrites hasUnlocked from this key; without it
  // the pad would show again.
  store.SetInt(engine::Format(EXCHANGER_CURRENT_UNLOCKED, n), 1);
  store.SetInt(abcd, 1);
  Refresh();
  SpawnAreaPowerUp(world());
}

// ---- balance label ----

void HorseGameUnlock::OnEnable() {
  // Paired with the removal in OnDisable, so the shared event does not call a disabled label.
  Currency::OnCurrencyUpdate.Subscribe(this, &HorseGameUnlock::OnCurrencyUpdate);
}
void HorseGameUnlock::OnDisable() {
  Currency::OnCurrencyUpdate.Unsubscribe(this, &HorseGameUnlock::OnCurrencyUpdate);
}

void HorseGameUnlock::OnCurrencyUpdate() {
  SetText(CurrentText, engine::Format("{0}", GameDatabase::CurrentBalance()));
}
