// Reading a component's fields: typed values, references and templates by name, wired events, and
// the refusal of a field nobody asked for (with the likely name it was meant to be).
#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/scene_load.h"

namespace engine {

namespace scene_detail {

// The separator is added only once out holds text, so {"Open", "Close"} gives "Open, Close". An
// empty list gives "(none)", which keeps the refusal readable.
std::string Join(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "(none)" : out;
}

// Levenshtein distance that ignores case, kept in a single row: after pass i, row[j] is the cost
// of turning the first i characters of a into the first j of b. "Sped" against "speed" gives 1,
// for the one inserted letter.
size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // diag carries the previous pass's value for column j - 1. It must be saved before row[0] is
    // overwritten.
    size_t diag = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is needed twice: now as the cost from above, and as diag for the next
      // column once this cell has been replaced.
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
  // One more than the largest distance accepted, because the test below is strict. A 5-letter name
  // allows up to 2 edits, a 12-letter one up to 4. On a tie the earlier name stays, and with
  // nothing close enough the result is empty.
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
  // Up to 12 names are listed in full. Beyond that only a close match is offered, or just the
  // count: 40 names with none near gives " (40 known)".
  if (names.size() <= 12) return " (" + Join(names) + ")";
  std::string close = Closest(found, names);
  return close.empty() ? " (" + std::to_string(names.size()) + " known)"
                       : " (did you mean \"" + close + "\"?)";
}

}  // namespace scene_detail

using namespace scene_detail;

// The reader keeps references to the state and pointers into fields, so both must outlive it. The
// body uses file_ and path_ because the parameters have already been moved from.
FieldReader::FieldReader(LoadState& state, Object* object, const json& fields, std::string file,
                         std::string path)
    : state_(state), object_(object), file_(std::move(file)), path_(std::move(path)) {
  Overlay(fields, file_, path_);
}

FieldReader::~FieldReader() = default;

// Adds a layer of fields over those already held; a name seen before is replaced whole, so the
// last layer wins. Each entry keeps the file and path of the layer it came from, so a refusal
// points at the text that actually supplied the value.
void FieldReader::Overlay(const json& fields, std::string file, std::string path) {
  if (!fields.is_object()) state_.Fail(file, path, "an object of fields", Describe(fields));
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    // The entry stores the address of the JSON value, not a copy. It starts as unread, even when
    // it replaces an entry that was already read.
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

// Asking whether a field exists does not count as reading it: unless something also takes the
// field, Finish refuses it.
bool FieldReader::Has(std::string_view name) const {
  return Lookup(name) != nullptr;
}

// Every typed read goes through here. The name is remembered even when the field is absent, so
// that Finish can suggest it for a misspelt one. Null means absent, and the Read overloads then
// leave the caller's value as it was, which is how defaults work.
const json* FieldReader::Take(std::string_view name) {
  if (std::find(asked_.begin(), asked_.end(), name) == asked_.end()) asked_.emplace_back(name);
  for (auto& e : entries_)
    if (e.name == name) {
      e.read = true;
      return e.value;
    }
  return nullptr;
}

// An absent field still gets a path, built below the reader's own, so a refusal can name where it
// would have stood.
std::string FieldReader::PathOf(std::string_view name) const {
  if (const Entry* e = Lookup(name)) return e->path;
  return Child(path_, name);
}

// Does not return, since the state's Fail throws. The readers rely on that: they convert the value
// straight after their type check with no else branch.
void FieldReader::Fail(std::string_view name, std::string expected, std::string found) const {
  const Entry* e = Lookup(name);
  state_.Fail(e ? e->file : file_, PathOf(name), std::move(expected), std::move(found));
}

// Call this after the last read, since any field not taken by then is refused as unknown. It
// throws at the first such field, in entry order.
void FieldReader::Finish() {
  for (const auto& e : entries_)
    if (!e.read) {
      std::string what = object_ ? "a field this component reads" : "a known field";
      // Compared with the names the component asked for, present or not: "sped" in the data
      // suggests "speed" if that was read.
      std::string close = Closest(e.name, asked_);
      if (!close.empty()) what += " (did you mean \"" + close + "\"?)";
      state_.Fail(e.file, e.path, what, "unknown field \"" + e.name + "\"");
    }
}

// Takes only JSON integers that fit 32 bits. 3.0 is refused as not an integer, and 3000000000 with
// "a 32-bit integer" as the expectation.
void FieldReader::Read(std::string_view name, int& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!IsInt(*j)) Fail(name, IntExpected(*j), Describe(*j));
  v = j->get<int>();
}

// Whole numbers are accepted too and converted, so 2 and 2.0 read alike.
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

// Shared by the vector, colour and Euler reads. The array must have exactly N elements, all
// numbers; label words the refusal for the caller's form.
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

// Accepts three forms: a hex colour text, three numbers with alpha set to 1, or four numbers.
// Whatever is left falls through to the four-number read, whose label names the choices in the
// refusal.
void FieldReader::Read(std::string_view name, Vec4& v) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_string()) {
    const std::string& s = j->get_ref<const std::string&>();
    // The lengths include the '#'. Checking them first also guards s[0] against an empty text.
    bool ok = s.size() == 7 || s.size() == 9;
    ok = ok && s[0] == '#' && std::all_of(s.begin() + 1, s.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c));
         });
    if (!ok) Fail(name, "a colour \"#RRGGBB\" or \"#RRGGBBAA\"", Describe(*j));
    // Turns two hex digits into 0 to 1. "#FF8000" gives 255, 128 and 0, so about (1, 0.502, 0),
    // with alpha 1 as there are only 7 characters. The digit check above ensures stoi has
    // something valid to parse.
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

// The data holds three Euler angles; a four-number quaternion is refused by the length check.
void FieldReader::Read(std::string_view name, Quat& v) {
  const json* j = Take(name);
  if (!j) return;
  Vec3 e;
  ReadNumbers<3>(*this, name, *j, e, "Euler angles [x, y, z]");
  v = EulerToQuat(e);
}

// The list is built aside and moved in at the end, so a refused element leaves v untouched. The
// refusal carries the element's own path, such as "/costs/2" for the third. An empty array empties
// v; an absent field keeps it.
void FieldReader::Read(std::string_view name, std::vector<int>& v) {
  const json* j = Take(name);
  if (!j) return;
  if (!j->is_array()) Fail(name, "an array of integers", Describe(*j));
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

// Accepts either a name from the table or its integer. With {"Off", 0} and {"On", 1}, both "On"
// and 1 store 1, while 2 is refused with "one of Off, On". Names must match exactly, including
// case.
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
  // An integer beyond 32 bits also ends here, since IsInt turned it down above.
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

// The target may not be built yet, so a path is only queued here and assign runs when the pending
// references are applied. Whatever assign writes to must therefore still exist at that point. A
// false result from assign refuses the target as the wrong kind.
void FieldReader::RefComponent(std::string_view name, std::string typeLabel,
                               std::function<bool(Object*)> assign) {
  const json* j = Take(name);
  if (!j) return;
  const Entry* e = Lookup(name);
  // Null needs no lookup, so it is assigned at once and the result of assign is ignored.
  if (j->is_null()) {
    assign(nullptr);
    return;
  }
  if (!j->is_string()) Fail(name, "an object path or null", Describe(*j));
  std::string target = j->get<std::string>();
  // File, path and state pointer are copied to locals so that the queued function holds nothing of
  // this reader, which may be gone by then.
  std::string file = e->file, path = e->path;
  LoadState* st = &state_;
  // The scope is stored with the entry because state_.scope follows the object being built and can
  // differ when the path is resolved.
  state_.ctx->pending.push_back(
      Pending{state_.scope, target, file, path, [=](Object* o) {
                if (!assign(o))
                  st->Fail(file, path, typeLabel.empty() ? "an object" : "an object with a " + typeLabel,
                           "\"" + o->Path() + "\" without one");
              }});
}

// Queues one element of an array field. Call ArraySize first and keep index below its result: that
// call checks the field is an array and marks it read, and neither is repeated here.
void FieldReader::RefComponentAt(std::string_view name, size_t index, std::string typeLabel,
                                 std::function<bool(Object*)> assign) {
  const Entry* e = Lookup(name);
  const json& j = (*e->value)[index];
  std::string file = e->file, path = Child(e->path, index);
  // assign is not called for a null element, so the caller must already have put the empty value
  // in that slot.
  if (j.is_null()) return;
  if (!j.is_string()) state_.Fail(file, path, "an object path or null", Describe(j));
  LoadState* st = &state_;
  state_.ctx->pending.push_back(Pending{state_.scope, j.get<std::string>(), file, path, [=](Object* o) {
                                          if (!assign(o))
                                            st->Fail(file, path, "an object with a " + typeLabel,
                                                     "\"" + o->Path() + "\" without one");
                                        }});
}

// An absent field counts as 0 elements, so a loop over the result simply does nothing.
size_t FieldReader::ArraySize(std::string_view name) {
  const json* j = Take(name);
  if (!j) return 0;
  if (!j->is_array()) Fail(name, "an array", Describe(*j));
  return j->size();
}

// ref is captured by reference and filled later, so it must stay at the same address until the
// pending references are applied.
void FieldReader::Ref(std::string_view name, ObjectRef& ref) {
  RefComponent(name, "", [&ref](Object* o) {
    ref = ObjectRef(o);
    return true;
  });
}

// As above, but check decides whether the object fits, and what words the refusal. Null passes
// without being checked.
void FieldReader::Ref(std::string_view name, ObjectRef& ref, std::string what,
                      std::function<bool(Object*)> check) {
  RefComponent(name, std::move(what), [&ref, check](Object* o) {
    ref = ObjectRef(o);
    return o == nullptr || check(o);
  });
}

void FieldReader::Ref(std::string_view name, std::vector<ObjectRef>& refs) {
  // Without this, an absent field would empty refs instead of leaving its default.
  if (!Has(name)) return;
  size_t n = ArraySize(name);
  // Every slot is made before any element is queued, because the queued functions write by index.
  // The vector must not shrink before they run. Slots for null elements stay empty.
  refs.assign(n, ObjectRef());
  for (size_t i = 0; i < n; ++i)
    RefComponentAt(name, i, "", [&refs, i](Object* o) {
      refs[i] = ObjectRef(o);
      return true;
    });
}

// Opens a nested record as a reader of its own. An index of -1 cast to size_t means the field
// itself is the record; otherwise it is that element of an array field. The field must be present.
// Taking it marks only the outer name, so the returned reader needs its own Finish for unknown
// nested fields to be refused.
std::unique_ptr<FieldReader> FieldReader::Record(std::string_view name, size_t index) {
  const Entry* e = Lookup(name);
  Take(name);
  const json& v = index == static_cast<size_t>(-1) ? *e->value : (*e->value)[index];
  std::string path = index == static_cast<size_t>(-1) ? e->path : Child(e->path, index);
  if (!v.is_object()) state_.Fail(e->file, path, "a record (an object of fields)", Describe(v));
  return std::make_unique<FieldReader>(state_, object_, v, e->file, path);
}

// Unlike an object reference, a template name is looked up at once, and one that RefTo does not
// find is refused here rather than queued.
void FieldReader::Template(std::string_view name, TemplateRef& tpl) {
  const json* j = Take(name);
  if (!j) return;
  if (j->is_null()) {
    tpl = nullptr;
    return;
  }
  if (!j->is_string()) Fail(name, "a template name or null", Describe(*j));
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
      // A null keeps its place, so positions in tpls match those in the data.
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

// Each listener's form, component and operation are checked here, but it is added only when its
// target resolves, so ev stays empty until then and must not move in the meantime.
void FieldReader::Event(std::string_view name, SceneEvent& ev) {
  const json* j = Take(name);
  if (!j) return;
  // Data replaces the listeners already in ev rather than adding to them. Null or an empty array
  // leaves none; an absent field never gets this far.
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
    // Without a "component" the operation acts on the object itself.
    std::string compName = "GameObject";
    if (auto c = l.find("component"); c != l.end()) {
      if (!c->is_string())
        state_.Fail(file, Child(lPath, "component"), "a component type name", Describe(*c));
      compName = c->get<std::string>();
    }
    std::string opName = op->get<std::string>();
    // Stays unset when "arg" is missing or null, which lets the operation fall back to the integer
    // passed at invoke time.
    EventArg::Constant constant;
    // The order of the tests matters: is_number is also true for integers, so an integer too large
    // for 32 bits must be refused before it could turn into a float. 3 becomes an int, 3.5 a
    // float, and 3000000000 is refused.
    if (auto a = l.find("arg"); a != l.end()) {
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
    // Makes the event skip this listener once its object is gone.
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
      // The operation and the finder are copied into the call, so invoking it needs no registry
      // lookup. The component itself is looked up on each invocation, and if the object no longer
      // has one, nothing happens.
      auto call = it->second;
      auto find = info->find;
      proto.call = [call, find](Object* o, const EventArg& a) {
        if (!o) return;
        if (Component* c = find(*o)) call(*c, a);
      };
    }
    SceneEvent* evp = &ev;
    std::string tPath = Child(lPath, "target");
    // Empty for GameObject, which turns off the component check below. Otherwise the type is known
    // to exist, as it was found above.
    auto finder = compName == "GameObject" ? SceneRegistry::Finder() : reg.Find(compName)->find;
    LoadState* st = &state_;
    // Checks that the resolved object has the component, then completes the listener and adds it.
    // The function is mutable because it fills in proto and moves it away, so it is good for one
    // call only.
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

// Hands over the JSON unchecked, for a caller that interprets it itself. It still counts as read
// for Finish, and is null when the field is absent.
const json* FieldReader::Raw(std::string_view name) {
  return Take(name);
}

}  // namespace engine
