/*
 * Keeps a helper walking to the follow points listed by the player's controller and holds a stack
 * of bundles and a stack of chips for it. Awake picks the look, Start copies the follow points,
 * and Update chooses a target, hands it to the navigation agent and feeds the measured speed to
 * the animator. The Add methods parent an item to its anchor and tween it into the next slot; the
 * GetLast methods take items off the end of the same lists. Being active is the in-play state:
 * JoinBeside switches the object on, and taking the last item off switches it off.
 */
#include "player/nav_mesh_player.h"

#include <cmath>
#include <string>

#include "platform/animator.h"
#include "platform/log.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/custom_joystick.h"
#include "player/player_joystick_controller.h"
#include "state/game_manager.h"
#include "state/value_utilities.h"
#include "ui/toast.h"

using engine::Object;
using engine::ObjectRef;
using engine::Vec3;

namespace {

constexpr float kStickMoving = 0.01f;  // a stick deflected further than this re-picks the follow point

// Distance on the floor plane, height ignored: from (0, 5, 0) to (3, 0, 4) it is 5.
float FlatDistance(Vec3 a, Vec3 b) {
  return std::hypot(a.x - b.x, a.z - b.z);
}

}  // namespace

Vec3 NavMeshPlayer::MoneySlot(int n) {
  if (n < 50) return {0.0f, n * 0.15f, 0.0f};
  // The second column starts again at the anchor's height, shifted in z: bundle 49 sits at 7.35 in
  // the first column, bundle 50 at 0 and bundle 60 at 1.5 in the second.
  return {0.0f, n * 0.15f - 50 * 0.15f, -0.425f};
}

Vec3 NavMeshPlayer::ChipSlot(int n) {
  return {0.0f, n * 0.12f, 0.0f};
}

void NavMeshPlayer::Awake() {
  if (!Agent) Agent = gameObject().GetComponent<engine::NavMeshAgent>();
  // One look for the whole game, kept across joining and leaving; drawn among the looks that
  // exist, so a missing entry never leaves the agent without one.
  std::vector<Object*> looks;
  for (const ObjectRef& r : NPCs)
    if (Object* look = r.get()) looks.push_back(look);
  if (!looks.empty()) {
    Object* shown = looks[static_cast<size_t>(world().random().Range(0, static_cast<int>(looks.size())))];
    for (Object* look : looks) look->SetActive(look == shown);
  }
  // Looked up after the looks are switched, since GetAnimator tells the shown one by activeSelf.
  GetAnimator();
}

void NavMeshPlayer::Start() {
  if (!Agent) Agent = gameObject().GetComponent<engine::NavMeshAgent>();
  if (GameManager* gm = GameManager::Instance) mPlayerJoyStickController = gm->mPlayerJoyStickController;
  if (PlayerJoyStickController* pc = mPlayerJoyStickController.get()) Alltarget = pc->AIPath;
  // The first follow point that exists; none when the player lists none.
  Target = {};
  for (const ObjectRef& t : Alltarget)
    if (t) {
      Target = t;
      break;
    }
}

ObjectRef NavMeshPlayer::NearestTarget() const {
  ObjectRef best;
  float bestDistance = 0.0f;
  const Vec3 at = gameObject().position();
  for (const ObjectRef& t : Alltarget) {
    Object* o = t.get();
    if (!o) continue;
    float d = glm::length(o->position() - at);
    if (!best || d < bestDistance) best = t, bestDistance = d;  // strictly nearer: ties keep the first
  }
  return best;
}

void NavMeshPlayer::Update() {
  PlayerJoyStickController* pc = mPlayerJoyStickController.get();
  CustomJoystick* stick = pc ? pc->m_CustomJoystick.get() : nullptr;
  // While the stick is deflected the nearest point is picked afresh each frame; with the stick at
  // rest the agent keeps the point it has.
  if (stick && glm::length(engine::Vec2(stick->horizontal(), stick->vertical())) > kStickMoving)
    if (ObjectRef t = NearestTarget()) Target = t;
  // A follow point that went away is replaced by the nearest one left.
  if (!Target) Target = NearestTarget();
  engine::NavMeshAgent* agent = Agent.get();
  if (Object* t = Target.get()) {
    if (agent) {
      Vec3 p = t->position();
      // The agent's own height replaces the follow point's, so a point hanging above or below it
      // still gives a level destination.
      agent->SetDestination(Vec3(p.x, gameObject().position().y, p.z));
    }
  } else if (!warnedNoTargets_) {
    // Update comes here on each frame without a target; this latch keeps the message to a single
    // line.
    warnedNoTargets_ = true;
    world().log().Write("NavMeshPlayer: " + gameObject().Path() +
                        " has no follow point to walk to (none in the player's AIPath); it stands");
  }
  speed = agent ? glm::length(agent->velocity()) : 0.0f;
  PlayWalkIdel(speed);
}

Vec3 NavMeshPlayer::JoinPoint(Vec3 playerPosition) {
  const Vec3 want = playerPosition + JoinOffset;
  engine::Navigation& nav = world().Service<engine::Navigation>();
  Vec3 snapped;
  if (!nav.NearestPoint(want, &snapped)) return want;  // no walkable floor near: as asked
  // The nearest walkable point may lie beyond a wall, a long walk round; then join at the
  // player's own spot instead and walk out from there.
  std::vector<Vec3> walk = nav.FindPath(playerPosition, snapped);
  float length = 0.0f;
  for (size_t i = 1; i < walk.size(); ++i) length += FlatDistance(walk[i - 1], walk[i]);
  bool reached = !walk.empty() && FlatDistance(walk.back(), snapped) < 0.1f;
  // With the offset (2, 0, 2) the straight way is about 2.83, so a walk longer than 2.83 * 1.5 + 1
  // = 5.24 is refused, as is a path that ends 0.1 or more short of the point. An empty path skips
  // the test and keeps the snapped point.
  if (!walk.empty() && (!reached || length > FlatDistance(playerPosition, snapped) * 1.5f + 1.0f)) {
    Vec3 own;
    if (nav.NearestPoint(playerPosition, &own)) return own;
  }
  return snapped;
}

void NavMeshPlayer::JoinBeside(const Object& player) {
  Object& self = gameObject();
  if (self.activeSelf()) return;
  self.SetActive(true);
  self.SetPosition(JoinPoint(player.position()));
  if (Toast* toast = Toast::Instance) toast->Show(Toast::kHelperJoined);
}

void NavMeshPlayer::AddMoneyOBJ(Object* moneyBundle) {
  if (!moneyBundle) return;
  moneyBundle->SetParent(SpawnPoint.get(), true);
  // The slot comes from the count before the push: the first bundle goes to slot 0, the eleventh
  // to slot 10 at height 1.5. The push does not wait for the tween, so a bundle added during those
  // 0.2 s gets the next slot.
  world()
      .tweens()
      .LocalMove(*moneyBundle, MoneySlot(static_cast<int>(CollectedMoneyBundle.size())), 0.2f)
      .SetEase(engine::Ease::OutSine);
  CollectedMoneyBundle.push_back(moneyBundle);
}

void NavMeshPlayer::AddChipOBJ(Object* chipTrans) {
  if (!chipTrans) return;
  chipTrans->SetParent(ChipPoint.get(), true);
  world()
      .tweens()
      .LocalMove(*chipTrans, ChipSlot(static_cast<int>(CollectedChip.size())), 0.15f)
      .SetEase(engine::Ease::OutSine);
  CollectedChip.push_back(chipTrans);
  EnableHandChip();
}

engine::Animator* NavMeshPlayer::GetAnimator() {
  if (!animator) {
    // The shown look's own animator first: every look may carry one.
    engine::Animator* found = nullptr;
    // The condition also assigns found: the loop ends at the first shown look that yields an
    // animator, and a shown look without one does not end the search.
    for (const ObjectRef& look : NPCs)
      if (Object* o = look.get(); o && o->activeSelf() && (found = engine::FindAnimator(*o))) break;
    animator = found ? found : engine::FindAnimator(gameObject());
  }
  return animator.get();
}

ObjectRef NavMeshPlayer::GetLastMoneyBundle() {
  if (CollectedMoneyBundle.empty()) return {};
  // The entry is popped even when its object is gone, so the caller can get an empty handle while
  // the stack still shrinks by one.
  ObjectRef bundle = CollectedMoneyBundle.back();
  CollectedMoneyBundle.pop_back();
  // Detached before the agent may be hidden below; still a child, the bundle would vanish with it.
  if (bundle) bundle->SetParent(nullptr, true);
  if (CollectedMoneyBundle.empty() && CollectedChip.empty()) gameObject().SetActive(false);
  return bundle;
}

ObjectRef NavMeshPlayer::GetLastChipOBJ() {
  if (CollectedChip.empty()) return {};
  ObjectRef chip = CollectedChip.back();
  CollectedChip.pop_back();
  if (chip) chip->SetParent(nullptr, true);
  if (!CollectedChip.empty()) return chip;
  if (!CollectedMoneyBundle.empty())
    DisableHandChip();
  else
    gameObject().SetActive(false);
  return chip;
}

void NavMeshPlayer::PlayWalkIdel(float value) {
  if (auto* a = GetAnimator()) a->SetFloat(ValueUtilities::Name_Blend, value);
}

void NavMeshPlayer::EnableHandChip() {
  if (auto* a = GetAnimator()) a->SetInteger(ValueUtilities::Name_HasChipHand, 1);
}

void NavMeshPlayer::DisableHandChip() {
  if (auto* a = GetAnimator()) a->SetInteger(ValueUtilities::Name_HasChipHand, 0);
}
