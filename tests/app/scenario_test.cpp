/*
 * Checks the scenario runner: how it splits a script into lines, runs the commands, reports
 * failures and chooses its exit code. A failed expectation is written with file and line and the
 * script goes on, ending in 1, while a malformed line stops the script with 2. Tests on the
 * fixture share one game and one runner, so frames and stored values add up over several runs. The
 * scene tables build a new game for each case instead, and the rest cover the dump, added
 * commands, the camera cut and what is in view.
 */
#include "app/scenario.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

// The scene holds two objects, Hall and its hidden child Pad, and no player. The dump test relies
// on that count and on Pad's position, and the test of placing relies on the missing player.
struct ScenarioFixture : ::testing::Test {
  app::GameContext game{[] {
    app::GameOptions o;
    o.sceneText =
        R"({"objects": [{"name": "Hall", "children": [{"name": "Pad", "active": false, "position": [1, 2, 3]}]}]})";
    return o;
  }()};
  std::ostringstream out, err;
  app::ScenarioRunner runner{game, out, err};
  // The name given here stands at the front of the error messages, followed by the line number
  // within this text.
  int Run(const std::string& text) { return runner.RunText(text, "play.txt"); }
};

TEST_F(ScenarioFixture, RunsFramesSetsAndChecksTheStore) {
  // Comment and blank lines are skipped. A text value keeps the two blanks inside it but loses the
  // blank and the carriage return at its end.
  EXPECT_EQ(Run("# warm up\n\nframes 3\nseconds 0.5\nset ID_CURRENCY_CURRENT int 250\n"
                "set PLAYER_NAME text Lucky  Lou \r\nexpect ID_CURRENCY_CURRENT 250\nexpect PLAYER_NAME "
                "Lucky  Lou\n"),
            0)
      << err.str();
  // 3 frames plus 0.5 seconds at 60 frames a second, so 3 + 30.
  EXPECT_EQ(game.frame(), 33);
  EXPECT_EQ(game.store().GetString("PLAYER_NAME"), "Lucky  Lou");
}

TEST_F(ScenarioFixture, FailedExpectationsNameFileLineExpectedAndActualAndExitOne) {
  game.store().SetInt("A", 5);
  game.store().SetString("B", "x");
  // All five lines run. Comparing the number 5 with the word five is a failed check, not a
  // malformed line, so the exit code stays 1.
  EXPECT_EQ(Run("expect A 6\nexpect B y\nexpect C 1\nexpect A five\nframes 2\n"), 1);
  std::string e = err.str();
  EXPECT_NE(e.find("play.txt:1: expect failed: expected A = 6, actual A = 5"), std::string::npos) << e;
  // Text values are quoted in the message and whole numbers are not, so a reader can tell the
  // stored type.
  EXPECT_NE(e.find("play.txt:2: expect failed: expected B = \"y\", actual B = \"x\""), std::string::npos)
      << e;
  EXPECT_NE(e.find("play.txt:3: expect failed: expected C = 1, actual C not set"), std::string::npos) << e;
  EXPECT_NE(e.find("play.txt:4:"), std::string::npos) << e;
  EXPECT_EQ(game.frame(), 2);  // a failed check does not stop the run
}

TEST_F(ScenarioFixture, MalformedLinesStopWithFileLineAndExitTwo) {
  // Each script has one bad line, and the message must give its number. Size is judged in two
  // ways: 1e300 fits a double and fails the range, while 1e309 is beyond the largest double, about
  // 1.8e308, and is refused as no number at all.
  const std::pair<const char*, const char*> cases[] = {
      {"frames 1\njump 3\n", "play.txt:2: unknown command \"jump\""},
      {"frames x\n", "play.txt:1: frames: expected a whole number, found \"x\""},
      {"frames -3\n", "play.txt:1: frames: expected a count of 0 or more"},
      {"seconds\n", "play.txt:1: seconds needs"},
      {"set K float 1\n", "play.txt:1: set: expected the type int or text, found \"float\""},
      {"set K int 1.5\n", "play.txt:1: set: expected a whole number, found \"1.5\""},
      {"expect K\n", "play.txt:1: expect needs"},
      // A stray word is refused, not ignored.
      {"frames 1 2\n", "play.txt:1: frames: unexpected \"2\" (usage: frames N)"},
      {"seconds 1 s\n", "play.txt:1: seconds: unexpected \"s\""},
      {"set K int 1 2\n", "play.txt:1: set: unexpected \"2\""},
      {"frames 1\ndump now\n", "play.txt:2: dump: unexpected \"now\""},
      // CR-only line endings would run every line as one and drop the expect.
      {"frames 1\rexpect K 1\r", "play.txt:1: a carriage return inside the line"},
      {"frames 1\r\nframes 2\rframes 3\n", "play.txt:2: a carriage return inside the line"},
      // Far too long runs, and numbers that do not fit, are refused before a frame runs.
      {"seconds 36000000\n", "play.txt:1: seconds: expected 0 to 10000000, found 36000000"},
      {"seconds 1e300\n", "play.txt:1: seconds: expected 0 to 10000000"},
      {"seconds 1e309\n", "play.txt:1: seconds: expected a number, found \"1e309\""},
      {"seconds nan\n", "play.txt:1: seconds: expected a number"},
      {"frames 99999999999\n", "play.txt:1: frames: expected a whole number, found \"99999999999\""},
      // Control bytes are shown escaped, never written raw to the terminal.
      {"fr\x1b[2James 1\n", "play.txt:1: unknown command \"fr\\x1b[2James\""},
      {"set K int \x07\n", "play.txt:1: set: expected a whole number, found \"\\x07\""},
  };
  for (const auto& [text, message] : cases) {
    err.str("");
    EXPECT_EQ(Run(text), 2) << text;
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
  // A script that cannot be opened ends with the same code as a malformed one.
  EXPECT_EQ(runner.RunFile("/nonexistent/play.txt"), 2);
  EXPECT_EQ(game.frame(), 3);  // only the good lines before a bad one ran
  for (const auto& [text, message] : cases)
    for (char c : err.str()) ASSERT_FALSE(c != '\n' && static_cast<unsigned char>(c) < 0x20) << text;
}

TEST_F(ScenarioFixture, ADirectoryIsRefusedNotRunAsAnEmptyScript) {
  // A directory that exists on the machine running the tests is needed, and gtest's temporary
  // directory is one.
  std::string dir = ::testing::TempDir();
  EXPECT_EQ(runner.RunFile(dir), 2);
  EXPECT_NE(err.str().find(dir + ": cannot run the scenario: it is a directory"), std::string::npos)
      << err.str();
}

TEST_F(ScenarioFixture, CrLfEndingsAndABomRunAsLines) {
  // The byte order mark is a literal of its own because a hex escape takes in every hex digit
  // after it: joined to the next literal, \xBF would swallow the f of frames.
  EXPECT_EQ(Run("\xEF\xBB\xBF"
                "frames 2\r\nset K text a b\r\nexpect K a b\r\n"),
            0)
      << err.str();
  // Both frames ran, so the mark was not taken as part of the first command's name.
  EXPECT_EQ(game.frame(), 2);
}

TEST_F(ScenarioFixture, FailureMessagesEscapeStoredControlBytes) {
  // Written straight into the store, since such bytes can come from a save and not just from a
  // script line.
  game.store().SetString("K", "a\x1b]0;owned\x07");
  EXPECT_EQ(Run("expect K b\n"), 1);
  EXPECT_NE(err.str().find("actual K = \"a\\x1b]0;owned\\x07\""), std::string::npos) << err.str();
}

// Every command a runner knows is in the help with its arguments, so the README and --help
// cannot fall behind the commands.
TEST_F(ScenarioFixture, HelpListsEveryCommandWithItsArguments) {
  // The leading newline lets the first line of the help match the same pattern as the later ones:
  // newline, two blanks, name.
  std::string help = "\n" + app::ScenarioRunner::Help();
  // The names come from the runner itself, so a newly registered command is checked here without
  // changing the test. The argument forms below are written out by hand and have to be kept up to
  // date.
  for (const std::string& name : runner.CommandNames())
    EXPECT_NE(help.find("\n  " + name), std::string::npos) << name << " missing from:\n" << help;
  for (const char* usage :
       {"frames N", "seconds S", "set KEY int VALUE", "expect KEY VALUE", "dump", "stick X Y", "release",
        "tap PATH | tap text:TEXT", "walkto PATH|tag:TAG|pos:X,Z [frames=N] [radius=R]",
        "expecttext PATH = TEXT", "expectcount PATH N", "expectposition PATH [x=MIN..MAX] [z=MIN..MAX]",
        "mark NAME PATH", "expectdistance PATH from=NAME [below=M] [above=M]"})
    EXPECT_NE(help.find(usage), std::string::npos) << usage;
}

// A scenario line or two, the exit code it must give and part of what it must say on stderr ("":
// nothing at all), each run on a fresh game of `scene`; `prepare` may add commands first.
struct SceneCase {
  const char* script;
  int code;
  const char* message;
};
// A new game, runner and error stream for each case, so that marks, moves and messages of one
// script cannot reach the next.
void CheckSceneCases(const char* scene, std::initializer_list<SceneCase> cases,
                     const std::function<void(app::ScenarioRunner&)>& prepare = {}) {
  for (const SceneCase& c : cases) {
    app::GameOptions o;
    o.sceneText = scene;
    app::GameContext game(std::move(o));
    std::ostringstream out, err;
    app::ScenarioRunner runner(game, out, err);
    // Added commands have to be in place before the script that uses them runs.
    if (prepare) prepare(runner);
    EXPECT_EQ(runner.RunText(c.script, "x.txt"), c.code) << c.script << "\n" << err.str();
    // An empty message is found in any text, so this line passes for cases that expect silence.
    // The check after it is what holds the stream empty for them.
    EXPECT_NE(err.str().find(c.message), std::string::npos) << c.script << "\n" << err.str();
    if (!*c.message) {
      EXPECT_EQ(err.str(), "") << c.script;
    }
  }
}

// expectshown reads what a player sees (a hidden parent hides its children too); the verdict is
// the last word, so a path may hold blanks.
TEST(ScenarioScene, ExpectShownChecksWhatIsShown) {
  // Pad is active itself and still counts as hidden, because its parent is off. A path without an
  // object fails even when false is wanted, so a misspelt path cannot pass as hidden. With only
  // one word, that word is taken as the verdict and the path is missing.
  CheckSceneCases(
      R"({"objects":[{"name":"Big Hall","children":[{"name":"Floor Chip"},
        {"name":"Closed Room","active":false,"children":[{"name":"Pad"}]}]}]})",
      {
          {"expectshown Big Hall true", 0, ""},
          {"expectshown Big Hall/Floor Chip true", 0, ""},
          {"expectshown Big Hall/Closed Room false", 0, ""},
          {"expectshown Big Hall/Closed Room/Pad false", 0, ""},
          {"expectshown Big Hall/Closed Room/Pad true", 1,
           "x.txt:1: expect failed: expected Big Hall/Closed Room/Pad shown, actual hidden"},
          {"expectshown Big Hall/Floor Chip false", 1, "expected Big Hall/Floor Chip hidden, actual shown"},
          {"expectshown Nowhere false", 1, "expected Nowhere hidden, actual no object at Nowhere"},
          {"expectshown Big Hall yes", 2, "x.txt:1: expectshown: expected true or false last, found \"yes\""},
          {"expectshown true", 2, "x.txt:1: expectshown needs a path and true or false"},
      });
}

// expectcount counts every object below a path (hidden ones and grandchildren too), expectposition
// reads the floor point against ranges with both ends excluded, and expectdistance measures across
// the floor from where mark saw an object, not where it stands now; each path may hold blanks and
// end in a number.
TEST(ScenarioScene, CountPositionAndDistanceFromAMark) {
  // Player's Money Point has three objects below it: two bundles and the band inside one. Agent
  // 0's is hidden and still counts its one bundle. Player at (2, 3) and Agent 0 at (5, 7) are 3
  // and 4 m apart along the axes, so 5 m across the floor.
  const char* scene = R"({"objects":[
      {"name":"Player","position":[2,0,3],"children":[{"name":"Money Point","children":[
        {"name":"Bundle 1","children":[{"name":"Band"}]},{"name":"Bundle 2"}]}]},
      {"name":"Agent 0","position":[5,0,7],"children":[
        {"name":"Money Point","active":false,"children":[{"name":"Bundle 1"}]}]}]})";
  // move: a walk of 10 m along +x, between a mark and a check.
  auto addMove = [](app::ScenarioRunner& runner) {
    runner.AddCommand("move", [](app::ScenarioRunner& r, const app::ScenarioRunner::Line&) {
      // From x 5 to x 15 at once, without running a frame.
      r.game().Find("Agent 0")->SetPosition(engine::Vec3(15.0f, 0.0f, 7.0f));
    });
  };
  // The excluded ends show in two cases: x=2..3 refuses a player at exactly 2, and below=5 refuses
  // a distance of exactly 5. A mark on an object that does not exist makes the later distance
  // check fail with 1, while a name that was never marked is a malformed line, exit 2.
  CheckSceneCases(
      scene,
      {
          {"expectcount Player/Money Point 3", 0, ""},
          {"expectcount Agent 0/Money Point 1", 0, ""},
          {"expectcount Player/Money Point 2", 1,
           "x.txt:1: expect failed: expected 2 objects below Player/Money Point, actual 3"},
          {"expectcount Nowhere 0", 1, "expected an object at Nowhere, actual none"},
          {"expectcount Player/Money Point two", 2,
           "x.txt:1: expectcount: expected a count of 0 or more last"},
          {"expectposition Player x=1.9..2.1 z=2.5..3.5", 0, ""},
          {"expectposition Agent 0 x=4..6", 0, ""},
          {"expectposition Player x=2..3", 1, "expected Player at x 2..3, actual Player at (2, 3)"},
          {"expectposition Player x=0..9 z=3.5..9", 1,
           "expected Player at x 0..9, z 3.5..9, actual Player at (2, 3)"},
          {"expectposition Player", 2, "x.txt:1: expectposition needs a path and x= or z="},
          {"expectposition Player x=3..2", 2, "x.txt:1: expectposition: x= needs a range MIN..MAX"},
          {"mark p Player\nexpectdistance Agent 0 from=p below=5.1 above=4.9", 0, ""},
          {"mark p Player\nexpectdistance Agent 0 from=p below=5", 1,
           "x.txt:2: expect failed: expected Agent 0 below 5 m from p (2, 3), actual 5 m, at (5, 7)"},
          {"mark a Agent 0\nmove\nexpectdistance Agent 0 from=a above=9.9 below=10.1", 0, ""},
          {"mark p Nowhere\nexpectdistance Agent 0 from=p above=1", 1,
           "x.txt:2: expect failed: expected Agent 0's distance from p, actual nothing was marked there"},
          {"expectdistance Agent 0 from=q above=1", 2, "x.txt:1: expectdistance: no spot marked \"q\""},
          {"mark p Player\nexpectdistance Agent 0 from=p", 2, "x.txt:2: expectdistance needs a path, from="},
          {"mark p Player\nexpectdistance Agent 0 from=p below=-1", 2, "below= needs metres of 0 or more"},
          {"mark Player", 2, "x.txt:1: mark needs a name and a path"},
      },
      addMove);
}

// place puts the player at a floor point at once, and the following camera cuts to it on the next
// frame: it then stands where it would had the player started there, instead of gliding over.
TEST(ScenarioScene, PlaceMovesThePlayerAndTheCameraCuts) {
  // Takes the position as JSON text, so the two games below differ in nothing but where the player
  // starts.
  auto scene = [](const char* playerAt) {
    app::GameOptions o;
    o.sceneText = std::string(R"({"objects":[
      {"name":"Player","position":)") +
                  playerAt + R"(,"components":[{"type":"PlayerJoyStickController"}]},
      {"name":"Rig","components":[{"type":"VirtualCamera","fields":{"Follow":"Player",
        "FollowOffset":[0,8,-6],"BodyDamping":[5,5,5]}}]},
      {"name":"Camera","components":[{"type":"CameraBrain"}]}]})";
    return o;
  };
  app::GameContext there(scene("[40,0.5,-12.5]"));
  // Six frames, the same number the other game runs in total: five before placing and one after.
  there.RunFrames(6);
  const engine::Vec3 settled = there.Find("Camera")->position();

  app::GameContext game(scene("[6,0.5,0]"));
  std::ostringstream out, err;
  app::ScenarioRunner runner(game, out, err);
  // By now the camera has followed the player at the old spot. With the damping in this scene, it
  // would need many frames to glide about 36 m.
  ASSERT_EQ(runner.RunText("frames 5\nplace 40 -12.5\n", "x.txt"), 0) << err.str();
  EXPECT_EQ(game.frame(), 5);  // placing runs no frame
  engine::Vec3 at = game.Find("Player")->position();
  EXPECT_FLOAT_EQ(at.x, 40.0f);
  // The command gives only X and Z, so the player keeps its height of 0.5.
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  EXPECT_FLOAT_EQ(at.z, -12.5f);
  ASSERT_EQ(runner.RunText("frames 1\n", "x.txt"), 0) << err.str();
  engine::Vec3 camera = game.Find("Camera")->position();
  // Compared after a single frame, which a gliding camera could not satisfy.
  EXPECT_NEAR(camera.x, settled.x, 0.01f);
  EXPECT_NEAR(camera.y, settled.y, 0.01f);
  EXPECT_NEAR(camera.z, settled.z, 0.01f);

  // Too few numbers, a word, one number too many, and a coordinate out of range.
  for (const char* bad : {"place 1\n", "place 1 two\n", "place 1 2 3\n", "place 1 20000\n"}) {
    std::ostringstream o2, e2;
    app::ScenarioRunner r2(game, o2, e2);
    EXPECT_EQ(r2.RunText(bad, "x.txt"), 2) << bad;
    EXPECT_NE(e2.str().find("x.txt:1: place"), std::string::npos) << e2.str();
  }
}

TEST_F(ScenarioFixture, PlaceWithoutAPlayerIsAFailedExpectation) {
  // The line itself is well formed, so a scene without a player gives exit 1 and not 2.
  EXPECT_EQ(Run("place 1 2\n"), 1);
  EXPECT_NE(err.str().find("play.txt:1: expect failed: expected a player to place, actual none"),
            std::string::npos)
      << err.str();
}

TEST_F(ScenarioFixture, DumpWritesStateAsJsonOneObjectPerLine) {
  game.store().SetInt("ID_CURRENCY_CURRENT", 9);
  // A raw line break in the value would split the object over two lines. It must come out escaped
  // for the line-by-line reading below to work.
  game.store().SetString("NOTE", "two\nlines \"quoted\"");
  ASSERT_EQ(Run("frames 2\ndump\nframes 1\ndump\n"), 0);
  std::istringstream lines(out.str());
  std::string first, second, more;
  ASSERT_TRUE(std::getline(lines, first));
  ASSERT_TRUE(std::getline(lines, second));
  // A third read has to fail: two dumps write exactly two lines.
  EXPECT_FALSE(std::getline(lines, more));
  // The dump shows the moment it ran at: frame 2 for the first and 3 for the second.
  EXPECT_EQ(nlohmann::json::parse(second)["frame"], 3);
  auto doc = nlohmann::json::parse(first);
  EXPECT_EQ(doc["store"]["NOTE"], "two\nlines \"quoted\"");
  EXPECT_EQ(doc["frame"], 2);
  EXPECT_EQ(doc["store"]["ID_CURRENCY_CURRENT"], 9);
  // Hidden objects are listed too, under their full path, with shown telling them apart.
  ASSERT_EQ(doc["objects"].size(), 2u);
  EXPECT_EQ(doc["objects"][1]["path"], "Hall/Pad");
  EXPECT_EQ(doc["objects"][1]["shown"], false);
  EXPECT_EQ(doc["objects"][1]["position"][2], 3.0);
}

TEST_F(ScenarioFixture, OtherSubsystemsAddCommands) {
  std::vector<std::string> seen;
  // The runner already knows a tap command. Adding one under the same name puts this handler in
  // its place, as the list of seen paths proves.
  runner.AddCommand("tap", [&](app::ScenarioRunner& r, const app::ScenarioRunner::Line& l) {
    app::ScenarioRunner::NeedArgs(l, 1, "a path");
    // rest is the part of the line after the command name, so the path arrives in one piece.
    seen.push_back(l.rest);
    // Reporting through the runner adds file and line to the message, turns the exit code to 1 and
    // lets the script go on.
    if (!r.game().Find(l.rest)) r.ExpectFailed(l, "an object " + l.rest, "none");
  });
  EXPECT_EQ(Run("tap Hall/Pad\ntap Hall/Nope\n"), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Hall/Pad", "Hall/Nope"}));
  EXPECT_NE(err.str().find("play.txt:2: expect failed"), std::string::npos);
}

}  // namespace

namespace {

// What the screen shows, on a small scene: a camera at the origin looking along +z, a canvas
// with one widget inside the screen and one hanging off its edge.
TEST(ScenarioView, InsideTheWindowAndInTheCameraView) {
  app::GameOptions o;
  // Off Edge is 400 wide and shifted by 500, so it spans 300 to 700 from the middle of a screen
  // whose half width is 540. At 10 m, a 60 degree view reaches no more than about 5.8 m to the
  // side, so Aside at 30 is well out of it.
  o.sceneText = R"({"objects": [
    {"name": "Camera", "components": [{"type": "CameraBrain"}, {"type": "VirtualCamera", "fields": {"FieldOfView": 60}}]},
    {"name": "Ahead", "position": [0, 0, 10]},
    {"name": "Behind", "position": [0, 0, -10]},
    {"name": "Aside", "position": [30, 0, 10]},
    {"name": "Hidden", "active": false, "position": [0, 0, 10]},
    {"name": "UI", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "In", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 300]}}]},
      {"name": "Off Edge", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [500, 0], "sizeDelta": [400, 300]}}]},
      {"name": "Bare"}
    ]}]})";
  app::GameContext game(std::move(o));
  std::ostringstream out, err;
  app::ScenarioRunner runner(game, out, err);
  EXPECT_EQ(runner.RunText("frames 1\nexpectinside UI/In\nexpectinview Ahead\n", "view.txt"), 0) << err.str();
  // Six checks that all fail. None stops the script, so one run yields a message for each line. A
  // widget without a rectangle and a missing object count as failed checks as well.
  EXPECT_EQ(runner.RunText("expectinside UI/Off Edge\nexpectinview Behind\nexpectinview Aside\n"
                           "expectinview Hidden\nexpectinside UI/Bare\nexpectinside Nowhere\n",
                           "view.txt"),
            1);
  std::string e = err.str();
  // Line numbers and reasons are looked up separately, anywhere in the collected text.
  for (const char* want : {"view.txt:1:", "UI/Off Edge inside 1080x1920", "view.txt:2:", "behind the camera",
                           "view.txt:3:", "view.txt:4:", "hidden", "view.txt:5:", "without a rectangle",
                           "view.txt:6:", "an object at Nowhere"})
    EXPECT_NE(e.find(want), std::string::npos) << want << " not in:\n" << e;
  // Without a path the line is malformed, so the code changes from 1 to 2.
  EXPECT_EQ(runner.RunText("expectinside\n", "view.txt"), 2);
}

}  // namespace
