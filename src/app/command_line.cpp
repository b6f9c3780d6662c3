#include "app/command_line.h"

#include <malloc.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "analytics/local_adapters.h"
#include "app/autoplay.h"
#include "app/report/balance_report.h"
#include "app/scenario.h"
#include "platform/chars.h"
#include "platform/format.h"
#include "platform/store.h"
#include "platform/version.h"

namespace app {

namespace {

template <class T>
bool ParseWhole(const std::string& s, T* out) {
  auto [p, ec] = engine::FromChars(s.data(), s.data() + s.size(), *out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string DefaultSavePath() {
  return engine::DefaultSaveDir("casino-floor") + "save.db";
}

bool FlagReader::Next() {
  if (next_ >= args_.size()) return false;
  at_ = next_++;
  const std::string& a = args_[at_];
  hasInline_ = a.rfind("--", 0) == 0 && a.find('=') != std::string::npos;
  name_ = hasInline_ ? a.substr(0, a.find('=')) : a;
  inlineValue_ = hasInline_ ? a.substr(a.find('=') + 1) : "";
  return true;
}

bool FlagReader::Once(std::string* error) {
  if (seen_.insert(name_).second) return true;
  if (error) *error = name_ + " is given more than once";
  return false;
}

bool FlagReader::Switch(std::string* error) {
  if (hasInline_) {
    if (error) *error = name_ + " takes no value (\"" + arg() + "\")";
    return false;
  }
  return Once(error);
}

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
    ++next_;
  }
  return Once(error);
}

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

std::vector<std::string> FlagReader::Used() const {
  return {args_.begin() + static_cast<std::ptrdiff_t>(at_),
          args_.begin() + static_cast<std::ptrdiff_t>(next_)};
}

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* out, std::string* error) {
  CommandLine cl;
  auto fail = [&](const std::string& msg) {
    if (error) *error = msg;
    return false;
  };
  FlagReader f(args);
  std::string value;
  while (f.Next()) {
    const std::string& flag = f.name();
    if (flag == "--help" || flag == "-h") {
      if (!f.Switch(error)) return false;
      cl.help = true;
    } else if (flag == "--headless") {
      if (!f.Switch(error)) return false;
      cl.headless = true;
    } else if (flag == "--frames") {
      if (!f.Count("a number of frames", &cl.frames, error)) return false;
    } else if (flag == "--seconds") {
      if (!f.Value("a number of seconds", &value, error)) return false;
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
      if (!ParseWhole(value, &cl.minutes) || !std::isfinite(cl.minutes) || cl.minutes <= 0 || cl.minutes > 1e5)
        return fail("--minutes: \"" + value + "\" is not a number of game minutes (more than 0, up to 100000)");
    } else if (flag == "--report") {
      if (!f.Value("a folder", &cl.report, error)) return false;
    } else if (flag == "--window" || flag == "--screenshot") {
      // Window flags in a build without the window host: accepted, and said so.
      if (!f.Value("a value", &value, error)) return false;
      cl.windowArgs.push_back(flag);
      cl.windowArgs.push_back(value);
    } else if (f.IsFlag()) {
      return fail("unknown flag \"" + flag + "\" (see --help)");
    } else {
      return fail("unexpected argument \"" + f.arg() + "\" (see --help)");
    }
  }
  if (cl.frames >= 0 && cl.seconds >= 0) return fail("--frames and --seconds: give one or the other");
  if (cl.minutes >= 0 && !cl.autoplay) return fail("--minutes is the length of an autoplay: give --autoplay too");
  if (cl.autoplay && (cl.frames >= 0 || cl.seconds >= 0 || !cl.scenario.empty()))
    return fail("--autoplay runs for --minutes of game time: not with --frames, --seconds or --scenario");
  *out = std::move(cl);
  return true;
}

std::string UsageText(const std::string& windowHelp) {
  std::string s;
  s += std::string("casino ") + engine::AppVersion() + " - Casino Floor\n";
  s += "usage: casino [--headless] [--frames N | --seconds S] [--seed N] [--save PATH] [--scenario FILE]\n";
  s += "              [--start home|play] [--autoplay [--minutes M]] [--report DIR]\n";
  s += "  --headless       run without a window, fixed 1/60 s frames, then print a summary\n";
  s += "  --frames N       run N frames (headless default: 60)\n";
  s += "  --seconds S      run S simulated seconds\n";
  s += "  --seed N         seed of the game's random draws (default 1)\n";
  s += "  --save PATH      the save file (default " + DefaultSavePath() + ")\n";
  s += "  --memory-store   play the save's values in memory: nothing is written back, no log or\n";
  s += "                   analytics files (for measuring without the disk)\n";
  s += "  --memory-report  at the end, print the peak resident memory and the heap in use (stderr)\n";
  s += "  --scenario FILE  run a scenario script: one command a line (# comments):\n";
  s += ScenarioRunner::Help();
  s += "  --start home|play             open on the home screen or straight in play (default: the\n";
  s += "                                window opens on the home screen, --headless in play)\n";
  s += "  --autoplay       a bot plays the game through the stick and taps (headless as fast as it\n";
  s += "                   goes, in the window at normal speed), a fresh game in memory unless\n";
  s += "                   --save is given; progress on stderr\n";
  s += "  --minutes M      game minutes the autoplay plays (default 60)\n";
  s += "  --no-event-service            the event analytics service reports unavailable\n";
  s += "  --event-service-ready-frame N the frame its start-up check answers on (headless default 30)\n";
  s += "  --report DIR                  write the balance report into DIR (made if missing): balance.csv\n";
  s += "                                (each game minute), balance.png and .svg, summary.txt\n";
  s += "  --help           this text\n";
  if (!windowHelp.empty())
    s += "window:\n" + windowHelp + (windowHelp.back() == '\n' ? "" : "\n");
  else
    s += "  (this build has no window: it always runs headless; --window and --screenshot are ignored)\n";
  s += "saves live in " + engine::DefaultSaveDir("casino-floor") + " ($XDG_DATA_HOME or ~/.local/share)\n";
  s += "assets: " + AssetsDir() + " (override with $CASINO_ASSETS)\n";
  return s;
}

// Every log line goes to casino.log beside the save; stderr keeps the warnings and errors.
// A game without a save file keeps its informational lines in memory only.
static void OpenLogFile(GameContext& game) {
  if (game.store().Path().empty()) return;
  std::string path = (std::filesystem::path(game.store().Path()).parent_path() / "casino.log").string();
  std::string why;
  if (!game.log().OpenFile(path, &why)) game.log().Write("log: cannot write " + path + " (" + why + ")");
}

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
  // The autoplay starts in play unless asked for the home screen.
  o.homeScreen = cl.start == "home" || (cl.start.empty() && !cl.headless && !cl.autoplay);
  engine::Log openLog;
  std::string refused;
  // An autoplay without --save plays a fresh game in memory, leaving the player's own save alone.
  const bool inMemory = cl.autoplay && cl.save.empty();
  if (!inMemory) o.store = engine::OpenStoreFile(cl.save.empty() ? DefaultSavePath() : cl.save, openLog, &refused);
  if (!inMemory && !o.store) {
    for (const auto& line : openLog.Lines()) err << line << "\n";
    err << "casino: refusing to start: " << refused << "\n";
    if (failCode) *failCode = 2;
    return nullptr;
  }
  if (failCode) *failCode = 1;
  if (cl.memoryStore && o.store) {
    // The save's values, played in memory; the file is let go at once, untouched.
    auto memory = engine::MakeMemoryStore();
    for (const auto& [key, value] : o.store->Entries()) {
      if (const int* i = std::get_if<int>(&value))
        memory->SetInt(key, *i);
      else
        memory->SetString(key, std::get<std::string>(value));
    }
    o.store = std::move(memory);
  }
  // Analytics lines go beside the save (in memory when the store could not get a file); they
  // must be in place before the scene loads, which reports the session start and a first grant.
  std::string analyticsDir;
  if (o.store && !o.store->Path().empty()) analyticsDir = std::filesystem::path(o.store->Path()).parent_path().string();
  int64_t readyFrame = cl.eventServiceReadyFrame >= 0 ? cl.eventServiceReadyFrame : (cl.headless ? 30 : 0);
  analytics::UseLocalAdapters(analyticsDir, cl.eventService, readyFrame);
  try {
    auto game = std::make_unique<GameContext>(std::move(o));
    // What the store said while opening (a corrupt file moved aside) belongs in the game's log.
    for (const auto& line : openLog.Lines()) game->log().Write(line);
    // Failures while running (disk full) go to the game's log too; openLog dies with this call.
    game->store().SetLog(game->log());
    OpenLogFile(*game);
    return game;
  } catch (const engine::SceneError& e) {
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

std::string MemoryReport(size_t gameHeap) {
  // The kernel's own figures: the peak and the current resident set (kB).
  long peak = -1, now = -1;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) peak = std::atol(line.c_str() + 6);
    if (line.rfind("VmRSS:", 0) == 0) now = std::atol(line.c_str() + 6);
  }
  auto mb = [](double bytes) { return engine::Format("{0}", static_cast<float>(std::round(bytes / 104857.6) / 10.0)); };
  return "memory: peak resident " + mb(static_cast<double>(peak) * 1024.0) + " MB, resident at the end " +
         mb(static_cast<double>(now) * 1024.0) + " MB; heap in use " + mb(static_cast<double>(HeapInUse())) +
         " MB, of which the game's once loaded " + mb(static_cast<double>(gameHeap)) + " MB (mallinfo2)";
}

std::string Summary(GameContext& game) {
  engine::World& w = *game.world;
  std::string s = "casino: " + std::to_string(w.time().frameCount) + " frames, " +
                  engine::ToText(static_cast<float>(w.time().time)) + " s simulated, " +
                  std::to_string(w.ObjectCount()) + " objects";
  if (game.store().HasKey("ID_CURRENCY_CURRENT"))
    s += ", money " + std::to_string(game.store().GetInt("ID_CURRENCY_CURRENT"));
  return s;
}

std::unique_ptr<BalanceRecorder> StartReport(GameContext& game, const CommandLine& cl) {
  if (cl.report.empty()) return nullptr;
  return std::make_unique<BalanceRecorder>(*game.world);
}

bool FinishReport(std::unique_ptr<BalanceRecorder> recorder, const CommandLine& cl, std::ostream& err) {
  if (!recorder) return true;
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
    if (!FinishReport(std::move(report), cl, err) && code == 0) code = 1;
    return code;
  }
  int code = 0;
  if (!cl.scenario.empty()) {
    ScenarioRunner runner(game, out, err);
    code = runner.RunFile(cl.scenario);
    if (code == 2) return code;
  }
  if (cl.frames >= 0)
    game.RunFrames(cl.frames);
  else if (cl.seconds >= 0)
    game.RunSeconds(cl.seconds);
  else if (cl.scenario.empty())
    game.RunFrames(60);
  game.store().Commit();
  if (!FinishReport(std::move(report), cl, err) && code == 0) code = 1;
  // stdout carries only what the scenario dumps, so it can be piped into a JSON reader.
  err << Summary(game) << "\n";
  return code;
}

int RunHeadless(GameContext& game, const CommandLine& cl, std::ostream& out, std::ostream& err, size_t gameHeap) {
  int code = RunHeadless(game, cl, out, err);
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
  cl.headless = true;  // this build has no window
  int failCode = 1;
  auto game = MakeGame(cl, err, &failCode);
  if (!game) return failCode;
  return RunHeadless(*game, cl, out, err, HeapInUse());
}

}  // namespace app
