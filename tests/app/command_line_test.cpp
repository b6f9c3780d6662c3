/*
 * Checks how the game's command line is parsed and what a headless run prints, returns and leaves
 * on disk. Flag tests call ParseCommandLine alone, while whole runs go through RunHeadlessMain
 * with string streams in place of stdout and stderr, so both texts and the exit code can be
 * compared. Tests that need a save first write one through OpenStoreFile in a block of its own,
 * then let the run open the same path, and some read it again afterwards. Their folders lie under
 * the temporary directory with the process id in the name, so test processes running side by side
 * do not share one.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/store.h"
#include "platform/version.h"
#if CASINO_WINDOW
#include "app/window/window_host.h"
#endif

namespace {

struct FlagCase {
  std::vector<std::string> args;
  const char* message;  // part of the error
};

// Each bad command line goes through two doors: the parser must return false with a message, and
// the whole program must end with code 2 and print that message on its error stream.
TEST(CommandLine, BadFlagsNameTheFlagAndExitWithTwo) {
  const FlagCase cases[] = {
      {{"--frams", "3"}, "unknown flag \"--frams\""},
      {{"--frames"}, "--frames needs a number"},
      {{"--frames", "ten"}, "--frames: \"ten\""},
      {{"--frames", "-1"}, "--frames: \"-1\""},
      {{"--frames", "5x"}, "--frames: \"5x\""},
      {{"--seconds", "nan"}, "--seconds: \"nan\""},
      {{"--seconds", "-2"}, "--seconds: \"-2\""},
      {{"--seed", "abc"}, "--seed: \"abc\""},
      {{"--seed", "-4"}, "--seed: \"-4\""},
      {{"--save"}, "--save needs a file path"},
      {{"--save="}, "--save needs a file path"},
      {{"--scenario"}, "--scenario needs a file path"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--headless=1"}, "--headless takes no value"},
      {{"--no-event-service=true"}, "--no-event-service takes no value"},
      {{"--frames", "0"}, "--frames: \"0\" is not a positive whole number"},
      {{"--seconds", "0"}, "--seconds: \"0\""},
      // A repeated flag would silently take its last value.
      {{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
      {{"--headless", "--headless"}, "--headless is given more than once"},
      {{"--save", "a.db", "--save=b.db"}, "--save is given more than once"},
      {{"--start", "menu"}, "--start: \"menu\" is neither home (the home screen) nor play"},
      {{"--start"}, "--start needs home or play"},
      // The flag missing its value is the one named, not the flag after it.
      {{"--scenario", "--save", "x.db"}, "--scenario needs a file path, not the flag \"--save\""},
      {{"--save", "--headless"}, "--save needs a file path, not the flag \"--headless\""},
      {{"--seed", ""}, "--seed needs a number"},
      {{"--frames", "2", "--seconds", "1"}, "--frames and --seconds"},
      {{"stray"}, "unexpected argument \"stray\""},
      {{"--minutes", "2"}, "--minutes is the length of an autoplay: give --autoplay too"},
      {{"--autoplay", "--minutes", "0"}, "--minutes: \"0\" is not a number of game minutes"},
      {{"--autoplay=yes"}, "--autoplay takes no value"},
      {{"--autoplay", "--frames", "5"}, "--autoplay runs for --minutes of game time"},
      {{"--start-at"}, "--start-at needs a floor point X,Z"},
      {{"--start-at", "13"}, "--start-at: \"13\" is not a floor point X,Z in metres"},
      {{"--start-at", "13,"}, "--start-at: \"13,\" is not a floor point"},
      {{"--start-at", "1,2,3"}, "--start-at: \"1,2,3\" is not a floor point"},
      {{"--start-at", "nan,0"}, "--start-at: \"nan,0\" is not a floor point"},
      {{"--start-at", "0,1e9"}, "--start-at: \"0,1e9\" is not a floor point"},
  };
  // The parser and the streams are made anew for each case, so text left by an earlier case cannot
  // satisfy a later one. The message is searched for as a substring, which lets a case give just
  // the part that matters, such as the flag and the quoted value.
  for (const auto& c : cases) {
    app::CommandLine cl;
    std::string error;
    EXPECT_FALSE(app::ParseCommandLine(c.args, &cl, &error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    std::ostringstream out, err;
    EXPECT_EQ(app::RunHeadlessMain(c.args, out, err), 2) << c.message;
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
}

// The save path here names an existing folder. Besides the exit code, the test looks at what is
// around it: the folder must still be there.
TEST(CommandLine, ASavePathThatIsADirectoryIsRefusedWithTwo) {
  auto dir = std::filesystem::temp_directory_path() / ("casino_cli_dir_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Documents");
  std::ostringstream out, err;
  EXPECT_EQ(
      app::RunHeadlessMain({"--headless", "--frames", "1", "--save", (dir / "Documents").string()}, out, err),
      2);
  EXPECT_NE(err.str().find("is a directory"), std::string::npos) << err.str();
  EXPECT_TRUE(std::filesystem::is_directory(dir / "Documents"));
  // Listing the parent catches stray files as well: a log, a temporary file or a renamed folder
  // left by the refused run would show up as an extra or different name.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Documents"});
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, DumpShowsBytesThatAreNotUtf8InsteadOfAborting) {
  // A save edited with sqlite3 can hold any bytes in keys and texts.
  auto dir = std::filesystem::temp_directory_path() / ("casino_cli_dump_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string save = (dir / "save.db").string();
  {
    // The inner block ends the store's life before the run below opens the same file.
    engine::Log log;
    auto store = engine::OpenStoreFile(save, log);
    store->SetInt("IS_FIRST_TIME", 1);
    // Neither 0xFF nor 0xFE can occur in UTF-8, so each one is replaced by itself: two bad bytes
    // become two U+FFFD characters, written EF BF BD in the expected text.
    store->SetString("NAME", "Lou\xff\xfe");
    // 0xC3 opens a two-byte sequence, but the key ends there. The cut-off sequence becomes a
    // single U+FFFD, and the value 5 must still follow it.
    store->SetInt("KEY\xc3", 5);
    store->Commit();
  }
  std::string scenario = (dir / "dump.txt").string();
  {
    std::ofstream f(scenario);
    f << "dump\n";
  }
  std::ostringstream out, err;
  EXPECT_EQ(app::RunHeadlessMain({"--headless", "--save", save, "--scenario", scenario}, out, err), 0)
      << err.str();
  EXPECT_NE(out.str().find("\"NAME\":\"Lou\xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos) << out.str();
  EXPECT_NE(out.str().find("\"KEY\xef\xbf\xbd\":5"), std::string::npos) << out.str();
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, ReadsEveryFlag) {
  app::CommandLine cl;
  std::string error;
  // Both spellings of a value are mixed on purpose: --seconds=2.5 is joined by an equals sign, the
  // others take the next argument.
  ASSERT_TRUE(app::ParseCommandLine({"--headless", "--seconds=2.5", "--seed", "42", "--save", "/tmp/x.db",
                                     "--scenario", "s.txt", "--window", "100x200", "--screenshot", "a.png"},
                                    &cl, &error))
      << error;
  EXPECT_TRUE(cl.headless);
  EXPECT_DOUBLE_EQ(cl.seconds, 2.5);
  // -1 stands for "no frame count given", since only --seconds was; zero and negative counts are
  // refused as input, so it cannot clash with a real one.
  EXPECT_EQ(cl.frames, -1);
  EXPECT_EQ(cl.seed, 42u);
  EXPECT_EQ(cl.save, "/tmp/x.db");
  EXPECT_EQ(cl.scenario, "s.txt");
  // The window flags are not interpreted here but collected as they came: --window, 100x200,
  // --screenshot and a.png make four strings.
  EXPECT_EQ(cl.windowArgs.size(), 4u);
}

// The player stands at --start-at when play begins: on the floor point given, at its own height,
// before the first frame has run.
TEST(CommandLine, StartAtPlacesThePlayerBeforeTheFirstFrame) {
  app::CommandLine cl;
  std::string error;
  ASSERT_TRUE(app::ParseCommandLine({"--headless", "--start-at=-20.5,3"}, &cl, &error)) << error;
  ASSERT_TRUE(cl.startAt.has_value());
  EXPECT_FLOAT_EQ(cl.startAt->x, -20.5f);
  // The floor point has two components, so its y holds the world's Z: "-20.5,3" gives x -20.5 and
  // y 3, which ends up as the player's z below.
  EXPECT_FLOAT_EQ(cl.startAt->y, 3.0f);

  // The small scene puts the player at (6, 0.5, 0). Only x and z may change, so the height of 0.5
  // has to survive the move.
  app::GameOptions o;
  o.sceneText = R"({"objects":[{"name":"Player","position":[6,0.5,0],
      "components":[{"type":"PlayerJoyStickController"}]}]})";
  o.startAt = cl.startAt;
  app::GameContext game(std::move(o));
  EXPECT_EQ(game.frame(), 0);
  engine::Vec3 at = game.Find("Player")->position();
  EXPECT_FLOAT_EQ(at.x, -20.5f);
  EXPECT_FLOAT_EQ(at.y, 0.5f);
  EXPECT_FLOAT_EQ(at.z, 3.0f);
}

// --help lists every flag the README's Flags section names, each line in the one column layout:
// a flag or command from column 2, what it does from column 32 (or on the lines below a long one).
TEST(CommandLine, HelpListsEveryFlagOfTheReadmeInOneColumn) {
#if CASINO_WINDOW
  const std::string help = app::UsageText(app::WindowArgsHelp());
#else
  const std::string help = app::UsageText("");
#endif
  std::ifstream readme(std::string(CASINO_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(readme) << "README.md";
  std::string line, flags;
  bool inFlags = false;
  while (std::getline(readme, line)) {
    // Each second-level heading switches collecting on or off. A "### " heading does not match the
    // prefix, so subsections stay part of the Flags section.
    if (line.rfind("## ", 0) == 0) inFlags = line == "## Flags";
    if (inFlags) flags += line + "\n";
  }
  // A letter must follow the two dashes, so a ruled line such as "---" is not taken for a flag.
  std::regex flag("--[a-z][a-z-]*");
  int named = 0;
  for (auto it = std::sregex_iterator(flags.begin(), flags.end(), flag); it != std::sregex_iterator(); ++it) {
    const std::string name = it->str();
    if (name == "--flag") continue;  // the rules' placeholder ("--flag VALUE")
    ++named;
#if !CASINO_WINDOW
    // Without the window host its flags (the README's "window:" line and after) are not offered.
    if (static_cast<size_t>(it->position()) > flags.find("window:")) continue;
#endif
    EXPECT_NE(help.find(name), std::string::npos) << name << " is in the README but not in --help";
  }
  // Guards against an empty check: if the section were renamed or not found, the loop above would
  // run zero times and pass. Repeated mentions count too, so this is a floor, not the number of
  // distinct flags.
  EXPECT_GE(named, 20);

  std::istringstream lines(help);
  while (std::getline(lines, line)) {
    // Flag and command lines, and the lines wrapped below them (not the synopsis at the top).
    if (line.rfind("  ", 0) != 0 || line.rfind("  (", 0) == 0 || line.rfind("              [", 0) == 0)
      continue;
    // Three leading spaces mark a wrapped line, whose text must start at index 32. Otherwise the
    // first double space after the indent ends the flag, and the description after it must start
    // at 32. A line without such a gap has its description below it, so only its length is
    // checked.
    if (line.rfind("   ", 0) == 0) {
      EXPECT_EQ(line.find_first_not_of(' '), 32u) << "a wrapped line off the column: " << line;
    } else if (size_t gap = line.find("  ", 2); gap != std::string::npos) {
      EXPECT_EQ(line.find_first_not_of(' ', gap), 32u) << "a description off the column: " << line;
    }
    EXPECT_LE(line.size(), 100u) << line;
  }
}

TEST(CommandLine, HelpShowsVersionAndWhereSavesLive) {
  std::ostringstream out, err;
  EXPECT_EQ(app::RunHeadlessMain({"--help"}, out, err), 0);
  EXPECT_NE(out.str().find(engine::AppVersion()), std::string::npos);
  EXPECT_NE(out.str().find(app::DefaultSavePath()), std::string::npos);
  EXPECT_NE(out.str().find("--scenario"), std::string::npos);
}

TEST(CommandLine, HeadlessRunOfTheShippedSceneSavesAndSummarises) {
  auto dir = std::filesystem::temp_directory_path() / ("casino_cli_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string save = (dir / "nested" / "save.db").string();
  {
    std::ostringstream out, err;
    engine::Log log;
    auto store = engine::OpenStoreFile(save, log);
    store->SetInt("ID_CURRENCY_CURRENT", 1234);
    store->SetInt("IS_FIRST_TIME", 1);  // not a first start: no 1000 granted on top
    store->Commit();
  }
  std::ostringstream out, err;
  // Half a second at 60 frames a second is the 30 frames the summary must report.
  EXPECT_EQ(app::RunHeadlessMain({"--headless", "--seconds", "0.5", "--save", save, "--seed", "7"}, out, err),
            0)
      << err.str();
  // The summary goes to stderr: stdout is for what a scenario dumps.
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("casino: 30 frames, 0.5 s simulated, "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("objects, money 1234"), std::string::npos) << err.str();
  std::filesystem::remove_all(dir);
}

TEST(CommandLine, MemoryStorePlaysTheSavesValuesAndWritesNothingBack) {
  auto dir = std::filesystem::temp_directory_path() / ("casino_cli_mem_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string save = (dir / "save.db").string();
  {
    engine::Log log;
    auto store = engine::OpenStoreFile(save, log);
    store->SetInt("ID_CURRENCY_CURRENT", 1234);
    store->SetInt("IS_FIRST_TIME", 0);  // a first start: 1000 granted, in memory only
    store->Commit();
  }
  std::ostringstream out, err;
  EXPECT_EQ(app::RunHeadlessMain({"--headless", "--frames", "2", "--memory-store", "--save", save}, out, err),
            0)
      << err.str();
  // 1234 from the save plus the 1000 granted on a first start gives 2234, which shows that the
  // save was read and the grant was made.
  EXPECT_NE(err.str().find("money 2234"), std::string::npos) << err.str();
  engine::Log log;
  // Reading the file afresh shows what is on disk: the money without the grant, and the
  // first-start value still 0.
  auto reread = engine::OpenStoreFile(save, log);
  EXPECT_EQ(reread->GetInt("ID_CURRENCY_CURRENT"), 1234);
  EXPECT_EQ(reread->GetInt("IS_FIRST_TIME"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "casino.log"));
  // Lets go of the save file before its folder is deleted.
  reread.reset();
  std::filesystem::remove_all(dir);
}

// An autoplay without --save plays a fresh game in memory: the player's own save is not touched.
TEST(CommandLine, AutoplayPlaysAFreshGameInMemoryAndSaysHowFarItGot) {
  auto dir = std::filesystem::temp_directory_path() / ("casino_autoplay_" + std::to_string(::getpid()));
  // The folder is removed and not created again, so its mere existence after the run shows that
  // something was written there.
  std::filesystem::remove_all(dir);
  const char* old = std::getenv("XDG_DATA_HOME");
  // The text is copied because the pointer from getenv may no longer be valid once setenv changes
  // the variable. Afterwards the pointer only tells whether the variable was set at all, so that
  // an unset one is unset again rather than left empty.
  std::string kept = old ? old : "";
  ::setenv("XDG_DATA_HOME", dir.string().c_str(), 1);
  std::ostringstream out, err;
  // Half a game minute is 30 seconds, or 1800 frames at 60 a second, as the summary line below
  // expects.
  EXPECT_EQ(app::RunHeadlessMain({"--headless", "--autoplay", "--minutes", "0.5", "--seed", "3"}, out, err),
            0)
      << err.str();
  if (old)
    ::setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(out.str(), "");
  EXPECT_NE(err.str().find("autoplay: table One at 0:02\n"), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("autoplay: 0:30 of 0:30 game time, "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("casino: 1800 frames, 30 s simulated"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the autoplay wrote under " << dir;
  std::filesystem::remove_all(dir);
}

}  // namespace
