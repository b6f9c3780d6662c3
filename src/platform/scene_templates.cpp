// Building objects from scene data: plain objects and placed templates with their overrides, the
// includes of a file, reference paths resolved at the end of a load, spawns and the trial build of
// each template, all held to SceneLimits.
#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/files.h"
#include "platform/scene_load.h"
#include "platform/world.h"

namespace engine {

using namespace scene_detail;
namespace fs = std::filesystem;

namespace {

// Turns parsed scene data into live objects. ReadDocument collects templates from a file and its
// includes, BuildDocument then builds the file's objects through BuildNode, which expands placed
// templates and hands plain objects to BuildPlain, and the two call each other down the tree.
// References are only queued in the current LoadContext while building; ResolvePending fills them
// once the objects exist. Spawns and trial builds take the same route with a context of their own.
// The current context, scope and counters live in LoadState, so code that swaps them has to put
// them back.
std::vector<std::string> SplitPath(std::string_view path) {
  std::vector<std::string> out;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty and "." parts are dropped, so "Arm//./Hand" gives Arm and Hand. Both "" and "." give
    // an empty list, which the callers take as the starting object itself.
    if (!part.empty() && part != ".") out.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path = path.substr(slash + 1);
  }
  return out;
}

}  // namespace

// Refuses a key outside the allowed list, so a misspelt setting stops the load instead of being
// ignored. The node must already be known to be an object, because asking an array iterator for
// its key throws a json error rather than a SceneError.
void CheckKeys(const LoadState& st, const json& node, const std::string& file, const std::string& path,
               std::initializer_list<std::string_view> allowed, const char* what) {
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
  // Only scale allows the short form: "scale": 2 is accepted, while "position": 2 is refused.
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

// Hands out one shared Template per name for as long as somebody holds it, and null for an unknown
// name. The refs table keeps only weak pointers, so it does not keep a handle alive by itself. The
// handle stores the name rather than the definition, so a spawn uses whatever definition that name
// has at that moment.
TemplateRef LoadState::RefTo(const std::string& name) {
  auto def = templates.find(name);
  if (def == templates.end()) return nullptr;
  auto& weak = refs[name];
  if (auto live = weak.lock()) return live;
  auto tpl = std::make_shared<Template>();
  tpl->name = name;
  // The build function holds a strong pointer to the load state, so a template can still be
  // spawned after its SceneLoader is gone.
  std::shared_ptr<LoadState> keep = self.lock();
  tpl->build = [keep, name](World& w) -> Object& { return keep->Instantiate(name, w); };
  weak = tpl;
  return tpl;
}

// Looks for a path from the innermost scope outwards and finally in the whole world, so a
// template's own parts win over objects of the same name elsewhere. Returns null when nothing
// matches.
Object* LoadState::Resolve(const std::shared_ptr<Scope>& start, const std::string& path) const {
  auto parts = SplitPath(path);
  for (const Scope* s = start.get(); s; s = s->outer.get()) {
    if (Object* root = s->root.get()) {
      // In a template instance the path starts below the root, so an empty path is the root itself
      // and "Hand" is looked up under it without naming the root.
      if (parts.empty()) return root;
      Object* cur = root;
      for (const auto& p : parts) {
        cur = cur ? cur->Find(p) : nullptr;
      }
      if (cur) return cur;
    } else if (!parts.empty()) {
      // In a file's scope the first part must name a root object: "HUD/Score" finds the root HUD
      // and then Score under it. If two roots are called HUD and the first has no Score, the
      // second is tried.
      for (const auto& r : s->roots) {
        Object* o = r.get();
        if (!o || o->name() != parts[0]) continue;
        Object* cur = o;
        for (size_t i = 1; i < parts.size() && cur; ++i) cur = cur->Find(parts[i]);
        if (cur) return cur;
      }
    }
  }
  // An empty path means an instance's root, so outside a template it names nothing.
  if (parts.empty()) return nullptr;
  std::string joined;
  for (const auto& p : parts) joined += (joined.empty() ? "" : "/") + p;
  return world->Find(joined);
}

// Changes only the settings present in the node and leaves the rest of the object alone. Other
// keys, such as an override's "path" or "fields", are ignored, which lets placements and overrides
// be passed in as they are.
void LoadState::ApplyObjectProps(Object& o, const json& node, const std::string& file,
                                 const std::string& path, bool isOverride) {
  if (auto it = node.find("name"); it != node.end()) {
    if (!it->is_string()) Fail(file, Child(path, "name"), "text", Describe(*it));
    // An empty name in an object or a placement leaves the current name in place, while an
    // override may set the name to empty text.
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

// Works out a child's name from the data before the child is built, so overrides can be matched to
// it. A placement without a name takes that of its template's root: {"template": "Enemy"} is
// matched as "Orc" if Enemy's node is named Orc.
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

// Builds one entry of the tree. A node without "template" goes straight to BuildPlain; a placement
// gathers its overrides, opens a new scope and builds the template's root with them, then lays its
// own settings on top.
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
  // Depth grows by one per template entered and is passed unchanged to children, so it measures
  // templates inside templates, not object nesting. This is what stops a template that places
  // itself.
  if (depth > 32)
    Fail(file, Child(path, "template"), "templates nested at most 32 deep",
         "template \"" + name + "\" placed inside itself");
  std::shared_ptr<const TemplateDef> tpl = def->second;  // keep alive even if redefined meanwhile
  // Load skips the trial build of templates recorded here, since placing one has already exercised
  // it.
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
      // An entry with neither key is still valid: it changes only object settings such as the name
      // or position.
      if (e.contains("fields") != e.contains("component"))
        Fail(file, ePath, "\"component\" and \"fields\" together",
             e.contains("fields") ? "\"fields\" alone" : "\"component\" alone");
      if (auto c = e.find("component"); c != e.end() && !c->is_string())
        Fail(file, Child(ePath, "component"), "a component type name", Describe(*c));
      if (auto f = e.find("fields"); f != e.end() && !f->is_object())
        Fail(file, Child(ePath, "fields"), "an object of fields", Describe(*f));
      // The override points at the json entry instead of copying it, so the node must outlive the
      // build. File and path go along so that an error names the place where the override was
      // written, not the template.
      overrides.push_back(Override{&e, file, ePath, SplitPath(target), std::make_shared<bool>(false)});
    }
  }
  for (auto& o : incoming) overrides.push_back(std::move(o));

  // References inside the template are looked up in this instance first, so two copies of a
  // template each find their own parts.
  auto instance = std::make_shared<Scope>();
  instance->outer = scope;
  auto saved = scope;
  scope = instance;
  Object& root = BuildPlain(tpl->node, tpl->file, tpl->path, parent, overrides, depth + 1);
  scope = saved;
  instance->root = root.ref();  // references resolve after the build, so setting it now is in time
  // BuildPlain has already applied the root's overrides, and this call may write over them, which
  // is why they are applied again below. With position x 0 in the template, 1 in the placement and
  // 2 in a root override, x goes 0, 2, 1 and ends at 2.
  ApplyObjectProps(root, node, file, path, false);
  // Object settings of the overrides aimed at the root itself come last.
  for (const auto& o : overrides)
    if (o.rest.empty() && o.entry) ApplyObjectProps(root, *o.entry, o.file, o.path, true);
  return root;
}

// Creates the object first, then its components, then its children, and applies its object
// overrides last. Overrides with an empty remaining path belong to this object; the others are
// passed down by name.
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
  // Counted before the object is created and across the whole load, so small templates that
  // multiply one another are stopped before the excess object exists.
  if (++objects > SceneLimits::kMaxObjects)
    Fail(file, path, "at most " + std::to_string(SceneLimits::kMaxObjects) + " objects in one load",
         "object number " + std::to_string(objects) + " (templates placed inside templates multiply)");
  // Tested before the level is entered, so a limit of 3 would let nesting 0, 1 and 2 through and
  // refuse the fourth level.
  if (nesting >= SceneLimits::kMaxObjectDepth)
    Fail(file, path, "objects nested at most " + std::to_string(SceneLimits::kMaxObjectDepth) + " deep",
         "one more level inside");
  // Raises the nesting count for the rest of this function and lowers it on every way out,
  // exceptions included.
  struct Nest {
    int& n;
    explicit Nest(int& v) : n(++v) {}
    ~Nest() { --n; }
  } nest(nesting);
  Object& obj = world->CreateObject(name, parent);
  // Only objects directly under the load's parent are recorded, as the rest hang below them. This
  // list is what a failed load, a failed spawn and a trial build destroy.
  if (ctx && parent == ctx->parent) ctx->created.push_back(obj.ref());
  ApplyObjectProps(obj, node, file, path, false);
  auto myScope = scope;

  // Overrides aimed at this node, and the ones to hand to each child.
  std::vector<Override*> mine;
  // The pointers in mine refer to elements of overrides, so that list must not grow or shrink
  // until this function is done with them.
  for (auto& o : overrides)
    if (o.rest.empty()) {
      mine.push_back(&o);
      *o.used = true;
    }

  if (auto comps = node.find("components"); comps != node.end()) {
    std::string cPath = Child(path, "components");
    if (!comps->is_array()) Fail(file, cPath, "an array of components", Describe(*comps));
    // A component override goes to the first component of its type only. With two BoxColliders on
    // the object, overrides for BoxCollider all land on the first and the second keeps the
    // template's values.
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
      if (!info || !info->create)
        Fail(file, Child(ePath, "type"), "a known component type" + Choices(typeName, registry->TypeNames()),
             "\"" + typeName + "\"");
      // A component without "fields" still gets a reader over this shared empty object, so
      // overrides can supply its values.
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
        // Overlays must be in place before create, which receives the reader. They carry the
        // override's own file and path for error messages.
        reader.Overlay(o->entry->at("fields"), o->file, Child(o->path, "fields"));
        applied.insert(o);
      }
      scope = myScope;
      Component& comp = info->create(obj, reader);
      // Comes after create, because the component's loader takes its fields from the reader there.
      reader.Finish();
      if (auto en = c.find("enabled"); en != c.end()) {
        if (!en->is_boolean()) Fail(file, Child(ePath, "enabled"), "boolean", Describe(*en));
        comp.SetEnabled(en->get<bool>());
      }
    }
    // An override for a component the object lacks refuses the load, so a template that drops a
    // component cannot silently lose its overrides.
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
      // Among siblings with the same name only the first receives overrides: with two children
      // named Slot, "Slot/Icon" changes the first one's Icon.
      bool first = seen.insert(childName).second;
      if (first)
        for (auto& o : overrides)
          if (!o.rest.empty() && o.rest[0] == childName) {
            // Each level removes one name from its copy: Arm/Hand reaches the child Arm as Hand,
            // and Hand itself with an empty path, where it takes effect.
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
      // Only the next name is checked here, and the child checks the one after it. For "Arm/Hnd"
      // this level accepts Arm, and Arm's own build refuses Hnd.
      bool matched = false;
      if (auto kids = node.find("children"); kids != node.end() && kids->is_array())
        for (const auto& k : *kids)
          if (k.is_object() && NodeName(*this, k) == o.rest[0]) matched = true;
      if (!matched)
        Fail(o.file, Child(o.path, "path"), "an object inside the template",
             "no object \"" + o.rest[0] + "\" under \"" + name + "\"");
    }
  return obj;
}

// Runs after the whole build, so an object may refer to one that comes later in the file. In a
// normal load one missing target refuses everything; spawns and trial builds leave the reference
// empty and carry on with the next.
void LoadState::ResolvePending() {
  // Resolving may add nothing new, but take the list first so a throw leaves it clean.
  auto list = std::move(ctx->pending);
  // A moved-from vector has no promised content, so it is cleared explicitly.
  ctx->pending.clear();
  for (auto& p : list) {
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

// Collects templates without building objects. Includes are read first and in order, so a later
// include replaces a template of the same name from an earlier one, and the including file's own
// definition replaces both.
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
      // Paths start at the assets folder, not at the including file's folder. Normalising makes
      // "ui/./hud.json" and "ui/hud.json" the same entry in the check for circular includes.
      std::string full = (fs::path(assetsDir) / rel).lexically_normal().string();
      // The set holds only the chain of includes now being read, as each file is removed when it
      // is finished. Two files may therefore both include a third, which is then read twice and
      // counts twice towards the limit.
      if (including.count(full))
        Fail(file, iPath, "a file not already being included", "\"" + resolved + "\" includes itself");
      if (++includes > SceneLimits::kMaxIncludes)
        Fail(file, iPath, "at most " + std::to_string(SceneLimits::kMaxIncludes) + " includes in one load",
             "include number " + std::to_string(includes) + " (files including each other multiply)");
      std::string text, why;
      if (!ReadRegularFile(full, SceneLimits::kMaxFileBytes, text, why))
        Fail(file, iPath, "a readable file", "\"" + full + "\", which " + why);
      ctx->documents.push_back(ParseJsonText(text, full));
      json& kept = ctx->documents.back();
      including.insert(full);
      if (kept.contains("objects")) Fail(full, "/objects", "templates only in an included file", "objects");
      ReadDocument(kept, full, including, &kept);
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
      // When the loader owns the parsed document the template is moved out to save a copy, leaving
      // a null value under its key. A document passed in by a caller through LoadJson is copied
      // and stays intact.
      if (owned)
        def->node = std::move((*owned)["templates"][it.key()]);  // the value only: `it` stays valid
      else
        def->node = *it;
      // A template without a name takes its key, so "Coin": {} builds an object named Coin. One
      // that places another template is left alone, so that the inner template's name shows
      // through.
      if (!def->node.contains("name") && !def->node.contains("template")) def->node["name"] = it.key();
      def->file = file;
      def->path = tPath;
      templates[it.key()] = std::move(def);
      if (ctx) ctx->defined.push_back(it.key());
      // Drops the cached handle, so the next RefTo for this name makes a new one.
      refs.erase(it.key());
    }
  }
}

// Reads every template before building the first object, so objects can place templates regardless
// of the order of keys in the file. References are still pending on return; Load resolves them
// next.
std::vector<Object*> LoadState::BuildDocument(const json& doc, const std::string& file, Object* parent,
                                              json* owned) {
  std::set<std::string> including;
  ReadDocument(doc, file, including, owned);
  std::vector<Object*> roots;
  auto fileScope = std::make_shared<Scope>();
  auto saved = scope;
  scope = fileScope;
  if (auto objs = doc.find("objects"); objs != doc.end()) {
    if (!objs->is_array()) Fail(file, "/objects", "an array of objects", Describe(*objs));
    for (size_t i = 0; i < objs->size(); ++i) {
      scope = fileScope;
      Object& o = BuildNode((*objs)[i], file, Child("/objects", i), parent, {}, 0);
      // Roots are added as they are built, and the pending references share this scope, so they
      // see the full list once resolving starts.
      fileScope->roots.push_back(o.ref());
      roots.push_back(&o);
    }
  }
  scope = saved;
  return roots;
}

// Spawns one copy at the top level of the world. It can run while another load is in progress, so
// context, scope and counters are saved first and restored on success and on failure.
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
  // With no outer scope, references are looked up in the spawned copy and then in the world, not
  // in whatever was being built around it.
  scope = nullptr;
  CountsT savedCounts = ResetCounts();  // each spawn is a load of its own
  // Writing the spawn as a placement sends it through the same code as a template placed in a
  // file.
  json placement = {{"template", name}};
  try {
    Object& root = BuildNode(placement, def->second->file, def->second->path, nullptr, {}, 0);
    ResolvePending();
    ctx = savedCtx;
    scope = savedScope;
    RestoreCounts(savedCounts);
    return root;
  } catch (...) {
    // A spawn that fails removes what it had built before the error goes on to the caller.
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
  // References may point at objects that exist only in play, so an unresolved one is no fault
  // here, and logRefs is not turned on for them.
  trial.lenientRefs = true;
  LoadContext* savedCtx = ctx;
  auto savedScope = scope;
  ctx = &trial;
  scope = nullptr;
  // Used after success as well as failure, since the copy is never kept and ctx must not go on
  // pointing at the local trial context.
  auto cleanup = [&] {
    for (auto& r : trial.created) world->Destroy(r.get());
    ctx = savedCtx;
    scope = savedScope;
  };
  try {
    auto def = templates.at(name);
    json placement = {{"template", name}};
    // The counters are not reset as they are for a spawn, so trial copies use up the load's object
    // limit: two unplaced templates of 10 objects add 20.
    BuildNode(placement, def->file, def->path, nullptr, {}, 0);
    ResolvePending();
  } catch (...) {
    cleanup();
    throw;
  }
  cleanup();
}

}  // namespace engine
