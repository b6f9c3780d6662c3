// Scene-data loaders of the player's components. Field names are the C++ member names.
#include "platform/physics.h"
#include "platform/scene_data.h"
#include "player/custom_joystick.h"
#include "player/nav_mesh_player.h"
#include "player/pay_tag.h"
#include "player/player_animation.h"
#include "player/player_interaction.h"
#include "player/player_joystick_controller.h"
#include "player/stack_count.h"
#include "player/unreferenced/player_controller.h"
#include "player/unreferenced/player_controls.h"
#include "ui/level_bounds.h"

// Ties the type names used in scene data to the player's component classes, all through the one
// registry passed in. A Component entry pairs a name with a lambda that fills the listed members
// from a field reader; PlayerAnimation has no such lambda because it takes no fields. An Operation
// entry lets an event call a method by name on a component of that type. The lambdas capture
// nothing, so they stay valid after this function returns. Renaming a listed member also changes
// the key looked up in scene data, so existing scenes must change with it.
void RegisterPlayerComponents(engine::SceneRegistry& r) {
  r.Component<CustomJoystick>("CustomJoystick", [](CustomJoystick& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, handleLimit);
    f.ReadEnum("JoyStickDirection", c.JoyStickDirection,
               {{"Horizontal", ::JoyStickDirection::Horizontal},
                {"Vertical", ::JoyStickDirection::Vertical},
                {"Both", ::JoyStickDirection::Both}});
    CASINO_FIELDS(f, c, background, handle);
  });
  r.Component<PlayerAnimation>("PlayerAnimation");
  r.Component<PayTag>("PayTag", [](PayTag& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, Tag, Amount, AmountRow, Hint, HintRow);
  });
  r.Component<StackCount>("StackCount", [](StackCount& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, Anchor, Tag, Count, Drawn, Column, Step, Above);
  });
  r.Component<PadReadout>("PadReadout",
                          [](PadReadout& c, engine::FieldReader& f) { CASINO_FIELDS(f, c, Value, Hint); });
  // The carried stacks, Magnitude and isPlayerPlay are left out because they are runtime state: a
  // loaded player starts with empty stacks and free to walk.
  r.Component<PlayerJoyStickController>(
      "PlayerJoyStickController", [](PlayerJoyStickController& c, engine::FieldReader& f) {
        CASINO_FIELDS(f, c, ChipsPoint, SpawnPoint, SuitCase, AIPath, PlayerSpeed, m_CustomJoystick,
                      m_CharacterController, m_PlayerAnimation);
      });
  // Clears isPlayerPlay, so Update skips the movement step until PlayerPlay sets it again.
  r.Operation<PlayerJoyStickController>(
      "PlayerJoyStickController", "PlayerPause",
      [](PlayerJoyStickController& c, const engine::EventArg&) { c.PlayerPause(); });
  r.Operation<PlayerJoyStickController>(
      "PlayerJoyStickController", "PlayerPlay",
      [](PlayerJoyStickController& c, const engine::EventArg&) { c.PlayerPlay(); });
  r.Component<NavMeshPlayer>("NavMeshPlayer", [](NavMeshPlayer& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, Agent, SpawnPoint, ChipPoint, NPCs);
  });
  // No scene of the casino uses these (unreferenced/); they stay loadable for a scene that would.
  r.Component<PlayerController>("PlayerController", [](PlayerController& c, engine::FieldReader& f) {
    // The key is spelled LefRightSpeed, like the member; scene data has to match that spelling.
    CASINO_FIELDS(f, c, Clamp, isTouch, Magnitude, Speed, LefRightSpeed, blendSmoothValue);
  });
  r.Operation<PlayerController>("PlayerController", "Stop",
                                [](PlayerController& c, const engine::EventArg&) { c.Stop(); });
  r.Component<PlayerControls>("PlayerControls", [](PlayerControls& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, boundLevel, rotatingObject, speedPlayer, HaltControls);
  });
  r.Component<DragController>("DragController",
                              [](DragController& c, engine::FieldReader& f) { CASINO_FIELDS(f, c, player); });
  r.Operation<DragController>("DragController", "Dragging",
                              [](DragController& c, const engine::EventArg&) { c.Dragging(); });
  // The one operation here that reads its event argument, as a bool; the others ignore theirs.
  r.Operation<DragController>(
      "DragController", "SetMovingStatus",
      [](DragController& c, const engine::EventArg& a) { c.SetMovingStatus(a.Bool()); });
  r.Component<PlayerInteraction>("PlayerInteraction", [](PlayerInteraction& c, engine::FieldReader& f) {
    // Each array element is read through its own reader, rf, so ClothOBJ is looked up inside the
    // element and not on the component.
    f.Array<ClothData>("ClothDataCollection", c.ClothDataCollection,
                       [](ClothData& d, engine::FieldReader& rf) { CASINO_FIELDS(rf, d, ClothOBJ); });
    // The busy flags and the trigger references are not read here; they start false or empty and
    // are set during play.
    CASINO_FIELDS(f, c, m_PlayerJoyStickController);
  });
  r.Operation<PlayerInteraction>("PlayerInteraction", "CancelAll",
                                 [](PlayerInteraction& c, const engine::EventArg&) { c.CancelAll(); });
  r.Operation<PlayerInteraction>("PlayerInteraction", "RefreshCloth",
                                 [](PlayerInteraction& c, const engine::EventArg&) { c.RefreshCloth(); });
}
