#include "app/scenario.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

namespace {

struct ScenarioFixture : ::testing::Test {
  app::GameContext game{[] {
    app::GameOptions o;
    o.sceneText =
        R"({"objects": [{"name": "Hall", "children": [{"name": "Pad", "active": false, "position": [1, 2, 3]}]}]})";
    return o;
  }()};
  std::ostringstream out, err;
  app::ScenarioRunner runner{game, out, err};
  int Run(const std::string& text) { return runner.RunText(text, "play.txt"); }
};

TEST_F(ScenarioFixture, RunsFramesSetsAndChecksTheStore) {
  EXPECT_EQ(Run("# warm up\n\nframes 3\nseconds 0.5\nset ID_CURRENCY_CURRENT int 250\n"
                "set PLAYER_NAME text Lucky  Lou \r\nexpect ID_CURRENCY_CURRENT 250\nexpect PLAYER_NAME "
                "Lucky  Lou\n"),
            0)
      << err.str();
  EXPECT_EQ(game.frame(), 33);
  EXPECT_EQ(game.store().GetString("PLAYER_NAME"), "Lucky  Lou");
}

TEST_F(ScenarioFixture, FailedExpectationsNameFileLineExpectedAndActualAndExitOne) {
  game.store().SetInt("A", 5);
  game.store().SetString("B", "x");
  EXPECT_EQ(Run("expect A 6\nexpect B y\nexpect C 1\nexpect A five\nframes 2\n"), 1);
  std::string e = err.str();
  EXPECT_NE(e.find("play.txt:1: expect failed: expected A = 6, actual A = 5"), std::string::npos) << e;
  EXPECT_NE(e.find("play.txt:2: expect failed: expected B = \"y\", actual B = \"x\""), std::string::npos)
      << e;
  EXPECT_NE(e.find("play.txt:3: expect failed: expected C = 1, actual C not set"), std::string::npos) << e;
  EXPECT_NE(e.find("play.txt:4:"), std::string::npos) << e;
  EXPECT_EQ(game.frame(), 2);  // a failed check does not stop the run
}

TEST_F(ScenarioFixture, MalformedLinesStopWithFileLineAndExitTwo) {
  const std::pair<const char*, const char*> cases[] = {
      {"frames 1\njump 3\n", "play.txt:2: unknown command \"jump\""},
      {"frames x\n", "play.txt:1: frames: expected a whole number, found \"x\""},
      {"frames -3\n", "play.txt:1: frames: expected a count of 0 or more"},
      {"seconds\n", "play.txt:1: seconds needs"},
      {"set K float 1\n", "play.txt:1: set: expected the type int or text, found \"float\""},
      {"set K int 1.5\n", "play.txt:1: set: expected a whole number, found \"1.5\""},
      {"expect K\n", "play.txt:1: expect needs"},
  };
  for (const auto& [text, message] : cases) {
    err.str("");
    EXPECT_EQ(Run(text), 2) << text;
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
  EXPECT_EQ(runner.RunFile("/nonexistent/play.txt"), 2);
}

TEST_F(ScenarioFixture, DumpWritesStateAsJson) {
  game.store().SetInt("ID_CURRENCY_CURRENT", 9);
  ASSERT_EQ(Run("frames 2\ndump\n"), 0);
  auto doc = nlohmann::json::parse(out.str());
  EXPECT_EQ(doc["frame"], 2);
  EXPECT_EQ(doc["store"]["ID_CURRENCY_CURRENT"], 9);
  ASSERT_EQ(doc["objects"].size(), 2u);
  EXPECT_EQ(doc["objects"][1]["path"], "Hall/Pad");
  EXPECT_EQ(doc["objects"][1]["shown"], false);
  EXPECT_EQ(doc["objects"][1]["position"][2], 3.0);
}

TEST_F(ScenarioFixture, OtherSubsystemsAddCommands) {
  std::vector<std::string> seen;
  runner.AddCommand("tap", [&](app::ScenarioRunner& r, const app::ScenarioRunner::Line& l) {
    app::ScenarioRunner::NeedArgs(l, 1, "a path");
    seen.push_back(l.rest);
    if (!r.game().Find(l.rest)) r.ExpectFailed(l, "an object " + l.rest, "none");
  });
  EXPECT_EQ(Run("tap Hall/Pad\ntap Hall/Nope\n"), 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"Hall/Pad", "Hall/Nope"}));
  EXPECT_NE(err.str().find("play.txt:2: expect failed"), std::string::npos);
}

}  // namespace
