#pragma once
// The scenario runner: a small line-based script that drives a headless game and checks it.
// One command a line, its words separated by blanks; blank lines and lines starting with '#'
// are skipped. The commands and their arguments are listed by ScenarioRunner::Help() (the
// README's "Scenarios" and --help show the same list).
//
// A malformed line (unknown command, a missing, extra or out-of-range argument, a carriage
// return inside a line) stops the run with file:line and exit 2; a failed check is reported
// with file:line, expected and actual, the run goes on and ends with exit 1. Messages show
// control bytes as \xNN.
//
// Other subsystems add commands (input: stick, release, tap, walkto, expecttext) with
// AddCommand, from a function listed in scenario_commands.cpp.
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_context.h"

namespace app {

// A malformed script line (unknown command, bad argument): the run stops with exit 2.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// s with bytes below 0x20 and 0x7f shown as \xNN, so a message stays one readable line.
std::string PrintableText(std::string_view s);

class ScenarioRunner {
 public:
  // args: the words after the command; rest: the whole line after the command word (for texts
  // and paths with spaces); usage: the command's arguments as the help shows them.
  struct Line {
    std::string file;
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest;
    std::string usage;
  };
  using Handler = std::function<void(ScenarioRunner&, const Line&)>;

  ScenarioRunner(GameContext& game, std::ostream& out, std::ostream& err);

  // Adds (or replaces) a command. usage: the command with its arguments ("frames N");
  // what: one line saying what it does. Both go into Help().
  void AddCommand(const std::string& name, const std::string& usage, const std::string& what,
                  Handler handler);
  void AddCommand(const std::string& name, Handler handler) {
    AddCommand(name, name, "", std::move(handler));
  }
  bool HasCommand(const std::string& name) const { return commands_.count(name) != 0; }
  std::vector<std::string> CommandNames() const;

  // Every command of a runner, one or more lines each, indented by two blanks.
  static std::string Help();

  // 0 when every expectation held, 1 when one failed, 2 for a malformed script or unreadable file.
  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& fileName);

  // For command handlers.
  GameContext& game() { return *game_; }
  std::ostream& out() { return *out_; }
  // Reports a failed expectation at the line (the run goes on; the exit code becomes 1).
  void ExpectFailed(const Line& line, const std::string& expected, const std::string& actual);
  // "file:line" of a line, for messages.
  static std::string Where(const Line& line);
  // Parses an argument or throws ScenarioError naming the line.
  static int IntArg(const Line& line, size_t index);
  static double NumberArg(const Line& line, size_t index);
  static bool ParseNumber(std::string_view s, double* out);
  static bool ParseWhole(std::string_view s, int* out);
  static void NeedArgs(const Line& line, size_t count, const char* usage);
  // Throws unless the line has min to max words after the command (a stray word is refused, so
  // two lines run together are never half read).
  static void ArgCount(const Line& line, size_t min, size_t max);
  // The game's state as JSON: frame, time, store entries, objects with path, position and shown.
  std::string DumpJson() const;
  int failures() const { return failures_; }
  // Asked before each line: true stops the run there (the window was closed), exit code 1.
  std::function<bool()> stopRequested;

 private:
  struct Command {
    std::string usage, what;
    Handler handler;
  };
  ScenarioRunner(GameContext* game, std::ostream* out, std::ostream* err);
  void RunLine(const std::string& raw, const std::string& fileName, int number);

  GameContext* game_;
  std::ostream* out_;
  std::ostream* err_;
  std::map<std::string, Command> commands_;
  int failures_ = 0;
};

// Commands of the other subsystems (listed in scenario_commands.cpp, one line each).
void RegisterScenarioCommands(ScenarioRunner& runner);

}  // namespace app
