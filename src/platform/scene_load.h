#pragma once
// What the scene-data files share and callers never see: the state of one running load (scopes,
// template definitions, overrides on their way down, references waiting for the end of the load)
// and the small JSON helpers every refusal is worded with. Only src/platform/scene_*.cpp include it.
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene_data.h"

namespace engine {

namespace scene_detail {

using json = nlohmann::json;

// scene_json.cpp: parsing, JSON paths and how a value is named in an error.
// The document in `text`, or a SceneError with the file, line and column.
json ParseJsonText(std::string_view text, const std::string& file);
// path + "/" + key (escaped as a JSON pointer), or + "/" + index.
std::string Child(const std::string& path, std::string_view key);
std::string Child(const std::string& path, size_t index);
// "integer 3", "text \"a\"", "array of 2": what an error says it found.
std::string Describe(const json& v);
// The game's integers are 32-bit: a larger one in the data is refused, never cut down.
bool IsInt(const json& v);
std::string IntExpected(const json& v);

// scene_fields.cpp: naming the choices when a name is unknown.
std::string Join(const std::vector<std::string>& names);
// The closest name to a misspelt one, when it is close enough to be what was meant.
std::string Closest(std::string_view found, const std::vector<std::string>& names);
// " (a, b, c)" for a few names; for many, the likely one.
std::string Choices(std::string_view found, const std::vector<std::string>& names);

}  // namespace scene_detail

using scene_detail::json;

// Where reference paths resolve: a template instance's root, or a file's roots; then outward.
struct Scope {
  ObjectRef root;                // a template instance
  std::vector<ObjectRef> roots;  // a file (when root is none)
  std::shared_ptr<Scope> outer;
};

struct TemplateDef {
  std::string name;
  json node;
  std::string file;
  std::string path;
};

struct Override {
  const json* entry;
  std::string file;
  std::string path;
  std::vector<std::string> rest;  // object path below the node it has reached
  std::shared_ptr<bool> used;
};

struct Pending {
  std::shared_ptr<Scope> scope;
  std::string target;
  std::string file;
  std::string path;
  std::function<void(Object*)> apply;  // throws through the state when the target does not fit
};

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

struct LoadState {
  World* world = nullptr;
  std::shared_ptr<const SceneRegistry> registry;
  std::string assetsDir;
  std::map<std::string, std::shared_ptr<const TemplateDef>, std::less<>> templates;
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

// scene_templates.cpp: refuses a key of node that is not in allowed (what: "a listener").
void CheckKeys(const LoadState& st, const json& node, const std::string& file, const std::string& path,
               std::initializer_list<std::string_view> allowed, const char* what);

}  // namespace engine
