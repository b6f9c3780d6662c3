/*
 * Turns JSON scene text into live objects and reusable templates, refusing bad data with an error
 * that gives the file, the place, what was expected and what was found. A load parses the text,
 * registers templates from includes and then from the file itself, builds the objects with their
 * components, and resolves object references last, because a target may be built after the object
 * that names it. Components take their values through a field reader that lays overrides over
 * plain fields and rejects names nobody asked for. Loads, spawns and trial builds share one state,
 * each with its own context swapped in.
 */
#include "platform/scene_data.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <list>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "platform/world.h"

namespace engine {

using json = nlohmann::json;
namespace fs = std::filesystem;

// ---- errors ----

static std::string ErrorText(const std::string& file, const std::string& path, const std::string& expected,
                             const std::string& found) {
  std::string where = file;
  if (!path.empty()) where += ": " + path;
  return where + ": expected " + expected + ", found " + found;
}

// The message is built from the arguments before they are moved into the fields: the base class is
// initialised first, so the moves below it cannot empty the text.
SceneError::SceneError(std::string file, std::string jsonPath, std::string expected, std::string found)
    : std::runtime_error(ErrorText(file, jsonPath, expected, found)),
      file_(std::move(file)),
      jsonPath_(std::move(jsonPath)),
      expected_(std::move(expected)),
      found_(std::move(found)) {}

namespace {
// Line and column (from 1) of the byte a JSON parse error points just past.
std::pair<size_t, size_t> LineColumn(std::string_view text, size_t errorByte) {
  size_t line = 1, col = 1;
  for (size_t b = 0; b + 1 < errorByte && b < text.size(); ++b) {
    if (text[b] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return {line, col};
}
}  // namespace

namespace {

// JSON Pointer escaping, so that a key holding a slash still reads as one step of the path:
// "a/b~c" becomes "a~1b~0c".
std::string Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string Child(const std::string& path, std::string_view key) {
  return path + "/" + Escape(key);
}
std::string Child(const std::string& path, size_t index) {
  return path + "/" + std::to_string(index);
}

// Follows a parse to say where it stopped: nlohmann reports a number too large for a double
// ("1e309") as an out_of_range error without the place, so the text is read again with this.
// With maxDepth it also stops at the first array or object nested deeper than that (deep
// nesting would exhaust the stack of everything that walks the document later).
class WhereParseStops : public nlohmann::json_sax<json> {
 public:
  size_t byte = 0;
  std::string token, path;
  size_t maxDepth = SIZE_MAX;
  bool tooDeep = false;

  bool null() override { return Done(); }
  bool boolean(bool) override { return Done(); }
  bool number_integer(number_integer_t) override { return Done(); }
  bool number_unsigned(number_unsigned_t) override { return Done(); }
  bool number_float(number_float_t, const string_t&) override { return Done(); }
  bool string(string_t&) override { return Done(); }
  bool binary(binary_t&) override { return Done(); }
  bool start_object(std::size_t) override { return Open(false); }
  bool key(string_t& k) override {
    // Keys arrive only inside an open object, so the stack has a top here. The key is kept until
    // the next one replaces it and names the value being read.
    stack_.back().key = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(true); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t position, const std::string& last,
                   const nlohmann::detail::exception&) override {
    byte = position;
    token = last;
    // Rebuilds the path from the open containers: an array gives its count of finished elements,
    // which is the index of the one being read, and an object gives its latest key. In {"objects":
    // [{}, {"position": [0, 1e309 the path comes out as /objects/1/position/1.
    for (const Level& l : stack_) path = l.array ? Child(path, l.count) : Child(path, l.key);
    return false;
  }

 private:
  // One open array or object. The count matters for arrays and the key for objects.
  struct Level {
    bool array;
    size_t count = 0;
    std::string key;
  };
  bool Done() {
    if (!stack_.empty()) ++stack_.back().count;
    return true;
  }
  bool Open(bool array) {
    // Checked before the push, so with maxDepth 2 the third opening bracket in "[[[" is refused.
    // The path then names the container that was about to open, and returning false stops the
    // parser.
    if (stack_.size() >= maxDepth) {
      tooDeep = true;
      for (const Level& l : stack_) path = l.array ? Child(path, l.count) : Child(path, l.key);
      return false;
    }
    stack_.push_back({array, 0, {}});
    return true;
  }
  bool Close() {
    // The container comes off first, so that Done counts it as one finished element of whatever
    // encloses it.
    stack_.pop_back();
    return Done();
  }
  std::vector<Level> stack_;
};

// The document in `text`, or a SceneError with the file, line and column (and the JSON path of a
// number out of range).
json ParseJsonText(std::string_view text, const std::string& file) {
  {
    // A first pass that builds no document and just measures nesting, so that too deep a text is
    // refused before json::parse makes a tree of it. Its other failures are ignored here: a syntax
    // error comes up again in the real parse below, with its place.
    WhereParseStops depth;
    depth.maxDepth = static_cast<size_t>(SceneLimits::kMaxJsonDepth);
    json::sax_parse(text.begin(), text.end(), &depth, nlohmann::detail::input_format_t::json, false, true);
    if (depth.tooDeep)
      throw SceneError(
          file, depth.path.empty() ? "/" : depth.path,
          "arrays and objects nested at most " + std::to_string(SceneLimits::kMaxJsonDepth) + " deep",
          "one more level inside");
  }
  try {
    // The last argument lets the parser skip comments, so scene files may contain them. The passes
    // with WhereParseStops need the same setting to stop at the same place.
    return json::parse(text.begin(), text.end(), nullptr, true, true);
  } catch (const json::parse_error& e) {
    auto [line, col] = LineColumn(text, e.byte);
    std::string msg = e.what();
    // nlohmann's text repeats the byte position; the line and column say it better.
    if (auto at = msg.find("syntax error"); at != std::string::npos) msg = msg.substr(at);
    throw SceneError(file, "line " + std::to_string(line) + ", column " + std::to_string(col), "valid JSON",
                     msg);
  } catch (const json::out_of_range&) {
    WhereParseStops where;
    json::sax_parse(text.begin(), text.end(), &where, nlohmann::detail::input_format_t::json, true, true);
    // The error comes just past the number: point at its first character.
    size_t start = where.byte >= where.token.size() ? where.byte - where.token.size() + 1 : where.byte;
    auto [line, col] = LineColumn(text, start);
    throw SceneError(file,
                     "line " + std::to_string(line) + ", column " + std::to_string(col) +
                         (where.path.empty() ? "" : " (" + where.path + ")"),
                     "a number a double can hold", "number " + where.token + ", which is out of range");
  }
}

// Gives the "found" half of an error: the kind of value, with the value itself where it is short
// enough to help. Arrays give just their size and objects just their kind.
std::string Describe(const json& v) {
  std::string text;
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean ") + (v.get<bool>() ? "true" : "false");
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer " + v.dump();
    case json::value_t::number_float:
      return "number " + v.dump();
    case json::value_t::string:
      text = v.dump();
      // The dumped text includes its quotes. A long one keeps its first 57 bytes, then gets three
      // dots and a new closing quote, since the cut removed the old one.
      if (text.size() > 60) text = text.substr(0, 57) + "...\"";
      return "text " + text;
    case json::value_t::array:
      return "array of " + std::to_string(v.size());
    case json::value_t::object:
      return "object";
    default:
      return "a value of another kind";
  }
}

std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none)" : out;
}

// Levenshtein distance, ignoring case, in one row of the table. "Postion" against "position" gives
// 1, for the one missing letter.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diag holds the value up and to the left, which the row has already overwritten by the time
    // it is needed; up saves the next one before row[j] changes.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

// The closest name to a misspelt one, when it is close enough to be what was meant.
std::string Closest(std::string_view found, const std::vector<std::string>& names) {
  std::string best;
  // Up to a third of the letters may differ, and at least 2. The 1 is added because the test below
  // is strict: 7 letters allow a distance of 2, and 12 letters allow 4. A tie goes to the earlier
  // name, and no match gives an empty result.
  size_t bestD = std::max<size_t>(2, found.size() / 3) + 1;
  for (const auto& n : names) {
    size_t d = EditDistance(found, n);
    if (d < bestD) {
      bestD = d;
      best = n;
    }
  }
  return best;
}

// " (a, b, c)" for a few names; for many, the likely one.
std::string Choices(std::string_view found, const std::vector<std::string>& names) {
  if (names.size() <= 12) return " (" + Join(names) + ")";
  std::string close = Closest(found, names);
  return close.empty() ? " (" + std::to_string(names.size()) + " known)"
                       : " (did you mean \"" + close + "\"?)";
}

// Empty parts and "." are dropped, so "a//./b" gives a and b, while "." gives no parts, which the
// callers take as the object they start from. A ".." gets no special meaning and is kept as a
// name.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    if (!part.empty() && part != ".") out.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return out;
}

// The game's integers are 32-bit: a larger one in the data is refused, never cut down.
bool IsInt(const json& v) {
  // The unsigned case comes first, because a value above the int64 range would turn negative in
  // the conversion below and could pass. 2147483647 is accepted and 2147483648 is not; 3.0 is a
  // floating number in JSON and is refused too.
  if (v.is_number_unsigned()) return v.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX);
  if (!v.is_number_integer()) return false;
  int64_t x = v.get<int64_t>();
  return x >= INT32_MIN && x <= INT32_MAX;
}

// Tells a number that is whole but too large from a value of the wrong kind, so that the error for
// 3000000000 does not just ask for an integer.
std::string IntExpected(const json& v) {
  return v.is_number_integer() ? "a 32-bit integer" : "integer";
}

}  // namespace

// ---- load state ----

// Where reference paths resolve: a template instance's root, or a file's roots; then outward.
struct Scope {
  ObjectRef root;                // a template instance
  std::vector<ObjectRef> roots;  // a file (when root is none)
  std::shared_ptr<Scope> outer;
};

// A template as written, with the file and path it came from, so that an error found at a later
// spawn still points to the definition. Redefining a name puts a new TemplateDef in the map and
// leaves this one unchanged for a build that holds it.
struct TemplateDef {
  std::string name;
  json node;
  std::string file;
  std::string path;
};

// One entry of an "overrides" array on its way down the tree. The entry points into a JSON
// document, which must outlive the build. For the path "Body/Lamp", rest starts as Body and Lamp
// and loses its first part at each level; when it is empty, the current object is the target.
struct Override {
  const json* entry;
  std::string file;
  std::string path;
  std::vector<std::string> rest;  // object path below the node it has reached
  std::shared_ptr<bool> used;
};

// An object reference waiting for the end of the build. It keeps the scope of the object that
// asked, because the state's own scope has moved on by then, and the file and path for the error.
struct Pending {
  std::shared_ptr<Scope> scope;
  std::string target;
  std::string file;
  std::string path;
  std::function<void(Object*)> apply;  // throws through the state when the target does not fit
};

// What belongs to one load, spawn or trial build. LoadState::ctx points to the running one, and
// the outer context is put back afterwards, so a spawn during a load does not mix its pending
// references with those of the load.
struct LoadContext {
  std::vector<Pending> pending;
  Object* parent = nullptr;          // where the load puts its top-level objects
  std::vector<ObjectRef> created;    // top-level objects of this load, destroyed again on failure
  std::list<json> documents;         // included files, alive for the load (overrides point into them)
  std::vector<std::string> defined;  // templates this load defined
  // Spawns and trial builds: a reference that does not resolve is left none (and logged when
  // logRefs) instead of refusing; what it names may exist only when the template is spawned.
  bool lenientRefs = false;
  std::set<std::string> placed;  // templates this load built (no trial build needed)
  bool logRefs = false;
};

// Shared by the loader and by the build function of every TemplateRef it gave out, so templates
// can still be spawned after the loader is gone. Templates last from load to load, while ctx,
// scope and the counts belong to the running operation.
struct LoadState {
  World* world = nullptr;
  std::shared_ptr<const SceneRegistry> registry;
  std::string assetsDir;
  std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> templates;
  // Weak, because each Template's build function holds this state: a strong pointer here would
  // make a cycle, and neither would be freed.
  std::map<std::string, std::weak_ptr<const Template>, std::less<>> refs;
  LoadContext* ctx = nullptr;
  std::shared_ptr<Scope> scope;  // the scope of the object being built
  std::weak_ptr<LoadState> self;
  // What the running load (or spawn) has built so far, against SceneLimits.
  int objects = 0;
  int includes = 0;
  int nesting = 0;

  [[noreturn]] void Fail(const std::string& file, const std::string& path, std::string expected,
                         std::string found) const {
    throw SceneError(file, path, std::move(expected), std::move(found));
  }

  struct CountsT {
    int objects, includes, nesting;
  };
  // Starts the counts from zero for a nested operation and returns the old ones, which the caller
  // must hand to RestoreCounts on success and on failure alike.
  CountsT ResetCounts() {
    CountsT c{objects, includes, nesting};
    objects = includes = nesting = 0;
    return c;
  }
  void RestoreCounts(const CountsT& c) {
    objects = c.objects;
    includes = c.includes;
    nesting = c.nesting;
  }

  TemplateRef RefTo(const std::string& name);
  Object* Resolve(const std::shared_ptr<Scope>& scope, const std::string& path) const;

  // Building.
  Object& BuildNode(const json& node, const std::string& file, const std::string& path, Object* parent,
                    std::vector<Override> incoming, int depth);
  Object& BuildPlain(const json& node, const std::string& file, const std::string& path, Object* parent,
                     std::vector<Override>& overrides, int depth);
  void ApplyObjectProps(Object& o, const json& node, const std::string& file, const std::string& path,
                        bool isOverride);
  // owned: doc itself, writable, when its templates may be moved out rather than copied (the
  // document is kept for the load's overrides, but nothing reads its templates again).
  void ReadDocument(const json& doc, const std::string& file, std::set<std::string>& including,
                    json* owned = nullptr);
  std::vector<Object*> BuildDocument(const json& doc, const std::string& file, Object* parent,
                                     json* owned = nullptr);
  void ResolvePending();
  Object& Instantiate(const std::string& name, World& world);
  void TrialBuild(const std::string& name);
};

static void CheckKeys(const LoadState& st, const json& node, const std::string& file, const std::string& path,
                      std::initializer_list<std::string_view> allowed, const char* what) {
  // Stops at the first key not in the list. A misspelt "postion" is therefore refused with the
  // allowed keys named, instead of leaving the position quietly at its default.
  for (auto it = node.begin(); it != node.end(); ++it) {
    bool ok = std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end();
    if (!ok) {
      std::string list;
      for (auto a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
      st.Fail(file, Child(path, it.key()), std::string("a key of ") + what + " (" + list + ")",
              "unknown key \"" + it.key() + "\"");
    }
  }
}

static Vec3 ReadVec3(const LoadState& st, const json& v, const std::string& file, const std::string& path,
                     bool allowScalar) {
  // Where a scalar is allowed, it fills the three axes: "scale": 2 means (2, 2, 2).
  if (allowScalar && v.is_number()) return Vec3(v.get<float>());
  if (!v.is_array() || v.size() != 3)
    st.Fail(file, path, allowScalar ? "[x, y, z] or a number" : "[x, y, z]", Describe(v));
  Vec3 out;
  for (int i = 0; i < 3; ++i) {
    if (!v[i].is_number()) st.Fail(file, Child(path, static_cast<size_t>(i)), "number", Describe(v[i]));
    out[i] = v[i].get<float>();
  }
  return out;
}

// Gives one shared Template per name for as long as somebody holds it, and null for an unknown
// name, which callers report in their own words.
TemplateRef LoadState::RefTo(const std::string& name) {
  auto def = templates.find(name);
  if (def == templates.end()) return nullptr;
  auto& weak = refs[name];
  if (auto live = weak.lock()) return live;
  auto tpl = std::make_shared<Template>();
  tpl->name = name;
  std::shared_ptr<LoadState> keep = self.lock();
  // The definition is looked up by name at each build, so a reference taken before the name was
  // redefined builds the newer definition.
  tpl->build = [keep, name](World& w) -> Object& { return keep->Instantiate(name, w); };
  weak = tpl;
  return tpl;
}

// Tries the nearest scope first and moves outward, so a name inside a template instance hides the
// same name in the file. The whole world is searched last, which lets a scene refer to objects
// from an earlier load. An empty path means the root of the nearest template instance, and gives
// null outside one.
Object* LoadState::Resolve(const std::shared_ptr<Scope>& start, const std::string& path) const {
  auto parts = SplitPath(path);
  for (const Scope* s = start.get(); s; s = s->outer.get()) {
    if (Object* root = s->root.get()) {
      if (parts.empty()) return root;
      // Inside an instance the path starts below the root: "Door/Handle" is looked for under it,
      // and the root's own name is not part of the path.
      Object* cur = root;
      for (const auto& p : parts) {
        cur = cur ? cur->Find(p) : nullptr;
      }
      if (cur) return cur;
    } else if (!parts.empty()) {
      // In a file the first part must be the name of a top-level object. Roots with the same name
      // are tried in turn until one holds the rest of the path.
      for (const auto& r : s->roots) {
        Object* o = r.get();
        if (!o || o->name() != parts[0]) continue;
        Object* cur = o;
        for (size_t i = 1; i < parts.size() && cur; ++i) cur = cur->Find(parts[i]);
        if (cur) return cur;
      }
    }
  }
  if (parts.empty()) return nullptr;
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
  return world->Find(joined);
}

// Touches just the settings that are present, so it can be laid over the same object several
// times: the template's values, then the placement's, then the overrides. The last value written
// wins. Position, rotation and scale are local, and rotation is in degrees.
void LoadState::ApplyObjectProps(Object& o, const json& node, const std::string& file,
                                 const std::string& path, bool isOverride) {
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) Fail(file, Child(path, "name"), "text", Describe(*it));
    // An empty name in a placed node leaves the name the object already has, whereas an override
    // may set an empty one.
    if (isOverride || !it->get<std::string>().empty()) o.SetName(it->get<std::string>());
  }
  if (auto it = node.find("tag"); it != node.end()) {
    if (!it->is_string()) Fail(file, Child(path, "tag"), "text", Describe(*it));
    o.tag = it->get<std::string>();
  }
  if (auto it = node.find("layer"); it != node.end()) {
    if (!IsInt(*it)) Fail(file, Child(path, "layer"), IntExpected(*it), Describe(*it));
    o.layer = it->get<int>();
  }
  if (auto it = node.find("position"); it != node.end())
    o.SetLocalPosition(ReadVec3(*this, *it, file, Child(path, "position"), false));
  if (auto it = node.find("rotation"); it != node.end())
    o.SetLocalEulerAngles(ReadVec3(*this, *it, file, Child(path, "rotation"), false));
  if (auto it = node.find("scale"); it != node.end())
    o.SetLocalScale(ReadVec3(*this, *it, file, Child(path, "scale"), true));
  if (auto it = node.find("active"); it != node.end()) {
    if (!it->is_boolean()) Fail(file, Child(path, "active"), "boolean", Describe(*it));
    o.SetActive(it->get<bool>());
  }
}

// Gives the name a child goes by before it is built, so that override paths can be matched against
// it. A placement without a name goes by its template's: {"template": "Door"} is "WoodDoor" if
// that is the name inside the template.
static std::string NodeName(const LoadState& st, const json& node) {
  if (auto it = node.find("name"); it != node.end() && it->is_string() && !it->get<std::string>().empty())
    return it->get<std::string>();
  if (auto it = node.find("template"); it != node.end() && it->is_string()) {
    auto def = st.templates.find(it->get<std::string>());
    if (def != st.templates.end()) return NodeName(st, def->second->node);
    return it->get<std::string>();
  }
  return "Object";
}

// Builds a node of either kind. A plain one goes straight to BuildPlain. For a placed template it
// gathers the overrides, builds the template's node in a scope of its own, then lays the
// placement's settings over the root, and the overrides of the root over those.
Object& LoadState::BuildNode(const json& node, const std::string& file, const std::string& path,
                             Object* parent, std::vector<Override> incoming, int depth) {
  if (!node.is_object())
    Fail(file, path, "an object (an object with \"name\" or \"template\")", Describe(node));
  auto tplIt = node.find("template");
  if (tplIt == node.end()) return BuildPlain(node, file, path, parent, incoming, depth);

  CheckKeys(*this, node, file, path,
            {"template", "name", "tag", "active", "layer", "position", "rotation", "scale", "overrides"},
            "a placed template");
  if (!tplIt->is_string()) Fail(file, Child(path, "template"), "a template name", Describe(*tplIt));
  const std::string& name = tplIt->get_ref<const std::string&>();
  auto def = templates.find(name);
  if (def == templates.end()) {
    std::vector<std::string> known;
    for (const auto& [n, d] : templates) known.push_back(n);
    Fail(file, Child(path, "template"), "a known template" + Choices(name, known), "\"" + name + "\"");
  }
  if (depth > 32)
    Fail(file, Child(path, "template"), "templates nested at most 32 deep",
         "template \"" + name + "\" placed inside itself");
  std::shared_ptr<const TemplateDef> tpl = def->second;  // keep alive even if redefined meanwhile
  if (ctx) ctx->placed.insert(name);

  // The placement's own overrides first, the enclosing ones after them (the outer placement wins).
  std::vector<Override> overrides;
  if (auto ov = node.find("overrides"); ov != node.end()) {
    std::string ovPath = Child(path, "overrides");
    if (!ov->is_array()) Fail(file, ovPath, "an array of overrides", Describe(*ov));
    for (size_t i = 0; i < ov->size(); ++i) {
      const json& e = (*ov)[i];
      std::string ePath = Child(ovPath, i);
      if (!e.is_object()) Fail(file, ePath, "an override object", Describe(e));
      CheckKeys(
          *this, e, file, ePath,
          {"path", "component", "fields", "name", "tag", "active", "layer", "position", "rotation", "scale"},
          "an override");
      std::string target;
      if (auto p = e.find("path"); p != e.end()) {
        if (!p->is_string())
          Fail(file, Child(ePath, "path"), "an object path inside the template", Describe(*p));
        target = p->get<std::string>();
      }
      // An override may change object settings alone, with neither key, but one key without the
      // other would say nothing usable, so it is refused.
      if (e.contains("fields") != e.contains("component"))
        Fail(file, ePath, "\"component\" and \"fields\" together",
             e.contains("fields") ? "\"fields\" alone" : "\"component\" alone");
      if (auto c = e.find("component"); c != e.end() && !c->is_string())
        Fail(file, Child(ePath, "component"), "a component type name", Describe(*c));
      if (auto f = e.find("fields"); f != e.end() && !f->is_object())
        Fail(file, Child(ePath, "fields"), "an object of fields", Describe(*f));
      overrides.push_back(Override{&e, file, ePath, SplitPath(target), std::make_shared<bool>(false)});
    }
  }
  // Order is precedence: in FieldReader::Overlay and in ApplyObjectProps a later entry replaces an
  // earlier one. If a template's inner placement sets speed 2 and the scene around it sets speed
  // 3, the result is 3.
  for (auto& o : incoming) overrides.push_back(std::move(o));

  auto instance = std::make_shared<Scope>();
  instance->outer = scope;
  auto saved = scope;
  // References asked for while the template is built record this scope. The former one is put back
  // before the placement's own settings are applied.
  scope = instance;
  // Passes the template's file and path, not the placement's, so an error inside the template
  // points to where it was written.
  Object& root = BuildPlain(tpl->node, tpl->file, tpl->path, parent, overrides, depth + 1);
  scope = saved;
  instance->root = root.ref();  // references resolve after the build, so setting it now is in time
  ApplyObjectProps(root, node, file, path, false);
  // Object settings of the overrides aimed at the root itself come last.
  for (const auto& o : overrides)
    if (o.rest.empty() && o.entry) ApplyObjectProps(root, *o.entry, o.file, o.path, true);
  return root;
}

// Builds a node in a fixed order: the object, its own settings, its components, its children, and
// last the overrides aimed at it. Overrides that match nothing on the way are errors, so a renamed
// child or component does not silently lose its changes.
Object& LoadState::BuildPlain(const json& node, const std::string& file, const std::string& path,
                              Object* parent, std::vector<Override>& overrides, int depth) {
  if (!node.is_object()) Fail(file, path, "an object", Describe(node));
  if (node.contains("template")) {
    // A template whose root is itself a placed template.
    return BuildNode(node, file, path, parent, overrides, depth);
  }
  CheckKeys(*this, node, file, path,
            {"name", "tag", "active", "layer", "position", "rotation", "scale", "components", "children"},
            "an object");
  std::string name = "Object";
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) Fail(file, Child(path, "name"), "text", Describe(*it));
    name = it->get<std::string>();
  }
  if (++objects > SceneLimits::kMaxObjects)
    Fail(file, path, "at most " + std::to_string(SceneLimits::kMaxObjects) + " objects in one load",
         "object number " + std::to_string(objects) + " (templates placed inside templates multiply)");
  if (nesting >= SceneLimits::kMaxObjectDepth)
    Fail(file, path, "objects nested at most " + std::to_string(SceneLimits::kMaxObjectDepth) + " deep",
         "one more level inside");
  // A guard object, so that nesting goes down again on every way out, including a thrown
  // SceneError.
  struct Nest {
    int& n;
    explicit Nest(int& v) : n(++v) {}
    ~Nest() { --n; }
  } nest(nesting);
  Object& obj = world->CreateObject(name, parent);
  // Recorded right after creation, before anything else here can throw, so that a failed load can
  // find it. Children are not recorded, since they go with their parent.
  if (ctx && parent == ctx->parent) ctx->created.push_back(obj.ref());
  ApplyObjectProps(obj, node, file, path, false);
  auto myScope = scope;

  // Overrides aimed at this node, and the ones to hand to each child.
  std::vector<Override*> mine;
  for (auto& o : overrides)
    if (o.rest.empty()) {
      mine.push_back(&o);
      *o.used = true;
    }

  if (auto comps = node.find("components"); comps != node.end()) {
    std::string cPath = Child(path, "components");
    if (!comps->is_array()) Fail(file, cPath, "an array of components", Describe(*comps));
    // Overrides that have found their component. Each is used once, for the first component of its
    // type: with two of one type on the object, the second keeps its plain fields.
    std::set<const Override*> applied;
    for (size_t i = 0; i < comps->size(); ++i) {
      const json& c = (*comps)[i];
      std::string ePath = Child(cPath, i);
      if (!c.is_object())
        Fail(file, ePath, "a component object {\"type\": ..., \"fields\": {...}}", Describe(c));
      CheckKeys(*this, c, file, ePath, {"type", "enabled", "fields"}, "a component");
      auto type = c.find("type");
      if (type == c.end()) Fail(file, ePath, "a \"type\"", "none");
      if (!type->is_string()) Fail(file, Child(ePath, "type"), "a component type name", Describe(*type));
      const std::string& typeName = type->get_ref<const std::string&>();
      const SceneRegistry::TypeInfo* info = registry->Find(typeName);
      // A type registered without a create function cannot be placed, so it is reported like an
      // unknown one.
      if (!info || !info->create)
        Fail(file, Child(ePath, "type"), "a known component type" + Choices(typeName, registry->TypeNames()),
             "\"" + typeName + "\"");
      // A component without "fields" goes through the same reader with an empty object, so
      // overrides can still give it values.
      static const json kEmpty = json::object();
      const json* fields = &kEmpty;
      std::string fPath = Child(ePath, "fields");
      if (auto f = c.find("fields"); f != c.end()) {
        if (!f->is_object()) Fail(file, fPath, "an object of fields", Describe(*f));
        fields = &*f;
      }
      FieldReader reader(*this, &obj, *fields, file, fPath);
      for (Override* o : mine) {
        if (applied.count(o)) continue;
        auto oc = o->entry->find("component");
        if (oc == o->entry->end() || oc->get<std::string>() != typeName) continue;
        reader.Overlay(o->entry->at("fields"), o->file, Child(o->path, "fields"));
        applied.insert(o);
      }
      scope = myScope;
      // create asks the reader for the fields it knows, and Finish then refuses whatever is left.
      // The overrides must be laid on before this, or the component would read the plain values.
      Component& comp = info->create(obj, reader);
      reader.Finish();
      if (auto en = c.find("enabled"); en != c.end()) {
        if (!en->is_boolean()) Fail(file, Child(ePath, "enabled"), "boolean", Describe(*en));
        comp.SetEnabled(en->get<bool>());
      }
    }
    for (Override* o : mine)
      if (o->entry->contains("component") && !applied.count(o))
        Fail(o->file, Child(o->path, "component"), "a component of the object \"" + name + "\"",
             "\"" + o->entry->at("component").get<std::string>() + "\", which it does not have");
  } else {
    for (Override* o : mine)
      if (o->entry->contains("component"))
        Fail(o->file, Child(o->path, "component"), "a component of the object \"" + name + "\"",
             "\"" + o->entry->at("component").get<std::string>() + "\" on an object without components");
  }

  if (auto kids = node.find("children"); kids != node.end()) {
    std::string kPath = Child(path, "children");
    if (!kids->is_array()) Fail(file, kPath, "an array of objects", Describe(*kids));
    std::set<std::string> seen;
    for (size_t i = 0; i < kids->size(); ++i) {
      const json& k = (*kids)[i];
      std::string childName = k.is_object() ? NodeName(*this, k) : "";
      std::vector<Override> down;
      // With several children of one name, the overrides go to the first. For two children "Lamp",
      // a path "Lamp/Bulb" changes the bulb of the first one.
      bool first = seen.insert(childName).second;
      if (first)
        for (auto& o : overrides)
          if (!o.rest.empty() && o.rest[0] == childName) {
            // The child gets a copy without the first part, so Lamp and Bulb becomes Bulb, while
            // the original keeps its path for the check for unmatched names below.
            Override d = o;
            d.rest.erase(d.rest.begin());
            down.push_back(std::move(d));
          }
      scope = myScope;
      BuildNode(k, file, Child(kPath, i), &obj, std::move(down), depth);
    }
    scope = myScope;
  }
  // Object settings of the overrides aimed at this node win over the template's own values.
  for (Override* o : mine) ApplyObjectProps(obj, *o->entry, o->file, o->path, true);
  // Overrides whose path names no object.
  for (const auto& o : overrides)
    if (!o.rest.empty()) {
      bool matched = false;
      // Each level checks just the next part of the path. For "Body/Wheel" with no Wheel, the
      // build of the root accepts Body, and the build of Body raises the error and names Wheel.
      if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& k : *kids)
          if (k.is_object() && NodeName(*this, k) == o.rest[0]) matched = true;
      if (!matched)
        Fail(o.file, Child(o.path, "path"), "an object inside the template",
             "no object \"" + o.rest[0] + "\" under \"" + name + "\"");
    }
  return obj;
}

void LoadState::ResolvePending() {
  // Resolving may add nothing new, but take the list first so a throw leaves it clean.
  auto list = std::move(ctx->pending);
  ctx->pending.clear();
  for (auto& p : list) {
    // Each reference is tried on its own, so in a lenient build one that fails does not stop those
    // after it. A strict load throws at the first, and its caller undoes the whole load.
    try {
      Object* target = Resolve(p.scope, p.target);
      if (!target)
        Fail(p.file, p.path, "a path to an existing object", "\"" + p.target + "\", which names no object");
      p.apply(target);
    } catch (const SceneError& e) {
      if (!ctx->lenientRefs) throw;
      if (ctx->logRefs) world->log().Write(std::string("Spawn: reference left empty: ") + e.what());
    }
  }
}

// Reads includes before the file's own templates, so a file can replace an included template by
// defining the same name again. No object is built here, which is why objects may use templates in
// any order.
void LoadState::ReadDocument(const json& doc, const std::string& file, std::set<std::string>& including,
                             json* owned) {
  if (!doc.is_object())
    Fail(file, "", "a scene object {\"templates\": ..., \"objects\": [...]}", Describe(doc));
  CheckKeys(*this, doc, file, "", {"include", "templates", "objects"}, "a scene file");
  if (auto inc = doc.find("include"); inc != doc.end()) {
    if (!inc->is_array()) Fail(file, "/include", "an array of file paths", Describe(*inc));
    for (size_t i = 0; i < inc->size(); ++i) {
      const json& p = (*inc)[i];
      std::string iPath = Child("/include", i);
      if (!p.is_string()) Fail(file, iPath, "a file path inside the assets folder", Describe(p));
      std::string resolved = p.get<std::string>();
      // Includes come from data: keep them inside the assets folder.
      fs::path rel(resolved);
      if (rel.is_absolute())
        Fail(file, iPath, "a path inside the assets folder", "absolute path \"" + resolved + "\"");
      for (const auto& part : rel)
        if (part == "..")
          Fail(file, iPath, "a path inside the assets folder", "\"" + resolved + "\", which leaves it");
      // Normalised, so that "a/./b.json" and "a/b.json" count as one file in the check for
      // circular includes.
      std::string full = (fs::path(assetsDir) / rel).lexically_normal().string();
      if (including.count(full))
        Fail(file, iPath, "a file not already being included", "\"" + resolved + "\" includes itself");
      if (++includes > SceneLimits::kMaxIncludes)
        Fail(file, iPath, "at most " + std::to_string(SceneLimits::kMaxIncludes) + " includes in one load",
             "include number " + std::to_string(includes) + " (files including each other multiply)");
      std::string text, why;
      if (!ReadRegularFile(full, SceneLimits::kMaxFileBytes, text, why))
        Fail(file, iPath, "a readable file", "\"" + full + "\", which " + why);
      ctx->documents.push_back(ParseJsonText(text, full));
      // A std::list keeps its elements in place, so this reference stays valid while nested
      // includes append more documents.
      json& kept = ctx->documents.back();
      including.insert(full);
      if (kept.contains("objects")) Fail(full, "/objects", "templates only in an included file", "objects");
      ReadDocument(kept, full, including, &kept);
      // The set holds the chain of files being read now, not all files seen. Two files may
      // therefore include the same third one, which is read twice and counted twice against the
      // limit.
      including.erase(full);
    }
  }
  if (auto t = doc.find("templates"); t != doc.end()) {
    if (!t->is_object()) Fail(file, "/templates", "an object of named templates", Describe(*t));
    for (auto it = t->begin(); it != t->end(); ++it) {
      std::string tPath = Child("/templates", it.key());
      if (!it->is_object()) Fail(file, tPath, "an object", Describe(*it));
      auto def = std::make_shared<TemplateDef>();
      def->name = it.key();
      if (owned)
        def->node = std::move((*owned)["templates"][it.key()]);  // the value only: `it` stays valid
      else
        def->node = *it;
      // A template that gives neither a name nor a base template is named by its key: "Crate": {}
      // builds an object called Crate. With a base template the name is left out, so that the base
      // can supply it.
      if (!def->node.contains("name") && !def->node.contains("template")) def->node["name"] = it.key();
      def->file = file;
      def->path = tPath;
      templates[it.key()] = std::move(def);
      if (ctx) ctx->defined.push_back(it.key());
      // Drops the shared Template of the old definition, so the next RefTo makes a new one.
      refs.erase(it.key());
    }
  }
}

std::vector<Object*> LoadState::BuildDocument(const json& doc, const std::string& file, Object* parent,
                                              json* owned) {
  std::set<std::string> including;
  ReadDocument(doc, file, including, owned);
  std::vector<Object*> roots;
  // Roots are added as they are built, and references resolve after the last one, so the first
  // object can refer to the third.
  auto fileScope = std::make_shared<Scope>();
  auto saved = scope;
  scope = fileScope;
  if (auto objs = doc.find("objects"); objs != doc.end()) {
    if (!objs->is_array()) Fail(file, "/objects", "an array of objects", Describe(*objs));
    for (size_t i = 0; i < objs->size(); ++i) {
      scope = fileScope;
      Object& o = BuildNode((*objs)[i], file, Child("/objects", i), parent, {}, 0);
      fileScope->roots.push_back(o.ref());
      roots.push_back(&o);
    }
  }
  scope = saved;
  return roots;
}

// Spawns one template at the scene root as if a scene held a single placement of it. The context,
// scope and counts are its own, and what was there before is put back on both ways out. On failure
// the partial copy is destroyed and the error goes on to the caller.
Object& LoadState::Instantiate(const std::string& name, World& w) {
  if (&w != world) throw SceneError("<spawn>", "", "the world the template was loaded into", "another world");
  auto def = templates.find(name);
  if (def == templates.end()) throw SceneError("<spawn>", "", "a known template", "\"" + name + "\"");
  LoadContext local;
  local.lenientRefs = true;
  local.logRefs = true;
  LoadContext* savedCtx = ctx;
  auto savedScope = scope;
  ctx = &local;
  // With no outer scope, paths in the template are looked for in the instance and then in the
  // world, not in the scope of a build that happens to be running.
  scope = nullptr;
  CountsT savedCounts = ResetCounts();  // each spawn is a load of its own
  // The one pair in the list makes this the JSON object {"template": name}, which BuildNode reads
  // like a placement from a file. It stays alive until the build is over.
  json placement = {{"template", name}};
  try {
    Object& root = BuildNode(placement, def->second->file, def->second->path, nullptr, {}, 0);
    // Must run before ctx is put back, since it takes its list from the current context.
    ResolvePending();
    ctx = savedCtx;
    scope = savedScope;
    RestoreCounts(savedCounts);
    return root;
  } catch (...) {
    for (auto& r : local.created) world->Destroy(r.get());
    ctx = savedCtx;
    scope = savedScope;
    RestoreCounts(savedCounts);
    throw;
  }
}

// A template that is only spawned later would show its faults only then, in the middle of play:
// build each one once at load (inside the load, so no hook runs) and throw the copy away.
void LoadState::TrialBuild(const std::string& name) {
  LoadContext trial;
  trial.lenientRefs = true;
  LoadContext* savedCtx = ctx;
  auto savedScope = scope;
  ctx = &trial;
  scope = nullptr;
  // Runs after success as well as failure, because the copy is not wanted in either case. The
  // counts are not reset for a trial, so its objects add to those of the load.
  auto cleanup = [&] {
    for (auto& r : trial.created) world->Destroy(r.get());
    ctx = savedCtx;
    scope = savedScope;
  };
  try {
    auto def = templates.at(name);
    json placement = {{"template", name}};
    BuildNode(placement, def->file, def->path, nullptr, {}, 0);
    ResolvePending();
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

// ---- field reader ----

FieldReader::FieldReader(LoadState& state, Object* object, const json& fields, std::string file,
                         std::string path)
    : state_(state), object_(object), file_(std::move(file)), path_(std::move(path)) {
  Overlay(fields, file_, path_);
}

FieldReader::~FieldReader() = default;

// Replaces fields of the same name and adds new ones: {"speed": 2, "hp": 5} under {"speed": 3}
// reads as speed 3 and hp 5. An entry brings its file and path along, so a bad value is reported
// where it was written. Entries point into the JSON, which must outlive the reader, and a replaced
// entry counts as unread again.
void FieldReader::Overlay(const json& fields, std::string file, std::string path) {
  if (!fields.is_object()) state_.Fail(file, path, "an object of fields", Describe(fields));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    Entry e{it.key(), &*it, file, Child(path, it.key()), false};
    auto existing =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& x) { return x.name == it.key(); });
    if (existing != entries_.end())
      *existing = std::move(e);
    else
      entries_.push_back(std::move(e));
  }
}

World& FieldReader::world() const {
  return *state_.world;
}

const FieldReader::Entry* FieldReader::Lookup(std::string_view name) const {
  for (const auto& e : entries_)
    if (e.name == name) return &e;
  return nullptr;
}

// Does not mark the field as read: one that is tested here and then not taken is still refused by
// Finish.
bool FieldReader::Has(std::string_view name) const {
  return Lookup(name) != nullptr;
}

// The way by which the Read functions fetch a value. It notes the name even when the field is
// absent, so Finish can suggest it for a misspelt one. A null pointer means the field is absent; a
// JSON null comes back as a value.
const json* FieldReader::Take(std::string_view name) {
  if (std::find(asked_.begin(), asked_.end(), name) == asked_.end()) asked_.emplace_back(name);
  for (auto& e : entries_)
    if (e.name == name) {
      e.read = true;
      return e.value;
    }
  return nullptr;
}

std::string FieldReader::PathOf(std::string_view name) const {
  if (const Entry* e = Lookup(name)) return e->path;
  // An absent field is given the path it would have had.
  return Child(path_, name);
}

void FieldReader::Fail(std::string_view name, std::string expected, std::string found) const {
  const Entry* e = Lookup(name);
  state_.Fail(e ? e->file : file_, PathOf(name), std::move(expected), std::move(found));
}

// Call this after the last read: a field nobody asked for is an error. If a component asks for
// "speed" and the data says "sped", the message suggests "speed".
void FieldReader::Finish() {
  for (const auto& e : entries_)
    if (!e.read) {
      std::string what = object_ ? "a field this component reads" : "a known field";
      std::string close = Closest(e.name, asked_);
      if (!close.empty()) what += " (did you mean \"" + close + "\"?)";
      state_.Fail(e.file, e.path, what, "unknown field \"" + e.name + "\"");
    }
}

// As in the other Read functions, an absent field leaves v as it was, so the value the component
// set beforehand serves as the default.
void FieldReader::Read(std::string_view name, int& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!IsInt(*j)) Fail(name, IntExpected(*j), Describe(*j));
  v = j->get<int>();
}

void FieldReader::Read(std::string_view name, float& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_number()) Fail(name, "number", Describe(*j));
  v = j->get<float>();
}

void FieldReader::Read(std::string_view name, double& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_number()) Fail(name, "number", Describe(*j));
  v = j->get<double>();
}

void FieldReader::Read(std::string_view name, bool& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_boolean()) Fail(name, "boolean", Describe(*j));
  v = j->get<bool>();
}

void FieldReader::Read(std::string_view name, std::string& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_string()) Fail(name, "text", Describe(*j));
  v = j->get<std::string>();
}

// Fills a vector of exactly N numbers. An array of another length is refused, not padded or cut.
template <int N, class V>
static void ReadNumbers(FieldReader& f, std::string_view name, const json& j, V& out,
                        const std::string& label) {
  if (!j.is_array() || j.size() != N) f.Fail(name, label, Describe(j));
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number())
      f.Fail(name, label + " of numbers", "element " + std::to_string(i) + " " + Describe(j[i]));
    out[i] = j[i].get<float>();
  }
}

void FieldReader::Read(std::string_view name, Vec2& v) {
  if (const json* j = Take(name)) ReadNumbers<2>(*this, name, *j, v, "[x, y]");
}

void FieldReader::Read(std::string_view name, Vec3& v) {
  if (const json* j = Take(name)) ReadNumbers<3>(*this, name, *j, v, "[x, y, z]");
}

// Accepts a colour as text, three numbers or four. "#FF8000" gives 1, about 0.502, 0, with alpha 1
// because none was written. Numbers in an array are taken as they stand, without dividing by 255.
void FieldReader::Read(std::string_view name, Vec4& v) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    bool ok = s.size() == 7 || s.size() == 9;
    // The digits are checked here because std::stoi throws on text that does not start with one,
    // and would stop early at a bad second digit.
    ok = ok && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c));
         });
    if (!ok) Fail(name, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", Describe(*j));
    auto byte = [&](size_t at) {
      return static_cast<float>(std::stoi(s.substr(at, 2), nullptr, 16)) / 255.0f;
    };
    v = Vec4(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 1.0f);
    return;
  }
  if (j->is_array() && j->size() == 3) {
    Vec3 rgb;
    ReadNumbers<3>(*this, name, *j, rgb, "[r, g, b]");
    v = Vec4(rgb, 1.0f);
    return;
  }
  ReadNumbers<4>(*this, name, *j, v, "[x, y, z, w] or a colour");
}

// The data holds three angles in degrees, not the four parts of the quaternion.
void FieldReader::Read(std::string_view name, Quat& v) {
  const json* j = Take(name);
  if (!j) return;
  Vec3 e;
  ReadNumbers<3>(*this, name, *j, e, "Euler angles [x, y, z]");
  v = EulerToQuat(e);
}

void FieldReader::Read(std::string_view name, std::vector<int>& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) Fail(name, "an array of integers", Describe(*j));
  // Collected apart and moved in at the end, so the array in the data replaces the old contents as
  // a whole, and v is unchanged if an element is refused. An empty array empties v.
  std::vector<int> out;
  for (size_t i = 0; i < j->size(); ++i) {
    if (!IsInt((*j)[i]))
      state_.Fail(Lookup(name)->file, Child(PathOf(name), i), IntExpected((*j)[i]), Describe((*j)[i]));
    out.push_back((*j)[i].get<int>());
  }
  v = std::move(out);
}

void FieldReader::Read(std::string_view name, std::vector<float>& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) Fail(name, "an array of numbers", Describe(*j));
  std::vector<float> out;
  for (size_t i = 0; i < j->size(); ++i) {
    if (!(*j)[i].is_number())
      state_.Fail(Lookup(name)->file, Child(PathOf(name), i), "number", Describe((*j)[i]));
    out.push_back((*j)[i].get<float>());
  }
  v = std::move(out);
}

void FieldReader::Read(std::string_view name, std::vector<std::string>& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) Fail(name, "an array of texts", Describe(*j));
  std::vector<std::string> out;
  for (size_t i = 0; i < j->size(); ++i) {
    if (!(*j)[i].is_string())
      state_.Fail(Lookup(name)->file, Child(PathOf(name), i), "text", Describe((*j)[i]));
    out.push_back((*j)[i].get<std::string>());
  }
  v = std::move(out);
}

// Accepts the name or its number, but a number must be in the table. With Off as 0 and On as 1,
// both "On" and 1 give 1, while 2 is refused. Names must match exactly, including case.
void FieldReader::ReadNamed(std::string_view name, int& v,
                            const std::vector<std::pair<std::string, int>>& table) {
  const json* j = Take(name);
  if (!j) return;
  std::string names;
  for (const auto& [n, val] : table) names += (names.empty() ? "" : ", ") + n;
  if (IsInt(*j)) {
    int x = j->get<int>();
    for (const auto& [n, val] : table)
      if (val == x) {
        v = x;
        return;
      }
    Fail(name, "one of " + names, Describe(*j));
  }
  if (!j->is_string()) Fail(name, "one of " + names, Describe(*j));
  for (const auto& [n, val] : table)
    if (n == j->get<std::string>()) {
      v = val;
      return;
    }
  Fail(name, "one of " + names, Describe(*j));
}

std::string FieldReader::TypeLabel(const std::type_info& t) const {
  return state_.registry->LabelOf(t);
}

// Checks the form of the value now and leaves the target for ResolvePending. Null in the data
// clears the reference at once, while an absent field does not touch it. assign usually refers to
// a field of the component being built, so that field must stay where it is until the build is
// resolved.
void FieldReader::RefComponent(std::string_view name, std::string typeLabel,
                               std::function<bool(Object*)> assign) {
  const json* j = Take(name);
  if (!j) return;
  const Entry* e = Lookup(name);
  if (j->is_null()) {
    assign(nullptr);
    return;
  }
  if (!j->is_string()) Fail(name, "an object path or null", Describe(*j));
  std::string target = j->get<std::string>();
  std::string file = e->file, path = e->path;
  LoadState* st = &state_;
  state_.ctx->pending.push_back(
      Pending{state_.scope, target, file, path, [=](Object* o) {
                if (!assign(o))
                  st->Fail(file, path, typeLabel.empty() ? "an object" : "an object with a " + typeLabel,
                           "\"" + o->Path() + "\" without one");
              }});
}

// One element of an array of references. The caller must have checked the array with ArraySize,
// and index must be below that size, since neither is tested here. A null element returns without
// calling assign, so the slot keeps what the caller put in it.
void FieldReader::RefComponentAt(std::string_view name, size_t index, std::string typeLabel,
                                 std::function<bool(Object*)> assign) {
  const Entry* e = Lookup(name);
  const json& j = (*e->value)[index];
  std::string file = e->file, path = Child(e->path, index);
  if (j.is_null()) return;
  if (!j.is_string()) state_.Fail(file, path, "an object path or null", Describe(j));
  LoadState* st = &state_;
  state_.ctx->pending.push_back(Pending{state_.scope, j.get<std::string>(), file, path, [=](Object* o) {
                                          if (!assign(o))
                                            st->Fail(file, path, "an object with a " + typeLabel,
                                                     "\"" + o->Path() + "\" without one");
                                        }});
}

// Gives 0 for an absent field and for an empty array; Has tells them apart.
size_t FieldReader::ArraySize(std::string_view name) {
  const json* j = Take(name);
  if (!j) return 0;
  if (!j->is_array()) Fail(name, "an array", Describe(*j));
  return j->size();
}

void FieldReader::Ref(std::string_view name, ObjectRef& ref) {
  RefComponent(name, "", [&ref](Object* o) {
    ref = ObjectRef(o);
    return true;
  });
}

void FieldReader::Ref(std::string_view name, ObjectRef& ref, std::string what,
                      std::function<bool(Object*)> check) {
  RefComponent(name, std::move(what), [&ref, check](Object* o) {
    ref = ObjectRef(o);
    return o == nullptr || check(o);
  });
}

void FieldReader::Ref(std::string_view name, std::vector<ObjectRef>& refs) {
  if (!Has(name)) return;
  size_t n = ArraySize(name);
  // Sized before the callbacks are made, because each one writes to its own index later. The
  // vector must not be shortened or moved until the references are resolved. Null elements stay as
  // empty handles, so the positions match the data.
  refs.assign(n, ObjectRef());
  for (size_t i = 0; i < n; ++i)
    RefComponentAt(name, i, "", [&refs, i](Object* o) {
      refs[i] = ObjectRef(o);
      return true;
    });
}

// Opens a reader on a nested object: the field itself when index is -1, otherwise that element of
// the array. The field must be present, which the caller finds out first. The record keeps its own
// list of names asked for, so Finish must be called on it too; the outer reader does not look
// inside.
std::unique_ptr<FieldReader> FieldReader::Record(std::string_view name, size_t index) {
  const Entry* e = Lookup(name);
  Take(name);
  const json& v = index == static_cast<size_t>(-1) ? *e->value : (*e->value)[index];
  std::string path = index == static_cast<size_t>(-1) ? e->path : Child(e->path, index);
  if (!v.is_object()) state_.Fail(e->file, path, "a record (an object of fields)", Describe(v));
  return std::make_unique<FieldReader>(state_, object_, v, e->file, path);
}

void FieldReader::Template(std::string_view name, TemplateRef& tpl) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_null()) {
    tpl = nullptr;
    return;
  }
  if (!j->is_string()) Fail(name, "a template name or null", Describe(*j));
  // Resolved at once, unlike an object reference, because all templates of the load are registered
  // before the first object is built. Just the name is looked up, so a template may refer to
  // itself here.
  tpl = state_.RefTo(j->get<std::string>());
  if (!tpl) Fail(name, "a known template", "\"" + j->get<std::string>() + "\"");
}

void FieldReader::Template(std::string_view name, std::vector<TemplateRef>& tpls) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) Fail(name, "an array of template names", Describe(*j));
  std::vector<TemplateRef> out;
  const Entry* e = Lookup(name);
  for (size_t i = 0; i < j->size(); ++i) {
    const json& v = (*j)[i];
    if (v.is_null()) {
      // A null keeps its place in the list, so later templates hold the index they have in the
      // data.
      out.push_back(nullptr);
      continue;
    }
    if (!v.is_string()) state_.Fail(e->file, Child(e->path, i), "a template name or null", Describe(v));
    auto t = state_.RefTo(v.get<std::string>());
    if (!t) state_.Fail(e->file, Child(e->path, i), "a known template", "\"" + v.get<std::string>() + "\"");
    out.push_back(std::move(t));
  }
  tpls = std::move(out);
}

// Replaces the event's listeners with those in the data; null leaves it with none, and an absent
// field does not change it. Names and arguments are checked now, and each listener is added when
// its target resolves, in the order of the array.
void FieldReader::Event(std::string_view name, SceneEvent& ev) {
  const json* j = Take(name);
  if (!j) return;
  ev.Clear();
  if (j->is_null()) return;
  const Entry* e = Lookup(name);
  if (!j->is_array())
    Fail(name, "an array of listeners [{\"target\", \"component\", \"op\", \"arg\"}]", Describe(*j));
  for (size_t i = 0; i < j->size(); ++i) {
    const json& l = (*j)[i];
    std::string lPath = Child(e->path, i);
    const std::string& file = e->file;
    if (!l.is_object())
      state_.Fail(file, lPath, "a listener {\"target\", \"component\", \"op\", \"arg\"}", Describe(l));
    CheckKeys(state_, l, file, lPath, {"target", "component", "op", "arg"}, "a listener");
    auto t = l.find("target");
    if (t == l.end()) state_.Fail(file, lPath, "a \"target\" object path", "none");
    if (!t->is_string()) state_.Fail(file, Child(lPath, "target"), "an object path", Describe(*t));
    auto op = l.find("op");
    if (op == l.end()) state_.Fail(file, lPath, "an \"op\"", "none");
    if (!op->is_string()) state_.Fail(file, Child(lPath, "op"), "an operation name", Describe(*op));
    // Without a "component" the operation belongs to the object itself.
    std::string compName = "GameObject";
    if (auto c = l.find("component"); c != l.end()) {
      if (!c->is_string())
        state_.Fail(file, Child(lPath, "component"), "a component type name", Describe(*c));
      compName = c->get<std::string>();
    }
    std::string opName = op->get<std::string>();
    EventArg::Constant constant;
    if (auto a = l.find("arg"); a != l.end()) {
      // The order of the tests decides the type: 3 is kept as an int, 2.5 as a float, and
      // 3000000000 is refused before the general number case could turn it into a float. A missing
      // or null "arg" leaves the constant unset.
      if (a->is_boolean())
        constant = a->get<bool>();
      else if (IsInt(*a))
        constant = a->get<int>();
      else if (a->is_number_integer())
        state_.Fail(file, Child(lPath, "arg"), "a 32-bit integer", Describe(*a));
      else if (a->is_number())
        constant = a->get<float>();
      else if (a->is_string())
        constant = a->get<std::string>();
      else if (!a->is_null())
        state_.Fail(file, Child(lPath, "arg"), "a boolean, number or text", Describe(*a));
    }
    SceneEvent::Listener proto;
    proto.needsTarget = true;
    proto.constant = constant;
    std::string target = t->get<std::string>();
    const auto& reg = *state_.registry;
    if (compName == "GameObject") {
      auto* fn = reg.FindObjectOp(opName);
      if (!fn)
        state_.Fail(file, Child(lPath, "op"),
                    "an operation of GameObject (" + Join(reg.ObjectOpNames()) + ")", "\"" + opName + "\"");
      auto call = *fn;
      proto.call = [call](Object* o, const EventArg& a) {
        if (o) call(*o, a);
      };
    } else {
      const SceneRegistry::TypeInfo* info = reg.Find(compName);
      if (!info)
        state_.Fail(file, Child(lPath, "component"),
                    "a known component type" + Choices(compName, reg.TypeNames()), "\"" + compName + "\"");
      auto it = info->ops.find(opName);
      if (it == info->ops.end()) {
        std::vector<std::string> ops;
        for (const auto& [n, f] : info->ops) ops.push_back(n);
        state_.Fail(file, Child(lPath, "op"), "an operation of " + compName + " (" + Join(ops) + ")",
                    "\"" + opName + "\"");
      }
      auto call = it->second;
      auto find = info->find;
      // The component is looked up again at each call, so a listener whose component has gone does
      // nothing.
      proto.call = [call, find](Object* o, const EventArg& a) {
        if (!o) return;
        if (Component* c = find(*o)) call(*c, a);
      };
    }
    SceneEvent* evp = &ev;
    std::string tPath = Child(lPath, "target");
    auto finder = compName == "GameObject" ? SceneRegistry::Finder() : reg.Find(compName)->find;
    LoadState* st = &state_;
    // Captures by value, since the locals are gone when it runs, and is mutable so that proto can
    // be moved into the event. The event itself is held by pointer and must stay in place until
    // then.
    state_.ctx->pending.push_back(Pending{state_.scope, target, file, tPath, [=](Object* o) mutable {
                                            if (finder && !finder(*o))
                                              st->Fail(file, tPath, "an object with a " + compName,
                                                       "\"" + o->Path() + "\" without one");
                                            proto.target = ObjectRef(o);
                                            proto.description = o->Path() + ":" + compName + "." + opName;
                                            evp->AddListener(std::move(proto));
                                          }});
  }
}

// Counts as reading the field, so Finish accepts it whatever it holds; the caller has to check its
// shape.
const json* FieldReader::Raw(std::string_view name) {
  return Take(name);
}

// ---- registry ----

SceneRegistry::SceneRegistry() {
  ObjectOperation("show", [](Object& o, const EventArg&) { o.SetActive(true); });
  ObjectOperation("hide", [](Object& o, const EventArg&) { o.SetActive(false); });
  ObjectOperation("SetActive", [](Object& o, const EventArg& a) { o.SetActive(a.Bool(true)); });
  ObjectOperation("Destroy", [](Object& o, const EventArg&) { o.world().Destroy(&o); });
}

void SceneRegistry::ObjectOperation(const std::string& op, std::function<void(Object&, const EventArg&)> fn) {
  objectOps_[op] = std::move(fn);
}

const SceneRegistry::TypeInfo* SceneRegistry::Find(std::string_view typeName) const {
  auto it = types_.find(typeName);
  return it == types_.end() ? nullptr : &it->second;
}

const std::function<void(Object&, const EventArg&)>* SceneRegistry::FindObjectOp(std::string_view op) const {
  auto it = objectOps_.find(op);
  return it == objectOps_.end() ? nullptr : &it->second;
}

// Falls back to the compiler's own name for a type that was not registered, so an error message
// still has something to show.
std::string SceneRegistry::LabelOf(const std::type_info& t) const {
  auto it = labels_.find(std::type_index(t));
  return it == labels_.end() ? std::string(t.name()) : it->second;
}

std::vector<std::string> SceneRegistry::TypeNames() const {
  std::vector<std::string> out;
  // Lists just the types that can be created, because the names are offered as choices for a
  // component in a scene.
  for (const auto& [n, info] : types_)
    if (info.create) out.push_back(n);
  return out;
}

std::vector<std::string> SceneRegistry::ObjectOpNames() const {
  std::vector<std::string> out;
  for (const auto& [n, f] : objectOps_) out.push_back(n);
  return out;
}

// ---- loader ----

SceneLoader::SceneLoader(World& world, const SceneRegistry& registry, std::string assetsDir)
    : world_(world), assetsDir_(std::move(assetsDir)), state_(std::make_shared<LoadState>()) {
  state_->world = &world;
  // The registry is copied, so types registered with the caller's copy after this are not known to
  // the loader.
  state_->registry = std::make_shared<const SceneRegistry>(registry);
  state_->assetsDir = assetsDir_;
  state_->self = state_;
}

SceneLoader::~SceneLoader() {
  // The installed function captures this loader, so it must leave the world before the loader
  // goes. The world has to be alive still at this point.
  if (world_.levelLoader && installed_) world_.levelLoader = nullptr;
}

std::vector<Object*> SceneLoader::LoadFile(const std::string& path, Object* parent) {
  fs::path p(path);
  // A relative path is tried inside the assets folder first: with "assets", "scenes/a.json"
  // becomes "assets/scenes/a.json". If that does not exist but the path as given does, the path as
  // given is used.
  std::string full = p.is_absolute() || assetsDir_.empty() ? path : (fs::path(assetsDir_) / p).string();
  if (!fs::exists(full) && fs::exists(path)) full = path;
  std::string text, why;
  if (!ReadRegularFile(full, SceneLimits::kMaxFileBytes, text, why))
    throw SceneError(full, "", "a readable scene file", "a file that " + why);
  return LoadString(text, full, parent);
}

std::vector<Object*> SceneLoader::LoadString(std::string_view text, const std::string& fileName,
                                             Object* parent) {
  json doc = ParseJsonText(text, fileName);
  // The document belongs to this call, so its templates may be moved out instead of copied. It
  // stays alive until Load returns, which the overrides pointing into it need.
  return Load(doc, &doc, fileName, parent);
}

std::vector<Object*> SceneLoader::LoadJson(const json& doc, const std::string& fileName, Object* parent) {
  // The caller keeps this document, so nothing is moved out of it and its templates are copied.
  return Load(doc, nullptr, fileName, parent);
}

// Loads a whole document or nothing. Objects are built and references resolved inside one
// BeginLoad and EndLoad pair, and templates that no object used are tried once before the load is
// accepted.
std::vector<Object*> SceneLoader::Load(const json& doc, json* owned, const std::string& fileName,
                                       Object* parent) {
  LoadState& st = *state_;
  const json& kept = doc;
  LoadContext ctx;
  ctx.parent = parent;
  LoadContext* savedCtx = st.ctx;
  // Copies the map but not the definitions, which are shared pointers, so undoing a failed load
  // just puts the map back.
  auto templatesBefore = st.templates;
  st.ctx = &ctx;
  // A load from inside a load (a level loaded by a component's hook) counts on its own.
  LoadState::CountsT saved = st.ResetCounts();
  world_.BeginLoad();
  try {
    auto roots = st.BuildDocument(kept, fileName, parent, owned);
    st.ResolvePending();
    for (const auto& name : ctx.defined)
      if (st.templates.count(name) && !ctx.placed.count(name)) st.TrialBuild(name);
    // The context lives on this stack frame and must not be left in the state. It is put back
    // before the load ends, so work started from there does not add to this finished load.
    st.ctx = savedCtx;
    st.RestoreCounts(saved);
    world_.EndLoad(startNow_);
    return roots;
  } catch (...) {
    // Refuse the whole file: nothing it built stays, no template it defined stays.
    for (auto& r : ctx.created) world_.Destroy(r.get());
    st.templates = std::move(templatesBefore);
    st.ctx = savedCtx;
    st.RestoreCounts(saved);
    world_.EndLoad(false);
    throw;
  }
}

TemplateRef SceneLoader::FindTemplate(std::string_view name) const {
  return state_->RefTo(std::string(name));
}

std::vector<std::string> SceneLoader::TemplateNames() const {
  std::vector<std::string> out;
  for (const auto& [n, d] : state_->templates) out.push_back(n);
  return out;
}

// Turns a resource path into an absolute file path inside the assets folder. "Levels/Forest" gives
// the folder's Levels/Forest.json, and an existing ".json" is not doubled. Absolute paths and any
// ".." part are refused before the join.
std::string SceneLoader::ResolveAssetPath(const std::string& resourcePath) const {
  const std::string file = "level template";
  if (resourcePath.empty())
    throw SceneError(file, "", "a resource path inside the assets folder", "an empty path");
  fs::path rel(resourcePath);
  if (rel.is_absolute() || resourcePath[0] == '/' || resourcePath[0] == '\\' || rel.has_root_name())
    throw SceneError(file, "", "a resource path inside the assets folder",
                     "absolute path \"" + resourcePath + "\"");
  for (const auto& part : rel)
    if (part == "..")
      throw SceneError(file, "", "a resource path inside the assets folder",
                       "\"" + resourcePath + "\", which leaves it");
  if (rel.extension() != ".json") rel += ".json";  // "Level_1.5" is a name, not an extension
  // Absolute, so LoadFile does not join the assets folder a second time.
  return fs::absolute(fs::path(assetsDir_) / rel).lexically_normal().string();
}

// Gives the world a function that loads a level file under a parent during play. A SceneError is
// logged and turned into null instead of ending the game; a file without objects gives null as
// well.
void SceneLoader::InstallLevelLoader() {
  installed_ = true;
  world_.levelLoader = [this](World& w, const std::string& resourcePath, Object* parent) -> Object* {
    try {
      std::string full = ResolveAssetPath(resourcePath);
      // Mid-play loads start their components before the next update, as spawns do.
      bool saved = startNow_;
      startNow_ = false;
      std::vector<Object*> roots;
      try {
        roots = LoadFile(full, parent);
      } catch (...) {
        startNow_ = saved;
        throw;
      }
      startNow_ = saved;
      if (roots.empty()) return nullptr;
      if (roots.size() == 1) return roots[0];
      // Several roots: gather them under one named after the resource.
      w.BeginLoad();
      Object& holder = w.CreateObject(fs::path(resourcePath).stem().string(), parent);
      // Keeps the local values: the holder is new, with an identity transform under the same
      // parent, so the roots stay where they were in the world.
      for (Object* r : roots) r->SetParent(&holder, false);
      w.EndLoad(false);
      return &holder;
    } catch (const SceneError& e) {
      w.log().Write(std::string("Level template refused: ") + e.what());
      return nullptr;
    }
  };
}

}  // namespace engine
