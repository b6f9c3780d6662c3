#if CASINO_WINDOW
#include <gtest/gtest.h>

#include "app/window/window_host.h"

namespace app {
namespace {

TEST(WindowArgs, ReadsItsFlagsAndLeavesTheRestInOrder) {
  std::vector<std::string> args = {"--seed", "7", "--window", "320x480", "--frames", "30", "--screenshot=/tmp/a.png",
                                   "--no-audio", "--scenario", "s.json", "--fullscreen"};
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

TEST(WindowArgs, BadValuesSayWhichFlagAndWhatWasWrong) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--window"}, "--window needs"},
      {{"--window", "big"}, "\"big\" is not a size"},
      {{"--window", "10x10"}, "64 to 16384"},
      {{"--window", "540x"}, "not a size"},
      {{"--frames", "-3"}, "--frames: \"-3\" is not a positive"},
      {{"--frames", "12abc"}, "not a positive whole number"},
      {{"--bench-frames"}, "--bench-frames needs"},
      {{"--screenshot", "a.png"}, "--screenshot needs --frames"},
      {{"--font"}, "--font needs"},
  };
  for (const auto& [argv, message] : cases) {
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
