/*
 * Runs short scripts of player input against a small scene and checks where the player ends up,
 * what a tap changes and what is written to the error stream. Scripts go through the fixture's
 * runner, which drives the shared game and returns 0 when a script passes, 1 for a failed
 * expectation and 2 for a malformed line. The game outlives a script, so position, hidden objects,
 * frame count and collected errors carry over within a test, and the tests reset what matters
 * between runs. The last test leaves the small scene and starts from a prepared store instead.
 */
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
  {"name": "Chips", "children": [
    {"name": "Chip 8", "tag": "Chip", "position": [-3, 0, 2]},
    {"name": "Chip 9", "tag": "Chip", "position": [4, 0, 0]},
    {"name": "Chip 10", "tag": "Chip", "active": false, "position": [1, 0, 0]}]},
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
    {"name": "Buy", "components": [
      {"type": "RectTransform", "fields": {"anchor": [1, 1], "pivot": [1, 1], "sizeDelta": [150, 150]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"onClick": [{"target": "Spot", "op": "hide"}]}}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "<b>Buy</b>"}}]}]},
    {"name": "Buy Later", "components": [
      {"type": "RectTransform", "fields": {"anchor": [1, 0], "pivot": [1, 0], "sizeDelta": [150, 150]}},
      {"type": "Image"},
      {"type": "Button", "fields": {"interactable": false}}],
     "children": [{"name": "Label", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "Later"}}]}]},
    {"name": "Cover", "active": false, "components": [{"type": "RectTransform", "fields": {"stretch": true}}, {"type": "Image"}]}
  ]}]})";

struct InputCommands : ::testing::Test {
  // The scene text must be in the options before the game is built, so a lambda called on the spot
  // fills them inside the member initializer.
  app::GameContext game{[] {
    app::GameOptions o;
    o.sceneText = kScene;
    return o;
  }()};
  std::ostringstream out, err;
  // Members are built in declaration order and the runner takes the three above, so it has to stay
  // below them.
  app::ScenarioRunner runner{game, out, err};
  int Run(const std::string& text) { return runner.RunText(text, "walk.txt"); }
  engine::Vec3 PlayerAt() { return game.Find("Player")->position(); }
};

TEST_F(InputCommands, StickHoldsUntilReleased) {
  // At 60 frames a second, 30 frames are half a second, and 10 m/s gives 5 m. The 10 frames after
  // the release would add about 1.7 m if the stick were still held.
  ASSERT_EQ(Run("stick 0 1\nframes 30\nrelease\nframes 10\n"), 0) << err.str();
  EXPECT_NEAR(PlayerAt().x, 5.0f, 1e-3f);  // half a second at full speed along +x
  EXPECT_NEAR(PlayerAt().z, 0.0f, 1e-4f);
  // The same game goes on from x 5, z 0. Half a push for 60 frames is 5 m/s for one second, so z
  // ends at -5.
  ASSERT_EQ(Run("stick 0.5 0\nframes 60\nrelease\nframes 1\n"), 0) << err.str();
  EXPECT_NEAR(PlayerAt().z, -5.0f, 1e-3f);  // half right: half speed along -z
}

TEST_F(InputCommands, WalkToReachesTheSpotOrSaysHowFarItIs) {
  ASSERT_EQ(Run("walkto Spot\n"), 0) << err.str();
  engine::Vec3 d = game.Find("Spot")->position() - PlayerAt();
  // Only the floor distance counts, so height is left out. 0.5 m is the reach used when the line
  // gives no radius.
  EXPECT_LE(std::hypot(d.x, d.z), 0.5f);
  game.Find("Player")->SetPosition(engine::Vec3(0));
  // Spot is 10 m from the origin and 10 frames cover under 2 m, so the limit runs out first. That
  // is a failed expectation, exit 1, not a malformed line.
  EXPECT_EQ(Run("walkto Spot frames=10\n"), 1);
  EXPECT_NE(err.str().find("walk.txt:1:"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("after 10 frames"), std::string::npos) << err.str();
  EXPECT_EQ(Run("walkto Nowhere\n"), 1);
  // The old form's bare numbers are part of the path now; the miss says how limits are written.
  err.str("");
  EXPECT_EQ(Run("walkto Spot 10\n"), 1);
  EXPECT_NE(err.str().find("an object at Spot 10, actual none (limits are written frames=N radius=R)"),
            std::string::npos)
      << err.str();
}

// Where each form of walkto ends: a path ending in a number, the nearest shown tagged object,
// a floor point, a wider radius.
TEST_F(InputCommands, WalkToTakesAPathATagOrAPoint) {
  // x and z are the point the walk aims for, and radius is how close it must come, 0.5 where the
  // line names none.
  const struct {
    const char* line;
    float x, z, radius;
  } cases[] = {
      {"walkto Chips/Chip 8\n", -3, 2, 0.5f},  {"walkto Chips/Chip 8 frames=300 radius=0.2\n", -3, 2, 0.2f},
      {"walkto tag:Chip\n", -3, 2, 0.5f},  // Chip 10 is nearer but hidden
      {"walkto pos:2.5,-1\n", 2.5f, -1, 0.5f}, {"walkto pos:-4,3 radius=2\n", -4, 3, 2.0f},
  };
  for (const auto& c : cases) {
    // Each case starts from the origin, or the end of the previous walk would decide which chip is
    // nearest. From there Chip 8 is about 3.6 m away and Chip 9 is 4 m away.
    game.Find("Player")->SetPosition(engine::Vec3(0));
    ASSERT_EQ(Run(c.line), 0) << c.line << err.str();
    engine::Vec3 p = PlayerAt();
    float d = std::hypot(p.x - c.x, p.z - c.z);
    EXPECT_LE(d, c.radius) << c.line;
    // One frame at full speed covers about 0.17 m, so a walk that stops on the first frame within
    // reach cannot end more than 0.2 m inside the radius.
    EXPECT_GT(d, c.radius - 0.2f) << c.line;  // stops as soon as it is in reach
  }
  // From x 3 the nearest shown chip is Chip 9.
  game.Find("Player")->SetPosition(engine::Vec3(3, 0, 0));
  // Chip 9 is 1 m away, the hidden Chip 10 is 2 m and Chip 8 about 6.3 m, so the choice depends on
  // where the player stands now.
  ASSERT_EQ(Run("walkto tag:Chip\n"), 0) << err.str();
  EXPECT_NEAR(PlayerAt().x, 4.0f, 0.5f);
  EXPECT_EQ(Run("walkto tag:Nothing\n"), 1);
}

TEST_F(InputCommands, WalkToRefusesBadLimitsAndPoints) {
  // Besides missing and non-positive values, the table holds numbers that do not fit: 1e39 is
  // beyond the largest float, about 3.4e38, and 99999999999 is beyond a 32-bit int.
  const std::pair<const char*, const char*> cases[] = {
      {"walkto\n", "walk.txt:1: walkto needs more"},
      {"walkto Spot frames=0\n", "walk.txt:1: walkto: frames= needs a whole number of 1 or more"},
      {"walkto Spot frames=1e12\n", "walk.txt:1: walkto: frames= needs a whole number"},
      {"walkto Spot frames=99999999999\n", "walk.txt:1: walkto: frames= needs a whole number"},
      {"walkto Spot radius=-1\n", "walk.txt:1: walkto: radius= needs metres above 0"},
      {"walkto Spot radius=1e39\n", "walk.txt:1: walkto: radius= needs metres above 0"},
      {"walkto pos:1\n", "walk.txt:1: walkto pos: needs X,Z"},
      {"walkto pos:1,1e39\n", "walk.txt:1: walkto pos: needs X,Z"},
      {"walkto pos:nan,1\n", "walk.txt:1: walkto pos: needs X,Z"},
      {"walkto tag:\n", "walk.txt:1: walkto tag: needs a tag name"},
      {"stick 1e39 0\n", "walk.txt:1: stick: expected X and Y from -1 to 1"},
      {"stick 0 1 1\n", "walk.txt:1: stick: unexpected \"1\""},
      {"release now\n", "walk.txt:1: release: unexpected \"now\""},
  };
  for (const auto& [text, message] : cases) {
    // Cleared for each case, so a message left by an earlier line cannot satisfy this one.
    err.str("");
    EXPECT_EQ(Run(text), 2) << text;
    EXPECT_NE(err.str().find(message), std::string::npos) << text << err.str();
  }
  // Arguments are checked before anything moves, so after all these lines not one frame has run.
  EXPECT_EQ(game.frame(), 0);
}

TEST_F(InputCommands, TapByTextPressesTheShownInteractableButtonReadingIt) {
  ASSERT_EQ(Run("tap text:Buy\n"), 0) << err.str();  // "<b>Buy</b>" reads Buy
  EXPECT_FALSE(game.Find("Spot")->activeSelf());
  // A tap costs one frame. Scripts that count frames have to allow for it.
  EXPECT_EQ(game.frame(), 1);
  // Three ways to miss: the button is found but not interactable, the text is only part of a
  // label, and the text is given with its tags although labels are compared without them.
  const std::pair<const char*, const char*> misses[] = {
      {"tap text:Later\n", "actual UI/Buy Later not interactable"},
      {"tap text:Bu\n", "reading \"Bu\", actual none"},
      {"tap text:<b>Buy</b>\n", "actual none"},
  };
  for (const auto& [text, message] : misses) {
    err.str("");
    EXPECT_EQ(Run(text), 1) << text;
    EXPECT_NE(err.str().find(message), std::string::npos) << text << err.str();
  }
  // Hidden, it is not there to tap; covered, the press does not reach it.
  game.Find("Spot")->SetActive(true);
  // Spot has just been shown again, so a press that slips through below would hide it and be
  // noticed at the end.
  game.Find("UI/Buy")->SetActive(false);
  err.str("");
  EXPECT_EQ(Run("tap text:Buy\n"), 1);
  EXPECT_NE(err.str().find("actual UI/Buy hidden"), std::string::npos) << err.str();
  game.Find("UI/Buy")->SetActive(true);
  // Cover stretches over the whole canvas and comes after Buy among the children of UI, so it
  // takes the press.
  game.Find("UI/Cover")->SetActive(true);
  EXPECT_EQ(Run("tap text:Buy\n"), 1);
  EXPECT_NE(err.str().find("covered by UI/Cover"), std::string::npos) << err.str();
  EXPECT_TRUE(game.Find("Spot")->activeSelf());
  // An empty text is a malformed line, exit 2, unlike a text that no label shows, which is exit 1.
  EXPECT_EQ(Run("tap text:\n"), 2);
}

TEST_F(InputCommands, TapPressesTheWidgetThroughThePointerRouting) {
  // The joystick also stretches over the canvas, but it is an earlier child of UI than this button
  // and does not block the tap.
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
  // The label contains " = " itself, so the line is split at the first one: the path is
  // Board/Price and the wanted text is "1 000 = ok". The colour tags are not part of what is
  // compared.
  EXPECT_EQ(Run("expecttext Board/Price = 1 000 = ok\n"), 0) << err.str();
  // The whole text has to match, blanks included, and the failure quotes both sides.
  EXPECT_EQ(Run("expecttext Board/Price = 1000\n"), 1);
  EXPECT_NE(
      err.str().find(
          "walk.txt:1: expect failed: expected Board/Price = \"1000\", actual Board/Price = \"1 000 = ok\""),
      std::string::npos)
      << err.str();
  EXPECT_EQ(Run("expecttext Board/Price\n"), 2);
}

}  // namespace

namespace {

// A walk planned in the first frames of a save whose lobby is open, before the lobby's lock has
// gone and the navigation mesh is rebuilt, follows the new mesh through the doorway.
TEST(ShippedWalk, AWalkPlannedBeforeARebuildFollowsTheNewMesh) {
  app::GameOptions o;
  o.store = engine::MakeMemoryStore();
  // The key goes into the store before the game is built from it, so the game starts with the
  // lobby already unlocked.
  o.store->SetInt("MINIGAME_LOBBY_UNLOCKED", 1);
  app::GameContext game(std::move(o));
  std::ostringstream out, err;
  app::ScenarioRunner runner{game, out, err};
  // The walk is planned after only 10 frames. The limit of 900 frames is 15 seconds, and exit 0
  // means the player came within reach of x 40, z 8 in that time.
  EXPECT_EQ(runner.RunText("frames 10\nwalkto pos:40,8 frames=900\n", "walk.txt"), 0) << err.str();
}

}  // namespace
