#include "app/scenario.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

namespace app {

namespace {

std::string Where(const ScenarioRunner::Line& l) {
  return l.file + ":" + std::to_string(l.number);
}

bool ParseInt(const std::string& s, int* out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, *out);
  return ec == std::errc() && p == end;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The text after the first n words of s (leading blanks removed).
std::string After(const std::string& s, size_t n) {
  size_t i = 0;
  for (size_t w = 0; w < n; ++w) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    while (i < s.size() && !std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  size_t end = s.size();
  while (end > i && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
  return s.substr(i, end - i);
}

}  // namespace

void ScenarioRunner::NeedArgs(const Line& line, size_t count, const char* usage) {
  if (line.args.size() < count) throw ScenarioError(Where(line) + ": " + line.command + " needs " + usage);
}

int ScenarioRunner::IntArg(const Line& line, size_t index) {
  int v = 0;
  if (index >= line.args.size() || !ParseInt(line.args[index], &v))
    throw ScenarioError(Where(line) + ": " + line.command + ": expected a whole number, found \"" +
                        (index < line.args.size() ? line.args[index] : "") + "\"");
  return v;
}

double ScenarioRunner::NumberArg(const Line& line, size_t index) {
  if (index < line.args.size()) {
    const std::string& s = line.args[index];
    double v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc() && p == s.data() + s.size() && std::isfinite(v)) return v;
  }
  throw ScenarioError(Where(line) + ": " + line.command + ": expected a number, found \"" +
                      (index < line.args.size() ? line.args[index] : "") + "\"");
}

ScenarioRunner::ScenarioRunner(GameContext& game, std::ostream& out, std::ostream& err)
    : game_(game), out_(out), err_(err) {
  AddCommand("frames", [](ScenarioRunner& r, const Line& l) {
    NeedArgs(l, 1, "a number of frames: frames N");
    int n = IntArg(l, 0);
    if (n < 0) throw ScenarioError(Where(l) + ": frames: expected a count of 0 or more, found " + l.args[0]);
    r.game().RunFrames(n);
  });
  AddCommand("seconds", [](ScenarioRunner& r, const Line& l) {
    NeedArgs(l, 1, "a number of seconds: seconds S");
    double s = NumberArg(l, 0);
    if (s < 0) throw ScenarioError(Where(l) + ": seconds: expected 0 or more, found " + l.args[0]);
    r.game().RunSeconds(s);
  });
  AddCommand("set", [](ScenarioRunner& r, const Line& l) {
    NeedArgs(l, 3, "a key, a type and a value: set KEY int VALUE | set KEY text VALUE");
    const std::string& key = l.args[0];
    if (l.args[1] == "int")
      r.game().store().SetInt(key, IntArg(l, 2));
    else if (l.args[1] == "text")
      r.game().store().SetString(key, After(l.rest, 2));
    else
      throw ScenarioError(Where(l) + ": set: expected the type int or text, found \"" + l.args[1] + "\"");
  });
  AddCommand("expect", [](ScenarioRunner& r, const Line& l) {
    NeedArgs(l, 2, "a key and a value: expect KEY VALUE");
    const std::string& key = l.args[0];
    std::string expected = After(l.rest, 1);
    const engine::KvStore::Value* actual = nullptr;
    auto entries = r.game().store().Entries();
    for (const auto& [k, v] : entries)
      if (k == key) actual = &v;
    if (!actual) {
      r.ExpectFailed(l, key + " = " + expected, key + " not set");
    } else if (auto* i = std::get_if<int>(actual)) {
      int want = 0;
      if (!ParseInt(expected, &want) || want != *i)
        r.ExpectFailed(l, key + " = " + expected, key + " = " + std::to_string(*i));
    } else {
      const std::string& s = std::get<std::string>(*actual);
      if (s != expected) r.ExpectFailed(l, key + " = \"" + expected + "\"", key + " = \"" + s + "\"");
    }
  });
  AddCommand("dump", [](ScenarioRunner& r, const Line&) { r.out() << r.DumpJson() << "\n"; });
  RegisterScenarioCommands(*this);
}

void ScenarioRunner::AddCommand(const std::string& name, Handler handler) {
  commands_[name] = std::move(handler);
}

void ScenarioRunner::ExpectFailed(const Line& line, const std::string& expected, const std::string& actual) {
  ++failures_;
  err_ << Where(line) << ": expect failed: expected " << expected << ", actual " << actual << "\n";
}

int ScenarioRunner::RunFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    err_ << path << ": cannot read the scenario file\n";
    return 2;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RunText(ss.str(), path);
}

int ScenarioRunner::RunText(const std::string& text, const std::string& fileName) {
  std::istringstream in(text);
  std::string raw;
  int number = 0;
  try {
    while (std::getline(in, raw)) {
      ++number;
      if (!raw.empty() && raw.back() == '\r') raw.pop_back();
      auto words = Words(raw);
      if (words.empty() || words[0][0] == '#') continue;
      Line line;
      line.file = fileName;
      line.number = number;
      line.command = words[0];
      line.args.assign(words.begin() + 1, words.end());
      line.rest = After(raw, 1);
      auto it = commands_.find(line.command);
      if (it == commands_.end()) {
        std::string known;
        for (const auto& [n, h] : commands_) known += (known.empty() ? "" : ", ") + n;
        throw ScenarioError(Where(line) + ": unknown command \"" + line.command + "\" (known: " + known +
                            ")");
      }
      it->second(*this, line);
    }
  } catch (const ScenarioError& e) {
    err_ << e.what() << "\n";
    return 2;
  }
  return failures_ > 0 ? 1 : 0;
}

std::string ScenarioRunner::DumpJson() const {
  using nlohmann::ordered_json;
  engine::World& w = *game_.world;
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
