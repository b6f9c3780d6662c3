#pragma once
// The casino executable's command line and its headless host.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/game_context.h"

namespace app {

struct CommandLine {
  bool help = false;
  bool headless = false;
  int frames = -1;      // -1: not given
  double seconds = -1;  // -1: not given
  uint64_t seed = 1;
  std::string save;  // "" : the default save file
  std::string scenario;
  std::vector<std::string> windowArgs;  // --window / --screenshot seen by a build without a window
  bool eventService = true;  // --no-event-service: the event analytics service reports unavailable
  int64_t eventServiceReadyFrame = -1;  // -1: the default (headless 30, window as soon as it answers)
};

// False with a message naming the flag and what was wrong (the caller exits with code 2).
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);
// windowHelp: the window host's own flags, when it is built in.
std::string UsageText(const std::string& windowHelp);
// DefaultSaveDir("casino-floor") + "save.db".
std::string DefaultSavePath();

// The game for a command line: its save opened (or created), every type registered, the casino
// loaded. Null (after a message on err) when the scene is refused.
std::unique_ptr<GameContext> MakeGame(const CommandLine& cl, std::ostream& err);
// Runs the scenario and the frames or seconds headless, then prints the one-line summary.
// The exit code: 0, 1 for a failed expectation, 2 for a malformed scenario.
int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err);
std::string Summary(GameContext& game);

// The whole headless executable: parse, build, run (what main does without a window).
int RunHeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
