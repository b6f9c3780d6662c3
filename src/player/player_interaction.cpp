/*
 * Turns the volumes the player walks into into actions: paying for pads and upgrades, collecting,
 * exchanging chips and opening the shop. OnTriggerEnter checks tags, components and balance,
 * stores the target with a run flag or handle, and starts a named routine. After an opening wait
 * the routine works in small steps while that flag or handle holds; OnTriggerExit clears it and
 * stops some routines by name as well. Pay routines compare the balance before and after a step
 * and call FlyBundle when money went. Several routines share triggerdTrans, the place bundles fly
 * to, so it is set before they start.
 */
#include "player/player_interaction.h"

#include <algorithm>
#include <cmath>

#include "characters/character_models.h"
#include "machines/machine_collect_money.h"
#include "machines/machine_unlock.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "minigames/mini_game_trigger.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/custom_joystick.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "progression/area_unlocks.h"
#include "progression/income_venue.h"
#include "progression/money_exchange.h"
#include "progression/shop_handler.h"
#include "progression/spend_guard.h"
#include "progression/tutorial.h"
#include "progression/ui_manager.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "state/value_utilities.h"
#include "ui/audio_controller.h"

namespace {

// What a pay-in routine runs while (see RunCondition).
enum RunKind { kArea, kMachine };

// Each routine started from a trigger waits this long before its first step, so crossing a volume
// in less than half a second pays, collects or opens nothing.
constexpr double kOpeningWait = 0.5;
// Area pads ask for kAreaStep with at least this pause between two steps, so no more than 40 steps
// a second.
constexpr double kAreaPause = 0.025;
// The pause between steps on machine and upgrade pads: at most ten steps a second.
constexpr double kPayPause = 0.1;
constexpr int kAreaStep = 100;

bool IsAreaPadTag(const engine::Object& o) {
  return o.CompareTag("DiceGameTag") || o.CompareTag("LobbyTag") || o.CompareTag("ExchangeUnlock") ||
         o.CompareTag("CarGameTag") || o.CompareTag("HorseGameTag") || o.CompareTag("CardGameTag");
}

}  // namespace

void PlayerInteraction::Awake() {}

void PlayerInteraction::Start() {
  if (GameManager* gm = GameManager::Instance) gm->mPlayerInteraction = this;
  RefreshCloth();
}

void PlayerInteraction::OnDestroy() {
  // Cleared only when it still points here: another player may have registered in its Start before
  // this one is destroyed.
  if (GameManager* gm = GameManager::Instance)
    if (gm->mPlayerInteraction.get() == this) gm->mPlayerInteraction = {};
}

namespace {
const char kStateListener = 0;  // the owner of the subscription below
}  // namespace

void PlayerInteraction::ListenToState() {
  // Unsubscribing first keeps a repeated call from adding a second handler. The handler holds no
  // pointer to a player; it asks GameManager for the current one when the event is raised, so it
  // outlives any single player object.
  GameDatabase::OnLevelRising.Unsubscribe(&kStateListener, "player");
  GameDatabase::OnLevelRising.Subscribe(&kStateListener, "player", [](GameDatabase::Upgrade) {
    if (GameManager* gm = GameManager::Instance)
      if (PlayerInteraction* pi = gm->mPlayerInteraction.get()) pi->CancelAll();
  });
}

// Lowers the upgrade flags without stopping a routine: IEUpgrade sees its flag down at the next
// loop check and ends by itself. Paying then starts again only through StartUpgrade, with a new
// trigger entry.
void PlayerInteraction::CancelAll() {
  isAddLuckFactor = false;
  isAddClothing = false;
  isAddMoneyValue = false;
  isAddCasinoStar = false;
}

void PlayerInteraction::ResetMiniGameUnlock() {
  isMiniUnlocking = false;
  // The handle is the run condition of IEUnlocking, so clearing it ends both the wait for the
  // stick and the pay loop.
  unlockTrigger1 = {};
}

void PlayerInteraction::StopMiniGameCoroutine() {
  if (MiniGameTrigger* t = miniGameTriggerC.get()) t->StopAllCoroutines();
}

void PlayerInteraction::RefreshCloth() {
  if (ClothDataCollection.empty()) return;
  int level = GameDatabase::ClothingLevel();
  int last = static_cast<int>(ClothDataCollection.size()) - 1;
  // A level beyond the list shows the last outfit: with four entries, level 6 becomes index 3.
  level = std::clamp(level, 0, last);
  for (int i = 0; i <= last; ++i) {
    engine::Object* cloth = ClothDataCollection[static_cast<size_t>(i)].ClothOBJ.get();
    if (!cloth) continue;
    if (i == level) {
      if (!cloth->activeSelf()) cloth->SetActive(true);
    } else {
      cloth->SetActive(false);
    }
  }
}

void PlayerInteraction::Restart(const char* name, engine::Routine routine) {
  // Stopping first keeps one run per name. An ended run may still sit in its pause: a player who
  // leaves and returns within that 0.1 s raises the flag again, and without the stop the old loop
  // would go on paying beside the new one.
  StopCoroutine(name);
  StartCoroutine(name, std::move(routine));
}

// Returns a reference, so one routine can both test and clear the flag of whichever upgrade it
// serves. CasinoStar leaves the switch and takes the final return, which gives every path a
// result.
bool& PlayerInteraction::UpgradeFlag(Upgrade which) {
  switch (which) {
    case Upgrade::Luck:
      return isAddLuckFactor;
    case Upgrade::Clothing:
      return isAddClothing;
    case Upgrade::MoneyValue:
      return isAddMoneyValue;
    case Upgrade::CasinoStar:
      break;
  }
  return isAddCasinoStar;
}

void PlayerInteraction::StartUpgrade(engine::Object& pad, Upgrade which) {
  // Indexed by the enum's value, so the order must stay Luck, Clothing, MoneyValue, CasinoStar,
  // counted from 0.
  static constexpr const char* kNames[] = {"IEAddLuckFactor", "IEAddClothing", "IEAddMoneyValue",
                                           "IEAddCasinoStar"};
  triggerdTrans = pad;
  // All flags go down before one goes up, so a single upgrade is paid at a time; a routine of
  // another upgrade still running ends at its next check.
  CancelAll();
  UpgradeFlag(which) = true;
  const char* name = kNames[static_cast<int>(which)];
  switch (which) {
    case Upgrade::Luck:
      Restart(name, IEAddLuckFactor());
      break;
    case Upgrade::Clothing:
      Restart(name, IEAddClothing());
      break;
    case Upgrade::MoneyValue:
      Restart(name, IEAddMoneyValue());
      break;
    case Upgrade::CasinoStar:
      Restart(name, IEAddCasinoStar());
      break;
  }
}

void PlayerInteraction::OnTriggerEnter(engine::Object& other) {
  // Read once on entry. The pay checks below use this value, so a player who arrives with nothing
  // starts no payment and has to enter again after earning.
  const int balance = GameDatabase::CurrentBalance();
  auto* unlock = other.GetComponent<MiniGameUnlockTrigger>();
  auto startAreaUnlock = [&] {
    triggerdTrans = other;
    unlockTrigger1 = unlock;
    // Must be set before the routine runs: IEUnlocking loops on this handle, and isMiniUnlocking
    // only guards against a second start.
    isMiniUnlocking = true;
    Restart("IEUnlocking", IEUnlocking());
  };

  // Area pads (one row per family, lobby and exchanger).
  if (unlock && IsAreaPadTag(other)) {
    if (other.CompareTag("CarGameTag")) {
      // The race pad shows its pop-up when there is no money, when the game is already open, or
      // below clothing level 2: with 500 in hand, level 1 gets the pop-up and level 2 starts
      // paying.
      if (balance <= 0 || GameDatabase::CarGameUnlocked() || GameDatabase::ClothingLevel() < 2) {
        if (MiniGameManager* mgm = MiniGameManager::Instance)
          if (RaceGame* race = mgm->m_RaceGame.get()) race->ShowPopUPCondition();
      } else if (!isMiniUnlocking) {
        startAreaUnlock();
      }
    } else if (balance > 0 && !isMiniUnlocking) {
      bool done = (other.CompareTag("DiceGameTag") && GameDatabase::DiceGameUnlocked()) ||
                  (other.CompareTag("LobbyTag") && GameDatabase::LobbyUnlocked()) ||
                  (other.CompareTag("HorseGameTag") && GameDatabase::HorseGameUnlocked()) ||
                  (other.CompareTag("CardGameTag") && GameDatabase::CardGameUnlocked());
      if (!done) startAreaUnlock();
    }
  }
  // Remembered so that StopMiniGameCoroutine can later stop what runs on this trigger.
  if (auto* playPoint = other.GetComponent<MiniGameTrigger>()) miniGameTriggerC = playPoint;
  if (auto* door = other.GetComponent<DoorHandler>()) door->OpenDoor(&gameObject());
  if (auto* chip = other.GetComponent<ChipsTrigger>()) {
    CoinSound();
    // The trigger goes first, so the same chip is never picked up twice.
    world().Destroy(chip);
    if (auto* player = m_PlayerJoyStickController.get()) player->AddChipItem(&other, true);
  }
  if (other.CompareTag(ValueUtilities::Tag_Shop)) Restart("OpenShop", OpenShop());
  // The lobby hint closes at its volume; a tutorial volume switches itself off first, so it
  // moves the tutorial on once.
  Tutorial* tutorial = GameManager::Instance ? GameManager::Instance->tutorial.get() : nullptr;
  if (other.CompareTag("Tut6") && tutorial) tutorial->CloseTutori6();
  if (other.CompareTag(ValueUtilities::Tag_Tutorial)) {
    if (auto* col = other.GetComponent<engine::Collider>()) col->SetEnabled(false);
    if (tutorial) tutorial->IncreaseTrigger();
  }

  if (other.CompareTag(ValueUtilities::Tag_Luck) && balance > 0 && !isAddLuckFactor)
    StartUpgrade(other, Upgrade::Luck);
  if (other.CompareTag(ValueUtilities::Tag_Clothing) && balance > 0 && !isAddClothing)
    StartUpgrade(other, Upgrade::Clothing);
  if (other.CompareTag(ValueUtilities::Tag_MoneyValue) && balance > 0 && !isAddMoneyValue)
    StartUpgrade(other, Upgrade::MoneyValue);
  if (other.CompareTag(ValueUtilities::Tag_CasinoStar) && balance > 0 && !isAddCasinoStar)
    StartUpgrade(other, Upgrade::CasinoStar);

  if (other.CompareTag(ValueUtilities::Tag_ExchangeMoney) && !isExchangeMoney) {
    // Raised before the start, because the loop tests it after the opening wait. It also keeps
    // another volume with this tag from restarting a run under way.
    isExchangeMoney = true;
    triggerdTrans = other;
    Restart("IEExchangeMoney", IEExchangeMoney());
  }
  // The venue routines and the machine rows need their component on the volume: a volume that
  // carries only the tag starts nothing.
  if (other.CompareTag("BarCoinCollect") && !isCollectBarCoin && other.GetComponent<BarShop>()) {
    isCollectBarCoin = true;
    triggerdTrans = other;
    Restart("IECollectBarCoin", IECollectBarCoin());
  }
  if (other.CompareTag("RestaurentCollect") && !isCollectRestaurentCoin && other.GetComponent<Restaurant>()) {
    isCollectRestaurentCoin = true;
    triggerdTrans = other;
    Restart("IECollectRestaurentCoin", IECollectRestaurentCoin());
  }
  if (other.CompareTag(ValueUtilities::Tag_MachineCollect) && !isMachineCollect)
    if (auto* spot = other.GetComponent<MachineCollectMoney>()) {
      // Raised only once the component is found; on a volume without one, the flag would stay up
      // with no routine to lower it.
      isMachineCollect = true;
      machineCollectMoney = spot;
      Restart("IECollectMachineChip", IECollectMachineChip());
    }
  if (other.CompareTag(ValueUtilities::Tag_MachineUnlock) && balance > 0 && !isMachineUnlocking)
    if (auto* pad = other.GetComponent<MachineUnlock>()) {
      isMachineUnlocking = true;
      triggerdTrans = other;
      machineUnlock = pad;
      Restart("IEMachineUnlocking", IEMachineUnlocking());
    }
}

void PlayerInteraction::OnTriggerExit(engine::Object& other) {
  isMiniUnlocking = false;
  if (other.CompareTag("CarGameTag"))
    if (MiniGameManager* mgm = MiniGameManager::Instance)
      if (RaceGame* race = mgm->m_RaceGame.get())
        if (engine::Object* popUp = race->ShowPopUp.get()) popUp->SetActive(false);
  // The leaves stay open while a customer (or anyone else) is still in the doorway.
  if (auto* door = other.GetComponent<DoorHandler>())
    if (!characters::SomeoneElseInside(other, gameObject())) door->CloseDoor();
  // OpenShop loops on no flag, so stopping it by name is what cancels it when the player walks
  // away early.
  if (other.CompareTag(ValueUtilities::Tag_Shop)) StopCoroutine("OpenShop");

  // For upgrades lowering the flag is enough: IEUpgrade ends at its next check, after the pause it
  // may be in.
  if (other.CompareTag(ValueUtilities::Tag_Luck)) {
    isAddLuckFactor = false;
  } else if (other.CompareTag(ValueUtilities::Tag_Clothing)) {
    isAddClothing = false;
  } else if (other.CompareTag(ValueUtilities::Tag_MoneyValue)) {
    isAddMoneyValue = false;
  } else if (other.CompareTag(ValueUtilities::Tag_CasinoStar)) {
    isAddCasinoStar = false;
  } else if (other.CompareTag(ValueUtilities::Tag_ExchangeMoney)) {
    // The routine hands its steps to MoneyExchange, so leaving has to stop that object too, not
    // just the loop here.
    isExchangeMoney = false;
    StopCoroutine("IEExchangeMoney");
    if (UIManager* ui = UIManager::Instance)
      if (MoneyExchange* ex = ui->moneyExchange.get()) ex->StopExchange();
  } else if (other.CompareTag("BarCoinCollect")) {
    triggerdTrans = {};
    isCollectBarCoin = false;
    StopCoroutine("IECollectBarCoin");
  } else if (other.CompareTag("RestaurentCollect")) {
    triggerdTrans = {};
    isCollectRestaurentCoin = false;
    StopCoroutine("IECollectRestaurentCoin");
  }
  if (other.CompareTag(ValueUtilities::Tag_MachineCollect)) isMachineCollect = false;
  if (other.CompareTag(ValueUtilities::Tag_MachineUnlock)) isMachineUnlocking = false;
  if (other.GetComponent<MiniGameUnlockTrigger>()) ResetMiniGameUnlock();
}

// ---- shared pieces of the routines ----

bool PlayerInteraction::StickReleased() const {
  PlayerJoyStickController* player = m_PlayerJoyStickController.get();
  CustomJoystick* stick = player ? player->m_CustomJoystick.get() : nullptr;
  // Without a controller or stick the answer is yes; otherwise the routines that wait for a
  // release would wait without end.
  if (!stick) return true;
  return std::hypot(stick->horizontal(), stick->vertical()) < kReleased;
}

bool PlayerInteraction::RunCondition(int runKind) const {
  // An area run lasts while its pad handle is set and its object exists; a machine run lasts while
  // its flag is up.
  return runKind == kArea ? static_cast<bool>(unlockTrigger1) : isMachineUnlocking;
}

// Returns one frame after the stick is let go, or as soon as the run condition fails. The caller
// cannot tell which, so its own loop has to test the condition again before paying.
engine::Routine PlayerInteraction::WaitForRelease(int runKind) {
  while (RunCondition(runKind)) {
    if (StickReleased()) {
      co_await engine::NextFrame{};
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void PlayerInteraction::CoinSound() {
  if (AudioController* audio = AudioController::Instance) audio->PlayCoinSound();
}

void PlayerInteraction::FlyBundle(bool coinSound) {
  GameManager* gm = GameManager::Instance;
  PlayerJoyStickController* player = m_PlayerJoyStickController.get();
  if (!gm || !player) return;
  engine::World& w = world();
  if (engine::Object* bundle = gm->GenerateMoneyBundle(player->SpawnPoint.get())) {
    // Detached from the player's stack so that the bundle no longer moves along with the player
    // during its flight.
    bundle->SetParent(nullptr, true);
    engine::Vec3 p = gameObject().position();
    float a = w.random().Range(-0.25f, 0.25f);
    float b = w.random().Range(-0.25f, 0.25f);
    // The callbacks run after this method has returned, when the bundle or the pad may be gone, so
    // they hold handles and test them. Copying triggerdTrans also keeps a bundle in flight on its
    // own pad when the player enters another.
    engine::ObjectRef ref = *bundle;
    engine::ObjectRef pad = triggerdTrans;
    // Where the bundle goes if the pad disappears during the first leg; with no pad at all it
    // comes back to where the player stood.
    engine::Vec3 padPos = pad ? pad->position() : p;
    // Two legs: 0.3 s up to 4.5 above the player, scattered by up to 0.25 in x and z, then 0.4 s
    // down to the pad. The bundle is destroyed on arrival, about 0.7 s after the start.
    w.tweens()
        .Move(*bundle, engine::Vec3(p.x + a, p.y + 4.5f, p.z + b), 0.3f)
        .SetEase(engine::Ease::OutSine)
        .OnComplete([ref, pad, padPos] {
          engine::Object* o = ref.get();
          if (!o) return;
          engine::Vec3 to = pad ? pad->position() : padPos;
          engine::World& world = o->world();
          world.tweens().Move(*o, to, 0.4f).SetEase(engine::Ease::InSine).OnComplete([ref] {
            if (engine::Object* arrived = ref.get()) arrived->world().Destroy(arrived);
          });
        });
  }
  // Called even when no flying bundle could be made, as it does not depend on the show above.
  gm->RemoveMoneyBundle(triggerdTrans.get());
  if (coinSound) CoinSound();
}

void PlayerInteraction::EmptyMoneyStack() {
  PlayerJoyStickController* player = m_PlayerJoyStickController.get();
  if (!player) return;
  for (auto& b : player->CollectedMoneyBundle)
    if (engine::Object* o = b.get()) world().Destroy(o);
  // Cleared after the loop, or the list would keep handles to destroyed bundles and its size would
  // still count them.
  player->CollectedMoneyBundle.clear();
}

// ---- pay-in routines ----

engine::Routine PlayerInteraction::IEUnlocking() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  co_await WaitForRelease(kArea);
  while (unlockTrigger1) {
    // The step's result is not reported here, so a payment is recognised by the balance having
    // dropped.
    int before = GameDatabase::CurrentBalance();
    unlockTrigger1->InvokeEvent(kAreaStep);
    bool paid = GameDatabase::CurrentBalance() < before;
    // Only paid steps that fall on a frame number divisible by 6 fly a bundle: frame 120 does,
    // frame 122 does not. At 60 frames a second that is at most ten bundles a second.
    if (paid && world().time().frameCount % 6 == 0) FlyBundle(true);
    if (GameDatabase::CurrentBalance() <= 0) {
      EmptyMoneyStack();
      // With nothing left to pay, the run ends here, and the player has to enter the pad again
      // with money.
      unlockTrigger1 = {};
      co_return;
    }
    co_await engine::WaitSeconds{kAreaPause};
  }
}

engine::Routine PlayerInteraction::IEMachineUnlocking() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  co_await WaitForRelease(kMachine);
  while (isMachineUnlocking) {
    // Read again on each step, because the pad may be gone after a pause; a missing pad counts as
    // finished and lowers the flag.
    MachineUnlock* pad = machineUnlock.get();
    int before = GameDatabase::CurrentBalance();
    bool more = pad && pad->UnlockExecute();
    if (!more) isMachineUnlocking = false;
    // A step that could not take money (the exchanger reserve, a finished table) flies nothing.
    if (more && GameDatabase::CurrentBalance() < before) {
      FlyBundle(true);
      world().log().Info("Hello");  // a debug line: the log file, not stderr
    }
    if (GameDatabase::CurrentBalance() <= 0) {
      EmptyMoneyStack();
      isMachineUnlocking = false;
      co_return;
    }
    co_await engine::WaitSeconds{kPayPause};
  }
}

engine::Routine PlayerInteraction::IEUpgrade(Upgrade which) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  // This routine does not wait for the stick to be released, unlike the area and machine ones. The
  // flag is lowered on leaving the pad, by CancelAll, or below when the money runs out.
  while (UpgradeFlag(which)) {
    int want = 0;
    switch (which) {
      case Upgrade::Luck:
        // The step grows with the level: luck and clothing ask for 100 at level 0 and 400 at level
        // 3, while money value and casino star ask for 0 at level 0 and 300 at level 3.
        want = GameDatabase::LuckFactorLevel() * 100 + 100;
        break;
      case Upgrade::Clothing:
        want = GameDatabase::ClothingLevel() * 100 + 100;
        break;
      case Upgrade::MoneyValue:
        want = GameDatabase::MoneyFactorLevel() * 100;
        break;
      case Upgrade::CasinoStar:
        want = GameDatabase::CasinoStarLevelINT() * 100;
        break;
    }
    // Until an exchanger (and roulette One) is open the upgrades leave the money they cost.
    int amount = SpendGuard::Allowed(want);
    int before = GameDatabase::CurrentBalance();
    // Even a step of 0 (money value level 0, or money held back) runs the level-up check.
    switch (which) {
      case Upgrade::Luck:
        GameDatabase::AddLuckFactor(amount);
        break;
      case Upgrade::Clothing:
        GameDatabase::AddClothingValue(amount);
        break;
      case Upgrade::MoneyValue:
        GameDatabase::AddMoneyFactor(amount);
        break;
      case Upgrade::CasinoStar:
        GameDatabase::AddCasinoStarValue(amount);
        break;
    }
    // Only money that really left the balance is shown; a step of 0 flies nothing. No coin sound
    // is asked for here, unlike on the other pads.
    if (GameDatabase::CurrentBalance() < before) FlyBundle(false);
    if (GameDatabase::CurrentBalance() <= 0) {
      EmptyMoneyStack();
      UpgradeFlag(which) = false;
      co_return;
    }
    co_await engine::WaitSeconds{kPayPause};
  }
}

// This and the next three are plain functions, not coroutines: each passes on the routine made by
// IEUpgrade, so the shared steps are changed there.
engine::Routine PlayerInteraction::IEAddLuckFactor() {
  return IEUpgrade(Upgrade::Luck);
}
engine::Routine PlayerInteraction::IEAddClothing() {
  return IEUpgrade(Upgrade::Clothing);
}
engine::Routine PlayerInteraction::IEAddMoneyValue() {
  return IEUpgrade(Upgrade::MoneyValue);
}
engine::Routine PlayerInteraction::IEAddCasinoStar() {
  return IEUpgrade(Upgrade::CasinoStar);
}

// ---- collect, exchange and shop ----

engine::Routine PlayerInteraction::IECollectMachineChip() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  while (isMachineCollect) {
    MachineCollectMoney* spot = machineCollectMoney.get();
    // No chip, or no machine spot any more, ends the run below; chips that appear later need a new
    // entry into the volume.
    engine::Object* chip = spot ? spot->Execute() : nullptr;
    if (chip) {
      CoinSound();
      chip->SetParent(nullptr, true);
      if (auto* player = m_PlayerJoyStickController.get()) player->AddMachineChip(chip, true, true);
      // The pause and the extra frame keep the pick-up below 20 chips a second, so the chips
      // arrive one after another.
      co_await engine::WaitSeconds{0.05};
      co_await engine::NextFrame{};
    } else {
      isMachineCollect = false;
      co_await engine::NextFrame{};
    }
  }
}

// One exchange step, called back by MoneyExchange. Player and GameManager are checked before
// anything changes, so a step either has both or leaves chips and money alone.
void PlayerInteraction::ExchangeStep(bool topUp) {
  PlayerJoyStickController* player = m_PlayerJoyStickController.get();
  GameManager* gm = GameManager::Instance;
  if (!player || !gm) return;
  // The extra chip goes onto the player's list before RemoveChips is called, so that call finds at
  // least one entry even when the player showed none.
  if (topUp)
    if (engine::Object* chip = gm->GenerateChip(player->ChipsPoint.get()))
      player->CollectedItems.push_back(*chip);
  CoinSound();
  player->RemoveChips(triggerdTrans.get(), true);
  Currency::Add(GameDatabase::ChipConvertMoney);
  player->AddMoneyBundle(gm->GenerateMoneyBundle(triggerdTrans.get()));
}

engine::Routine PlayerInteraction::IEExchangeMoney() {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  while (isExchangeMoney) {
    if (GameDatabase::CurrentChips() <= 0) {
      // The loop ends after one more frame, and chips won later need a new entry.
      isExchangeMoney = false;
    } else {
      PlayerJoyStickController* player = m_PlayerJoyStickController.get();
      bool agentsCarry = false;
      if (GameManager* gm = GameManager::Instance)
        for (const auto& a : gm->NavMeshPlayers)
          if (a && !a->CollectedChip.empty()) agentsCarry = true;
      int shown = player ? static_cast<int>(player->CollectedItems.size()) : 0;
      // The stack needs no extra chip when an agent carries some or when the player shows them
      // all. With no agent, 50 shown of 50 is plain, while 60 shown of 80, or 0 shown of 5, gets a
      // chip added first.
      bool plain = agentsCarry || (shown > 0 && shown >= GameDatabase::CurrentChips());
      // The callback belongs to MoneyExchange and may run after this component is gone, so it
      // holds a handle instead of this.
      engine::CompRef<PlayerInteraction> self = this;
      UIManager* ui = UIManager::Instance;
      MoneyExchange* ex = ui ? ui->moneyExchange.get() : nullptr;
      if (ex) {
        ex->StartExchange([self, plain] {
          if (PlayerInteraction* pi = self.get()) pi->ExchangeStep(!plain);
        });
      }
      co_await engine::WaitSeconds{0.1};
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine PlayerInteraction::IECollectVenue(bool bar) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  engine::Object* spot = triggerdTrans.get();
  // Found once, after the opening wait, and kept as a handle: from here on the loop does not
  // depend on triggerdTrans, which other volumes overwrite.
  engine::CompRef<IncomeVenue> venue;
  if (spot)
    venue = bar ? static_cast<IncomeVenue*>(spot->GetComponent<BarShop>())
                : static_cast<IncomeVenue*>(spot->GetComponent<Restaurant>());
  // A reference, not a copy: OnTriggerExit lowers the member, and the loop has to see that.
  bool& flag = bar ? isCollectBarCoin : isCollectRestaurentCoin;
  while (flag) {
    IncomeVenue* v = venue.get();
    // An empty venue does not end the run, unlike an empty machine spot: the routine looks again
    // each frame and goes on once coins come in while the player stays.
    if (!v || v->CollectCoins <= 0) {
      co_await engine::NextFrame{};
      continue;
    }
    CoinSound();
    // The amount asked of the venue and the amount added to the balance are two separate numbers
    // that have to change together.
    engine::Object* bundle = v->DeductCoin(100);
    Currency::Add(100);
    // The balance has already grown by now; without a bundle only the visible stack stays as it
    // was.
    if (bundle) {
      bundle->SetParent(nullptr, true);
      if (auto* player = m_PlayerJoyStickController.get()) player->AddMoneyBundle(bundle);
    }
    co_await engine::WaitSeconds{0.01};
    co_await engine::NextFrame{};
  }
}

engine::Routine PlayerInteraction::IECollectBarCoin() {
  return IECollectVenue(true);
}
engine::Routine PlayerInteraction::IECollectRestaurentCoin() {
  return IECollectVenue(false);
}

engine::Routine PlayerInteraction::OpenShop() {
  // The order differs from the pay routines: the release comes first and the half second counts
  // from there, so the shop does not open over a player still steering. Moving the stick again
  // during that half second does not restart it; leaving the volume does cancel it.
  co_await engine::EndOfFrame{};
  while (!StickReleased()) co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  co_await engine::WaitSeconds{kOpeningWait};
  if (MiniGameManager* mgm = MiniGameManager::Instance)
    if (ShopHandler* shop = mgm->Shop.get()) shop->OpenShop();
}
