/*
 * Hands out the start money, spawns chip and bundle objects, keeps the carried bundles in
 * proportion to the balance and brings in agents one at a time. Other code reaches the live
 * manager through Instance, which is null before Awake and after OnDestroy, so it has to be
 * checked. Currency::WithDraw drives the trimming through RemoveMoneyBundle, while Start goes the
 * other way and credits money through Currency::Add.
 */
#include "state/game_manager.h"

#include <cmath>

#include "minigames/mini_game_trigger.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/nav_mesh_player.h"
#include "player/player_joystick_controller.h"
#include "progression/tutorial.h"
#include "state/currency.h"
#include "state/game_database.h"

namespace {

constexpr int kFirstStartMoney = 1000;
constexpr float kChipScale = 2.4f;
constexpr float kBundleScale = 0.29276f;
constexpr float kShrinkSeconds = 0.2f;

// An agent that is gone counts as carrying 0 bundles.
int BundleCount(const engine::CompRef<NavMeshPlayer>& agent) {
  return agent ? static_cast<int>(agent->CollectedMoneyBundle.size()) : 0;
}

}  // namespace

void GameManager::Awake() {
  Instance = this;
}

void GameManager::OnDestroy() {
  // If another manager has awoken since, Instance points to that one and must stay.
  if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
  engine::World& w = world();
  w.time().targetFrameRate = 60;
  engine::KvStore& store = w.store();
  if (store.GetInt(GameDatabase::IS_FIRST_TIME) == 0) {
    Currency::Add(kFirstStartMoney);
    // Stored after the credit, so later starts on the same save add nothing.
    store.SetInt(GameDatabase::IS_FIRST_TIME, 1);
  }
  if (isFirstPlay()) return;
  // A stride of 3 leaves chips 0, 3 and 6 active and hides those between; a stride of 1 shows them
  // all.
  int stride = w.random().Range(1, 4);
  for (size_t i = 0; i < GroundChips.size(); ++i)
    if (engine::Object* chip = GroundChips[i].get()) chip->SetActive(i % static_cast<size_t>(stride) == 0);
}

bool GameManager::isFirstPlay() const {
  const Tutorial* t = tutorial.get();
  return t && world().store().GetInt(Tutorial::Tutorial_Data, 0) == 0 && t->triggerNo == 3;
}

// Can return null, for an empty collection or an empty entry, so callers check before they spawn.
const engine::Template* GameManager::RandomChipTemplate() {
  if (ChipsCollection.empty()) return nullptr;
  int index = world().random().Range(0, static_cast<int>(ChipsCollection.size()));
  return ChipsCollection[static_cast<size_t>(index)].get();
}

engine::Object* GameManager::GenerateChip(engine::Object* chipTarget) {
  const engine::Template* tpl = RandomChipTemplate();
  if (!tpl) return nullptr;
  engine::Object& chip = world().Spawn(*tpl, chipTarget);
  chip.SetLocalPosition(engine::Vec3(0.0f));
  chip.SetLocalScale(kChipScale);
  return &chip;
}

engine::Object* GameManager::GenerateMoneyBundle(engine::Object* moneyTarget) {
  if (!MoneyBundle) return nullptr;
  engine::Object& bundle = world().Spawn(*MoneyBundle, moneyTarget);
  bundle.SetLocalPosition(engine::Vec3(0.0f));
  bundle.SetLocalScale(kBundleScale);
  return &bundle;
}

engine::Object* GameManager::SpwnRandomChip(engine::Object* target, MiniGameType miniGameType) {
  const engine::Template* tpl = RandomChipTemplate();
  if (!tpl) return nullptr;
  engine::Object& chip = world().Spawn(*tpl, target);
  chip.SetLocalPosition(engine::Vec3(0.0f));
  // Raised once the chip sits at its parent's origin. Unlike GenerateChip, this keeps the
  // template's own scale.
  OnBetChipSpawned.Raise(miniGameType, &chip);
  return &chip;
}

void GameManager::ShrinkAndDestroy(engine::World& world, engine::ObjectRef bundle) {
  engine::Object* o = bundle.get();
  if (!o) return;
  engine::World* w = &world;
  // The callback keeps the reference and resolves it again, because the bundle may be destroyed
  // elsewhere while it shrinks.
  w->tweens().Scale(*o, 0.0f, kShrinkSeconds).OnComplete([w, bundle] {
    if (engine::Object* b = bundle.get()) w->Destroy(b);
  });
}

void GameManager::RemoveMoneyBundle(engine::Object* /*target*/) {
  ++removeMoneyBundleCalls;
  if (isWorking) return;
  PlayerJoyStickController* player = mPlayerJoyStickController.get();
  // The bookkeeping looks at agents 0, 1 and 2: with fewer there is nothing to trim against.
  if (!player || NavMeshPlayers.size() < 3) return;
  int balance = GameDatabase::CurrentBalance();
  // One bundle is allowed per 4 of balance: 40 allows 10, so 13 shown gives 3 passes of the loop
  // below.
  int allowed = engine::RoundToInt(static_cast<double>(balance) * 0.25);
  int shown = static_cast<int>(player->CollectedMoneyBundle.size());
  for (size_t i = 0; i < 3; ++i) shown += BundleCount(NavMeshPlayers[i]);
  if (shown <= allowed) return;

  // While this is set, a nested call only counts itself and returns. The loop leaves by break, not
  // return, so the flag is cleared again.
  isWorking = true;
  for (int k = shown - allowed; k > 0; --k) {
    NavMeshPlayer* carrier = nullptr;
    // The last agent in the list that still carries something gives first; the player's stack is
    // touched only when no agent has a bundle.
    for (auto it = NavMeshPlayers.rbegin(); it != NavMeshPlayers.rend(); ++it)
      if (BundleCount(*it) > 0) {
        carrier = it->get();
        break;
      }
    engine::ObjectRef taken;
    bool tookOne = false;
    if (carrier) {
      taken = carrier->GetLastMoneyBundle();
      tookOne = true;
    } else {
      auto& stack = player->CollectedMoneyBundle;
      // With a balance above 1000 the player keeps at least 10 bundles; at 1000 or less the stack
      // can be emptied.
      if (stack.size() > 10 || (balance <= 1000 && !stack.empty())) {
        taken = stack.back();
        stack.pop_back();
        tookOne = true;
      }
    }
    // A bundle object already gone ends the trimming quietly.
    if (tookOne && !taken) break;
    if (taken) ShrinkAndDestroy(world(), taken);
  }
  isWorking = false;
}

void GameManager::AddAgent() {
  if (NavMeshPlayers.empty()) return;
  // Stays 0 when there is no current agent or it is not in the list, so the search begins at the
  // first.
  size_t next = 0;
  if (NavMeshPlayer* current = CurrentNavmeshPlayer.get()) {
    for (size_t i = 0; i < NavMeshPlayers.size(); ++i)
      if (NavMeshPlayers[i].get() == current) {
        next = i + 1;
        break;
      }
  }
  // An agent that is gone is passed over, so it never holds up the ones after it.
  while (next < NavMeshPlayers.size() && !NavMeshPlayers[next]) ++next;
  if (next >= NavMeshPlayers.size()) {
    // Past the end the current agent is cleared, and the next call starts over from agent 0.
    CurrentNavmeshPlayer = {};
    return;
  }
  CurrentNavmeshPlayer = NavMeshPlayers[next];
  NavMeshPlayer* agent = CurrentNavmeshPlayer.get();
  // An agent already active becomes the current one but is not moved.
  if (agent->gameObject().activeSelf()) return;
  // Beside the player on the walkable floor (JoinBeside snaps the offset point onto the mesh).
  if (engine::Object* p = PlayerTrans.get())
    agent->JoinBeside(*p);
  else
    agent->gameObject().SetActive(true);
}

void GameManager::PlayMiniGame() {
  if (MiniGameTrigger* t = SelectedTrigger.get()) t->PlayGame();
}
