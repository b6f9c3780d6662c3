#pragma once
// The casino executable's command line and its headless host.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/game_context.h"

namespace app {

// One rule for the flags of both hosts: a switch takes no value ("--fullscreen=yes" is refused); a
// valued flag takes "--flag=VALUE" or the next argument, which may not be empty or look like a flag
// ("--scenario --save x" blames --scenario); a flag given twice is refused; counts are 1 or more.
// Every message names the flag.
class FlagReader {
 public:
  explicit FlagReader(const std::vector<std::string>& args) : args_(args) {}
  // Moves to the next argument; false when none is left.
  bool Next();
  // The current argument's flag name ("--frames" of "--frames=3") and the argument as given.
  const std::string& name() const { return name_; }
  const std::string& arg() const { return args_[at_]; }
  bool IsFlag() const { return name_.rfind("-", 0) == 0; }
  // The current flag as a switch.
  bool Switch(std::string* error);
  // The current flag's value; `what` completes "--frames needs ..." ("a number of frames").
  bool Value(const std::string& what, std::string* value, std::string* error);
  // The value as a count of 1 or more.
  bool Count(const std::string& what, int* out, std::string* error);
  // The arguments the current flag used, as given (to pass them on to the other host).
  std::vector<std::string> Used() const;

 private:
  bool Once(std::string* error);
  const std::vector<std::string>& args_;
  size_t at_ = 0, next_ = 0;
  std::string name_, inlineValue_;
  bool hasInline_ = false;
  std::set<std::string> seen_;
};

struct CommandLine {
  bool help = false;
  bool listMilestones = false;  // --list-milestones: print the progress steps and stop
  bool headless = false;
  int frames = -1;      // -1: not given
  double seconds = -1;  // -1: not given
  uint64_t seed = 1;
  std::string save;           // "" : the default save file
  bool memoryStore = false;   // --memory-store: the save's values in memory, never written back
  bool memoryReport = false;  // --memory-report: resident memory and heap printed at the end
  std::string scenario;
  std::string start;                    // --start home|play; "": the host's own (window home, headless play)
  std::optional<engine::Vec2> startAt;  // --start-at X,Z: where the player stands when play begins
  std::vector<std::string> windowArgs;  // --window / --screenshot seen by a build without a window
  bool eventService = true;             // --no-event-service: the event analytics service reports unavailable
  int64_t eventServiceReadyFrame = -1;  // -1: the default (headless 30, window as soon as it answers)
  bool autoplay = false;                // --autoplay: the bot plays (app/autoplay/run.h)
  double minutes = -1;                  // --minutes M of game time to autoplay; -1: not given (60)
  double AutoplaySeconds() const { return (minutes > 0 ? minutes : 60.0) * 60.0; }
  std::string policy;  // --policy sensible|random; "": sensible
  std::string report;  // --report DIR: the balance report's folder; "": none
};

// False with a message naming the flag and what was wrong (the caller exits with code 2).
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error);
// One flag of the help: its usage, then what it does from the one column every line shares
// (wrapped there at 100 columns).
std::string HelpLine(const std::string& usage, const std::string& what);
// windowHelp: the window host's own flags, when it is built in.
std::string UsageText(const std::string& windowHelp);
// DefaultSaveDir("casino-floor") + "save.db".
std::string DefaultSavePath();

// The game for a command line: its save opened (or created), every type registered, the casino
// loaded. Null after a message on err, with the exit code in *failCode: 2 when the save path is
// refused (not a regular file, or held by another running copy), 1 when the scene is refused.
std::unique_ptr<GameContext> MakeGame(const CommandLine& cl, std::ostream& err, int* failCode = nullptr);
// Runs the scenario and the frames or seconds headless, then prints the one-line summary.
// The exit code: 0, 1 for a failed expectation, 2 for a malformed scenario.
int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err);
std::string Summary(GameContext& game);
// With --memory-report: the run's resident memory (peak and now, from the kernel) and the heap in
// use (mallinfo2: everything malloc holds, the graphics driver's too), beside `gameHeap`, the heap
// as the game stood once loaded (HeapInUse() then, before any window or driver).
size_t HeapInUse();
std::string MemoryReport(size_t gameHeap);
// The resident set now, in MB (the kernel's figure; -1 where there is none).
double ResidentMb();
// RunHeadless, then the memory report when asked for.
int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err,
                size_t gameHeap);

class BalanceRecorder;
// --report: the recorder watching the game from now on (null without the flag), and the files
// written at the end (false after a message on err).
std::unique_ptr<BalanceRecorder> StartReport(GameContext& game, const CommandLine& cl);
bool FinishReport(std::unique_ptr<BalanceRecorder> recorder, const CommandLine& cl, std::ostream& err);

// The whole headless executable: parse, build, run (what main does without a window).
int RunHeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace app
