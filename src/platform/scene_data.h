#pragma once
// Scene data: the JSON format of the casino and its templates, the per-type registry of component
// loaders and event operations, and the loader that builds objects from it.
//
// File format (JSON; // and /* */ comments are allowed). Top level:
//   { "include": ["templates/chips.json"],          // more files whose templates join this one
//     "templates": { "Chip": { <object> }, ... },   // subtrees defined once
//     "objects": [ <object>, ... ] }                // the scene's roots
// An object:
//   { "name": "Hall", "tag": "Untagged", "active": true, "layer": 0,
//     "position": [x, y, z], "rotation": [x, y, z] (Euler degrees), "scale": [x, y, z] or s,
//     "components": [ { "type": "BoxCollider", "enabled": true, "fields": { "size": [1, 2, 1] } } ],
//     "children": [ <object>, ... ] }
// or a placed template, with overrides of any object below the placed root (path "" is the root):
//   { "template": "RouletteTable", "name": "Roulette One", "position": [...], "rotation": [...],
//     "overrides": [ { "path": "Pad", "active": false, "position": [...],
//                      "component": "MachineUnlock", "fields": { "Price": 500 } } ] }
// Field values: numbers, booleans, texts, [x, y, z] vectors, "#RRGGBB(AA)" or [r, g, b(, a)] colours,
// object references as paths (null for none), template names, arrays of records (objects), and
// events: [ { "target": "Hall/Pad One", "component": "MachineUnlock", "op": "Unlock", "arg": 3 } ]
// ("component" omitted or "GameObject" for the built-ins show, hide, SetActive, Destroy; every
// registered component also has SetEnabled). "arg" is the constant; an operation without one
// gets the integer passed to Invoke(n) (a pad's unlock passes its number).
//
// Paths (race tracks): a "BezierPath" component holds cubic segments through its anchors, in its
// object's space (the object's position and rotation place the track; its scale is not applied):
//   { "type": "BezierPath", "fields": { "closed": true, "anchors": [
//       { "position": [0, 0, 0], "out": [4, 0, 0] },            // "in" mirrors "out" (smooth)
//       { "position": [10, 0, 5], "in": [0, 0, -3], "out": [-4, 0, 0] },  // both: a kink
//       { "position": [0, 0, 10] } ] } }                        // neither: a corner
// "in" and "out" are the handles as offsets from "position" (toward the previous and the next
// anchor); "closed" (default false) adds a segment from the last anchor back to the first. At
// least 2 anchors; every number finite as a 32-bit float. A "PathFollower" drives its object
// along one: { "path": "Track", "speed": 5, "offset": 0, "playing": true, "faceAlongPath": true }
// (speed in units per second; offset: a distance added to the one travelled); operations Play
// and Stop.
//
// Templates are each built once at load (and thrown away) so a fault in one that is only spawned
// later is refused with the file; a spawn's reference that no longer resolves is left none and
// logged rather than stopping the game.
//
// Reference paths: inside a template they are relative to the instance's root ("." is the root,
// "PlayPoint/Pad" a descendant) and fall back to the enclosing instance, then to the scene; in a
// scene file they start at a root ("Casino/Hall/Roulette One"). They are resolved after every
// object of the load exists.
//
// A malformed file is refused with a SceneError naming the file, the JSON path, what was
// expected and what was found; objects built before the fault are destroyed again.
//
// An asset folder may be broken or hostile: one load (a file with everything it includes, its
// trial builds, or one spawn) is held to the limits below, each far above the shipped casino
// (a few thousand objects, 52 includes, objects 8 deep, JSON 17 deep, 71 KB at most), and refused
// past them like any other fault. Only regular files are read (not a FIFO, nor a link to a device).
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/scene.h"
#include "platform/scene_event.h"

namespace engine {

class World;
class SceneRegistry;
struct LoadState;

struct SceneLimits {
  static constexpr int kMaxObjectDepth = 100;  // objects nested in objects (children, placed templates)
  static constexpr int kMaxJsonDepth = 256;    // arrays and objects nested in a file
  static constexpr int kMaxObjects = 200000;   // objects built by one load
  static constexpr int kMaxIncludes = 500;     // files included by one load, counted each time
  static constexpr size_t kMaxFileBytes = 16u << 20;  // one scene file
};

class SceneError : public std::runtime_error {
 public:
  SceneError(std::string file, std::string jsonPath, std::string expected, std::string found);
  const std::string& file() const { return file_; }
  const std::string& jsonPath() const { return jsonPath_; }
  const std::string& expected() const { return expected_; }
  const std::string& found() const { return found_; }

 private:
  std::string file_, jsonPath_, expected_, found_;
};

// Reads one component's (or one record's) fields. Every Read is optional: an absent field leaves
// the C++ default. A field present in the data that no Read asked for is an error (a misspelt
// name must not pass silently). Read straight into the component's own members: references are
// filled in after the whole load, through the address given here.
class FieldReader {
 public:
  // path: the JSON path of the fields object in file (errors name path + "/" + field).
  FieldReader(LoadState& state, Object* object, const nlohmann::json& fields, std::string file,
              std::string path);
  ~FieldReader();
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  bool Has(std::string_view name) const;
  Object& object() const { return *object_; }
  World& world() const;

  void Read(std::string_view name, int& v);
  void Read(std::string_view name, float& v);
  void Read(std::string_view name, double& v);
  void Read(std::string_view name, bool& v);
  void Read(std::string_view name, std::string& v);
  void Read(std::string_view name, Vec2& v);
  void Read(std::string_view name, Vec3& v);
  void Read(std::string_view name, Vec4& v);  // also colours: "#RRGGBB", "#RRGGBBAA", [r, g, b]
  void Read(std::string_view name, Quat& v);  // Euler degrees [x, y, z]
  void Read(std::string_view name, std::vector<int>& v);
  void Read(std::string_view name, std::vector<float>& v);
  void Read(std::string_view name, std::vector<std::string>& v);
  // Enumerations as their integer value, or by name when a table of names is given.
  template <class E>
  requires std::is_enum_v<E>
  void Read(std::string_view name, E& e) {
    int v = static_cast<int>(e);
    Read(name, v);
    e = static_cast<E>(v);
  }
  template <class E>
  requires std::is_enum_v<E>
  void ReadEnum(std::string_view name, E& e, const std::vector<std::pair<std::string, E>>& names) {
    std::vector<std::pair<std::string, int>> table;
    for (const auto& [n, val] : names) table.emplace_back(n, static_cast<int>(val));
    int v = static_cast<int>(e);
    ReadNamed(name, v, table);
    e = static_cast<E>(v);
  }

  // Object references by path (null for none); resolved after the load.
  void Ref(std::string_view name, ObjectRef& ref);
  void Ref(std::string_view name, std::vector<ObjectRef>& refs);
  // A reference whose object must pass `check` once resolved; `what` completes the error's
  // "an object with a ..." (a card whose renderer holds too few material slots).
  void Ref(std::string_view name, ObjectRef& ref, std::string what, std::function<bool(Object*)> check);
  template <class T>
  void Ref(std::string_view name, CompRef<T>& ref) {
    RefComponent(name, TypeLabel(typeid(T)), [&ref](Object* o) {
      T* t = o ? o->GetComponent<T>() : nullptr;
      ref = t;
      return t != nullptr || o == nullptr;
    });
  }
  template <class T>
  void Ref(std::string_view name, std::vector<CompRef<T>>& refs) {
    size_t n = ArraySize(name);
    refs.assign(n, CompRef<T>());
    for (size_t i = 0; i < n; ++i)
      RefComponentAt(name, i, TypeLabel(typeid(T)), [&refs, i](Object* o) {
        T* t = o ? o->GetComponent<T>() : nullptr;
        refs[i] = t;
        return t != nullptr || o == nullptr;
      });
  }
  // Raw pointers for fields that are plain pointers (the object must outlive the holder).
  template <class T>
  void Ref(std::string_view name, T*& ptr) {
    RefComponent(name, TypeLabel(typeid(T)), [&ptr](Object* o) {
      ptr = o ? o->GetComponent<T>() : nullptr;
      return ptr != nullptr || o == nullptr;
    });
  }

  // A template by name (null for none): for spawning chips, bundles, effects.
  void Template(std::string_view name, TemplateRef& tpl);
  void Template(std::string_view name, std::vector<TemplateRef>& tpls);

  // An event's listener list (replaces what the field held).
  void Event(std::string_view name, SceneEvent& ev);

  // An array of records (level tables, piles): the vector is sized first, then each record read.
  template <class R>
  void Array(std::string_view name, std::vector<R>& out, const std::function<void(R&, FieldReader&)>& read) {
    if (!Has(name)) return;
    size_t n = ArraySize(name);
    out.clear();
    out.resize(n);
    for (size_t i = 0; i < n; ++i) {
      auto sub = Record(name, i);
      read(out[i], *sub);
      sub->Finish();
    }
  }
  // One nested record.
  template <class R>
  void Record(std::string_view name, R& out, const std::function<void(R&, FieldReader&)>& read) {
    if (!Has(name)) return;
    auto sub = Record(name, static_cast<size_t>(-1));
    read(out, *sub);
    sub->Finish();
  }

  // A field read the way its member's type is read: a listener list for a SceneEvent, a template
  // for a TemplateRef, a reference for handles and component pointers, a value for the rest.
  // CASINO_FIELDS (below) calls it with the member's own name.
  template <class T>
  void Field(std::string_view name, T& member) {
    if constexpr (std::is_same_v<T, SceneEvent>)
      Event(name, member);
    else if constexpr (requires(FieldReader & f, std::string_view n, T & m) { f.Template(n, m); })
      Template(name, member);
    else if constexpr (requires(FieldReader & f, std::string_view n, T & m) { f.Ref(n, m); })
      Ref(name, member);
    else
      Read(name, member);
  }

  // The raw JSON value of a field (marks it read), for loaders with unusual formats.
  const nlohmann::json* Raw(std::string_view name);
  // Refuses the load at this field.
  [[noreturn]] void Fail(std::string_view name, std::string expected, std::string found) const;

  // Later fields (a placed template's overrides) replace earlier ones of the same name; errors
  // then name the overriding file and path.
  void Overlay(const nlohmann::json& fields, std::string file, std::string path);
  // Reports fields nobody read. Called by the loader after the component's loader ran.
  void Finish();
  std::string PathOf(std::string_view name) const;

 private:
  void ReadNamed(std::string_view name, int& v, const std::vector<std::pair<std::string, int>>& table);
  void RefComponent(std::string_view name, std::string typeLabel, std::function<bool(Object*)> assign);
  void RefComponentAt(std::string_view name, size_t index, std::string typeLabel,
                      std::function<bool(Object*)> assign);
  size_t ArraySize(std::string_view name);
  std::unique_ptr<FieldReader> Record(std::string_view name, size_t index);
  std::string TypeLabel(const std::type_info& t) const;
  const nlohmann::json* Take(std::string_view name);

  struct Entry {
    std::string name;
    const nlohmann::json* value;
    std::string file;
    std::string path;
    bool read = false;
  };
  const Entry* Lookup(std::string_view name) const;

  LoadState& state_;
  Object* object_;
  std::string file_;
  std::string path_;
  std::vector<Entry> entries_;
  std::vector<std::string> asked_;  // every name a Read asked for, to suggest one for a misspelling
};

// CASINO_FIELDS(f, c, Price, Label) reads the fields "Price" and "Label" into c.Price and c.Label,
// in that order, through FieldReader::Field: a field whose scene name is its member's name is
// written once. A field named otherwise, an enum by name or an array of records keeps its own call.
#define CASINO_FIELDS(reader, obj, ...)                                            \
  do {                                                                             \
    __VA_OPT__(CASINO_FIELDS_EXPAND(CASINO_FIELDS_STEP(reader, obj, __VA_ARGS__))) \
  } while (false)
// One member per rescan: the nested expansions allow 64 members in one list.
#define CASINO_FIELDS_STEP(reader, obj, member, ...) \
  (reader).Field(#member, (obj).member);             \
  __VA_OPT__(CASINO_FIELDS_AGAIN CASINO_FIELDS_PARENS(reader, obj, __VA_ARGS__))
#define CASINO_FIELDS_PARENS ()
#define CASINO_FIELDS_AGAIN() CASINO_FIELDS_STEP
#define CASINO_FIELDS_EXPAND(...) \
  CASINO_FIELDS_EXPAND3(CASINO_FIELDS_EXPAND3(CASINO_FIELDS_EXPAND3(CASINO_FIELDS_EXPAND3(__VA_ARGS__))))
#define CASINO_FIELDS_EXPAND3(...) \
  CASINO_FIELDS_EXPAND2(CASINO_FIELDS_EXPAND2(CASINO_FIELDS_EXPAND2(CASINO_FIELDS_EXPAND2(__VA_ARGS__))))
#define CASINO_FIELDS_EXPAND2(...) \
  CASINO_FIELDS_EXPAND1(CASINO_FIELDS_EXPAND1(CASINO_FIELDS_EXPAND1(CASINO_FIELDS_EXPAND1(__VA_ARGS__))))
#define CASINO_FIELDS_EXPAND1(...) __VA_ARGS__

// Per-type component loaders and callable operations. Each subsystem adds its own types from its
// own Register function; nothing here needs editing when a type is added.
class SceneRegistry {
 public:
  using Loader = std::function<::engine::Component&(Object&, FieldReader&)>;
  using Finder = std::function<::engine::Component*(Object&)>;
  using Op = std::function<void(::engine::Component&, const EventArg&)>;

  SceneRegistry();

  // A component type by its scene-data name; the loader fills the fields of a fresh instance.
  template <class T>
  void Component(std::string name, std::function<void(T&, FieldReader&)> load) {
    static_assert(std::is_base_of_v<::engine::Component, T>,
                  "scene components derive from engine::Component");
    TypeInfo& info = types_[name];
    info.name = name;
    info.create = [load](Object& o, FieldReader& f) -> ::engine::Component& {
      T& c = o.AddComponent<T>();
      if (load) load(c, f);
      return c;
    };
    info.find = [](Object& o) -> ::engine::Component* { return o.GetComponent<T>(); };
    // Every component can be switched on and off by an event.
    info.ops.emplace("SetEnabled",
                     [](::engine::Component& c, const EventArg& a) { c.SetEnabled(a.Bool(true)); });
    labels_[std::type_index(typeid(T))] = name;
  }
  // A component type with no fields to load.
  template <class T>
  void Component(std::string name) {
    Component<T>(std::move(name), std::function<void(T&, FieldReader&)>());
  }

  // An operation that scene-wired events may call on a component of type T found on the target.
  template <class T>
  void Operation(const std::string& typeName, const std::string& op,
                 std::function<void(T&, const EventArg&)> fn) {
    TypeInfo& info = types_[typeName];
    info.name = typeName;
    if (!info.find) info.find = [](Object& o) -> ::engine::Component* { return o.GetComponent<T>(); };
    info.ops[op] = [fn](::engine::Component& c, const EventArg& a) { fn(static_cast<T&>(c), a); };
    labels_.emplace(std::type_index(typeid(T)), typeName);
  }

  // Operations on the object itself (component "GameObject" or omitted): show, hide, SetActive...
  void ObjectOperation(const std::string& op, std::function<void(Object&, const EventArg&)> fn);

  struct TypeInfo {
    std::string name;
    std::function<::engine::Component&(Object&, FieldReader&)> create;  // null: not loadable
    Finder find;
    std::map<std::string, Op, std::less<>> ops;
  };
  const TypeInfo* Find(std::string_view typeName) const;
  const std::function<void(Object&, const EventArg&)>* FindObjectOp(std::string_view op) const;
  std::string LabelOf(const std::type_info& t) const;
  std::vector<std::string> TypeNames() const;
  std::vector<std::string> ObjectOpNames() const;

 private:
  std::map<std::string, TypeInfo, std::less<>> types_;
  std::map<std::string, std::function<void(Object&, const EventArg&)>, std::less<>> objectOps_;
  std::map<std::type_index, std::string> labels_;
};

// The platform's own components (colliders, bodies, animator, looks, UI, camera, audio).
void RegisterPlatformComponents(SceneRegistry& registry);
// The UI widgets (ui_loaders.cpp); RegisterPlatformComponents calls it.
void RegisterUiComponents(SceneRegistry& registry);
// The camera rig and the sound players (camera_audio_loaders.cpp); part of the platform's types.
void RegisterCameraAndAudioComponents(SceneRegistry& registry);
// The Bezier paths and the path follower (bezier_loaders.cpp); part of the platform's types.
void RegisterBezierComponents(SceneRegistry& registry);

// Builds scenes from files or JSON text. Templates defined by any load stay available (by name)
// for later loads and for spawning; TemplateRefs keep what they need alive on their own.
class SceneLoader {
 public:
  // assetsDir: the folder level templates and includes are read from.
  SceneLoader(World& world, const SceneRegistry& registry, std::string assetsDir = "");
  ~SceneLoader();
  SceneLoader(const SceneLoader&) = delete;
  SceneLoader& operator=(const SceneLoader&) = delete;

  // Loads a scene file (path as given, or relative to the assets folder) under parent; returns
  // its roots. Throws SceneError.
  std::vector<Object*> LoadFile(const std::string& path, Object* parent = nullptr);
  // The same from JSON text; fileName names it in errors.
  std::vector<Object*> LoadString(std::string_view text, const std::string& fileName = "<string>",
                                  Object* parent = nullptr);
  std::vector<Object*> LoadJson(const nlohmann::json& doc, const std::string& fileName = "<json>",
                                Object* parent = nullptr);

  // A template defined by a load so far; null when unknown.
  TemplateRef FindTemplate(std::string_view name) const;
  std::vector<std::string> TemplateNames() const;

  // Resource path ("Levels/Level 2") to a file inside the assets folder; throws SceneError for
  // absolute paths and ".." escapes. ".json" is added unless the path ends in it.
  std::string ResolveAssetPath(const std::string& resourcePath) const;
  // Makes World::LoadLevelTemplate load "<assets>/<resourcePath>.json" under the given parent.
  // A faulty level is refused: logged, nothing built, null returned.
  void InstallLevelLoader();

  const std::string& assetsDir() const { return assetsDir_; }

 private:
  // owned: the same document when the load may take its templates out of it instead of copying.
  std::vector<Object*> Load(const nlohmann::json& doc, nlohmann::json* owned, const std::string& fileName,
                            Object* parent);

  World& world_;
  std::string assetsDir_;
  std::shared_ptr<LoadState> state_;
  bool installed_ = false;
  bool startNow_ = true;
};

}  // namespace engine
