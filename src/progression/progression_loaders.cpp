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

// Fills one element of a venue's pile array. RegisterVenue hands it to f.Array as the element
// reader, so it works on a ChipCollectData record, not on a component. The spelling SpwanPoint is
// also the field's name in the scene data, so correcting it here alone would break loading.
void ReadPile(ChipCollectData& d, engine::FieldReader& f) {
  CASINO_FIELDS(f, d, SpwanPoint, TotalChips, Collection);
}

// Registers one kind of venue under the given name. V must have a ChipCollectDatas list and an
// IncreaseCoins method; the one field that differs between venues is read by the label callback.
template <class V>
void RegisterVenue(engine::SceneRegistry& r, const std::string& name,
                   std::function<void(V&, engine::FieldReader&)> label) {
  // label is a parameter of this function, so the loader captures its own copy and stays usable
  // after RegisterVenue has returned.
  r.Component<V>(name, [label](V& c, engine::FieldReader& f) {
    f.Array<ChipCollectData>("ChipCollectDatas", c.ChipCollectDatas, ReadPile);
    label(c, f);
  });
  r.Operation<V>(name, "IncreaseCoins", [](V& c, const engine::EventArg&) { c.IncreaseCoins(); });
}

// The shop, the level-up checks' operations, the casino star and the upgrade pads' labels.
void RegisterShopComponents(engine::SceneRegistry& r) {
  using engine::EventArg;
  // These operations carry the same "UIManager" name as the component entry in
  // RegisterProgressionComponents, so the two strings have to stay equal.
  r.Operation<UIManager>("UIManager", "SetCoinAnimation",
                         [](UIManager& c, const EventArg&) { c.SetCoinAnimation(); });
  // The event's integer is taken as the enumerator's numeric value: renumbering MiniGameType would
  // change which panel a stored event opens.
  r.Operation<UIManager>("UIManager", "OpenMiniGameUIPanel", [](UIManager& c, const EventArg& a) {
    c.OpenMiniGameUIPanel(static_cast<MiniGameType>(a.Int()));
  });
  // From here to OpenRaceGamePanel the game is fixed by the operation's name, and the event's
  // argument is ignored.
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

  // The order of two lists matters to the code behind them: ButtonParticle is indexed 0 luck, 1
  // clothing, 2 star by the purchases, and ButtonInfo by the number given to OpenButtonInfo.
  r.Component<ShopHandler>("ShopHandler", [](ShopHandler& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, ShopBG, ShopFrame, ShopClose, ShopItems, ButtonParticle, ButtonInfo, Button_Luck,
                  Luck_Price, Luck_CurrentLevel, Luck_NextLevel, Luck_Level, Button_Gleamer, Gleamer_Price,
                  Gleamer_CurrentLevel, Gleamer_NextLevel, Gleamer_Level, Button_Star, Star_Price,
                  Star_CurrentLevel, Star_NextLevel, Star_Level, TMP_Hint);
  });
  r.Operation<ShopHandler>("ShopHandler", "OpenShop", [](ShopHandler& c, const EventArg&) { c.OpenShop(); });
  r.Operation<ShopHandler>("ShopHandler", "CloseShop",
                           [](ShopHandler& c, const EventArg&) { c.CloseShop(); });
  // The purchase operations take no price from the event. Each Buy method looks up the current
  // price itself, so scene data cannot hold an outdated one.
  r.Operation<ShopHandler>("ShopHandler", "Buy_Luck", [](ShopHandler& c, const EventArg&) { c.Buy_Luck(); });
  r.Operation<ShopHandler>("ShopHandler", "Buy_Gleamer",
                           [](ShopHandler& c, const EventArg&) { c.Buy_Gleamer(); });
  r.Operation<ShopHandler>("ShopHandler", "Buy_Star", [](ShopHandler& c, const EventArg&) { c.Buy_Star(); });
  // The integer is the position in ButtonInfo; OpenButtonInfo ignores one outside the list.
  r.Operation<ShopHandler>("ShopHandler", "OpenButtonInfo",
                           [](ShopHandler& c, const EventArg& a) { c.OpenButtonInfo(a.Int()); });

  r.Component<CasinoStar>("CasinoStar", [](CasinoStar& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, NPCplayers, BarS, BarSLock, RestaurentS, RestaurentSLock);
  });
  r.Operation<CasinoStar>("CasinoStar", "SetStar", [](CasinoStar& c, const EventArg&) { c.SetStar(); });
  r.Component<CasinoStarHandler>("CasinoStarHandler", [](CasinoStarHandler& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, BotCollection);
  });
  r.Component<CasinoStarProgress>("CasinoStarProgress", [](CasinoStarProgress& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, TMP_Stars, Stars, LitColor, DimColor);
  });
  r.Component<HomeSummary>("HomeSummary", [](HomeSummary& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, TMP_Money, TMP_Open);
  });
  // Upgrade is stored by name, not by number, so the order of Kind can change without touching the
  // scene data, while a changed string here cannot.
  r.Component<UpgradePadLabel>("UpgradePadLabel", [](UpgradePadLabel& c, engine::FieldReader& f) {
    f.ReadEnum("Upgrade", c.Upgrade,
               {{"Luck", UpgradePadLabel::Kind::Luck},
                {"Clothing", UpgradePadLabel::Kind::Clothing},
                {"MoneyValue", UpgradePadLabel::Kind::MoneyValue},
                {"CasinoStar", UpgradePadLabel::Kind::CasinoStar}});
    CASINO_FIELDS(f, c, TMP_Title, TMP_Price, TMP_Hint);
  });
}

}  // namespace

// Entry point that makes the progression components known to the scene registry. A component's
// fields are read by its loader; its operations are the calls that scene events can make by name,
// some passing on the event's integer.
void RegisterProgressionComponents(engine::SceneRegistry& r) {
  // BarShop is spelled out because the compiler cannot deduce V from a lambda passed for a
  // std::function parameter.
  RegisterVenue<BarShop>(r, "BarShop",
                         [](BarShop& c, engine::FieldReader& f) { CASINO_FIELDS(f, c, Bar_CollectCoin); });
  RegisterVenue<Restaurant>(r, "Restaurant", [](Restaurant& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, Restaurent_CollectCoin);
  });
  // Registered without a loader, so no field of it is read from the scene data here.
  r.Component<MoneyExchange>("MoneyExchange");
  r.Operation<MoneyExchange>("MoneyExchange", "StopExchange",
                             [](MoneyExchange& c, const engine::EventArg&) { c.StopExchange(); });
  r.Component<UIManager>("UIManager", [](UIManager& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, RolletePanel, CardPanel, DicePanel, HorsePanel, RacePanel, MainCanvasScreen,
                  CasinoStarS, moneyExchange);
  });
  // Adds the panel operations to the UIManager name registered just above, then the shop, star and
  // label components.
  RegisterShopComponents(r);
  r.Component<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger",
      [](MiniGameUnlockTrigger& c, engine::FieldReader& f) { CASINO_FIELDS(f, c, UnlockEvent); });
  // The integer is handed to InvokeEvent unchanged; its meaning is decided there, not in this
  // table.
  r.Operation<MiniGameUnlockTrigger>(
      "MiniGameUnlockTrigger", "InvokeEvent",
      [](MiniGameUnlockTrigger& c, const engine::EventArg& a) { c.InvokeEvent(a.Int()); });
  r.Component<DoorHandler>("DoorHandler", [](DoorHandler& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, HasUnlocked, MainDoorPoint, DoorRight, DoorLeft, minMaxAngleRight, minMaxAngleLeft);
  });
  r.Operation<DoorHandler>("DoorHandler", "CloseDoor",
                           [](DoorHandler& c, const engine::EventArg&) { c.CloseDoor(); });
  r.Component<LobbyUnlock>("LobbyUnlock", [](LobbyUnlock& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, LobbyTrigger, door1, door2, LockOBJ, ExitArrow, TMP_Price, TMP_Hint, NPCs, DiceUnlock,
                  RolleteUnlock);
  });
  // Unlock receives the integer written in the scene event, so the amount or choice it stands for
  // is set in the data.
  r.Operation<LobbyUnlock>("LobbyUnlock", "Unlock",
                           [](LobbyUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  // MachineNoEnum and Price reach beyond this component: SpendGuard looks for the exchanger marked
  // One and keeps back what is still unpaid of its Price.
  r.Component<ExchangerUnlock>("ExchangerUnlock", [](ExchangerUnlock& c, engine::FieldReader& f) {
    f.ReadEnum("MachineNoEnum", c.MachineNoEnum, kMachineNoNames);
    CASINO_FIELDS(f, c, Price, ExchangerOBJ, UnlockOBJ, DiceGameOBJ, TMP_Price, TMP_Hint);
  });
  r.Operation<ExchangerUnlock>("ExchangerUnlock", "Unlock",
                               [](ExchangerUnlock& c, const engine::EventArg& a) { c.Unlock(a.Int()); });
  r.Component<HorseGameUnlock>("HorseGameUnlock", [](HorseGameUnlock& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, CurrentText);
  });
}
