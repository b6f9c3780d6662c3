/*
 * Opens the bar and the restaurant as the casino star level rises, and shows star progress.
 * SetStar compares the level with each venue's requirement and either swaps the objects directly
 * or starts a coroutine that pauses the player, shows the venue on camera, celebrates and resumes
 * play. The isBarUn and isResUn flags mean a venue is still locked; once cleared, that venue is
 * skipped. The other two components show bots up to the star level and redraw the star label and
 * icons when the numbers change.
 */
#include "progression/casino_star.h"

#include <algorithm>

#include "minigames/mini_game_manager.h"
#include "platform/format.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_joystick_controller.h"
#include "progression/shop_handler.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"

namespace {

const engine::Vec3 kPowerUpAngles(-90.0f, 0.0f, -180.0f);
constexpr double kPowerUpLife = 2.0;

void ShowAll(std::vector<engine::ObjectRef>& objects, bool shown) {
  for (auto& o : objects) SetShown(o, shown);
}

PlayerJoyStickController* Player() {
  GameManager* gm = GameManager::Instance;
  return gm ? gm->mPlayerJoyStickController.get() : nullptr;
}

// Shows the first `count` entries (never past the list), leaving later ones as they are.
void ShowFirst(std::vector<engine::ObjectRef>& objects, int count) {
  // A count of 7 with 4 entries gives 4, and a negative count gives 0, so the index stays in
  // range.
  int n = std::clamp(count, 0, static_cast<int>(objects.size()));
  for (int i = 0; i < n; ++i) SetShown(objects[static_cast<size_t>(i)], true);
}

}  // namespace

// Returns whether the venue is still locked, and the caller stores that back in its flag. With
// needed at 3, a level of 2 keeps the locked objects up and returns true; a level of 3 opens the
// venue and returns false, after which later calls stop at the first line.
bool CasinoStar::RefreshVenue(bool stillLocked, bool quiet, int stars, int needed,
                              std::vector<engine::ObjectRef>& open, std::vector<engine::ObjectRef>& locked,
                              const char* routine, bool bar) {
  if (!stillLocked) return false;
  if (stars < needed) {
    ShowAll(open, false);
    ShowAll(locked, true);
    return true;
  }
  // The first open object stands for the venue: if it is already visible, there is nothing to
  // reveal and the camera sequence is skipped.
  engine::Object* first = open.empty() ? nullptr : open[0].get();
  if (quiet || (first && first->activeInHierarchy())) {
    ShowAll(open, true);
  } else {
    if (MiniGameManager* mgm = MiniGameManager::Instance)
      if (ShopHandler* shop = mgm->Shop.get()) shop->CloseShop();
    // The open objects are not shown here; the coroutine does that after its camera wait, while
    // the locked ones disappear at once below.
    StartCoroutine(routine, IEVenueUnlock(bar));
  }
  ShowAll(locked, false);
  return false;
}

void CasinoStar::SetStar() {
  int n = GameDatabase::CasinoStarLevelINT();
  isBarUn = RefreshVenue(isBarUn, !isBar, n, kBarStars, BarS, BarSLock, "IEBarUnlock", true);
  isResUn = RefreshVenue(isResUn, !isRes, n, kRestaurentStars, RestaurentS, RestaurentSLock,
                         "IERestaurentUnlock", false);
  ShowFirst(NPCplayers, n);
  // Set only after both venues were handled, since a false value makes the refresh quiet. Later
  // calls can then play the reveal.
  isBar = true;
  isRes = true;
}

engine::Routine CasinoStar::IEBarUnlock() {
  return IEVenueUnlock(true);
}
engine::Routine CasinoStar::IERestaurentUnlock() {
  return IEVenueUnlock(false);
}

engine::Routine CasinoStar::IEVenueUnlock(bool bar) {
  co_await engine::EndOfFrame{};
  GameManager* gm = GameManager::Instance;
  // Kept as a reference across the waits, so the later get() gives null if the venue has been
  // destroyed meanwhile.
  engine::ObjectRef venue = gm ? (bar ? gm->BarTrans : gm->RestaurentTrans) : engine::ObjectRef();
  if (CameraHandler* cam = CameraHandler::Instance) cam->SetUp_UnlockCamera(venue.get());
  if (PlayerJoyStickController* p = Player()) p->PlayerPause();
  co_await engine::WaitSeconds{kCameraSeconds};

  ShowAll(bar ? BarS : RestaurentS, true);
  if (AudioController* audio = AudioController::Instance) audio->PlayYay();
  // Fetched again because the manager may have changed during the wait.
  gm = GameManager::Instance;
  if (gm && gm->Particle_PowerUp2) {
    engine::Object* at = venue.get();
    engine::Object& fx = world().Spawn(*gm->Particle_PowerUp2, at ? at->position() : engine::Vec3(0.0f),
                                       engine::EulerToQuat(kPowerUpAngles));
    world().Destroy(&fx, kPowerUpLife);
  }
  co_await engine::WaitSeconds{kCheerSeconds};
  // Undoes the pause above and, through PlayerPlay, also returns the view to the player camera.
  if (PlayerJoyStickController* p = Player()) p->PlayerPlay();
}

void CasinoStarHandler::Start() {
  ShowFirst(BotCollection, GameDatabase::CasinoStarLevelINT());
}

void CasinoStarProgress::Update() {
  int count = GameDatabase::CasinoStarLevelINT();
  GameManager* gm = GameManager::Instance;
  int total = gm ? static_cast<int>(gm->CasinoStarDatas.size()) : 0;
  // Update runs every frame, so text and colours are touched only when the level or the number of
  // star entries differs from what was last drawn.
  if (count == shownCount_ && total == shownTotal_) return;
  shownCount_ = count;
  shownTotal_ = total;
  Refresh();
}

void CasinoStarProgress::Refresh() {
  int count = GameDatabase::CasinoStarLevelINT();
  GameManager* gm = GameManager::Instance;
  int total = gm ? static_cast<int>(gm->CasinoStarDatas.size()) : 0;
  if (engine::Object* o = TMP_Stars.get())
    if (auto* t = o->GetComponent<engine::Text>()) t->SetText(engine::Format("\u2605 {0}/{1}", count, total));
  // Star i is lit when i < count: a level of 2 lights entries 0 and 1 and dims the rest. Entries
  // without an object or an Image are skipped.
  for (size_t i = 0; i < Stars.size(); ++i)
    if (engine::Object* o = Stars[i].get())
      if (auto* img = o->GetComponent<engine::Image>())
        img->color = static_cast<int>(i) < count ? LitColor : DimColor;
}
