// Scene-data loaders of the ambient characters. Field names are the C++ member names.
#include "characters/npc_game_play.h"
#include "characters/npc_one.h"
#include "characters/npc_random_drink.h"
#include "characters/unreferenced/bot_controller.h"
#include "platform/scene_data.h"

// An operation's name must match what a scene event asks for, odd spellings such as
// PlayIdelAnimation included. The handlers all receive an EventArg, but only PlayWalkAnimation
// uses it, reading its float as the speed.
void RegisterCharacterComponents(engine::SceneRegistry& r) {
  using engine::EventArg;
  using engine::FieldReader;
  r.Component<NPCGamePlay>("NPCGamePlay", [](NPCGamePlay& c, FieldReader& f) {
    // CurrentPathTrans, CurrentPathPoint, Distance and WaitTime are walking state and are not
    // listed, so they begin at their member initialisers, with the index at 0.
    CASINO_FIELDS(f, c, Players, animator, Path, WaitCollection, CurrentPathPointTime);
  });
  r.Operation<NPCGamePlay>("NPCGamePlay", "ChangeCharacter",
                           [](NPCGamePlay& c, const EventArg&) { c.ChangeCharacter(); });
  r.Operation<NPCGamePlay>("NPCGamePlay", "PlayIdelAnimation",
                           [](NPCGamePlay& c, const EventArg&) { c.PlayIdelAnimation(); });
  r.Operation<NPCGamePlay>("NPCGamePlay", "PlayRunAnimation",
                           [](NPCGamePlay& c, const EventArg&) { c.PlayRunAnimation(); });
  r.Operation<NPCGamePlay>("NPCGamePlay", "PlayWalkAnimation",
                           [](NPCGamePlay& c, const EventArg& a) { c.PlayWalkAnimation(a.Float()); });

  // NPCPlay is not among the fields, so a walker made from scene data begins with it false and
  // needs code to set it.
  r.Component<NPCone>("NPCone",
                      [](NPCone& c, FieldReader& f) { CASINO_FIELDS(f, c, NPCplayers, Path, speed); });
  r.Operation<NPCone>("NPCone", "ChangeCharacter", [](NPCone& c, const EventArg&) { c.ChangeCharacter(); });

  r.Component<NPCRandomDrink>("NPCRandomDrink", [](NPCRandomDrink& c, FieldReader& f) {
    CASINO_FIELDS(f, c, NPCCollection, animator);
  });
  r.Operation<NPCRandomDrink>("NPCRandomDrink", "PlayDrinkAnimation",
                              [](NPCRandomDrink& c, const EventArg&) { c.PlayDrinkAnimation(); });

  // No scene of the casino uses the bot (unreferenced/); it stays loadable for a scene that would.
  r.Component<BotAnimation>("BotAnimation");
  // botAnimation and smoothMovement are not read here, because BotController::Awake finds the one
  // and creates the other.
  r.Component<BotController>("BotController", [](BotController& c, FieldReader& f) {
    CASINO_FIELDS(f, c, isTouch, Speed, Clamp, LefRightSpeed, desicionTime, blendSmoothValue);
  });
}
