#include "progression/next_goal.h"

#include <algorithm>
#include <cstdint>

#include "machines/machine_unlock.h"
#include "machines/payable_machine.h"
#include "minigames/game_handlers.h"
#include "platform/format.h"
#include "platform/store.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "progression/area_unlocks.h"
#include "progression/tutorial.h"
#include "progression/upgrade_pad.h"
#include "state/game_database.h"
#include "ui/camera_handler.h"
#include "ui/modal_panel.h"

namespace {

using GD = GameDatabase;

bool Shown(const engine::Object* o) {
  return o && o->activeInHierarchy();
}

// Whether the room a table family stands in is open (the hall's roulette tables always are).
bool RoomOpen(MiniGameType family) {
  switch (family) {
    case MiniGameType::RolleteGame:
      return true;
    case MiniGameType::DiceGame:
      return GD::DiceGameUnlocked();
    case MiniGameType::CardGame:
      return GD::CardGameUnlocked();
    case MiniGameType::HorseGame:
      return GD::HorseGameUnlocked();
    case MiniGameType::RaceGame:
      return GD::CarGameUnlocked();
    case MiniGameType::None:
      break;
  }
  return false;
}

// A room's pay-in pad: the shown pad with the room's tag.
engine::Object* ShownWithTag(engine::World& w, const char* tag) {
  for (MiniGameUnlockTrigger* t : w.FindAll<MiniGameUnlockTrigger>(false))
    if (t->gameObject().CompareTag(tag) && Shown(&t->gameObject())) return &t->gameObject();
  return nullptr;
}

template <class Room>
void AddRoom(engine::World& w, std::vector<NextGoal::Goal>& out, const char* title, const char* tag,
             bool open, int Room::*price, const char* paidKey) {
  if (open) return;
  Room* room = w.FindFirst<Room>(true);
  engine::Object* pad = ShownWithTag(w, tag);
  if (!room || !pad) return;
  out.push_back({title, GD::StoredAmount(w.store(), paidKey), room->*price, pad});
}

}  // namespace

std::vector<NextGoal::Goal> NextGoal::Goals() const {
  engine::World& w = world();
  std::vector<Goal> out;
  // In the order a tie goes: an area opens more than the next star, the star more than a table.
  // First the lobby and the rooms beyond it.
  if (LobbyUnlock* l = w.FindFirst<LobbyUnlock>(false);
      l && !GD::LobbyUnlocked() && Shown(l->LobbyTrigger.get()))
    out.push_back({"Open the Lobby", GD::StoredAmount(w.store(), LobbyUnlock::LOBBY_CURRENT_VALUE),
                   LobbyUnlock::LOBBY_PRICE, l->LobbyTrigger});
  AddRoom<DiceGame>(w, out, "Open the Dice Room", "DiceGameTag", GD::DiceGameUnlocked(),
                    &DiceGame::MAXSCORE_DICEGAME, DiceGame::PREF_DICE_VALUE);
  AddRoom<CardGame>(w, out, "Open the Card Room", "CardGameTag", GD::CardGameUnlocked(),
                    &CardGame::MAXSCORE_CARDGAME, CardGame::PREF_CARD_VALUE);
  AddRoom<HorseGame>(w, out, "Open the Horse Room", "HorseGameTag", GD::HorseGameUnlocked(),
                     &HorseGame::MAXSCORE_HORSERACEGAME, HorseGame::PREF_HORSE_VALUE);
  AddRoom<RaceGame>(w, out, "Open the Car Room", "CarGameTag", GD::CarGameUnlocked(),
                    &RaceGame::MAXSCORE_CARRACEGAME, RaceGame::PREF_CAR_VALUE);
  // The next star (the restaurant opens at two, the bar at four).
  if (!GD::IsCasinoStarMaxed())
    for (UpgradePadLabel* p : w.FindAll<UpgradePadLabel>(false))
      if (p->Upgrade == UpgradePadLabel::Kind::CasinoStar) {
        out.push_back({engine::Format("Get star {0}", GD::CasinoStarLevelINT() + 1), GD::CasinoStarValue(),
                       GD::CASINOSTARVALUE_TOTAL(), &p->gameObject()});
        break;
      }
  // The exchangers.
  for (ExchangerUnlock* e : w.FindAll<ExchangerUnlock>(false)) {
    engine::Object* pad = e->UnlockOBJ.get();
    if (e->hasUnlocked || !Shown(pad)) continue;
    out.push_back({"Buy the Exchanger", e->PaidAmount(), e->Price, pad});
  }
  // Tables, where their room is open.
  for (MachineUnlock* u : w.FindAll<MachineUnlock>(false)) {
    PayableMachine* m = u->Machine();
    if (!m || m->hasUnlockedMachine || !RoomOpen(m->family()) || !Shown(&u->gameObject())) continue;
    out.push_back({"Buy " + m->gameObject().name(), m->GetCurrentValue(), m->MachinePrice, &u->gameObject()});
  }
  return out;
}

void NextGoal::Start() {
  if (engine::Object* card = Card.get())
    if (auto* b = card->GetComponent<engine::Button>()) b->onClick.Subscribe(this, &NextGoal::ShowPad);
  Refresh();
}

void NextGoal::Refresh() {
  std::vector<Goal> goals = Goals();
  // The least still to pay; on a tie the one found first (areas, the star, then tables).
  auto best = std::min_element(goals.begin(), goals.end(),
                               [](const Goal& a, const Goal& b) { return a.left() < b.left(); });
  has_ = best != goals.end();
  if (has_) current_ = *best;
}

engine::Object* NextGoal::PointerTarget() const {
  return shown_ && has_ ? current_.pad.get() : nullptr;
}

void NextGoal::LateUpdate() {
  // Goals change with what the store holds (money, payments, unlocks) and with pads appearing.
  // Looked for again at most four times a second: the search walks the casino's pads.
  uint64_t revision = world().store().Revision();
  double now = world().time().time;
  if ((revision != revision_ || (has_ && !Shown(current_.pad.get()))) && now >= nextRefresh_) {
    revision_ = revision;
    nextRefresh_ = now + 0.25;
    Refresh();
  }
  const Tutorial* t = tutorial.get();
  bool show = has_ && (!t || t->Finished()) && !ModalPanel::AnyShown(world());
  engine::Object* card = Card.get();
  if (card && card->activeSelf() != show) card->SetActive(show);
  shown_ = show && card;
  if (!shown_) return;
  // In 64 bits: a damaged save may hold anything up to the 32-bit top in either.
  int held = static_cast<int>(std::clamp<int64_t>(int64_t{current_.paid} + std::max(0, GD::CurrentBalance()),
                                                  0, std::max(0, current_.price)));
  std::string progress = engine::Format("{0} / {1}", held, current_.price);
  if (engine::Text* title = TMP_Title.get(); title && shownTitle_ != current_.title) {
    shownTitle_ = current_.title;
    title->SetText(current_.title);
  }
  if (engine::Text* p = TMP_Progress.get(); p && shownProgress_ != progress) {
    shownProgress_ = progress;
    p->SetText(progress);
  }
  if (engine::Image* fill = Fill.get())
    fill->SetFillAmount(current_.price > 0 ? static_cast<float>(held) / static_cast<float>(current_.price)
                                           : 1.0f);
}

void NextGoal::ShowPad() {
  CameraHandler* cams = CameraHandler::Instance;
  engine::Object* pad = current_.pad.get();
  if (!cams || !pad || !shown_) return;
  cams->SetUp_UnlockCamera(pad->position());
  CancelInvoke("BackToPlayer");
  Invoke("BackToPlayer", CameraSeconds, [] {
    // Back to the player unless something else (a round, an opening) took the camera meanwhile.
    CameraHandler* c = CameraHandler::Instance;
    engine::VirtualCamera* unlock = c ? c->virtualCameraUnlock.get() : nullptr;
    if (unlock && unlock->Priority > 0) c->ActivePlayerCam();
  });
}
