/*
 * Runs the shop from opening to purchase. RefreshUI writes the labels from GameDatabase and lets
 * SpendGuard decide which buttons can be pressed; the Buy methods repeat the same tests, withdraw
 * the price, raise the level and end in Purchased, which refreshes the labels again. OpenShop
 * pauses the player and CloseShop lets them go on, so the two belong together. The reveal and the
 * info pop-ups run over several frames, and their callbacks look their targets up again before
 * using them.
 */
#include "progression/shop_handler.h"

#include <algorithm>

#include "analytics/game_analytics_manager.h"
#include "platform/format.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "player/player_joystick_controller.h"
#include "progression/spend_guard.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "state/game_manager.h"
#include "ui/audio_controller.h"
#include "ui/screens.h"

namespace {

// An unset button is skipped, so a scene may leave one out.
void SetInteractable(const engine::CompRef<engine::Button>& button, bool on) {
  if (engine::Button* b = button.get()) b->interactable = on;
}

PlayerJoyStickController* ShopPlayer() {
  GameManager* gm = GameManager::Instance;
  return gm ? gm->mPlayerJoyStickController.get() : nullptr;
}

// Length of the star table, or 0 without a GameManager. It only feeds the label of the maximum
// state; whether that state applies is decided by GameDatabase.
int StarRows() {
  GameManager* gm = GameManager::Instance;
  return gm ? static_cast<int>(gm->CasinoStarDatas.size()) : 0;
}
int ClothingRows() {
  GameManager* gm = GameManager::Instance;
  return gm ? static_cast<int>(gm->ClothingDatas.size()) : 0;
}

}  // namespace

// ---- labels ----

void ShopHandler::RefreshUI() {
  LuckInit();
  GleamerInit();
  StarInit();
  // A button the purse could pay but the first table's and exchanger's money holds back says why.
  std::string hint;
  // One hint serves three items, and the first in the order luck, clothing, star wins. With a
  // balance of 500 and 400 kept back, a luck price of 300 gives a hint; a luck price of 600 gives
  // none, as the balance falls short anyway, and clothing is tried next.
  if (!GameDatabase::IsLuckFactorMaxed()) hint = SpendGuard::SpendHint(GameDatabase::LUCKFACTOR_TOTAL());
  if (hint.empty() && !GameDatabase::IsClothingMaxed())
    hint = SpendGuard::SpendHint(GameDatabase::CLOTHING_TOTAL());
  if (hint.empty() && !GameDatabase::IsCasinoStarMaxed())
    hint = SpendGuard::SpendHint(GameDatabase::CASINOSTARVALUE_TOTAL());
  // Set even when empty, so that a hint from an earlier refresh disappears.
  SetText(TMP_Hint, hint);
}

// The top row of the luck table has no next row: like the other items it then shows its maximum
// state, keeping the chance it has reached.
void ShopHandler::LuckInit() {
  // The luck level counts from 0 and is shown from 1: level 0 reads "Level 1".
  int level = GameDatabase::LuckFactorLevel();
  float p = GameDatabase::LuckFactorPercent();
  if (GameDatabase::IsLuckFactorMaxed()) {
    SetText(Luck_Price, kMax);
    SetText(Luck_CurrentLevel, engine::Format("{0}%", p));
    SetText(Luck_NextLevel, "");
    SetText(Luck_Level, engine::Format("Level {0}", level + 1));
    SetInteractable(Button_Luck, false);
    return;
  }
  SetInteractable(Button_Luck, SpendGuard::CanSpend(GameDatabase::LUCKFACTOR_TOTAL()));
  SetText(Luck_Price, engine::Format("{0}", GameDatabase::LUCKFACTOR_TOTAL()));
  float q = GameDatabase::NextLuckFactorPercent();
  SetText(Luck_CurrentLevel, engine::Format("{0}%", p));
  // Shows the gain, not the next chance: going from 5 to 8 percent reads "5%" and "+3%".
  SetText(Luck_NextLevel, engine::Format("+{0}%", q - p));
  SetText(Luck_Level, engine::Format("Level {0}", level + 1));
}

// The maximum state is the table's last row (the shipped 20 rows make it level 19).
void ShopHandler::GleamerInit() {
  int level = GameDatabase::ClothingLevel();
  if (GameDatabase::IsClothingMaxed()) {
    // The last row's index, 19 for 20 rows; the max keeps an empty table from showing -1.
    int top = std::max(0, ClothingRows() - 1);
    SetText(Gleamer_Price, kMax);
    SetText(Gleamer_CurrentLevel, engine::Format("{0}", top));
    SetText(Gleamer_NextLevel, "");
    SetText(Gleamer_Level, engine::Format("Level {0}", top));
    SetInteractable(Button_Gleamer, false);
  } else {
    SetInteractable(Button_Gleamer, SpendGuard::CanSpend(GameDatabase::CLOTHING_TOTAL()));
    SetText(Gleamer_Price, engine::Format("{0}", GameDatabase::CLOTHING_TOTAL()));
    SetText(Gleamer_CurrentLevel, engine::Format("{0}", level + 1));
    SetText(Gleamer_NextLevel, engine::Format("+{0}", 1));
    SetText(Gleamer_Level, engine::Format("Level {0}", level + 1));
  }
  // Done in both states, so a level just bought reaches the player through Purchased and
  // RefreshUI.
  if (GameManager* gm = GameManager::Instance)
    if (PlayerInteraction* pi = gm->mPlayerInteraction.get()) pi->RefreshCloth();
}

// The maximum state is a star count equal to the table's length (the shipped 5 rows: level 5).
void ShopHandler::StarInit() {
  // A star level is a count and is shown as it stands, without the +1 of the other two items: 2
  // stars read "2", "+1" and "Level 2".
  int level = GameDatabase::CasinoStarLevel();
  if (GameDatabase::IsCasinoStarMaxed()) {
    int top = StarRows();
    SetText(Star_Price, kMax);
    SetText(Star_CurrentLevel, engine::Format("{0}", top));
    SetText(Star_NextLevel, "");
    SetText(Star_Level, engine::Format("Level {0}", top));
    SetInteractable(Button_Star, false);
    return;
  }
  SetInteractable(Button_Star, SpendGuard::CanSpend(GameDatabase::CASINOSTARVALUE_TOTAL()));
  SetText(Star_Price, engine::Format("{0}", GameDatabase::CASINOSTARVALUE_TOTAL()));
  SetText(Star_CurrentLevel, engine::Format("{0}", level));
  SetText(Star_NextLevel, engine::Format("+{0}", 1));
  SetText(Star_Level, engine::Format("Level {0}", level));
}

// ---- opening and closing ----

void ShopHandler::OpenShop() {
  if (PlayerJoyStickController* p = ShopPlayer()) p->PlayerPause();
  engine::Object* frame = ShopFrame.get();
  // Frame, close button and cards are shrunk to nothing before ShopBG is shown; otherwise they
  // would appear at full size and then jump.
  if (frame) frame->SetLocalScale(0.0f);
  if (engine::Object* close = ShopClose.get()) close->SetLocalScale(0.0f);
  SetShown(ShopBG, true);
  for (auto& item : ShopItems)
    if (engine::Object* o = item.get()) o->SetLocalScale(0.0f);
  // Effects left on by an earlier purchase are turned off, so they do not show when the shop opens
  // again.
  for (auto& fx : ButtonParticle) SetShown(fx, false);
  if (frame) {
    // The callback runs later, when the shop may be gone, so it holds a reference it can test
    // instead of the bare this.
    engine::CompRef<ShopHandler> self = this;
    world().tweens().Scale(*frame, 1.0f, 0.15f).OnComplete([self] {
      ShopHandler* shop = self.get();
      if (!shop) return;
      if (engine::Object* close = shop->ShopClose.get()) shop->world().tweens().Scale(*close, 1.0f, 0.25f);
      shop->StartCoroutine("Late", shop->Late());
    });
  }
  // The labels are filled at once, while the cards are still invisible.
  RefreshUI();
}

// Reveals the cards in list order. They start 0.1 s apart but take 0.15 s to grow, so neighbours
// overlap: the second starts while the first is two thirds through its time. An empty entry still
// takes its 0.1 s.
engine::Routine ShopHandler::Late() {
  co_await engine::EndOfFrame{};
  for (size_t i = 0; i < ShopItems.size(); ++i) {
    if (engine::Object* o = ShopItems[i].get())
      world().tweens().Scale(*o, 1.0f, 0.15f).SetEase(engine::Ease::OutSine);
    co_await engine::WaitSeconds{0.1};
  }
}

// Gives the screen manager CloseShop as the way to close this panel, so that a close from there
// also lets the player move again.
void ShopHandler::Awake() {
  ScreenManager::RegisterClosablePanel(*this, ShopBG, nullptr, [this] { CloseShop(); });
}

void ShopHandler::CloseShop() {
  if (engine::Object* bg = ShopBG.get()) bg->SetActive(false);
  if (PlayerJoyStickController* p = ShopPlayer()) p->PlayerPlay();
}

// Shows one info pop-up and hides it by itself: 0.25 s growing, 2.5 s open, 0.15 s shrinking. An
// index outside the list or an empty entry does nothing.
void ShopHandler::OpenButtonInfo(int index) {
  if (index < 0 || index >= static_cast<int>(ButtonInfo.size())) return;
  engine::Object* info = ButtonInfo[static_cast<size_t>(index)].get();
  if (!info) return;
  // One handle per pop-up, at the same index, so restarting one leaves the timers of the others
  // alone.
  if (infoRoutines_.size() < ButtonInfo.size()) infoRoutines_.resize(ButtonInfo.size());
  // A pop-up opened again starts its 2.5 s afresh: the earlier hide must not cut it short.
  StopCoroutine(infoRoutines_[static_cast<size_t>(index)]);
  // A shrink still running must end before the scale is reset, or it would pull the pop-up down
  // again and then switch it off.
  world().tweens().KillAll(info);
  info->SetLocalScale(0.0f);
  info->SetActive(true);
  engine::CompRef<ShopHandler> self = this;
  engine::ObjectRef ref = info;
  size_t slot = static_cast<size_t>(index);
  // The hide timer starts only once the pop-up has fully grown. The slot is captured as an index
  // because the handle list may be resized in between.
  world().tweens().Scale(*info, 1.0f, 0.25f).SetEase(engine::Ease::OutBack).OnComplete([self, ref, slot] {
    if (ShopHandler* shop = self.get())
      shop->infoRoutines_[slot] = shop->StartCoroutine(shop->IEHideInfo(ref));
  });
}

engine::Routine ShopHandler::IEHideInfo(engine::ObjectRef info) {
  co_await engine::EndOfFrame{};
  co_await engine::WaitSeconds{2.5};
  // Looked up again after the wait, as the pop-up may have been destroyed meanwhile.
  engine::Object* o = info.get();
  if (!o) co_return;
  world().tweens().Scale(*o, 0.0f, 0.15f).OnComplete([info] {
    if (engine::Object* i = info.get()) i->SetActive(false);
  });
}

// ---- buying ----

void ShopHandler::Purchased(size_t particle) {
  if (particle < ButtonParticle.size())
    if (engine::Object* fx = ButtonParticle[particle].get()) {
      // An effect still active from the last purchase has to be switched off first to start again.
      fx->SetActive(false);
      fx->SetActive(true);
    }
  if (AudioController* audio = AudioController::Instance) audio->PlayCasinoUpgrade();
  RefreshUI();
}

// At the top level a purchase is refused outright, whatever the balance: the raise would change
// nothing and the price would be lost. Before the first table and exchanger are owned, a purchase
// that would leave too little for them is refused too.
void ShopHandler::Buy_Luck() {
  // Read before the level goes up, since the price belongs to the current level; the same amount
  // is tested and withdrawn.
  int price = GameDatabase::LUCKFACTOR_TOTAL();
  if (GameDatabase::IsLuckFactorMaxed() || !SpendGuard::CanSpend(price)) return;
  Currency::WithDraw(price);
  GameDatabase::IncreaseLuckFactorLevel();
  GameAnalyticsManager::Send_LuckLevel();
  Purchased(0);
}

// Tests again what the button state already shows, because the scene can call this operation
// directly.
void ShopHandler::Buy_Gleamer() {
  int price = GameDatabase::CLOTHING_TOTAL();
  if (GameDatabase::IsClothingMaxed() || !SpendGuard::CanSpend(price)) return;
  Currency::WithDraw(price);
  GameDatabase::IncreaseClothingLevel();
  GameAnalyticsManager::Send_ClothLevel();
  Purchased(1);
}

void ShopHandler::Buy_Star() {
  int price = GameDatabase::CASINOSTARVALUE_TOTAL();
  // With a price of 1000, a balance of 1200 and 300 kept back, only 900 is free and the star is
  // refused.
  if (GameDatabase::IsCasinoStarMaxed() || !SpendGuard::CanSpend(price)) return;
  Currency::WithDraw(price);
  GameDatabase::IncreaseCasinoStarLevel();
  GameAnalyticsManager::Send_Star();
  Purchased(2);
}
