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

void RegisterPlayerComponents(engine::SceneRegistry& r) {
  r.Component<CustomJoystick>("CustomJoystick", [](CustomJoystick& c, engine::FieldReader& f) {
    f.Read("handleLimit", c.handleLimit);
    f.ReadEnum("JoyStickDirection", c.JoyStickDirection,
               {{"Horizontal", ::JoyStickDirection::Horizontal},
                {"Vertical", ::JoyStickDirection::Vertical},
                {"Both", ::JoyStickDirection::Both}});
    f.Ref("background", c.background);
    f.Ref("handle", c.handle);
  });
  r.Component<PlayerAnimation>("PlayerAnimation");
  r.Component<PayTag>("PayTag", [](PayTag& c, engine::FieldReader& f) {
    f.Ref("Tag", c.Tag);
    f.Ref("Amount", c.Amount);
    f.Ref("AmountRow", c.AmountRow);
    f.Ref("Hint", c.Hint);
    f.Ref("HintRow", c.HintRow);
  });
  r.Component<StackCount>("StackCount", [](StackCount& c, engine::FieldReader& f) {
    f.Ref("Anchor", c.Anchor);
    f.Ref("Tag", c.Tag);
    f.Ref("Count", c.Count);
    f.Read("Drawn", c.Drawn);
    f.Read("Column", c.Column);
    f.Read("Step", c.Step);
    f.Read("Above", c.Above);
  });
  r.Component<PadReadout>("PadReadout", [](PadReadout& c, engine::FieldReader& f) {
    f.Ref("Value", c.Value);
    f.Ref("Hint", c.Hint);
  });
  r.Component<PlayerJoyStickController>("PlayerJoyStickController",
                                        [](PlayerJoyStickController& c, engine::FieldReader& f) {
                                          f.Ref("ChipsPoint", c.ChipsPoint);
                                          f.Ref("SpawnPoint", c.SpawnPoint);
                                          f.Ref("SuitCase", c.SuitCase);
                                          f.Ref("AIPath", c.AIPath);
                                          f.Read("PlayerSpeed", c.PlayerSpeed);
                                          f.Ref("m_CustomJoystick", c.m_CustomJoystick);
                                          f.Ref("m_CharacterController", c.m_CharacterController);
                                          f.Ref("m_PlayerAnimation", c.m_PlayerAnimation);
                                        });
  r.Operation<PlayerJoyStickController>(
      "PlayerJoyStickController", "PlayerPause",
      [](PlayerJoyStickController& c, const engine::EventArg&) { c.PlayerPause(); });
  r.Operation<PlayerJoyStickController>(
      "PlayerJoyStickController", "PlayerPlay",
      [](PlayerJoyStickController& c, const engine::EventArg&) { c.PlayerPlay(); });
  r.Component<NavMeshPlayer>("NavMeshPlayer", [](NavMeshPlayer& c, engine::FieldReader& f) {
    f.Ref("Agent", c.Agent);
    f.Ref("SpawnPoint", c.SpawnPoint);
    f.Ref("ChipPoint", c.ChipPoint);
    f.Ref("NPCs", c.NPCs);
  });
  // No scene of the casino uses these (unreferenced/); they stay loadable for a scene that would.
  r.Component<PlayerController>("PlayerController", [](PlayerController& c, engine::FieldReader& f) {
    f.Read("Clamp", c.Clamp);
    f.Read("isTouch", c.isTouch);
    f.Read("Magnitude", c.Magnitude);
    f.Read("Speed", c.Speed);
    f.Read("LefRightSpeed", c.LefRightSpeed);
    f.Read("blendSmoothValue", c.blendSmoothValue);
  });
  r.Operation<PlayerController>("PlayerController", "Stop",
                                [](PlayerController& c, const engine::EventArg&) { c.Stop(); });
  r.Component<PlayerControls>("PlayerControls", [](PlayerControls& c, engine::FieldReader& f) {
    f.Ref("boundLevel", c.boundLevel);
    f.Ref("rotatingObject", c.rotatingObject);
    f.Read("speedPlayer", c.speedPlayer);
    f.Read("HaltControls", c.HaltControls);
  });
  r.Component<DragController>("DragController",
                              [](DragController& c, engine::FieldReader& f) { f.Ref("player", c.player); });
  r.Operation<DragController>("DragController", "Dragging",
                              [](DragController& c, const engine::EventArg&) { c.Dragging(); });
  r.Operation<DragController>(
      "DragController", "SetMovingStatus",
      [](DragController& c, const engine::EventArg& a) { c.SetMovingStatus(a.Bool()); });
  r.Component<PlayerInteraction>("PlayerInteraction", [](PlayerInteraction& c, engine::FieldReader& f) {
    f.Array<ClothData>("ClothDataCollection", c.ClothDataCollection,
                       [](ClothData& d, engine::FieldReader& rf) { rf.Ref("ClothOBJ", d.ClothOBJ); });
    f.Ref("m_PlayerJoyStickController", c.m_PlayerJoyStickController);
  });
  r.Operation<PlayerInteraction>("PlayerInteraction", "CancelAll",
                                 [](PlayerInteraction& c, const engine::EventArg&) { c.CancelAll(); });
  r.Operation<PlayerInteraction>("PlayerInteraction", "RefreshCloth",
                                 [](PlayerInteraction& c, const engine::EventArg&) { c.RefreshCloth(); });
}
