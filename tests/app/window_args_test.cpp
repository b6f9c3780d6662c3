/*
 * Checks how the window host takes its flags out of an argument list and reports bad ones.
 * ParseWindowArgs fills a WindowOptions and edits the list in place, so the tests look at both the
 * options and what remains. The leftovers then go to ParseCommandLine, which makes their order and
 * completeness part of the contract.
 */
#if CASINO_WINDOW
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/window/window_host.h"

namespace app {
namespace {

TEST(WindowArgs, ReadsItsFlagsAndLeavesTheRestInOrder) {
  // Both spellings are mixed here, a value as the next argument and a value after an equals sign.
  // The unknown flag --seed must keep its 7 right behind it, or the next parser would pair the
  // wrong words.
  std::vector<std::string> args = {
      "--seed",     "7",          "--window", "320x480",     "--frames", "30", "--screenshot=/tmp/a.png",
      "--no-audio", "--scenario", "s.json",   "--fullscreen"};
  WindowOptions o;
  std::string error;
  ASSERT_TRUE(ParseWindowArgs(args, o, &error)) << error;
  EXPECT_EQ(o.width, 320);
  EXPECT_EQ(o.height, 480);
  EXPECT_EQ(o.frames, 30);
  EXPECT_EQ(o.screenshot, "/tmp/a.png");
  EXPECT_FALSE(o.audio);
  EXPECT_TRUE(o.fullscreen);
  // --frames is shared with the headless host, so it stays for the caller too.
  EXPECT_EQ(args, (std::vector<std::string>{"--seed", "7", "--frames", "30", "--scenario", "s.json"}));
}

TEST(WindowArgs, BothHostsReadTheSameFlagsTheSameWay) {
  // What the window host passes on, the headless parser accepts or refuses by the same rule.
  std::vector<std::string> args = {"--frames=2", "--scenario", "--save", "x.db"};
  WindowOptions o;
  std::string error;
  ASSERT_TRUE(ParseWindowArgs(args, o, &error)) << error;
  EXPECT_EQ(o.frames, 2);
  EXPECT_EQ(args, (std::vector<std::string>{"--frames=2", "--scenario", "--save", "x.db"}));
  CommandLine cl;
  EXPECT_FALSE(ParseCommandLine(args, &cl, &error));
  EXPECT_NE(error.find("--scenario needs a file path"), std::string::npos) << error;
}

TEST(WindowArgs, BadValuesSayWhichFlagAndWhatWasWrong) {
  // Each case pairs the arguments with a fragment the error must contain. A flag that follows is
  // not swallowed as a value, yet "-3" is reported as a bad number.
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--window"}, "--window needs"},
      {{"--window", "big"}, "\"big\" is not a size"},
      {{"--window", "10x10"}, "64 to 8192"},
      {{"--window", "16384x16384"}, "64 to 8192"},
      {{"--window", "540x"}, "not a size"},
      {{"--frames", "-3"}, "--frames: \"-3\" is not a positive"},
      {{"--frames", "12abc"}, "not a positive whole number"},
      {{"--bench-frames"}, "--bench-frames needs"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
      {{"--font"}, "--font needs"},
      // The same rules as the headless flags.
      {{"--frames", "0"}, "--frames: \"0\" is not a positive whole number"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--no-audio=1"}, "--no-audio takes no value"},
      {{"--window", "320x480", "--window", "640x960"}, "--window is given more than once"},
      {{"--frames", "3", "--frames=4"}, "--frames is given more than once"},
      {{"--screenshot", "--frames", "3"}, "--screenshot needs a file path, not the flag \"--frames\""},
      {{"--window", "--fullscreen"}, "--window needs a size like 540x960, not the flag \"--fullscreen\""},
  };
  for (const auto& [argv, message] : cases) {
    // The parser edits its list, so it gets a copy of the const table entry.
    std::vector<std::string> args = argv;
    WindowOptions o;
    std::string error;
    EXPECT_FALSE(ParseWindowArgs(args, o, &error)) << argv[0];
    EXPECT_NE(error.find(message), std::string::npos) << "got: " << error;
  }
}

}  // namespace
}  // namespace app
#endif
