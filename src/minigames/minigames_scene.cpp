// Scene-data loaders of the mini-game manager and the family handlers. Field names are the C++
// member names.
#include "machines/card_machine.h"
#include "machines/dice_machine.h"
#include "machines/horse_machine.h"
#include "machines/machine_upgrade_ui.h"
#include "machines/race_machine.h"
#include "machines/rollete_machine.h"
#include "minigames/game_handlers.h"
#include "minigames/mini_game_manager.h"
#include "platform/scene_data.h"

using engine::EventArg;
using engine::FieldReader;

// Every field is bound by a quoted key next to its member. The compiler checks the member but not
// the key, so renaming a member means changing its key by hand to keep the two equal.
void RegisterMiniGameComponents(engine::SceneRegistry& r) {
  r.Component<MiniGameManager>("MiniGameManager", [](MiniGameManager& c, FieldReader& f) {
    f.Ref("machineUpgradeUI", c.machineUpgradeUI);
    f.Ref("m_RolleteGame", c.m_RolleteGame);
    f.Ref("m_CardGame", c.m_CardGame);
    f.Ref("m_DiceGame", c.m_DiceGame);
    f.Ref("m_HorseGame", c.m_HorseGame);
    f.Ref("m_RaceGame", c.m_RaceGame);
  });
  // These four references are all that is read for roulette; the two operations below act on the
  // same handler type and are registered under the same name.
  r.Component<RolleteGameHandler>("RolleteGameHandler", [](RolleteGameHandler& c, FieldReader& f) {
    f.Ref("RolleteMachines", c.RolleteMachines);
    f.Ref("DiceOBJ", c.DiceOBJ);
    f.Ref("TableUnlocker", c.TableUnlocker);
    f.Ref("ExchangeOBJ", c.ExchangeOBJ);
  });
  // The lambda drops the event's argument, so whatever value the scene passes has no effect on the
  // call.
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableExchange",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableExchange(); });
  r.Operation<RolleteGameHandler>("RolleteGameHandler", "EnableAllTable",
                                  [](RolleteGameHandler& c, const EventArg&) { c.EnableAllTable(); });
  // For each of the four rooms only the table collection is bound, plus NPCCollect for horse and
  // race; their other members keep the values they were constructed with.
  r.Component<DiceGame>("DiceGame", [](DiceGame& c, FieldReader& f) {
    f.Ref("DiceMachinesCollection", c.DiceMachinesCollection);
  });
  r.Component<CardGame>("CardGame",
                        [](CardGame& c, FieldReader& f) { f.Ref("CardMachines", c.CardMachines); });
  r.Component<HorseGame>("HorseGame", [](HorseGame& c, FieldReader& f) {
    f.Ref("HorseMachinesCollection", c.HorseMachinesCollection);
    f.Ref("NPCCollect", c.NPCCollect);
  });
  r.Component<RaceGame>("RaceGame", [](RaceGame& c, FieldReader& f) {
    f.Ref("RaceMachinesCollection", c.RaceMachinesCollection);
    f.Ref("NPCCollect", c.NPCCollect);
  });
}
