/*
 * Turns money paid into upgrades into levels and shows the result, and opens and closes the
 * mini-game panels. ListenToState connects the database's events to free functions that look up
 * the current Instance; a payment then runs the matching check, which raises the level, plays the
 * sound, resets the paid-in value and spawns a burst at the player. Panels are opened here
 * directly, while closing goes through the family's handler in MiniGameManager.
 */
#include "progression/ui_manager.h"

#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/casino_star.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/audio_controller.h"

namespace {

constexpr float kPowerUpScale = 2.4f;
constexpr double kPowerUpLife = 2.0;
const engine::Vec3 kPowerUpAngles(-90.0f, 0.0f, -180.0f);

void PlayUpgradeSound() {
  if (AudioController* audio = AudioController::Instance) audio->PlayCasinoUpgrade();
}

}  // namespace

// The burst at the player that every level-up shows.
void UIManager::LevelUpEffect() {
  GameManager* gm = GameManager::Instance;
  // Without a GameManager or a prefab there is no burst; a missing player only moves it to the
  // world origin.
  if (!gm || !gm->Particle_PowerUp) return;
  engine::Object* player = gm->PlayerTrans.get();
  engine::Vec3 at = player ? player->position() : engine::Vec3(0.0f);
  engine::Object& fx = world().Spawn(*gm->Particle_PowerUp, at, engine::EulerToQuat(kPowerUpAngles));
  fx.SetLocalScale(kPowerUpScale);
  world().Destroy(&fx, kPowerUpLife);
}

// A maxed upgrade never levels up again: its top row may cost nothing, and a check that found it
// "complete" would celebrate at every step of the pad.
void UIManager::RefreshLuckFactorTMP() {
  // Paying exactly the total is enough: 99 of 100 returns here, 100 goes on.
  if (GameDatabase::IsLuckFactorMaxed() || GameDatabase::LuckFactor() < GameDatabase::LUCKFACTOR_TOTAL())
    return;
  // The reset must follow the raise: without it the next call would hold the same money against
  // the next level's total and could raise again for free.
  GameDatabase::IncreaseLuckFactorLevel();
  PlayUpgradeSound();
  GameDatabase::ResetLuckFactor();
  LevelUpEffect();
}

void UIManager::RefreshClothingTMP() {
  if (GameDatabase::IsClothingMaxed() || GameDatabase::ClothingValue() < GameDatabase::CLOTHING_TOTAL())
    return;
  GameDatabase::IncreaseClothingLevel();
  PlayUpgradeSound();
  GameDatabase::ResetClothingValue();
  // Runs after the raise, so the player's clothes are refreshed with the new level already in
  // place.
  if (GameManager* gm = GameManager::Instance)
    if (PlayerInteraction* pi = gm->mPlayerInteraction.get()) pi->RefreshCloth();
  LevelUpEffect();
}

void UIManager::RefreshMoneyValueTMP() {
  if (GameDatabase::IsMoneyFactorMaxed() || GameDatabase::MoneyValue() < GameDatabase::MONEYVALUE_TOTAL())
    return;
  GameDatabase::IncreaseMoneyFactorLevel();
  PlayUpgradeSound();
  GameDatabase::ResetMoneyFactor();
  LevelUpEffect();
}

void UIManager::RefreshCasinoStarTMP() {
  // Not an early return like the other checks, because the stars below must be set even when no
  // level is raised.
  if (!GameDatabase::IsCasinoStarMaxed() &&
      GameDatabase::CasinoStarValue() >= GameDatabase::CASINOSTARVALUE_TOTAL()) {
    // The raise itself shows the new star count (SetStar).
    GameDatabase::IncreaseCasinoStarLevel();
    PlayUpgradeSound();
    GameDatabase::ResetCasinoStarValue();
    LevelUpEffect();
  }
  // Also gives the star display its stored count at scene start, when Start calls this.
  if (CasinoStar* star = CasinoStarS.get()) star->SetStar();
}

void UIManager::SetCoinAnimation() {
  GameManager* gm = GameManager::Instance;
  engine::Object* canvas = MainCanvasScreen.get();
  if (!gm || !gm->CoinObject || !canvas) return;
  engine::World& w = world();
  // The integer range leaves out its upper bound, so 12 never comes up.
  int count = w.random().Range(8, 12);
  for (int i = 0; i < count; ++i) {
    engine::Object& coin = w.Spawn(*gm->CoinObject, canvas);
    auto* rect = coin.GetComponent<engine::RectTransform>();
    if (!rect) rect = &coin.AddComponent<engine::RectTransform>();
    float x = w.random().Range(-65.0f, 65.0f);
    float y = w.random().Range(-240.0f, -130.0f);
    rect->anchoredPosition = engine::Vec2(x, y);
    // The prefab's own scale is kept before the coin is shrunk to nothing, since the tween has to
    // grow it back to that size.
    engine::Vec3 scale = coin.localScale();
    coin.SetLocalScale(engine::Vec3(0.0f));
    float delay = w.random().Range(0.2f, 0.4f);
    // The callbacks hold a reference that can come up empty, not a raw pointer: the coin may be
    // destroyed, with its scene for example, before a tween ends.
    engine::CompRef<engine::RectTransform> ref = rect;
    w.tweens().Scale(coin, scale, 0.2f).SetDelay(delay).OnComplete([ref] {
      engine::RectTransform* r = ref.get();
      if (!r) return;
      engine::World& world = r->world();
      float time = world.random().Range(0.1f, 0.3f);
      // The flight starts 0.6 s after the coin is full size. The slowest coin takes 0.4 + 0.2 +
      // 0.6 + 0.3 = 1.5 s from spawn to removal, the quickest 0.2 + 0.2 + 0.6 + 0.1 = 1.1 s.
      world.tweens()
          .AnchorPos(*r, engine::Vec2(kCoinTargetX, kCoinTargetY), time)
          .SetDelay(0.6f)
          .OnComplete([ref] {
            if (engine::RectTransform* arrived = ref.get()) arrived->world().Destroy(&arrived->gameObject());
          });
    });
  }
}

namespace {
// Only its address matters, as a key that outlives any UIManager; the value is not read.
const char kStateListener = 0;  // the owner of the subscriptions below

// With no UIManager alive the event is dropped here; a star payment is checked again by the next
// one's Start.
void UpgradePaid(GameDatabase::Upgrade upgrade) {
  UIManager* ui = UIManager::Instance;
  if (!ui) return;
  switch (upgrade) {
    case GameDatabase::Upgrade::LuckFactor:
      ui->RefreshLuckFactorTMP();
      break;
    case GameDatabase::Upgrade::Clothing:
      ui->RefreshClothingTMP();
      break;
    case GameDatabase::Upgrade::MoneyValue:
      ui->RefreshMoneyValueTMP();
      break;
    case GameDatabase::Upgrade::CasinoStar:
      ui->RefreshCasinoStarTMP();
      break;
  }
}

// Covers star raises that do not come from RefreshCasinoStarTMP; the other upgrades have no level
// display to update here.
void LevelRaised(GameDatabase::Upgrade upgrade) {
  if (upgrade != GameDatabase::Upgrade::CasinoStar) return;
  if (UIManager* ui = UIManager::Instance)
    if (CasinoStar* star = ui->CasinoStarS.get()) star->SetStar();
}
}  // namespace

// Unsubscribing first keeps a repeated call from leaving two subscriptions, which would run the
// level-up check twice for one payment.
void UIManager::ListenToState() {
  GameDatabase::OnUpgradePaid.Unsubscribe(&kStateListener, "ui");
  GameDatabase::OnUpgradePaid.Subscribe(&kStateListener, "ui", UpgradePaid);
  GameDatabase::OnLevelRaised.Unsubscribe(&kStateListener, "ui");
  GameDatabase::OnLevelRaised.Subscribe(&kStateListener, "ui", LevelRaised);
}

// The panel is recorded even when its reference is empty and nothing could be shown.
void UIManager::OpenPanel(const engine::ObjectRef& panel) {
  if (engine::Object* p = panel.get()) p->SetActive(true);
  CurrentOpenPanel = panel;
}

// A type without a panel opens nothing and leaves CurrentOpenPanel as it was.
void UIManager::OpenMiniGameUIPanel(MiniGameType miniGameType) {
  switch (miniGameType) {
    case MiniGameType::RolleteGame:
      OpenRolleteGamePanel();
      break;
    case MiniGameType::DiceGame:
      OpenDiceGamePanel();
      break;
    case MiniGameType::CardGame:
      OpenCardGamePanel();
      break;
    case MiniGameType::HorseGame:
      OpenHorseGamePanel();
      break;
    case MiniGameType::RaceGame:
      OpenRaceGamePanel();
      break;
    default:
      break;
  }
}

// The mini-game panels' close buttons: each stops its family's round.
void UIManager::CloseMiniGame(MiniGameType miniGameType) {
  // Does nothing when the manager or the family's handler is missing. It neither hides the panel
  // nor clears CurrentOpenPanel itself.
  if (MiniGameManager* m = MiniGameManager::Instance)
    if (FamilyHandler* h = m->Handler(miniGameType)) h->StopGame();
}
void UIManager::CloseRolletGame() {
  CloseMiniGame(MiniGameType::RolleteGame);
}
void UIManager::CloseCardGame() {
  CloseMiniGame(MiniGameType::CardGame);
}
void UIManager::CloseDiceGame() {
  CloseMiniGame(MiniGameType::DiceGame);
}
void UIManager::CloseHorseGame() {
  CloseMiniGame(MiniGameType::HorseGame);
}
void UIManager::CloseRaceGame() {
  CloseMiniGame(MiniGameType::RaceGame);
}

// This and the four below go through OpenPanel, so that CurrentOpenPanel follows whichever one was
// opened; an already open panel is not hidden first.
void UIManager::OpenRolleteGamePanel() {
  OpenPanel(RolletePanel);
}
void UIManager::OpenDiceGamePanel() {
  OpenPanel(DicePanel);
}
void UIManager::OpenCardGamePanel() {
  OpenPanel(CardPanel);
}
void UIManager::OpenHorseGamePanel() {
  OpenPanel(HorsePanel);
}
void UIManager::OpenRaceGamePanel() {
  OpenPanel(RacePanel);
}
