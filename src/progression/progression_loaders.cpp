// Scene-data loaders of the progression components. Field names are the C++ member names.
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/area_unlocks.h"
#include "progression/casino_star.h"
#include "progression/home_summary.h"
#include "progression/income_venue.h"
#include "progression/money_exchange.h"
#include "progression/shop_handler.h"
#include "progression/ui_manager.h"
#include "progression/upgrade_pad.h"

namespace {

void ReadPile(ChipCollectData& d, engine::FieldReader& f) {
  f.Ref("SpwanPoint", d.SpwanPoint);
  f.Read("TotalChips", d.TotalChips);
  f.Ref("Collection", d.Collection);
}

template <class V>
void RegisterVenue(engine::SceneRegistry& r, const std::string& name,
                   std::function<void(V&, engine::FieldReader&)> label) {
  r.Component<V>(name, [label](V& c, engine::FieldReader& f) {
    f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
    label(c, f);
  });
  r.Operation<V>(name, "IncreaseCoins", [](V& c, const engine::EventArg&) { c.IncreaseCoins(); });
}

// The shop, the level-up checks' operations, the casino star and the upgrade pads' labels.
void RegisterShopComponents(engine::SceneRegistry& r) {
  using engine::EventArg;
  r.Operation<UIManager>("UIManager", "SetCoinAnimation",
                         [](UIManager& c, const EventArg&) { c.SetCoinAnimation(); });
  r.Operation<UIManager>("UIManager", "OpenMiniGameUIPanel", [](UIManager& c, const EventArg& a) {
    c.OpenMiniGameUIPanel(static_cast<MiniGameType>(a.Int()));
  });
  r.Operation<UIManager>("UIManager", "OpenRolleteGamePanel",
                         [](UIManager& c, const EventArg&) { c.OpenRolleteGamePanel(); });
  r.Operation<UIManager>("UIManager", "OpenDiceGamePanel",
                         [](UIManager& c, const EventArg&) { c.OpenDiceGamePanel(); });
  r.Operation<UIManager>("UIManager", "OpenCardGamePanel",
                         [](UIManager& c, const EventArg&) { c.OpenCardGamePanel(); });
  r.Operation<UIManager>("UIManager", "OpenHorseGamePanel",
                         [](UIManager& c, const EventArg&) { c.OpenHorseGamePanel(); });
  r.Operation<UIManager>("UIManager", "OpenRaceGamePanel",
                         [](UIManager& c, const EventArg&) { c.OpenRaceGamePanel(); });

  r.Component<ShopHandler>("ShopHandler", [](ShopHandler& c, engine::FieldReader& f) {
    f.Ref("ShopBG", c.ShopBG);
    f.Ref("ShopFrame", c.ShopFrame);
    f.Ref("ShopClose", c.ShopClose);
    f.Ref("ShopItems", c.ShopItems);
    f.Ref("ButtonParticle", c.ButtonParticle);
    f.Ref("ButtonInfo", c.ButtonInfo);
    f.Ref("Button_Luck", c.Button_Luck);
    f.Ref("Luck_Price", c.Luck_Price);
    f.Ref("Luck_CurrentLevel", c.Luck_CurrentLevel);
    f.Ref("Luck_NextLevel", c.Luck_NextLevel);
    f.Ref("Luck_Level", c.Luck_Level);
    f.Ref("Button_Gleamer", c.Button_Gleamer);
    f.Ref("Gleamer_Price", c.Gleamer_Price);
    f.Ref("Gleamer_CurrentLevel", c.Gleamer_CurrentLevel);
    f.Ref("Gleamer_NextLevel", c.Gleamer_NextLevel);
    f.Ref("Gleamer_Level", c.Gleamer_Level);
    f.Ref("Button_Star", c.Button_Star);
    f.Ref("Star_Price", c.Star_Price);
    f.Ref("Star_CurrentLevel", c.Star_CurrentLevel);
    f.Ref("Star_NextLevel", c.Star_NextLevel);
    f.Ref("Star_Level", c.Star_Level);
    f.Ref("TMP_Hint", c.TMP_Hint);
  });
  r.Operation<ShopHandler>("ShopHandler", "OpenShop", [](ShopHandler& c, const EventArg&) { c.OpenShop(); });
  r.Operation<ShopHandler>("ShopHandler", "CloseShop",
                           [](ShopHandler& c, const EventArg&) { c.CloseShop(); });
  r.Operation<ShopHandler>("ShopHandler", "Buy_Luck", [](ShopHandler& c, const EventArg&) { c.Buy_Luck(); });
  r.Operation<ShopHandler>("ShopHandler", "Buy_Gleamer",
                           [](ShopHandler& c, const EventArg&) { c.Buy_Gleamer(); });
  r.Operation<ShopHandler>("ShopHandler", "Buy_Star", [](ShopHandler& c, const EventArg&) { c.Buy_Star(); });
  r.Operation<ShopHandler>("ShopHandler", "OpenButtonInfo",
                           [](ShopHandler& c, const EventArg& a) { c.OpenButtonInfo(a.Int()); });

  r.Component<CasinoStar>("CasinoStar", [](CasinoStar& c, engine::FieldReader& f) {
    f.Ref("NPCplayers", c.NPCplayers);
    f.Ref("BarS", c.BarS);
    f.Ref("BarSLock", c.BarSLock);
    f.Ref("RestaurentS", c.RestaurentS);
    f.Ref("RestaurentSLock", c.RestaurentSLock);
  });
  r.Operation<CasinoStar>("CasinoStar", "SetStar", [](CasinoStar& c, const EventArg&) { c.SetStar(); });
  r.Component<CasinoStarHandler>("CasinoStarHandler", [](CasinoStarHandler& c, engine::FieldReader& f) {
    f.Ref("BotCollection", c.BotCollection);
  });
  r.Component<CasinoStarProgress>("CasinoStarProgress", [](CasinoStarProgress& c, engine::FieldReader& f) {
    f.Ref("TMP_Stars", c.TMP_Stars);
    f.Ref("Stars", c.Stars);
    f.Read("LitColor", c.LitColor);
    f.Read("DimColor", c.DimColor);
  });
  r.Component<HomeSummary>("HomeSummary", [](HomeSummary& c, engine::FieldReader& f) {
    f.Ref("TMP_Money", c.TMP_Money);
    f.Ref("TMP_Open", c.TMP_Open);
  });
  r.Component<UpgradePadLabel>("UpgradePadLabel", [](UpgradePadLabel& c, engine::FieldReader& f) {
    f.ReadEnum("Upgrade", c.Upgrade,
               {{"Luck", UpgradePadLabel::Kind::Luck},
                {"Clothing", UpgradePadLabel::Kind::Clothing},
                {"MoneyValue", UpgradePadLabel::Kind::MoneyValue},
                {"CasinoStar", UpgradePadLabel::Kind::CasinoStar}});
    f.Ref("TMP_Title", c.TMP_Title);
    f.Ref("TMP_Price", c.TMP_Price);
    f.Ref("TMP_Hint", c.TMP_Hint);
  });
}

}  // namespace

void RegisterProgressionComponents(engine::SceneRegistry& r) {
  RegisterVenue<BarShop>(
      r, "BarShop", [](BarShop& c, engine::FieldReader& f) { f.Ref("Bar_CollectCoin", c.Bar_CollectCoin); });
  RegisterVenue<Restaurant>(r, "Restaurant", [](Restaurant& c, engine::FieldReader& f) {
    f.Ref("Restaurent_CollectCoin", c.Restaurent_CollectCoin);
  });
  r.Component<MoneyExchange>("MoneyExchange");
  r.Operation<MoneyExchange>("MoneyExchange", "StopExchange",
                             [](MoneyExchange& c, const engine::EventArg&) { c.StopExchange(); });
  r.Component<UIManager>("UIManager", [](UIManager& c, engine::FieldReader& f) {
    f.Ref("RolletePanel", c.RolletePanel);
    f.Ref("CardPanel", c.CardPanel);
    f.Ref("DicePanel", c.DicePanel);
    f.Ref("HorsePanel", c.HorsePanel);
    f.Ref("RacePanel", c.RacePanel);
    f.Ref("MainCanvasScreen", c.MainCanvasScreen);
    f.Ref("CasinoStarS", c.CasinoStarS);
    f.Ref("moneyExchange", c.moneyExchange);
  });
  RegisterShopComponents(r);
  r.Component<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger",
      [](MiniGameUnlockTrigger& c, engine::FieldReader& f) { f.Event("UnlockEvent", c.UnlockEvent); });
  r.Operation<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger", "InvokeEvent",
      [](MiniGameUnlockTrigger& c, const engine::EventArg& a) { c.InvokeEvent(a.Int()); });
  r.Component<DoorHandler>("DoorHandler", [](DoorHandler& c, engine::FieldReader& f) {
    f.Read("HasUnlocked", c.HasUnlocked);
    f.Ref("MainDoorPoint", c.MainDoorPoint);
    f.Ref("DoorRight", c.DoorRight);
    f.Ref("DoorLeft", c.DoorLeft);
    f.Read("minMaxAngleRight", c.minMaxAngleRight);
    f.Read("minMaxAngleLeft", c.minMaxAngleLeft);
  });
  r.Operation<DoorHandler>("DoorHandler", "CloseDoor",
                           [](DoorHandler& c, const engine::EventArg&) { c.CloseDoor(); });
  r.Component<LobbyUnlock>("LobbyUnlock", [](LobbyUnlock& c, engine::FieldReader& f) {
    f.Ref("LobbyTrigger", c.LobbyTrigger);
    f.Ref("door1", c.door1);
    f.Ref("door2", c.door2);
    f.Ref("LockOBJ", c.LockOBJ);
    f.Ref("ExitArrow", c.ExitArrow);
    f.Ref("TMP_Price", c.TMP_Price);
    f.Ref("TMP_Hint", c.TMP_Hint);
    f.Ref("NPCs", c.NPCs);
    f.Ref("DiceUnlock", c.DiceUnlock);
    f.Ref("RolleteUnlock", c.RolleteUnlock);
  });
  r.Operation<LobbyUnlock>("LobbyUnlock", "Unlock",
                           [](LobbyUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  r.Component<ExchangerUnlock>("ExchangerUnlock", [](ExchangerUnlock& c, engine::FieldReader& f) {
    f.ReadEnum("MachineNoEnum", c.MachineNoEnum,
               {{"None", MachineNo::None},
                {"One", MachineNo::One},
                {"Two", MachineNo::Two},
                {"Three", MachineNo::Three},
                {"Four", MachineNo::Four}});
    f.Read("Price", c.Price);
    f.Ref("ExchangerOBJ", c.ExchangerOBJ);
    f.Ref("UnlockOBJ", c.UnlockOBJ);
    f.Ref("DiceGameOBJ", c.DiceGameOBJ);
    f.Ref("TMP_Price", c.TMP_Price);
    f.Ref("TMP_Hint", c.TMP_Hint);
  });
  r.Operation<ExchangerUnlock>("ExchangerUnlock", "Unlock",
                               [](ExchangerUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  r.Component<HorseGameUnlock>("HorseGameUnlock", [](HorseGameUnlock& c, engine::FieldReader& f) {
    f.Ref("CurrentText", c.CurrentText);
  });
}
