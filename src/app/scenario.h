#pragma once
// The scenario runner: a small line-based script that drives a headless game and checks it.
//
//   # a comment                     blank lines and comments are skipped
//   frames N                        run N frames
//   seconds S                       run S simulated seconds (whole frames, rounded up)
//   set KEY int VALUE               write an integer to the store
//   set KEY text VALUE...           write a text (the rest of the line) to the store
//   expect KEY VALUE...             the store holds VALUE (compared as an integer when the key
//                                   holds one, as text otherwise); a miss is reported with
//                                   file:line, expected and actual, and the run ends with exit 1
//   dump                            the state as one JSON line on the output
//
// Other subsystems add commands (input: stick, release, tap, walkto) with AddCommand, from a
// function listed in scenario_commands.cpp.
#include <functional>
#include <iosfwd>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/game_context.h"

namespace app {

// A malformed script line (unknown command, bad argument): the run stops with exit 2.
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ScenarioRunner {
 public:
  // args: the words after the command; line: the whole line after the command word (for texts).
  struct Line {
    std::string file;
    int number = 0;
    std::string command;
    std::vector<std::string> args;
    std::string rest;
  };
  using Handler = std::function<void(ScenarioRunner&, const Line&)>;

  ScenarioRunner(GameContext& game, std::ostream& out, std::ostream& err);

  // Adds (or replaces) a command.
  void AddCommand(const std::string& name, Handler handler);
  bool HasCommand(const std::string& name) const { return commands_.count(name) != 0; }

  // 0 when every expectation held, 1 when one failed, 2 for a malformed script or unreadable file.
  int RunFile(const std::string& path);
  int RunText(const std::string& text, const std::string& fileName);

  // For command handlers.
  GameContext& game() { return game_; }
  std::ostream& out() { return out_; }
  // Reports a failed expectation at the line (the run goes on; the exit code becomes 1).
  void ExpectFailed(const Line& line, const std::string& expected, const std::string& actual);
  // Parses an argument or throws ScenarioError naming the line.
  static int IntArg(const Line& line, size_t index);
  static double NumberArg(const Line& line, size_t index);
  static void NeedArgs(const Line& line, size_t count, const char* usage);
  // The game's state as JSON: frame, time, store entries, objects with path, position and shown.
  std::string DumpJson() const;
  int failures() const { return failures_; }

 private:
  GameContext& game_;
  std::ostream& out_;
  std::ostream& err_;
  std::map<std::string, Handler> commands_;
  int failures_ = 0;
};

// Commands of the other subsystems (listed in scenario_commands.cpp, one line each).
void RegisterScenarioCommands(ScenarioRunner& runner);

}  // namespace app
