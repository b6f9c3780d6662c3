/*
 * Holds what the tables share: the stored unlock flag and upgrade levels, the timed laying of
 * chips on the collection piles, and the stack of bet chips. Init reads the flag, shows the open
 * or the locked side and hands over to the subclass. The production routine rereads levels and
 * piles on each pass, so upgrades and chips taken through GetMachineChip steer it without a
 * signal. Bet chips enter CollectedChips through AddChip and leave by AddAllChipToPlayer or
 * ClearChips, which work from a copy of the list.
 */
#include "machines/machine_base.h"

#include <algorithm>
#include <climits>

#include "machines/machine_upgrade_ui.h"
#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "state/game_database.h"
#include "state/game_manager.h"

namespace {
// Slack in seconds: an interval counts as over once the elapsed time is within a millionth of a
// second of it, far less than a frame.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

MachineBase::MachineBase(MiniGameType family, const char* keyStem, float producedChipScale)
    : family_(family), keyStem_(keyStem), producedChipScale_(producedChipScale) {}

// Formats a key once per pattern and machine number. The number is part of the match, so changing
// MachineNoEnum later gives a new key and not a stale one. With stem ABC and number 2 the unlock
// key is MINIGAME_MACHINE_ABC_UNLOCKED_2.
std::string MachineBase::Key(const char* pattern) const {
  for (const CachedKey& k : keys_)
    if (k.pattern == pattern && k.number == MachineNoEnum) return k.key;
  keys_.push_back(
      {pattern, MachineNoEnum, engine::Format(pattern, keyStem_, static_cast<int>(MachineNoEnum))});
  return keys_.back().key;
}
std::string MachineBase::UnlockKey() const {
  return Key("MINIGAME_MACHINE_{0}_UNLOCKED_{1}");
}
std::string MachineBase::TimeKey() const {
  return Key("MACHINE_DATA_{0}_TIME_NO_{1}");
}
std::string MachineBase::CapacityKey() const {
  return Key("MACHINE_DATA_{0}_CAPACITY_NO_{1}");
}

// A level is a row of the upgrade table (a stored one past it reads as the last row).
int MachineBase::TimeLevel() const {
  return StoredLevel(TimeKey());
}
int MachineBase::CapacityLevel() const {
  return StoredLevel(CapacityKey());
}
// The bound is the last row's index: six rows allow levels 0 to 5. A missing or empty table has no
// last row, so kLevelCap bounds the level instead.
int MachineBase::StoredLevel(const std::string& key) const {
  const std::vector<MachineUIData>* table = UpgradeTable();
  int top = table && !table->empty() ? static_cast<int>(table->size()) - 1 : GameDatabase::kLevelCap;
  return GameDatabase::StoredIn(world().store(), key, 0, 0, top);
}

void MachineBase::Init() {
  // Only a stored 1 means open. With nothing stored the subclass's default decides, which is how
  // the first horse table starts open.
  hasUnlockedMachine = world().store().GetInt(UnlockKey(), DefaultUnlockFlag()) == 1;
  bool open = hasUnlockedMachine;
  SetShown(PlayPoint, open);
  SetShown(MachineUnlockOBJ, !open);
  SetShown(ChipsCollect, open);
  SetShown(LockOBJ, !open);
  for (const auto& npc : TableNPCs) SetShown(npc, open);
  if (open)
    InitUnlocked();
  else
    InitLocked();
  ShowSign();
}

void MachineBase::ShowSign() {
  engine::Object* sign = PriceUI.get();
  engine::Text* label = sign ? sign->GetComponentInChildren<engine::Text>(true) : nullptr;
  if (!label) return;
  // A negative price means there is nothing to buy, and the sign shows BatCharge instead. A locked
  // table priced 500 reads "BUY 500", and a price of 0 still reads "BUY 0".
  int price = hasUnlockedMachine ? -1 : LockedPrice();
  label->SetText(price >= 0 ? engine::Format("BUY {0}", price) : engine::Format("{0}", BatCharge));
}

// Null until both the manager and its upgrade panel exist. The pointer leads into the panel's own
// list, so fetch it again after a wait instead of keeping it.
const std::vector<MachineUIData>* MachineBase::UpgradeTable() const {
  MiniGameManager* mgm = MiniGameManager::Instance;
  MachineUpgradeUI* ui = mgm ? mgm->machineUpgradeUI.get() : nullptr;
  return ui ? &ui->MachineData : nullptr;
}

int MachineBase::ChipCount() const {
  int n = 0;
  for (const auto& pile : ChipCollectDatas) n += static_cast<int>(pile.Collection.size());
  return n;
}

void MachineBase::GenerateChips() {
  StartProduction();
}

void MachineBase::StartProduction() {
  // Init runs again when a table opens and the room handlers start their first table too: one
  // production routine per table, never two side by side.
  if (IsRoutineRunning("IEGenerateChips")) return;
  // Must start under the same name the check above tests, or a second routine would slip past it.
  StartCoroutine("IEGenerateChips", IEGenerateChips());
}

engine::Routine MachineBase::IEGenerateChips() {
  // The piles are checked only after the frame ends, so those added during this frame still count.
  // A table with none by then ends its routine.
  co_await engine::EndOfFrame{};
  if (ChipCollectDatas.empty()) co_return;
  for (int pass = 0; pass < INT_MAX; ++pass) {
    // Read afresh on each pass, so an upgrade bought while a chip is being timed takes effect with
    // the next one.
    const std::vector<MachineUIData>* table = UpgradeTable();
    const MachineUIData* capacityRow = table ? MachineDataRow(*table, CapacityLevel()) : nullptr;
    const MachineUIData* timeRow = table ? MachineDataRow(*table, TimeLevel()) : nullptr;
    // No upgrade table: nothing to produce toward, the table stays full.
    chipCapacity = capacityRow ? capacityRow->ChipCapacity : 0;
    timeRemain = timeRow ? timeRow->ChipTime : 0.0f;
    currentChipCount = ChipCount();
    engine::Object* fill = UpgradeFill ? UpgradeFill.get()->object() : nullptr;
    if (currentChipCount < chipCapacity) {
      if (fill) fill->SetActive(true);
      SetShown(ChipsFullOBJ, false);
      // Elapsed time in double with a small tolerance: summed 1/60 s frames in float fall short
      // of whole seconds and would make every interval a frame late.
      double elapsed = 0.0;
      // At least one frame per chip, so a time of 0 or less (or not a number) cannot lay a
      // whole capacity within one frame.
      do {
        // With a time of 4 s and 1 s elapsed the bar stands at 0.25. A time that is not above zero
        // shows it full and avoids the division.
        float progress =
            timeRemain > 0.0f ? std::clamp(static_cast<float>(elapsed) / timeRemain, 0.0f, 1.0f) : 1.0f;
        if (engine::Image* img = UpgradeFill.get()) img->SetFillAmount(progress);
        co_await engine::NextFrame{};
        elapsed += world().time().deltaTime;
      } while (elapsed + kTimeTolerance < timeRemain);
      // May lay nothing, for instance without a GameManager. The count then stays as it was and
      // the next pass times the interval again.
      LayProducedChip(producedChipScale_);
    } else {
      if (fill) fill->SetActive(false);
      SetShown(ChipsFullOBJ, true);
      double elapsed = 0.0;
      while (elapsed + kTimeTolerance < timeRemain) {
        if (world().time().frameCount % 5 == 0) {
          const std::vector<MachineUIData>* now = UpgradeTable();
          const MachineUIData* row = now ? MachineDataRow(*now, CapacityLevel()) : nullptr;
          int capacity = row ? row->ChipCapacity : 0;
          // Every fifth frame, a taken chip or a raised capacity ends the wait early. Zeroing
          // timeRemain is harmless, since the next pass loads it again.
          if (ChipCount() < capacity) timeRemain = 0.0f;
        }
        co_await engine::NextFrame{};
        elapsed += world().time().deltaTime;
      }
      // Guarantees a pause in each full pass. Without an upgrade table timeRemain is 0 and the
      // loop above is skipped, so the routine would otherwise spin within one frame.
      co_await engine::WaitSeconds{0.2};
    }
  }
}

void MachineBase::LayProducedChip(float scale) {
  if (ChipCollectDatas.empty() || !GameManager::Instance) return;
  int p = world().random().Range(0, static_cast<int>(ChipCollectDatas.size()));
  ChipCollectData& pile = ChipCollectDatas[static_cast<size_t>(p)];
  engine::Object* spawnPoint = pile.SpwanPoint.get();
  if (!spawnPoint) return;  // a pile without its place holds nothing
  // Counted before the new chip joins, so it equals the number of chips beneath: on a pile of
  // three the new one sits at 3 * kPileStep.
  int n = static_cast<int>(pile.Collection.size());
  engine::Object* chip = GameManager::Instance->GenerateChip(spawnPoint);
  if (!chip) return;
  chip->SetLocalPosition(engine::Vec3(0.0f, static_cast<float>(n) * kPileStep, 0.0f));
  chip->SetLocalScale(scale);
  pile.Collection.push_back(chip);
}

// Takes the top chip of the first pile that has one and removes it from the pile, so the caller
// must place it. A pile found to hold only destroyed chips is emptied and the search goes on to
// the next.
engine::Object* MachineBase::GetMachineChip() {
  for (auto& pile : ChipCollectDatas) {
    if (pile.Collection.empty()) continue;
    if (!pile.SpwanPoint) return nullptr;
    // A chip destroyed while on the pile is dropped from it, never handed over.
    while (!pile.Collection.empty()) {
      engine::ObjectRef top = pile.Collection.back();
      pile.Collection.pop_back();
      if (engine::Object* chip = top.get()) return chip;
    }
  }
  return nullptr;
}

// n is the number of chips already on the stack, so the first lands at height 0. A false result
// would make AddChip leave the chip's position alone.
bool MachineBase::BetChipHeight(int n, float& y) const {
  y = static_cast<float>(n) * kBetStep;
  return true;
}

void MachineBase::AddChip(engine::Object* chip) {
  if (!chip) return;
  chip->SetParent(chipSpwnPoint.get(), true);
  int n = static_cast<int>(CollectedChips.size());
  float y = 0.0f;
  engine::Tweens& tweens = world().tweens();
  if (BetChipHeight(n, y)) {
    // Starts one unit above its place and drops into it while growing from nothing.
    chip->SetLocalPosition(engine::Vec3(0.0f, y + 1.0f, 0.0f));
    tweens.LocalMoveY(*chip, y, 0.15f);
  }
  chip->SetLocalScale(0.0f);
  tweens.Scale(*chip, 1.0f, 0.1f);
  CollectedChips.push_back(chip);
}

// Searches by reference, not by index, because the stack can change between the frames of a
// running hand-over. A chip no longer listed is ignored.
void MachineBase::DropFromStack(const engine::ObjectRef& chip) {
  auto it = std::find(CollectedChips.begin(), CollectedChips.end(), chip);
  if (it != CollectedChips.end()) CollectedChips.erase(it);
}

void MachineBase::AddAllChipToPlayer() {
  int last = static_cast<int>(CollectedChips.size()) - 1;
  if (last < 0) return;
  // Only the chips of this round: bets of the next round may join the stack meanwhile.
  std::vector<engine::ObjectRef> chips = CollectedChips;
  // last is one less than the count, so a stack of exactly kHandOverAtOnce chips still goes one
  // per frame, and one chip more sends them all in this call.
  if (last < kHandOverAtOnce) {
    StartCoroutine(IEAddAllChipToPlayer(std::move(chips)));
    return;
  }
  PlayerJoyStickController* stack =
      GameManager::Instance ? GameManager::Instance->mPlayerJoyStickController.get() : nullptr;
  for (int i = last; i >= 0; --i) {
    engine::Object* chip = chips[static_cast<size_t>(i)].get();
    DropFromStack(chips[static_cast<size_t>(i)]);
    if (chip && stack) stack->AddMachineChip(chip, false, false);
  }
}

engine::Routine MachineBase::IEAddAllChipToPlayer(std::vector<engine::ObjectRef> chips) {
  for (int i = static_cast<int>(chips.size()) - 1; i >= 0; --i) {
    engine::ObjectRef ref = chips[static_cast<size_t>(i)];
    // Off the table's list as it leaves, so a clear of the next round cannot reach it.
    DropFromStack(ref);
    // Looked up again for each chip, as the routine sleeps a frame in between and the controller
    // could be gone by then.
    PlayerJoyStickController* stack =
        GameManager::Instance ? GameManager::Instance->mPlayerJoyStickController.get() : nullptr;
    if (engine::Object* chip = ref.get(); chip && stack) stack->AddMachineChip(chip, true, false);
    co_await engine::NextFrame{};
  }
}

void MachineBase::ClearChips() {
  if (CollectedChips.empty()) return;
  // The routine receives its own copy, so chips bet after this call are not cleared.
  StartCoroutine(IEClearChips(CollectedChips));
}

// Removes chips from the top down, one every 0.05 s, so ten take about half a second. Each leaves
// the stack before it is destroyed, and one already gone is only unlisted.
engine::Routine MachineBase::IEClearChips(std::vector<engine::ObjectRef> chips) {
  for (int i = static_cast<int>(chips.size()) - 1; i >= 0; --i) {
    engine::ObjectRef ref = chips[static_cast<size_t>(i)];
    DropFromStack(ref);
    if (engine::Object* chip = ref.get()) world().Destroy(chip);
    co_await engine::WaitSeconds{0.05};
  }
}
