#include <gtest/gtest.h>

#include <sstream>

#include "app/scenario.h"

namespace {

// A player with its joystick, a button that hides a sign, and a spot to walk to.
const char* kScene = R"({"objects": [
  {"name": "Player", "position": [0, 0, 0], "components": [
    {"type": "CharacterController"}, {"type": "Animator"}, {"type": "PlayerAnimation"},
    {"type": "PlayerJoyStickController", "fields": {"m_CustomJoystick": "UI/Joystick",
      "m_CharacterController": "Player", "m_PlayerAnimation": "Player"}}]},
  {"name": "Spot", "position": [6, 0, -8]},
  {"name": "Sign"},
  {"name": "Board", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Price", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "<color=yellow>1 000</color> = ok"}}]}]},
  {"name": "UI", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
    {"name": "Joystick", "components": [{"type": "RectTransform", "fields": {"stretch": true}},
      {"type": "Image", "fields": {"color": [0, 0, 0, 0]}},
      {"type": "CustomJoystick", "fields": {"background": "UI/Joystick/Ring", "handle": "UI/Joystick/Ring/Knob"}}],
     "children": [{"name": "Ring", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [300, 300]}}, {"type": "Image"}],
                   "children": [{"name": "Knob", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]},
    {"name": "Hide Sign", "components": [
      {"type": "RectTransform", "fields": {"anchor": [0, 1], "pivot": [0, 1], "sizeDelta": [150, 150]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "Sign", "op": "hide"}]}}]},
    {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "fields": {"stretch": true}}, {"type": "Image"}]}
  ]}]})";

struct InputCommands : ::testing::Test {
  app::GameContext game{[] {
    app::GameOptions o;
    o.sceneText = kScene;
    return o;
  }()};
  std::ostringstream out, err;
  app::ScenarioRunner runner{game, out, err};
  int Run(const std::string& text) { return runner.RunText(text, "walk.txt"); }
  engine::Vec3 PlayerAt() { return game.Find("Player")->position(); }
};

TEST_F(InputCommands, StickHoldsUntilReleased) {
  ASSERT_EQ(Run("stick 0 1\nframes 30\nrelease\nframes 10\n"), 0) << err.str();
  EXPECT_NEAR(PlayerAt().x, 5.0f, 1e-3f);  // half a second at full speed along +x
  EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-4f);
  ASSERT_EQ(Run("stick 0.5 0\nframes 60\nrelease\nframes 1\n"), 0) << err.str();
  EXPECT_NEAR(PlayerAt().z, -5.0f, 1e-3f);  // half right: half speed along -z
}

TEST_F(InputCommands, WalkToReachesTheSpotOrSaysHowFarItIs) {
  ASSERT_EQ(Run("walkto Spot\n"), 0) << err.str();
  engine::Vec3 d = game.Find("Spot")->position() - PlayerAt();
  EXPECT_LE(std::hypot(d.x, d.z), 0.5f);
  game.Find("Player")->SetPosition(engine::Vec3(0));
  EXPECT_EQ(Run("walkto Spot 10\n"), 1);
  EXPECT_NE(err.str().find("walk.txt:1:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("after 10 frames"), std::string::npos) << err.str();
  EXPECT_EQ(Run("walkto Nowhere\n"), 1);
}

TEST_F(InputCommands, TapPressesTheWidgetThroughThePointerRouting) {
  ASSERT_EQ(Run("tap UI/Hide Sign\n"), 0) << err.str();
  EXPECT_FALSE(game.Find("Sign")->activeSelf());
  EXPECT_EQ(game.frame(), 1);
  // Covered by another widget, the tap is a failed expectation and presses nothing.
  game.Find("Sign")->SetActive(true);
  game.Find("UI/Cover")->SetActive(true);
  EXPECT_EQ(Run("tap UI/Hide Sign\n"), 1);
  EXPECT_NE(err.str().find("covered by UI/Cover"), std::string::npos) << err.str();
  EXPECT_TRUE(game.Find("Sign")->activeSelf());
  // Malformed arguments stop the script.
  EXPECT_EQ(Run("stick up 1\n"), 2);
  EXPECT_EQ(Run("tap\n"), 2);
}

TEST_F(InputCommands, ExpectTextReadsALabelAsThePlayerSeesIt) {
  EXPECT_EQ(Run("expecttext Board/Price = 1 000 = ok\n"), 0) << err.str();
  EXPECT_EQ(Run("expecttext Board/Price = 1000\n"), 1);
  EXPECT_NE(err.str().find("walk.txt:1: expect failed: expected Board/Price = \"1000\", actual Board/Price = \"1 000 = ok\""),
            std::string::npos)
      << err.str();
  EXPECT_EQ(Run("expecttext Board/Price\n"), 2);
}

}  // namespace
