/*
 * Runs a script of commands against a game and turns the outcome into an exit code. The
 * constructor fills a table of named handlers; RunFile reads a file whole and passes it to
 * RunText, which cuts it into lines, and RunLine splits each into words and calls the handler the
 * table holds for the first one. Trouble takes two paths: a malformed line throws ScenarioError,
 * caught in RunText, while a failed check only raises failures_ and lets the script go on. That
 * count lasts as long as the runner, so a later RunText on the same runner still counts earlier
 * failures.
 */
#include "app/scenario.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "platform/chars.h"
#include "platform/format.h"
#include "platform/stop_signal.h"

namespace app {

namespace {

// A run of 10 million seconds is 600 million frames: far past any test, and still an int.
constexpr double kMaxSeconds = 1e7;

// Only space and tab separate words; other control bytes stay part of the word they stand in.
bool Blank(char c) {
  return c == ' ' || c == '\t';
}

// A run of blanks counts as one separator and there is no quoting: "set  k text a b" gives five
// words. An empty or blank line gives an empty list.
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && Blank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !Blank(s[i])) ++i;
    // Blanks at the end of the line leave i == start; without this test they would add an empty
    // word, and RunLine reads words[0][0].
    if (i > start) out.emplace_back(s.substr(start, i - start));
  }
  return out;
}

// The text after the first n words of s (blanks around it removed).
std::string After(std::string_view s, size_t n) {
  // Blanks inside the remaining text survive: with n = 2, "k text  two  words " gives "two
  // words". With fewer than n words i stops at the end and the result is empty.
  size_t i = 0;
  for (size_t w = 0; w < n; ++w) {
    while (i < s.size() && Blank(s[i])) ++i;
    while (i < s.size() && !Blank(s[i])) ++i;
  }
  while (i < s.size() && Blank(s[i])) ++i;
  size_t end = s.size();
  while (end > i && Blank(s[end - 1])) --end;
  return std::string(s.substr(i, end - i));
}

std::string Quote(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

}  // namespace

std::string PrintableText(std::string_view s) {
  return engine::PrintableText(s);
}

// The file name goes in as it is; RunText and ExpectFailed escape the whole message when they
// print it.
std::string ScenarioRunner::Where(const Line& l) {
  return l.file + ":" + std::to_string(l.number);
}

// The number must fill all of s: "12x" and "1.5" stop early and fail at p == end, and a value too
// big for an int fails through ec. *out may be written even on failure ("12x" leaves 12), so look
// at the result first.
bool ScenarioRunner::ParseWhole(std::string_view s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return !s.empty() && ec == std::errc() && p == end;
}

bool ScenarioRunner::ParseNumber(std::string_view s, double* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = engine::FromChars(s.data(), end, *out);
  // Infinity and NaN are refused here because range tests alone would miss NaN: it is neither
  // below 0 nor above kMaxSeconds.
  return !s.empty() && ec == std::errc() && p == end && std::isfinite(*out);
}

// Checks the lower bound only, for commands such as expect whose last argument is the rest of the
// line and may hold many words.
void ScenarioRunner::NeedArgs(const Line& line, size_t count, const char* usage) {
  if (line.args.size() < count) throw ScenarioError(Where(line) + ": " + line.command + " needs " + usage);
}

void ScenarioRunner::ArgCount(const Line& line, size_t min, size_t max) {
  if (line.args.size() < min)
    throw ScenarioError(Where(line) + ": " + line.command + " needs more: " + line.usage);
  // args[max] is the first word too many: "frames 5 6" with max 1 names "6".
  if (line.args.size() > max)
    throw ScenarioError(Where(line) + ": " + line.command + ": unexpected " + Quote(line.args[max]) +
                        " (usage: " + line.usage + ")");
}

int ScenarioRunner::IntArg(const Line& line, size_t index) {
  int v = 0;
  // A missing argument is reported as an empty one, so a handler may ask for an index without
  // checking the count first.
  if (index >= line.args.size() || !ParseWhole(line.args[index], &v))
    throw ScenarioError(Where(line) + ": " + line.command + ": expected a whole number, found " +
                        Quote(index < line.args.size() ? line.args[index] : ""));
  return v;
}

double ScenarioRunner::NumberArg(const Line& line, size_t index) {
  double v = 0;
  if (index < line.args.size() && ParseNumber(line.args[index], &v)) return v;
  throw ScenarioError(Where(line) + ": " + line.command + ": expected a number, found " +
                      Quote(index < line.args.size() ? line.args[index] : ""));
}

ScenarioRunner::ScenarioRunner(GameContext& game, std::ostream& out, std::ostream& err)
    : ScenarioRunner(&game, &out, &err) {}

ScenarioRunner::ScenarioRunner(GameContext* game, std::ostream* out, std::ostream* err)
    : game_(game), out_(out), err_(err) {
  // Handlers get the runner as a parameter instead of capturing the game, which lets Help build
  // this same table with a null game.
  AddCommand("frames", "frames N", "run N frames (0 or more)", [](ScenarioRunner& r, const Line& l) {
    ArgCount(l, 1, 1);
    int n = IntArg(l, 0);
    if (n < 0) throw ScenarioError(Where(l) + ": frames: expected a count of 0 or more, found " + l.args[0]);
    r.game().RunFrames(n);
  });
  AddCommand("seconds", "seconds S", "run S simulated seconds, 0 to 10000000 (whole frames, rounded up)",
             [](ScenarioRunner& r, const Line& l) {
               ArgCount(l, 1, 1);
               double s = NumberArg(l, 0);
               if (s < 0 || s > kMaxSeconds)
                 throw ScenarioError(Where(l) + ": seconds: expected 0 to 10000000, found " + l.args[0]);
               r.game().RunSeconds(s);
             });
  AddCommand(
      "set", "set KEY int VALUE | set KEY text VALUE...",
      "write an integer, or a text (the rest of the line), to the store",
      [](ScenarioRunner& r, const Line& l) {
        // For text the maximum is the line's own word count, so "set k text a b c" passes while
        // "set k int 5 6" is refused. The size test comes first because args[1] may not exist yet
        // at this point.
        ArgCount(l, 3, l.args.size() > 1 && l.args[1] == "text" ? l.args.size() : 3);
        const std::string& key = l.args[0];
        if (l.args[1] == "int")
          r.game().store().SetInt(key, IntArg(l, 2));
        else if (l.args[1] == "text")
          r.game().store().SetString(key, After(l.rest, 2));
        else
          throw ScenarioError(Where(l) + ": set: expected the type int or text, found " + Quote(l.args[1]));
      });
  AddCommand("expect", "expect KEY VALUE...",
             "the store holds VALUE (the rest of the line; as an integer when the key holds one)",
             [](ScenarioRunner& r, const Line& l) {
               NeedArgs(l, 2, "a key and a value: expect KEY VALUE");
               const std::string& key = l.args[0];
               std::string expected = After(l.rest, 1);
               const engine::KvStore::Value* actual = nullptr;
               // Kept in a local because actual points at a value found through it and is read
               // after the loop.
               auto entries = r.game().store().Entries();
               for (const auto& [k, v] : entries)
                 if (k == key) actual = &v;
               if (!actual) {
                 r.ExpectFailed(l, key + " = " + expected, key + " not set");
               } else if (auto* i = std::get_if<int>(actual)) {
                 int want = 0;
                 // Integers compare by value, so "007" matches 7. Text that is no whole number
                 // counts as a failed check, not as a malformed line.
                 if (!ParseWhole(expected, &want) || want != *i)
                   r.ExpectFailed(l, key + " = " + expected, key + " = " + std::to_string(*i));
               } else {
                 const std::string& s = std::get<std::string>(*actual);
                 if (s != expected) r.ExpectFailed(l, key + " = " + Quote(expected), key + " = " + Quote(s));
               }
             });
  AddCommand("dump", "dump", "the state as one JSON object on one line of the output (stdout)",
             [](ScenarioRunner& r, const Line& l) {
               ArgCount(l, 0, 0);
               r.out() << r.DumpJson() << "\n";
             });
  // Runs after the built-in commands are in the table, so a subsystem that registers one of their
  // names replaces it.
  RegisterScenarioCommands(*this);
}

void ScenarioRunner::AddCommand(const std::string& name, const std::string& usage, const std::string& what,
                                Handler handler) {
  commands_[name] = Command{usage, what, std::move(handler)};
}

std::vector<std::string> ScenarioRunner::CommandNames() const {
  std::vector<std::string> names;
  for (const auto& [n, c] : commands_) names.push_back(n);
  return names;
}

std::string ScenarioRunner::Help() {
  // A runner without a game: only its command table is read.
  ScenarioRunner r(nullptr, nullptr, nullptr);
  constexpr size_t kUsageWidth = 30, kLineWidth = 100;
  std::string s;
  for (const auto& [n, c] : r.commands_) {
    std::string line = "  " + c.usage;
    // The indent counts towards the 30, so a usage of up to 28 characters shares its line with the
    // description; a longer one, like that of set, gets a line of its own.
    if (line.size() + 2 > kUsageWidth + 2) {
      s += line + "\n";
      line.clear();
    }
    // The description, wrapped at word boundaries beside the usage column.
    for (const std::string& word : Words(c.what)) {
      if (line.size() < kUsageWidth + 2) line.resize(kUsageWidth + 2, ' ');
      // Wraps only once a word stands on the line. A word longer than the 68 columns left is then
      // written over the edge instead of leaving a blank line before it.
      if (line.size() > kUsageWidth + 2 && line.size() + 1 + word.size() > kLineWidth) {
        s += line + "\n";
        line.assign(kUsageWidth + 2, ' ');
      }
      if (line.size() > kUsageWidth + 2) line += ' ';
      line += word;
    }
    // The line is empty here when a long usage was already written and the description has no
    // words.
    if (!line.empty()) s += line + "\n";
  }
  return s;
}

// Only counts and prints, it does not throw: a handler that must not go on after a failure has to
// return by itself.
void ScenarioRunner::ExpectFailed(const Line& line, const std::string& expected, const std::string& actual) {
  ++failures_;
  *err_ << PrintableText(Where(line) + ": expect failed: expected " + expected + ", actual " + actual)
        << "\n";
}

int ScenarioRunner::RunFile(const std::string& path) {
  // The error code is there to keep is_directory from throwing; a missing path gives false and is
  // reported by the open below.
  std::error_code ec;
  // An ifstream opens a directory and reads nothing from it: that would be an empty script.
  if (std::filesystem::is_directory(path, ec)) {
    *err_ << PrintableText(path) << ": cannot run the scenario: it is a directory, not a file\n";
    return 2;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *err_ << PrintableText(path) << ": cannot read the scenario file\n";
    return 2;
  }
  // Inserting an empty buffer sets failbit on ss, not on in, so an empty file runs as a script
  // without lines.
  std::stringstream ss;
  ss << in.rdbuf();
  if (in.bad()) {
    *err_ << PrintableText(path) << ": reading the scenario file failed\n";
    return 2;
  }
  return RunText(ss.str(), path);
}

void ScenarioRunner::RunLine(const std::string& text, const std::string& fileName, int number) {
  Line line;
  line.file = fileName;
  line.number = number;
  std::string_view raw = text;
  if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);                 // CRLF endings
  if (number == 1 && raw.substr(0, 3) == "\xEF\xBB\xBF") raw.remove_prefix(3);  // an editor's BOM
  // A lone carriage return is a line break to some editors and not to us: refuse it rather than
  // run two lines as one (and lose the second).
  if (raw.find('\r') != std::string_view::npos)
    throw ScenarioError(
        Where(line) +
        ": a carriage return inside the line (CR-only line endings?); end lines with LF or CRLF");
  auto words = Words(raw);
  // Tested after splitting, so an indented '#' also starts a comment. After a command it is an
  // ordinary word: "frames 5 # wait" is refused for its extra words.
  if (words.empty() || words[0][0] == '#') return;
  line.command = words[0];
  line.args.assign(words.begin() + 1, words.end());
  line.rest = After(raw, 1);
  auto it = commands_.find(line.command);
  if (it == commands_.end()) {
    std::string known;
    for (const auto& [n, c] : commands_) known += (known.empty() ? "" : ", ") + n;
    throw ScenarioError(Where(line) + ": unknown command " + Quote(line.command) + " (known: " + known + ")");
  }
  line.usage = it->second.usage;
  // A ScenarioError thrown by the handler passes through here to RunText.
  it->second.handler(*this, line);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& fileName) {
  int number = 0;
  // Only ScenarioError is turned into exit code 2; other exceptions leave RunText.
  try {
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // The last line may lack its newline. When the text does end in one, start reaches
      // text.size() and no extra empty line is run.
      if (end == std::string::npos) end = text.size();
      // number still counts the lines already run, so number + 1 names the line that was not
      // started.
      if (stopRequested && stopRequested()) {
        *err_ << PrintableText(fileName) << ":" << number + 1 << ": stopped: the window was closed\n";
        return 1;
      }
      if (int sig = engine::StopRequested()) {
        // As with the window closed: the script stops at its next line, unfinished.
        *err_ << PrintableText(fileName) << ":" << number + 1
              << ": stopped: " << (sig == SIGINT ? "SIGINT" : "SIGTERM") << " arrived\n";
        return 1;
      }
      RunLine(text.substr(start, end - start), fileName, ++number);
      start = end + 1;
    }
  } catch (const ScenarioError& e) {
    *err_ << PrintableText(e.what()) << "\n";
    return 2;
  }
  return failures_ > 0 ? 1 : 0;
}

// Needs a runner with a game. Keys keep the order they are added in, and the indent of -1 puts
// everything on one line.
std::string ScenarioRunner::DumpJson() const {
  using nlohmann::ordered_json;
  engine::World& w = *game_->world;
  ordered_json doc;
  doc["frame"] = w.time().frameCount;
  doc["time"] = w.time().time;
  ordered_json store = ordered_json::object();
  for (const auto& [k, v] : w.store().Entries()) {
    if (auto* i = std::get_if<int>(&v))
      store[k] = *i;
    else
      store[k] = std::get<std::string>(v);
  }
  doc["store"] = std::move(store);
  ordered_json objects = ordered_json::array();
  // A std::function because the lambda calls itself. Each object is written before its children,
  // and hidden ones are listed too, with shown false.
  std::function<void(const engine::Object&)> walk = [&](const engine::Object& o) {
    engine::Vec3 p = o.position();
    objects.push_back(
        ordered_json{{"path", o.Path()}, {"position", {p.x, p.y, p.z}}, {"shown", o.activeInHierarchy()}});
    for (const engine::Object* c : o.children()) walk(*c);
  };
  for (const engine::Object* r : w.Roots()) walk(*r);
  doc["objects"] = std::move(objects);
  // Stored keys and texts are bytes (a save edited with sqlite3): invalid UTF-8 shows as U+FFFD.
  return doc.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace app
