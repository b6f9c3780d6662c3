// The stack half of the player's main component: the chips carried in front, the money bundles
// on the back, and what overflows to the follower agents.
#include <algorithm>

#include "platform/math.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/nav_mesh_player.h"
#include "player/player_animation.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"
#include "state/game_manager.h"

using engine::Object;
using engine::ObjectRef;
using engine::Vec3;

namespace {

constexpr int kAgentSlots = 3;  // the stacks only ever use the first three agents
const Vec3 kGroundChipScale(0.5f, 0.6f, 0.5f);
const Vec3 kGroundChipAgentScale(0.6f, 0.65f, 0.6f);
// Machine chips scale evenly on all axes while ground chips have a scale per axis, so each kind
// keeps its own pair of constants, for the player and for an agent.
constexpr float kMachineChipScale = 2.37f;
constexpr float kMachineChipAgentScale = 2.85f;
const Vec3 kBundleScale(0.5f, 0.4f, 0.5f);
const Vec3 kBundleRotation(0.0f, 90.0f, 0.0f);

// remove_if keeps the order of the survivors, so the last entry is still the top of the stack that
// the removal code pops.
void DropDead(std::vector<ObjectRef>& list) {
  list.erase(std::remove_if(list.begin(), list.end(), [](const ObjectRef& r) { return !r; }), list.end());
}

}  // namespace

// n is the number of chips already below, so the first chip (n = 0) sits on the anchor itself and
// the fourth at 3 * ChipStep.
Vec3 PlayerJoyStickController::ChipSlot(int n) {
  return {0.0f, n * ChipStep, 0.0f};
}

// Bundles fill one column and then a second one beside it. The first bundle past the column, n =
// MoneyColumn, is back at height 0 but shifted by MoneyColumnGap; n = MoneyColumn + 2 sits at 2 *
// MoneyStep.
Vec3 PlayerJoyStickController::MoneySlot(int n) {
  if (n < MoneyColumn) return {0.0f, n * MoneyStep, 0.0f};
  return {0.0f, n * MoneyStep - MoneyColumn * MoneyStep, MoneyColumnGap};
}

// Built afresh on each call, since agents can join or vanish between calls. Without a GameManager
// the list is empty and the player's own stacks still work.
std::vector<NavMeshPlayer*> PlayerJoyStickController::Agents() const {
  std::vector<NavMeshPlayer*> out;
  GameManager* gm = GameManager::Instance;
  if (!gm) return out;
  // Missing or destroyed entries are skipped: there may be fewer than three agents.
  size_t n = std::min<size_t>(gm->NavMeshPlayers.size(), kAgentSlots);
  for (size_t i = 0; i < n; ++i)
    if (NavMeshPlayer* a = gm->NavMeshPlayers[i].get()) out.push_back(a);
  return out;
}

int PlayerJoyStickController::VisibleChips() const {
  int n = static_cast<int>(CollectedItems.size());
  for (NavMeshPlayer* a : Agents()) n += static_cast<int>(a->CollectedChip.size());
  return n;
}

// RefreshMoneyBundle compares this sum with the balance, so bundles carried by agents must count
// too, or it would keep adding new ones.
int PlayerJoyStickController::VisibleMoneyBundles() const {
  int n = static_cast<int>(CollectedMoneyBundle.size());
  for (NavMeshPlayer* a : Agents()) n += static_cast<int>(a->CollectedMoneyBundle.size());
  return n;
}

void PlayerJoyStickController::ShowSuitCase(bool shown) {
  if (Object* s = SuitCase.get()) s->SetActive(shown);
}

// ---- chips ----

void PlayerJoyStickController::ChipToAgent(Object* chip, Vec3 scale) {
  // The first agent with room takes the chip, so agents fill in list order.
  for (NavMeshPlayer* agent : Agents()) {
    if (agent->IsChipFull()) continue;
    agent->JoinBeside(gameObject());
    agent->AddChipOBJ(chip);
    engine::Tweens& tw = world().tweens();
    tw.LocalRotate(*chip, Vec3(0.0f), 0.2f);
    tw.Scale(*chip, scale, 0.25f);
    return;
  }
  // No agent has room, so only the object goes. The owned count, raised earlier by the caller,
  // stays as it is.
  world().Destroy(chip);
}

// The chip has arrived on the stack: the hands hold chips, the suitcase goes.
void PlayerJoyStickController::LandChip(ObjectRef /*chip*/) {
  // The stack may have been cleared while the chip was in flight; the hands must then not switch
  // to the holding pose.
  if (CollectedItems.empty()) return;
  if (auto* anim = m_PlayerAnimation.get()) anim->EnableHandChip();
  ShowSuitCase(false);
}

void PlayerJoyStickController::AddChipItem(Object* chips, bool isadd) {
  if (isadd) GameDatabase::AddChips(1);
  if (!chips) return;
  if (static_cast<int>(CollectedItems.size()) >= ChipCapacity) {
    ChipToAgent(chips, kGroundChipAgentScale);
    return;
  }
  // The slot is fixed and the chip listed before the animation starts. With 3 chips stacked this
  // one gets 3 * ChipStep, and another arriving during the spin already sees 4 entries and goes
  // above it.
  float slot = static_cast<float>(CollectedItems.size()) * ChipStep;
  CollectedItems.push_back(chips);
  engine::Tweens& tw = world().tweens();
  // The callbacks run later, when the player or the chip may be gone, so they hold references and
  // check them instead of keeping raw pointers.
  engine::CompRef<PlayerJoyStickController> self(this);
  ObjectRef chip(chips);
  tw.Spin(*chips, Vec3(0, 0, 1), 1080.0f, 0.5f).OnComplete([self, chip, slot] {
    PlayerJoyStickController* p = self.get();
    Object* c = chip.get();
    if (!p || !c) return;
    c->SetParent(p->ChipsPoint.get(), true);
    engine::Tweens& t = p->world().tweens();
    t.LocalMove(*c, Vec3(0.0f, slot, 0.0f), 0.175f).OnComplete([self, chip] {
      if (PlayerJoyStickController* q = self.get()) q->LandChip(chip);
    });
    t.LocalRotate(*c, Vec3(0.0f), 0.2f);
    t.Scale(*c, kGroundChipScale, 0.15f);
  });
  tw.MoveY(*chips, chips->position().y + 1.0f, 0.15f);
}

void PlayerJoyStickController::AddMachineChip(Object* chips, bool isTween, bool isadd) {
  if (isadd) GameDatabase::AddChips(1);
  if (!chips) return;
  // Taken before push_back, so n is the index of this chip's own slot.
  int n = static_cast<int>(CollectedItems.size());
  if (n >= ChipCapacity) {
    ChipToAgent(chips, Vec3(kMachineChipAgentScale));
    return;
  }
  // The 60th chip stays on the stack like the others: the list never counts a discarded object.
  CollectedItems.push_back(chips);
  chips->SetParent(ChipsPoint.get(), true);
  if (!isTween) {
    chips->SetLocalPosition(ChipSlot(n));
    chips->SetLocalScale(kMachineChipScale);
    return;
  }
  engine::Tweens& tw = world().tweens();
  engine::CompRef<PlayerJoyStickController> self(this);
  ObjectRef chip(chips);
  tw.LocalMove(*chips, ChipSlot(n), 0.175f).OnComplete([self, chip] {
    if (PlayerJoyStickController* p = self.get()) p->LandChip(chip);
  });
  tw.LocalRotate(*chips, Vec3(0.0f), 0.2f);
  tw.Scale(*chips, kMachineChipScale, 0.25f);
}

// Every visible chip stands for an owned chip: with none owned, none is shown, whether on the
// stack, still spinning onto it, or on an agent.
void PlayerJoyStickController::ClearChipStack() {
  engine::World& w = world();
  for (ObjectRef& r : CollectedItems)
    if (Object* c = r.get()) w.Destroy(c);
  CollectedItems.clear();
  if (Object* anchor = ChipsPoint.get()) {
    // Destroys whatever else hangs under the anchor, beyond the listed chips. The children are
    // copied first so that destroying them cannot disturb the loop.
    std::vector<Object*> kids = anchor->children();
    for (Object* c : kids) w.Destroy(c);
  }
  for (NavMeshPlayer* agent : Agents())
    while (!agent->CollectedChip.empty()) {
      ObjectRef c = agent->GetLastChipOBJ();
      if (Object* o = c.get()) w.Destroy(o);
    }
  if (auto* anim = m_PlayerAnimation.get()) anim->DisableHandChip();
  ShowSuitCase(true);
}

void PlayerJoyStickController::RemoveChips(Object* target, bool isDeduct) {
  if (isDeduct) {
    // Deduct first: the check below must see the new count. When the last owned chip goes, the
    // whole stack is cleared and the method leaves through the empty check, so no chip flies to
    // the target.
    GameDatabase::DeductChips(1);
    if (GameDatabase::CurrentChips() <= 0) ClearChipStack();
  }
  DropDead(CollectedItems);
  if (CollectedItems.empty()) {
    if (auto* anim = m_PlayerAnimation.get()) anim->DisableHandChip();
    return;
  }
  ObjectRef chip;
  // The loop has no break, so the last agent holding chips wins. Overflow is handed back in
  // reverse, and the player's own stack shrinks only once no agent carries any.
  NavMeshPlayer* carrier = nullptr;
  for (NavMeshPlayer* a : Agents())
    if (!a->CollectedChip.empty()) carrier = a;
  if (carrier) {
    chip = carrier->GetLastChipOBJ();
  } else {
    chip = CollectedItems.back();
    CollectedItems.pop_back();
    if (CollectedItems.empty()) {
      if (auto* anim = m_PlayerAnimation.get()) anim->DisableHandChip();
      ShowSuitCase(true);
    }
  }
  Object* c = chip.get();
  if (!c) return;  // already gone: nothing to send
  engine::World& w = world();
  if (!target) {
    w.Destroy(c);
    return;
  }
  c->SetParent(nullptr, true);
  // Stops a landing animation that may still be running, which would otherwise pull the chip back
  // to its slot during the flight.
  w.tweens().KillAll(c);
  engine::CompRef<PlayerJoyStickController> self(this);
  w.tweens().MoveToward(*c, *target, 0.1f).OnComplete([self, chip] {
    if (Object* o = chip.get()) o->world().Destroy(o);
    PlayerJoyStickController* p = self.get();
    // Checked again on arrival, because with isDeduct false the check at the top was skipped and
    // the count may have reached 0 by other means.
    if (p && GameDatabase::CurrentChips() <= 0) p->ClearChipStack();
  });
}

// ---- money ----

void PlayerJoyStickController::MoneyToAgent(Object* bundle) {
  GameManager* gm = GameManager::Instance;
  engine::World& w = world();
  // Makes sure there is a current agent, then asks for another if that one is full. AddAgent may
  // not provide one with room, hence the second test below, which drops the bundle. The balance is
  // untouched.
  if (gm && !gm->CurrentNavmeshPlayer) gm->AddAgent();
  NavMeshPlayer* agent = gm ? gm->CurrentNavmeshPlayer.get() : nullptr;
  if (agent && agent->IsMoneyBundleFull()) {
    gm->AddAgent();
    agent = gm->CurrentNavmeshPlayer.get();
  }
  if (!agent || agent->IsMoneyBundleFull()) {
    w.tweens().KillAll(bundle);
    w.Destroy(bundle);
    return;
  }
  agent->JoinBeside(gameObject());  // back into play when it had left
  agent->AddMoneyOBJ(bundle);
}

void PlayerJoyStickController::PlaceBundle(Object* bundle) {
  bundle->SetParent(SpawnPoint.get(), true);
  int n = static_cast<int>(CollectedMoneyBundle.size());
  engine::Tweens& tw = world().tweens();
  if (n < MoneyCapacity) {
    tw.LocalMove(*bundle, MoneySlot(n), 0.2f);
    CollectedMoneyBundle.push_back(bundle);
  } else {
    MoneyToAgent(bundle);
    // MoneyToAgent destroys a bundle nobody can carry, and no new tween may start on it.
    if (bundle->destroyed()) return;
  }
  tw.LocalRotate(*bundle, kBundleRotation, 0.2f).SetDelay(0.1f);
  tw.Scale(*bundle, kBundleScale, 0.15f).SetDelay(0.1f);
}

void PlayerJoyStickController::AddMoneyBundle(Object* moneyBundle) {
  if (!moneyBundle || moneyBundle->destroyed()) return;
  PlaceBundle(moneyBundle);
}

void PlayerJoyStickController::RefreshMoneyBundle() {
  DropDead(CollectedMoneyBundle);
  int balance = GameDatabase::CurrentBalance();
  // One bundle stands for 50 of balance: 500 gives 10 and 1000 gives 20. Each call adds or removes
  // at most one, so a jump from 500 to 1000 takes ten updates to show.
  int wanted = engine::RoundToInt(static_cast<double>(balance) * 0.02);
  int shown = VisibleMoneyBundles();
  if (shown == wanted) return;
  if (shown < wanted) {
    GameManager* gm = GameManager::Instance;
    if (Object* b = gm ? gm->GenerateMoneyBundle(SpawnPoint.get()) : nullptr) PlaceBundle(b);
    return;
  }
  ObjectRef taken;
  // As with chips, the last agent carrying bundles gives one up before the player's own stack
  // does.
  NavMeshPlayer* carrier = nullptr;
  for (NavMeshPlayer* a : Agents())
    if (!a->CollectedMoneyBundle.empty()) carrier = a;
  if (carrier) {
    taken = carrier->GetLastMoneyBundle();
  } else if (CollectedMoneyBundle.size() > 10 || (balance <= 1000 && !CollectedMoneyBundle.empty())) {
    taken = CollectedMoneyBundle.back();
    CollectedMoneyBundle.pop_back();
  }
  GameManager::ShrinkAndDestroy(world(), taken);
}
