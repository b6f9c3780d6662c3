/*
 * Turns the arguments into a CommandLine, builds the game it asks for and runs it without a window
 * to an exit code. ParseCommandLine walks the arguments with a FlagReader, then refuses flags that
 * contradict one another. MakeGame opens the save before it builds the scene, because the store,
 * the log and the analytics folder all depend on that path. RunHeadless plays the autoplay, or the
 * scenario and then the frames or seconds, and writes the balance report last. Results a caller
 * may pipe go to `out`, and messages go to `err`. RunHeadlessMain ties these steps together in
 * that order.
 */
#include "app/command_line.h"

#include <malloc.h>

#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "analytics/local_adapters.h"
#include "app/autoplay/run.h"
#include "app/milestones.h"
#include "app/report/balance_report.h"
#include "app/scenario.h"
#include "platform/chars.h"
#include "platform/format.h"
#include "platform/stop_signal.h"
#include "platform/store.h"
#include "platform/version.h"

namespace app {

namespace {

// True only when the number takes up the whole string: "12x" stops at the x, short of the end, and
// is refused. Range checks are left to the caller.
template <class T>
bool ParseWhole(const std::string& s, T* out) {
  auto [p, ec] = engine::FromChars(s.data(), s.data() + s.size(), *out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// The file name is joined with a plain +, so this relies on DefaultSaveDir ending in a separator.
std::string DefaultSavePath() {
  return engine::DefaultSaveDir("casino-floor") + "save.db";
}

// at_ stays on the current argument while next_ points past what it has used, and Value may push
// next_ one further. Only an argument starting with "--" is split, and at its first '=':
// "--save=a=b" gives the name "--save" and the value "a=b". Every field is set afresh, so nothing
// carries over from the flag before.
bool FlagReader::Next() {
  if (next_ >= args_.size()) return false;
  at_ = next_++;
  const std::string& a = args_[at_];
  hasInline_ = a.rfind("--", 0) == 0 && a.find('=') != std::string::npos;
  name_ = hasInline_ ? a.substr(0, a.find('=')) : a;
  inlineValue_ = hasInline_ ? a.substr(a.find('=') + 1) : "";
  return true;
}

// Names are remembered without their values, so "--seed 1 --seed=2" is caught as a repeat. "-h"
// and "--help" are different names here and do not clash.
bool FlagReader::Once(std::string* error) {
  if (seen_.insert(name_).second) return true;
  if (error) *error = name_ + " is given more than once";
  return false;
}

bool FlagReader::Switch(std::string* error) {
  // An '=' is refused even with nothing after it: "--headless=" has an inline value, an empty one.
  if (hasInline_) {
    if (error) *error = name_ + " takes no value (\"" + arg() + "\")";
    return false;
  }
  return Once(error);
}

// The dash rule holds only for a value in the next argument: "--save=--x" is taken as written. A
// single dash is let through there, so "--start-at -3,2" can name a negative coordinate. *value
// may already be written when the repeat check fails, so callers must go by the result.
bool FlagReader::Value(const std::string& what, std::string* value, std::string* error) {
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  if (hasInline_) {
    if (inlineValue_.empty()) return fail(name_ + " needs " + what);
    *value = inlineValue_;
  } else {
    if (next_ >= args_.size()) return fail(name_ + " needs " + what);
    const std::string& v = args_[next_];
    if (v.empty()) return fail(name_ + " needs " + what);
    // "--scenario --save x": the flag missing its value is --scenario, not x.
    if (v.rfind("--", 0) == 0) return fail(name_ + " needs " + what + ", not the flag \"" + v + "\"");
    *value = v;
    // Using up the value keeps Next from reading it as an argument of its own, and puts it in the
    // range Used returns.
    ++next_;
  }
  return Once(error);
}

// *out changes only on success. A number too large for int comes back from from_chars as an error,
// so 3000000000 gets the same message as 0, "abc" or "5x".
bool FlagReader::Count(const std::string& what, int* out, std::string* error) {
  std::string v;
  if (!Value(what, &v, error)) return false;
  int n = 0;
  auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || p != v.data() + v.size() || n < 1) {
    if (error) *error = name_ + ": \"" + v + "\" is not a positive whole number (1 or more)";
    return false;
  }
  *out = n;
  return true;
}

// The half-open range from at_ to next_: two entries for "--frames 3", one for "--frames=3". It is
// complete only once Value or Count has run, and the next call of Next moves it on.
std::vector<std::string> FlagReader::Used() const {
  return {args_.begin() + static_cast<std::ptrdiff_t>(at_),
          args_.begin() + static_cast<std::ptrdiff_t>(next_)};
}

// Everything is gathered in a local CommandLine and moved to *out at the very end, so a refused
// line leaves the caller's struct as it was. The first mistake stops the parse, even with --help
// on the line.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  // The reader keeps a reference to args rather than a copy, so the vector must outlive it.
  FlagReader f(args);
  std::string value;
  while (f.Next()) {
    const std::string& flag = f.name();
    if (flag == "--help" || flag == "-h") {
      if (!f.Switch(error)) return false;
      cl.help = true;
    } else if (flag == "--list-milestones") {
      if (!f.Switch(error)) return false;
      cl.listMilestones = true;
    } else if (flag == "--headless") {
      if (!f.Switch(error)) return false;
      cl.headless = true;
    } else if (flag == "--frames") {
      if (!f.Count("a number of frames", &cl.frames, error)) return false;
    } else if (flag == "--seconds") {
      if (!f.Value("a number of seconds", &value, error)) return false;
      // The isfinite test is needed beside the range: comparisons with a NaN are false, so it
      // would pass both "<= 0" and "> 1e7".
      if (!ParseWhole(value, &cl.seconds) || !std::isfinite(cl.seconds) || cl.seconds <= 0 ||
          cl.seconds > 1e7)
        return fail("--seconds: \"" + value + "\" is not a number of seconds (more than 0, up to 10000000)");
    } else if (flag == "--seed") {
      if (!f.Value("a number", &value, error)) return false;
      if (!ParseWhole(value, &cl.seed))
        return fail("--seed: \"" + value + "\" is not a whole number of 0 or more");
    } else if (flag == "--save") {
      if (!f.Value("a file path", &cl.save, error)) return false;
    } else if (flag == "--memory-report") {
      if (!f.Switch(error)) return false;
      cl.memoryReport = true;
    } else if (flag == "--memory-store") {
      if (!f.Switch(error)) return false;
      cl.memoryStore = true;
    } else if (flag == "--scenario") {
      if (!f.Value("a file path", &cl.scenario, error)) return false;
    } else if (flag == "--start") {
      if (!f.Value("home or play", &cl.start, error)) return false;
      if (cl.start != "home" && cl.start != "play")
        return fail("--start: \"" + cl.start + "\" is neither home (the home screen) nor play");
    } else if (flag == "--start-at") {
      if (!f.Value("a floor point X,Z in metres", &value, error)) return false;
      // Split at the first comma, and each half must be a whole number: "13,-1" gives x 13 and z
      // -1, while "1,2,3" fails because "2,3" is not one number. The limit of 10000 metres either
      // way also keeps the later narrowing to float harmless.
      size_t comma = value.find(',');
      double x = 0, z = 0;
      if (comma == std::string::npos || !ParseWhole(value.substr(0, comma), &x) ||
          !ParseWhole(value.substr(comma + 1), &z) || !std::isfinite(x) || !std::isfinite(z) ||
          std::abs(x) > 1e4 || std::abs(z) > 1e4)
        return fail("--start-at: \"" + value + "\" is not a floor point X,Z in metres (like 13,-1)");
      cl.startAt = engine::Vec2(static_cast<float>(x), static_cast<float>(z));
    } else if (flag == "--no-event-service") {
      if (!f.Switch(error)) return false;
      cl.eventService = false;
    } else if (flag == "--event-service-ready-frame") {
      if (!f.Value("a frame number", &value, error)) return false;
      if (!ParseWhole(value, &cl.eventServiceReadyFrame) || cl.eventServiceReadyFrame < 0)
        return fail("--event-service-ready-frame: \"" + value +
                    "\" is not a whole number of frames (0 or more)");
    } else if (flag == "--autoplay") {
      if (!f.Switch(error)) return false;
      cl.autoplay = true;
    } else if (flag == "--minutes") {
      if (!f.Value("a number of game minutes", &value, error)) return false;
      if (!ParseWhole(value, &cl.minutes) || !std::isfinite(cl.minutes) || cl.minutes <= 0 ||
          cl.minutes > 1e5)
        return fail("--minutes: \"" + value +
                    "\" is not a number of game minutes (more than 0, up to 100000)");
    } else if (flag == "--policy") {
      if (!f.Value("sensible or random", &cl.policy, error)) return false;
      if (cl.policy != "sensible" && cl.policy != "random")
        return fail("--policy: \"" + cl.policy + "\" is not a policy (sensible or random)");
    } else if (flag == "--report") {
      if (!f.Value("a folder", &cl.report, error)) return false;
    } else if (flag == "--window" || flag == "--screenshot") {
      // Window flags in a build without the window host: accepted, and said so.
      if (!f.Value("a value", &value, error)) return false;
      // Stored as flag and value in turn, two entries for each flag even when it came as
      // "--window=VALUE".
      cl.windowArgs.push_back(flag);
      cl.windowArgs.push_back(value);
    } else if (f.IsFlag()) {
      // A leading dash decides which message is given: "-x" is an unknown flag, "foo" an
      // unexpected argument.
      return fail("unknown flag \"" + flag + "\" (see --help)");
    } else {
      return fail("unexpected argument \"" + f.arg() + "\" (see --help)");
    }
  }
  // These checks wait until every argument is read, so the order of the flags does not matter. A
  // value of 0 or more means the flag was given, since -1 is the default and the parse above
  // accepts only positive numbers.
  if (cl.frames >= 0 && cl.seconds >= 0) return fail("--frames and --seconds: give one or the other");
  if (cl.minutes >= 0 && !cl.autoplay)
    return fail("--minutes is the length of an autoplay: give --autoplay too");
  if (!cl.policy.empty() && !cl.autoplay)
    return fail("--policy is how the autoplay plays: give --autoplay too");
  if (cl.autoplay && (cl.frames >= 0 || cl.seconds >= 0 || !cl.scenario.empty()))
    return fail("--autoplay runs for --minutes of game time: not with --frames, --seconds or --scenario");
  *out = std::move(cl);
  return true;
}

// Builds the text greedily, word by word, in `line`, and moves each full line to `s`.
std::string HelpLine(const std::string& usage, const std::string& what) {
  // The same columns as the scenario commands' list: usage from column 2, what from column 32.
  constexpr size_t kColumn = 32, kLineWidth = 100;
  std::string s, line = "  " + usage;
  // The usage needs at least one space before the text column, so 29 characters still fit:
  // "--event-service-ready-frame N" makes 2 + 29 = 31 and one space of padding. From 30 characters
  // on, the usage gets a line of its own.
  if (line.size() + 1 > kColumn) {
    s += line + "\n";
    line.clear();
  }
  size_t i = 0;
  while (i < what.size()) {
    size_t end = what.find(' ', i);
    if (end == std::string::npos) end = what.size();
    std::string word = what.substr(i, end - i);
    i = end + 1;
    if (line.size() < kColumn) line.resize(kColumn, ' ');
    // A line exactly kColumn long holds no word yet, so it is never broken: a word too wide for
    // the page is printed over the edge instead of leaving a blank line. With 95 characters in
    // place, a word of 4 ends at 100 and stays, and one of 5 wraps.
    if (line.size() > kColumn && line.size() + 1 + word.size() > kLineWidth) {
      s += line + "\n";
      line.assign(kColumn, ' ');
    }
    if (line.size() > kColumn) line += ' ';
    line += word;
  }
  return s + line + "\n";
}

std::string UsageText(const std::string& windowHelp) {
  std::string s;
  s += std::string("casino ") + engine::AppVersion() + " - Casino Floor\n";
  s += "usage: casino [--headless] [--frames N | --seconds S] [--seed N] [--save PATH] [--scenario FILE]\n";
  s += "              [--start home|play] [--start-at X,Z] [--autoplay [--minutes M] [--policy P]]\n";
  s += "              [--report DIR]\n";
  s += HelpLine("--headless", "run without a window, fixed 1/60 s frames, then print a summary");
  s += HelpLine("--frames N", "run N frames (headless default: 60)");
  s += HelpLine("--seconds S", "run S simulated seconds");
  s += HelpLine("--seed N", "seed of the game's random draws (default 1)");
  s += HelpLine("--save PATH", "the save file (default " + DefaultSavePath() + ")");
  s += HelpLine("--memory-store",
                "play the save's values in memory: nothing is written back, no log or analytics files (for "
                "measuring without the disk)");
  s += HelpLine("--memory-report", "at the end, print the peak resident memory and the heap in use (stderr)");
  s += HelpLine("--scenario FILE", "run a scenario script: one command a line (# comments):");
  s += ScenarioRunner::Help();
  s += HelpLine("--start home|play",
                "open on the home screen or straight in play (default: the window opens on the home screen, "
                "--headless in play)");
  s += HelpLine("--start-at X,Z",
                "the player starts at floor point (X, Z) in metres instead of the scene's start (the area "
                "pictures and benchmarks use it)");
  s += HelpLine("--autoplay",
                "a bot plays the game through the stick and taps (headless as fast as it goes, in the window "
                "at normal speed), a fresh game in memory unless --save is given; progress on stderr");
  s += HelpLine("--minutes M", "game minutes the autoplay plays (default 60)");
  s +=
      HelpLine("--policy P",
               "how the autoplay plays: sensible (default) or random (buys whatever it can afford in random "
               "order, bets random stakes, walks away from panels; ends with exit code 1 if the game is ever "
               "stuck: it could never earn again)");
  s += HelpLine("--no-event-service", "the event analytics service reports unavailable");
  s += HelpLine("--event-service-ready-frame N",
                "the frame its start-up check answers on (headless default 30)");
  s += HelpLine("--report DIR",
                "write the balance report into DIR (made if missing): balance.csv (each game minute), "
                "balance.png and .svg, summary.txt");
  s += HelpLine("--list-milestones",
                "print the casino's progress steps the autoplay and the balance report follow, one a line: "
                "the name, a tab, the stored value that shows it reached (KEY = 1, or KEY >= N for stars)");
  s += HelpLine("--help", "this text");
  // The emptiness test also guards back(), which may not be called on an empty string.
  if (!windowHelp.empty())
    s += "window:\n" + windowHelp + (windowHelp.back() == '\n' ? "" : "\n");
  else
    s += "  (this build has no window: it always runs headless; --window and --screenshot are ignored)\n";
  s += "saves live in " + engine::DefaultSaveDir("casino-floor") + " ($XDG_DATA_HOME or ~/.local/share)\n";
  s += "assets: " + AssetsDir() +
       " ($CASINO_ASSETS, else assets/ beside the binary, else the source tree's)\n";
  return s;
}

// Every log line goes to casino.log beside the save; stderr keeps the warnings and errors.
// A game without a save file keeps its informational lines in memory only.
static void OpenLogFile(GameContext& game) {
  // An empty path is how a store without a file shows itself here.
  if (game.store().Path().empty()) return;
  std::string path = (std::filesystem::path(game.store().Path()).parent_path() / "casino.log").string();
  std::string why;
  // A log file that cannot be opened does not stop the game; the reason is written to the log
  // itself.
  if (!game.log().OpenFile(path, &why)) game.log().Write("log: cannot write " + path + " (" + why + ")");
}

// The steps run from cheapest to refuse to most costly: report folder, save, analytics, scene. The
// returned game owns the store that was opened here.
std::unique_ptr<GameContext> MakeGame(const CommandLine& cl, std::ostream& err, int* failCode) {
  // A report folder that cannot be written is refused before anything is opened or played.
  if (std::string why; !cl.report.empty() && !PrepareReportDir(cl.report, &why)) {
    err << "casino: " << why << "\n";
    if (failCode) *failCode = 2;
    return nullptr;
  }
  GameOptions o;
  o.seed = cl.seed;
  o.echoLog = true;
  o.startAt = cl.startAt;
  // The autoplay starts in play unless asked for the home screen.
  o.homeScreen = cl.start == "home" || (cl.start.empty() && !cl.headless && !cl.autoplay);
  // The game's own log does not exist until GameContext is built, so what the store says while
  // opening is collected here and handed over later.
  engine::Log openLog;
  std::string refused;
  // An autoplay without --save plays a fresh game in memory, leaving the player's own save alone.
  const bool inMemory = cl.autoplay && cl.save.empty();
  // For an in-memory autoplay o.store stays null, which is why the steps below test it before use.
  if (!inMemory)
    o.store = engine::OpenStoreFile(cl.save.empty() ? DefaultSavePath() : cl.save, openLog, &refused);
  if (!inMemory && !o.store) {
    for (const auto& line : openLog.Lines()) err << line << "\n";
    err << "casino: refusing to start: " << refused << "\n";
    if (failCode) *failCode = 2;
    return nullptr;
  }
  // From here on a failure can only come from building the game, so the code changes from 2 to 1.
  // It is set on success too, and means something only when null is returned.
  if (failCode) *failCode = 1;
  if (cl.memoryStore && o.store) {
    // The save's values, played in memory; the file is let go at once, untouched.
    auto memory = engine::MakeMemoryStore();
    // Entries hold either an int or a string, and each keeps its type in the copy, so GetInt and
    // the like find the values as they were stored.
    for (const auto& [key, value] : o.store->Entries()) {
      if (const int* i = std::get_if<int>(&value))
        memory->SetInt(key, *i);
      else
        memory->SetString(key, std::get<std::string>(value));
    }
    // This swap must come before the path is read below: without a file path, neither the
    // analytics nor the log gets a folder to write in.
    o.store = std::move(memory);
  }
  // Analytics lines go beside the save (in memory when the store could not get a file); they
  // must be in place before the scene loads, which reports the session start and a first grant.
  std::string analyticsDir;
  if (o.store && !o.store->Path().empty()) {
    analyticsDir = std::filesystem::path(o.store->Path()).parent_path().string();
    // A bare file name ("--save save.db") lives in the current directory: its events go there too.
    if (analyticsDir.empty()) analyticsDir = ".";
  }
  // An explicit 0 counts as given, because only a negative number stands for the default.
  int64_t readyFrame = cl.eventServiceReadyFrame >= 0 ? cl.eventServiceReadyFrame : (cl.headless ? 30 : 0);
  analytics::UseLocalAdapters(analyticsDir, cl.eventService, readyFrame);
  try {
    // The options, with the store in them, are moved into the game; `o` must not be used after
    // this.
    auto game = std::make_unique<GameContext>(std::move(o));
    // What the store said while opening (a corrupt file moved aside) belongs in the game's log.
    for (const auto& line : openLog.Lines()) game->log().Write(line);
    // Failures while running (disk full) go to the game's log too; openLog dies with this call.
    game->store().SetLog(game->log());
    OpenLogFile(*game);
    return game;
  } catch (const engine::SceneError& e) {
    // Handlers are tried in order, so the specific one stands before std::exception. The store's
    // lines are printed here because no game is returned whose log could hold them.
    for (const auto& line : openLog.Lines()) err << line << "\n";
    err << "casino: the scene was refused: " << e.what() << "\n";
    return nullptr;
  } catch (const std::exception& e) {
    // A component loader that failed in its own way: still a refused scene, not a crash.
    err << "casino: the scene could not be built: " << e.what() << "\n";
    return nullptr;
  }
}

size_t HeapInUse() {
#if defined(__EMSCRIPTEN__)
  struct mallinfo m = mallinfo();  // the web's malloc has no mallinfo2 (and maps nothing apart)
  return static_cast<size_t>(m.uordblks);
#else
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;  // small blocks in use plus the large ones malloc maps on its own
#endif
}

// Reads the "VmRSS:" line; the 6 skips that label, and atol passes over the blanks and stops
// before the unit. The figure is in kB, so 2048 gives 2.0. Where the file or the line is absent,
// the loop runs out and -1 is returned.
double ResidentMb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return static_cast<double>(std::atol(line.c_str() + 6)) / 1024.0;
  return -1;
}

std::string MemoryReport(size_t gameHeap) {
  // The kernel's own figures: the peak and the current resident set (kB).
  long peak = -1, now = -1;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) now = std::atol(line.c_str() + 6);
  }
  // 104857.6 is a tenth of a megabyte in bytes, so rounding and then dividing by 10 leaves one
  // decimal: 1572864 bytes make 15 tenths, shown as 1.5.
  auto mb = [](double bytes) {
    return engine::Format("{0}", static_cast<float>(std::round(bytes / 104857.6) / 10.0));
  };
  return "memory: peak resident " + mb(static_cast<double>(peak) * 1024.0) + " MB, resident at the end " +
         mb(static_cast<double>(now) * 1024.0) + " MB; heap in use " + mb(static_cast<double>(HeapInUse())) +
         " MB, of which the game's once loaded " + mb(static_cast<double>(gameHeap)) + " MB (mallinfo2)";
}

std::string Summary(GameContext& game) {
  engine::World& w = *game.world;
  std::string s = "casino: " + std::to_string(w.time().frameCount) + " frames, " +
                  engine::ToText(static_cast<float>(w.time().time)) + " s simulated, " +
                  std::to_string(w.ObjectCount()) + " objects";
  // The money is shown only when the save has the key, so a missing value is not reported as 0.
  if (game.store().HasKey("ID_CURRENCY_CURRENT"))
    s += ", money " + std::to_string(game.store().GetInt("ID_CURRENCY_CURRENT"));
  return s;
}

// Call this before any frame is run, or the report misses the start.
std::unique_ptr<BalanceRecorder> StartReport(GameContext& game, const CommandLine& cl) {
  if (cl.report.empty()) return nullptr;
  return std::make_unique<BalanceRecorder>(*game.world);
}

// Takes the recorder over, and it is destroyed on return. A null recorder counts as success, so
// callers need not ask whether a report was wanted.
bool FinishReport(std::unique_ptr<BalanceRecorder> recorder, const CommandLine& cl, std::ostream& err) {
  if (!recorder) return true;
  // The caption is built from the back: "seed 7" becomes "scenario tour.txt, seed 7" or "autoplay,
  // seed 7". The parser refuses an autoplay with a scenario, so both prefixes do not meet.
  std::string caption = "seed " + std::to_string(cl.seed);
  if (!cl.scenario.empty())
    caption = "scenario " + std::filesystem::path(cl.scenario).filename().string() + ", " + caption;
  if (cl.autoplay) caption = "autoplay, " + caption;
  std::string why;
  if (!recorder->Write(cl.report, caption, &why)) {
    err << "casino: " << why << "\n";
    return false;
  }
  err << "casino: balance report written to " << cl.report << "\n";
  return true;
}

int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err) {
  auto report = StartReport(game, cl);
  if (cl.autoplay) {
    int code = RunAutoplayHeadless(game, cl, err);
    // FinishReport stands first in the condition so that the report is written whatever the code
    // is. Its failure turns a 0 into 1 but leaves an earlier failure code alone.
    if (!FinishReport(std::move(report), cl, err) && code == 0) code = 1;
    return code;
  }
  int code = 0;
  if (!cl.scenario.empty()) {
    ScenarioRunner runner(game, out, err);
    code = runner.RunFile(cl.scenario);
    // A malformed scenario ends here, with no further frames, commit, report or summary. A failed
    // expectation, code 1, goes on through all of them.
    if (code == 2) return code;
  }
  // Frames or seconds given with a scenario are played after it. The default of 60 frames, one
  // second at 1/60 s each, applies only when there is no scenario either.
  if (cl.frames >= 0)
    game.RunFrames(cl.frames);
  else if (cl.seconds >= 0)
    game.RunSeconds(cl.seconds);
  else if (cl.scenario.empty())
    game.RunFrames(60);
  // The save is committed before the report is written, so a report that fails cannot cost the
  // progress.
  game.store().Commit();
  if (!FinishReport(std::move(report), cl, err) && code == 0) code = 1;
  // stdout carries only what the scenario dumps, so it can be piped into a JSON reader.
  err << Summary(game) << "\n";
  return code;
}

int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err,
                size_t gameHeap) {
  int code = RunHeadless(game, cl, out, err);
  // StopRequested gives the signal's number, or 0 when there was none. A stop adds this line but
  // leaves the exit code as the run set it.
  if (int sig = engine::StopRequested())
    err << "casino: stopped by " << (sig == SIGINT ? "SIGINT" : "SIGTERM") << " after frame " << game.frame()
        << "; the game was saved\n";
  if (cl.memoryReport) err << MemoryReport(gameHeap) << "\n";
  return code;
}

int RunHeadlessMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine cl;
  std::string error;
  if (!ParseCommandLine(args, &cl, &error)) {
    err << "casino: " << error << "\n";
    return 2;
  }
  if (cl.help) {
    out << UsageText("");
    return 0;
  }
  if (cl.listMilestones) {
    out << MilestoneList();
    return 0;
  }
  // This must be set before MakeGame, which reads it for the start screen and for the event
  // service's default frame of 30.
  cl.headless = true;  // this build has no window
  // Installed before the game is built, so that a signal arriving during loading is noted too.
  engine::InstallStopSignals();
  int failCode = 1;
  auto game = MakeGame(cl, err, &failCode);
  if (!game) return failCode;
  // HeapInUse() is an argument, so it is measured before the run begins and gives the heap of the
  // game as just loaded.
  return RunHeadless(*game, cl, out, err, HeapInUse());
}

}  // namespace app
