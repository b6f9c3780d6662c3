/*
 * Loads a small canvas from inline scene text and checks that the joystick's enum field, the
 * button's wired actions and the text settings arrive as written. It then clicks the button to see
 * both actions run, and finally feeds the loader a field name it does not know. Component types
 * must be registered before the loader reads any scene.
 */
#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/custom_joystick.h"

using namespace engine;

namespace {

// The joystick and a wired button as the scene data writes them.
TEST(PlayerScene, JoystickAndWiredButtonLoadFromSceneData) {
  World w;
  SceneRegistry registry;
  RegisterAllComponents(registry);
  SceneLoader loader(w, registry);
  // Targets are written as full paths from the root, so the button can act on the ring, which sits
  // in another branch of the canvas.
  loader.LoadString(R"({"objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas", "fields": {"sortingOrder": 1}}],
     "children": [
      {"name": "Joystick", "components": [
        {"type": "RectTransform", "fields": {"stretch": true}},
        {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
        {"type": "CustomJoystick", "fields": {"JoyStickDirection": "Vertical",
                                              "background": "Canvas/Joystick/Ring", "handle": "Canvas/Joystick/Ring/Knob"}}],
       "children": [{"name": "Ring", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}},
                                                    {"type": "Image", "fields": {"sprite": "ring"}}],
                     "children": [{"name": "Knob", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
                                                                  {"type": "Image"}]}]}]},
      {"name": "Close", "components": [
        {"type": "RectTransform", "fields": {"anchor": [0.5, 1], "anchoredPosition": [0, -100], "sizeDelta": [200, 200]}},
        {"type": "Image", "fields": {"color": "#FF0000"}},
        {"type": "Button", "fields": {"onClick": [{"target": "Canvas/Joystick/Ring", "op": "show"},
                                                  {"target": "Canvas/Close", "component": "Text", "op": "SetText", "arg": "<color=red>3</color>"}]}},
        {"type": "Text", "fields": {"text": "x", "alignment": "UpperLeft"}}]}
    ]}]})",
                    "ui.json");
  auto* stick = w.Find("Canvas/Joystick")->GetComponent<CustomJoystick>();
  ASSERT_NE(stick, nullptr);
  // The leading :: names the global enum type, told apart from the field of the same name.
  EXPECT_EQ(stick->JoyStickDirection, ::JoyStickDirection::Vertical);
  EXPECT_FALSE(w.Find("Canvas/Joystick/Ring")->activeSelf());  // the ring waits for a finger

  Input& in = Input::Of(w);
  // Close hangs 100 below the middle of the top edge, which on a 1080 by 1920 screen puts its
  // centre at (540, 1820). Down and up on the same spot make the click.
  in.PointerDown(0, Vec2(540, 1820));
  in.PointerUp(0, Vec2(540, 1820));
  w.Step();
  EXPECT_TRUE(w.Find("Canvas/Joystick/Ring")->activeSelf());
  auto* label = w.Find("Canvas/Close")->GetComponent<Text>();
  // The action's argument carries colour markup; the plain text drops the tags and keeps the 3.
  EXPECT_EQ(label->PlainText(), "3");
  EXPECT_EQ(label->alignment, TextAlignment::UpperLeft);

  // A misspelt field is refused with where it is.
  try {
    loader.LoadString(
        R"({"objects": [{"name": "B", "components": [{"type": "Button", "fields": {"interactible": false}}]}]})",
        "bad.json");
    // Reached only if the load did not throw; an exception of another type would escape the catch
    // and fail the test too.
    FAIL() << "loaded a misspelt field";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("interactible"), std::string::npos) << e.what();
  }
}

}  // namespace
