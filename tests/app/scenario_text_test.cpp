// The scenario's keyboard commands (type, key), its window-only screenshot, and the window's kept
// size and fullscreen choice.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/scenario.h"
#include "platform/input.h"
#include "platform/ui.h"
#if CASINO_WINDOW
#include "app/window/window_settings.h"
#endif

namespace {

// Runs short scripts against a scene with a single input field and checks the return code, error
// text, frame count and field content. Game, runner and error stream last for one test, so focus
// and frames carry over from one Run to the next within it. Run gives 0 for a finished script, 1
// for a stopped one and 2 for a refused line. In window builds a separate test saves, damages and
// reloads a settings file in a temporary folder, with no game behind it.
struct TextFixture : ::testing::Test {
  app::GameContext game{[] {
    app::GameOptions o;
    o.sceneText =
        R"({"objects": [{"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}],
      "children": [{"name": "Field", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [600, 120]}}, {"type": "Image"},
        {"type": "InputField", "fields": {"textComponent": "Canvas/Field/Text"}}],
        "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]}]}]})";
    return o;
  }()};
  std::ostringstream out, err;
  // Must stay below game, out and err: members are built in declaration order, and the runner is
  // handed all three.
  app::ScenarioRunner runner{game, out, err};
  int Run(const std::string& text) { return runner.RunText(text, "keys.txt"); }
  std::string Field() { return game.Find("Canvas/Field")->GetComponent<engine::InputField>()->text(); }
};

TEST_F(TextFixture, TypeGoesToTheFocusedFieldAndKeysPressForOneFrame) {
  EXPECT_EQ(Run("type lost\n"), 0);
  EXPECT_EQ(Field(), "") << "no field has the focus yet";
  // The tap gives the focus that the first script lacked. The two spaces must survive parsing, and
  // Backspace takes one character: "Zoë  Ann" becomes "Zoë  An".
  EXPECT_EQ(Run("tap Canvas/Field\ntype Zoë  Ann\nkey Backspace\n"), 0) << err.str();
  EXPECT_EQ(Field(), "Zoë  An");
  int64_t before = game.frame();
  EXPECT_EQ(Run("key Escape\n"), 0);
  // The key line runs exactly one frame, so the press is still current when Run returns; the next
  // check has to come before another frame runs.
  EXPECT_EQ(game.frame() - before, 1);
  EXPECT_TRUE(engine::Input::Of(*game.world).GetKeyDown(engine::Key::Escape));
  game.RunFrames(1);
  EXPECT_FALSE(engine::Input::Of(*game.world).GetKey(engine::Key::Escape)) << "released at the next frame";
  EXPECT_FALSE(game.Find("Canvas/Field")->GetComponent<engine::InputField>()->focused());
}

TEST_F(TextFixture, MalformedKeyboardLinesStopWithFileLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"key\n", "keys.txt:1: key needs more"},
      {"key Esc\n", "keys.txt:1: key: unknown key \"Esc\""},
      {"key A B\n", "keys.txt:1: key: unexpected \"B\""},
      {"type\n", "keys.txt:1: type needs the TEXT"},
      {"frames 1\nscreenshot shot.png\n", "keys.txt:2: screenshot needs the window"},
  };
  for (const auto& [script, message] : cases) {
    // The stream gathers text across runs; without the reset an earlier row's message could
    // satisfy a later search.
    err.str("");
    EXPECT_EQ(Run(script), 2) << script;
    EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
  }
}

TEST_F(TextFixture, AStopRequestEndsTheRunBeforeTheNextLine) {
  int lines = 0;
  // Asked once before each line: the counts 1 and 2 let two lines run, and 3 > 2 stops the third,
  // leaving the game at frame 2.
  runner.stopRequested = [&] { return ++lines > 2; };
  EXPECT_EQ(Run("frames 1\nframes 1\nframes 1\n"), 1);
  EXPECT_EQ(game.frame(), 2);
  EXPECT_NE(err.str().find("keys.txt:3: stopped: the window was closed"), std::string::npos) << err.str();
}

#if CASINO_WINDOW
TEST(WindowSettings, KeptBesideTheSaveAndDefaultsWithAWarningWhenBad) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("casino-window-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = app::WindowSettingsPath((dir / "save.db").string());
  EXPECT_EQ(path, (dir / "window.json").string());
  EXPECT_EQ(app::WindowSettingsPath(""), "") << "a game without a save file keeps nothing";

  std::string warning;
  app::WindowSettings s = app::LoadWindowSettings(path, &warning);
  EXPECT_EQ(s.width, 540);
  EXPECT_TRUE(warning.empty()) << "no file yet is no fault";
  ASSERT_TRUE(app::SaveWindowSettings(path, {1280, 720, true}, &warning)) << warning;
  s = app::LoadWindowSettings(path, &warning);
  EXPECT_EQ(s.width, 1280);
  EXPECT_EQ(s.height, 720);
  EXPECT_TRUE(s.fullscreen);
  EXPECT_FALSE(fs::exists(path + ".tmp"));

  const std::pair<const char*, const char*> bad[] = {
      {"{\"width\": 800", "not a JSON object"},
      {"[1, 2]", "not a JSON object"},
      {"{\"width\": 20}", "\"width\" is 20, not a whole number of pixels from 64 to 8192"},
      {"{\"width\": 16384, \"height\": 16384}",
       "\"width\" is 16384, not a whole number of pixels from 64 to 8192"},
      {"{\"height\": 700.5}", "\"height\" is 700.5"},
      {"{\"fullscreen\": \"yes\"}", "\"fullscreen\" is \"yes\", not true or false"},
  };
  for (const auto& [text, why] : bad) {
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // load below.
    std::ofstream(path, std::ios::trunc) << text;
    warning.clear();
    s = app::LoadWindowSettings(path, &warning);
    EXPECT_EQ(s.width, 540) << text;
    EXPECT_FALSE(s.fullscreen) << text;
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // warning begins with the path.
    EXPECT_EQ(warning.rfind(path + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find(why), std::string::npos) << warning;
  }

  // A hostile folder: a file far too big, a FIFO (opening it must not wait for a writer) and a
  // link to an endless device are refused the same way, without reading them.
  std::ofstream(path, std::ios::trunc) << "{\"width\": 800" << std::string(200 * 1024, ' ') << "}";
  // Row order matters: the first plants nothing and uses the oversized file just written, while
  // each later one removes its predecessor's file first. Padding of 204800 spaces passes 64 KB
  // around otherwise valid JSON, so a width of 540 instead of 800 shows the refusal.
  const std::pair<std::function<void()>, const char*> hostile[] = {
      {[] {}, "more than the 64 KB"},
      {[&] {
         fs::remove(path);
         ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
       },
       "is not a regular file"},
      {[&] {
         fs::remove(path);
         fs::create_symlink("/dev/zero", path);
       },
       "is not a regular file"},
  };
  for (const auto& [plant, why] : hostile) {
    plant();
    warning.clear();
    s = app::LoadWindowSettings(path, &warning);
    EXPECT_EQ(s.width, 540) << why;
    EXPECT_EQ(warning.rfind(path + ": ", 0), 0u) << warning;
    EXPECT_NE(warning.find(why), std::string::npos) << warning;
  }

  // Saving over a link planted at the name replaces the link; what it pointed at is untouched.
  fs::remove(path);
  std::string victim = (dir / "victim.txt").string();
  std::ofstream(victim) << "keep me";
  fs::create_symlink(victim, path);
  ASSERT_TRUE(app::SaveWindowSettings(path, {800, 600, false}, &warning)) << warning;
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(app::LoadWindowSettings(path, &warning).width, 800);
  std::ifstream in(victim);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep me");
  fs::remove_all(dir);
}
#endif

}  // namespace
