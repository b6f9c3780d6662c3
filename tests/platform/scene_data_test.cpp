/*
 * Exercises loading scenes from JSON text or files: a SceneRegistry maps type names to field
 * loaders and operations, and a SceneLoader uses it to build objects in a World. A test component,
 * Table, takes in what was loaded and records what its creation hook and event operations saw, so
 * the tests can check order and arguments as well as values. The accepting tests look objects up
 * by path after a load and compare fields, references, templates and events. The refusing tests
 * expect a SceneError carrying file, path, expected and found, and a World left as it was before
 * the load. One table of malformed inputs serves two tests, and a temporary folder stands in for
 * the assets when files, includes and level loading are involved.
 */
#include "platform/scene_data.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <tuple>

#include "platform/world.h"

using namespace engine;

namespace {

// Element type of Table::Rows. A key absent from a JSON record leaves the default here, so a row
// without "Spot" ends up with an empty reference.
struct Row {
  int Price = 0;
  float Time = 0.0f;
  ObjectRef Spot;
};

// A table-like component exercising every kind of field.
struct Table : Component {
  int Number = 0;
  // Differs from zero so that a test can tell a field left at its default from one that was
  // overwritten with zero.
  int Price = 100;
  float Speed = 1.0f;
  bool Locked = true;
  std::string Label;
  Vec3 Offset{0.0f};
  Vec4 Colour{1.0f};
  ObjectRef PlayPoint;
  CompRef<Table> Neighbour;
  std::vector<ObjectRef> Spots;
  std::vector<int> Ints;
  std::vector<Row> Rows;
  TemplateRef Chip;
  SceneEvent OnUnlock;
  // This counter, lastArg and calls are written by the operations in TestRegistry, never by the
  // field loaders; they show which listeners ran and with what argument.
  int unlocks = 0;
  int lastArg = -1;
  std::vector<std::string> calls;
  // Starts at -1, a value no scene here loads into Number, so a hook that never ran can be told
  // from one that ran and saw the default 0.
  int awakeNumber = -1;
  bool awakeSawRef = false;
  // Copies what is visible at creation time. Checking Number and PlayPoint only after the load
  // could not show whether they were set before or after this hook.
  void Awake() override {
    awakeNumber = Number;
    awakeSawRef = static_cast<bool>(PlayPoint);
  }
};

// Has no fields. It serves as a component whose mere presence is checked, and as the second name
// in the list of known types that an error message prints.
struct Marker : Component {};

// The strings are the JSON keys, and the calls also define which keys are legal: a key that is not
// read here is refused as unknown, with a near match suggested ("Prise" gives "Price"). Values go
// through Read; paths to objects or components go through Ref, because their targets may come
// later in the file. A field added here must be added to LoadTableNamedOnce too, since a test
// compares the two.
void LoadTable(Table& c, FieldReader& f) {
  f.Read("Number", c.Number);
  f.Read("Price", c.Price);
  f.Read("Speed", c.Speed);
  f.Read("Locked", c.Locked);
  f.Read("Label", c.Label);
  f.Read("Offset", c.Offset);
  f.Read("Colour", c.Colour);
  f.Ref("PlayPoint", c.PlayPoint);
  f.Ref("Neighbour", c.Neighbour);
  f.Ref("Spots", c.Spots);
  f.Read("Ints", c.Ints);
  // The callback runs on one record with a reader of its own, which is why a fault inside it is
  // reported with the element index, as in Rows/1/Price.
  f.Array<Row>("Rows", c.Rows, [](Row& row, FieldReader& rf) {
    rf.Read("Price", row.Price);
    rf.Read("Time", row.Time);
    rf.Ref("Spot", row.Spot);
  });
  f.Template("Chip", c.Chip);
  f.Event("OnUnlock", c.OnUnlock);
}

// The same loader with each field named once, as the game's loaders write it.
void LoadTableNamedOnce(Table& c, FieldReader& f) {
  // The member name doubles as the JSON key, so renaming a member changes the file format. Rows
  // stands apart because a record array needs its own callback; Chip and OnUnlock follow it to
  // keep the order of LoadTable.
  CASINO_FIELDS(f, c, Number, Price, Speed, Locked, Label, Offset, Colour, PlayPoint, Neighbour, Spots, Ints);
  f.Array<Row>("Rows", c.Rows, [](Row& row, FieldReader& rf) { CASINO_FIELDS(rf, row, Price, Time, Spot); });
  CASINO_FIELDS(f, c, Chip, OnUnlock);
}

// Builds the registry the tests share; the parameter lets one test swap in the other field loader.
// The names registered here appear in expected error texts, such as "(Marker, Table)" and "(Note,
// SetEnabled, Unlock)", so adding a component or an operation means updating kBadCases.
SceneRegistry TestRegistry(void (*load)(Table&, FieldReader&) = LoadTable) {
  SceneRegistry r;
  r.Component<Table>("Table", load);
  r.Component<Marker>("Marker");
  // Keeps the integer form of the argument, which is 0 when the event is invoked without one.
  r.Operation<Table>("Table", "Unlock", [](Table& c, const EventArg& a) {
    ++c.unlocks;
    c.lastArg = a.Int();
  });
  r.Operation<Table>("Table", "Note", [](Table& c, const EventArg& a) { c.calls.push_back(a.Text()); });
  return r;
}

// The member order matters: the loader is constructed from the world and the registry, so both
// have to be declared before it.
struct SceneFixture : ::testing::Test {
  World world;
  SceneRegistry registry = TestRegistry();
  SceneLoader loader{world, registry};
  std::vector<Object*> Load(const std::string& text) { return loader.LoadString(text, "test.json"); }
  // Takes a full path from a root object, such as "Hall/One". The object must exist and carry a
  // Table, because the result is dereferenced; the check prints the path when the lookup fails.
  Table& TableAt(const std::string& path) {
    Object* o = world.Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<Table>();
  }
};

// Point sits at local (0, 0, 1) under a parent at (1, 2, 3). The scale makes that (0, 0, 2), the
// quarter turn about y makes it (2, 0, 0), and adding the parent position gives a world x of 3.
TEST_F(SceneFixture, BuildsObjectsTransformsAndFieldsBeforeAwake) {
  Load(R"({"objects": [
    {"name": "Casino", "tag": "Hall", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "children": [
      {"name": "Point", "active": false, "position": [0, 0, 1]},
      {"name": "Roulette", "components": [{"type": "Table", "fields": {
        "Number": 2, "Speed": 0.5, "Locked": false, "Label": "MAX", "Offset": [1, 0, -1],
        "Colour": "#FF800080", "PlayPoint": "Casino/Point",
        "Rows": [{"Price": 10, "Time": 1.5}, {"Price": 20, "Spot": "Casino/Point"}]}}]}
    ]}]})");
  Object* casino = world.Find("Casino");
  ASSERT_NE(casino, nullptr);
  EXPECT_EQ(casino->tag, "Hall");
  EXPECT_NEAR(casino->position().x, 1.0f, 1e-5f);
  // A single number for "scale" applies to each axis, so y is 2 as well.
  EXPECT_NEAR(casino->lossyScale().y, 2.0f, 1e-5f);
  Object* point = world.Find("Casino/Point");
  // An object loaded inactive can still be found by path.
  EXPECT_FALSE(point->activeSelf());
  // rotated 90 about y and scaled 2: local +z lands on world +x
  EXPECT_NEAR(point->position().x, 3.0f, 1e-4f);
  Table& t = TableAt("Casino/Roulette");
  EXPECT_EQ(t.Number, 2);
  EXPECT_EQ(t.Price, 100);  // absent fields keep their default
  EXPECT_FLOAT_EQ(t.Speed, 0.5f);
  EXPECT_FALSE(t.Locked);
  EXPECT_EQ(t.Label, "MAX");
  EXPECT_EQ(t.Offset, Vec3(1, 0, -1));
  // The text form lists red, green, blue and alpha as hex pairs: in #FF800080 the second and
  // fourth pairs are 80, which is 128 of 255.
  EXPECT_NEAR(t.Colour.y, 128.0f / 255.0f, 1e-6f);
  EXPECT_NEAR(t.Colour.w, 128.0f / 255.0f, 1e-6f);
  EXPECT_TRUE(t.PlayPoint.SameAs(point));
  ASSERT_EQ(t.Rows.size(), 2u);
  EXPECT_EQ(t.Rows[1].Price, 20);
  EXPECT_FLOAT_EQ(t.Rows[0].Time, 1.5f);
  // The first row names no Spot. Only the second one does, so the two rows show that a reference
  // is not carried over between records.
  EXPECT_FALSE(t.Rows[0].Spot);
  EXPECT_TRUE(t.Rows[1].Spot.SameAs(point));
  // Fields and references are in place when the creation hook runs.
  EXPECT_EQ(t.awakeNumber, 2);
  EXPECT_TRUE(t.awakeSawRef);
}

// A names B before B appears in the file, and B names A back, so references can only be settled
// once both objects are known. The same text "B" yields an object in Spots and that object's Table
// in Neighbour; the type of the field decides.
TEST_F(SceneFixture, ReferencesResolveForwardAndToComponents) {
  Load(R"({"objects": [
    {"name": "A", "components": [{"type": "Table", "fields": {"Neighbour": "B", "Spots": ["B", null, "A"]}}]},
    {"name": "B", "components": [{"type": "Table", "fields": {"Neighbour": "A", "Number": 7}}]}]})");
  Table& a = TableAt("A");
  ASSERT_TRUE(a.Neighbour);
  EXPECT_EQ(a.Neighbour->Number, 7);
  // The null keeps its place as an empty reference, so the entries after it do not shift.
  ASSERT_EQ(a.Spots.size(), 3u);
  EXPECT_TRUE(a.Spots[0].SameAs(world.Find("B")));
  EXPECT_FALSE(a.Spots[1]);
  EXPECT_TRUE(a.Spots[2].SameAs(world.Find("A")));
}

// A fragment rather than a whole document: each test puts "{" in front and appends a comma,
// further keys and the closing brace. Inside a template "." is the root of the placed instance and
// "Play/Pad" is relative to it. Chip names "Floor", which lies outside the template, so that path
// matters only when a Chip is created; scenes without a Floor still load.
constexpr const char* kTableTemplate = R"(
  "templates": {
    "Roulette": {"name": "Roulette", "components": [{"type": "Table", "fields": {
        "Price": 300, "PlayPoint": "Play", "Spots": [".", "Play/Pad"],
        "OnUnlock": [{"target": "Play/Pad", "op": "hide"}]}}],
      "children": [{"name": "Play", "children": [{"name": "Pad", "components": [{"type": "Marker"}]}]}]},
    "Chip": {"name": "Chip", "components": [{"type": "Table", "fields": {"PlayPoint": "Floor"}}]},
    "Pair": {"name": "Pair", "children": [
      {"template": "Roulette", "name": "Left"},
      {"template": "Roulette", "name": "Right", "overrides": [{"component": "Table", "fields": {"Price": 50}}]}]}
  })";

// Places Roulette twice and overrides only Two. An override without "path" addresses the root of
// the instance, one with "path" an object below it. Two goes from the template's Price 300 to 900,
// while One has to keep 300 and the default Number 0, which shows that the template itself was not
// altered.
TEST_F(SceneFixture, TemplatesPlaceManyTimesWithOverridesAndLocalReferences) {
  Load(std::string("{") + kTableTemplate + R"(,
    "objects": [{"name": "Hall", "children": [
      {"template": "Roulette", "name": "One", "position": [5, 0, 0]},
      {"template": "Roulette", "name": "Two", "position": [10, 0, 0], "rotation": [0, 180, 0], "overrides": [
        {"component": "Table", "fields": {"Number": 2, "Price": 900}},
        {"path": "Play/Pad", "active": false, "position": [0, 0, 2]}]}]}]})");
  Table& one = TableAt("Hall/One");
  Table& two = TableAt("Hall/Two");
  EXPECT_EQ(one.Price, 300);
  EXPECT_EQ(one.Number, 0);
  EXPECT_EQ(two.Price, 900);
  EXPECT_EQ(two.Number, 2);
  EXPECT_NEAR(world.Find("Hall/Two")->position().x, 10.0f, 1e-5f);
  EXPECT_NEAR(world.Find("Hall/Two")->eulerAngles().y, 180.0f, 1e-3f);
  // Relative paths stay inside their own instance.
  EXPECT_TRUE(one.PlayPoint.SameAs(world.Find("Hall/One/Play")));
  EXPECT_TRUE(two.PlayPoint.SameAs(world.Find("Hall/Two/Play")));
  // The "." in Spots names the instance that holds it.
  EXPECT_TRUE(two.Spots[0].SameAs(world.Find("Hall/Two")));
  EXPECT_TRUE(world.Find("Hall/One/Play/Pad")->activeSelf());
  EXPECT_FALSE(world.Find("Hall/Two/Play/Pad")->activeSelf());
  EXPECT_NEAR(world.Find("Hall/Two/Play/Pad")->localPosition().z, 2.0f, 1e-5f);
  // The event of instance One hides One's pad, not Two's.
  one.OnUnlock.Invoke();
  EXPECT_FALSE(world.Find("Hall/One/Play/Pad")->activeSelf());
}

// Pair holds two Roulettes, so the overrides at the placement reach through two levels of
// templates. Left goes from 300 to 1 by the outer override; Right goes from 300 to 50 by the one
// inside Pair. The empty "include" list is accepted and adds nothing.
TEST_F(SceneFixture, NestedTemplateOverridesReachInsideAndOuterWins) {
  Load(std::string("{") + kTableTemplate + R"(, "include": [],
    "objects": [{"name": "Room", "children": [{"template": "Pair", "name": "P", "overrides": [
      {"path": "Left", "component": "Table", "fields": {"Price": 1}},
      {"path": "Left/Play/Pad", "active": false}]}]}]})");
  EXPECT_EQ(TableAt("Room/P/Left").Price, 1);
  EXPECT_EQ(TableAt("Room/P/Right").Price, 50);
  EXPECT_FALSE(world.Find("Room/P/Left/Play/Pad")->activeSelf());
  EXPECT_TRUE(world.Find("Room/P/Right/Play/Pad")->activeSelf());
  // "Play" is still resolved from the inner instance Left, not from P, where no such child exists.
  EXPECT_TRUE(TableAt("Room/P/Left").PlayPoint.SameAs(world.Find("Room/P/Left/Play")));
}

// Chip's PlayPoint is "Floor". The spawned instance has no such object inside it, so the lookup
// goes on to the scene and finds the root object of that name.
TEST_F(SceneFixture, SpawnedTemplatesResolveInsideTheInstanceThenTheScene) {
  Load(std::string("{") + kTableTemplate + R"(,
    "objects": [{"name": "Floor"}, {"name": "Holder", "components": [{"type": "Table", "fields": {"Chip": "Chip"}}]}]})");
  Table& holder = TableAt("Holder");
  ASSERT_TRUE(holder.Chip);
  Object& a = world.Spawn(*holder.Chip, Vec3(1, 0, 0), IdentityQuat());
  // The other form of Spawn takes a parent in place of a position and rotation.
  Object& b = world.Spawn(*holder.Chip, world.Find("Floor"));
  EXPECT_EQ(a.name(), "Chip");
  EXPECT_TRUE(a.GetComponent<Table>()->PlayPoint.SameAs(world.Find("Floor")));
  EXPECT_EQ(b.parent(), world.Find("Floor"));
  EXPECT_NE(&a, &b);
  // What a spawn's reference names may be gone by then: the reference stays none, the log says so.
  world.Destroy(world.Find("Floor"));
  Object& c = world.Spawn(*holder.Chip, Vec3(0.0f), IdentityQuat());
  EXPECT_FALSE(c.GetComponent<Table>()->PlayPoint);
  EXPECT_TRUE(world.log().Contains("reference left empty"));
  // The log points at the place in the template where the path was written, since a spawned object
  // has no entry of its own in the file.
  EXPECT_TRUE(world.log().Contains("/templates/Chip/components/0/fields/PlayPoint"));
  EXPECT_EQ(loader.FindTemplate("Roulette")->name, "Roulette");
  EXPECT_EQ(loader.FindTemplate("Nope"), nullptr);
}

// A listener with "arg" receives that constant at each call, one without it receives what Invoke
// was given. Invoke(3) therefore passes 3 to Unlock, "hello" to Note and false to SetActive.
TEST_F(SceneFixture, EventsCallOperationsWithConstantOrCallArgument) {
  Load(R"({"objects": [
    {"name": "Target", "components": [{"type": "Table"}]},
    {"name": "Lamp"},
    {"name": "Pad", "components": [{"type": "Table", "fields": {"OnUnlock": [
      {"target": "Target", "component": "Table", "op": "Unlock"},
      {"target": "Target", "component": "Table", "op": "Note", "arg": "hello"},
      {"target": "Lamp", "op": "SetActive", "arg": false}]}}]},
    {"name": "Quiet", "components": [{"type": "Table", "fields": {"OnUnlock": []}}]}]})");
  Table& pad = TableAt("Pad");
  Table& target = TableAt("Target");
  EXPECT_TRUE(pad.OnUnlock.HasListener());
  // An empty list and an absent field both leave the event without listeners.
  EXPECT_FALSE(TableAt("Quiet").OnUnlock.HasListener());
  EXPECT_FALSE(TableAt("Target").OnUnlock.HasListener());
  pad.OnUnlock.Invoke(3);
  EXPECT_EQ(target.unlocks, 1);
  EXPECT_EQ(target.lastArg, 3);
  EXPECT_EQ(target.calls, std::vector<std::string>{"hello"});
  EXPECT_FALSE(world.Find("Lamp")->activeSelf());
  pad.OnUnlock.Invoke();
  // No argument was passed this time, and Unlock has no constant, so Int() gives 0 in place of the
  // earlier 3.
  EXPECT_EQ(target.lastArg, 0);
  // A listener whose object is gone is skipped, the rest still run.
  world.Destroy(world.Find("Target"));
  // The lamp was switched off by the earlier calls. Only by turning it on again can the next check
  // prove that the third listener ran after the first two lost their target.
  world.Find("Lamp")->SetActive(true);
  pad.OnUnlock.Invoke(1);
  EXPECT_FALSE(world.Find("Lamp")->activeSelf());
  // Skipped listeners stay in the list, so the lamp's is still at index 2. A target given without
  // a component is described as GameObject.
  EXPECT_EQ(pad.OnUnlock.Listeners()[2].description, "Lamp:GameObject.SetActive");
}

// Every malformed input names the file, the JSON path, what was expected and what was found.
struct BadCase {
  // Printed in failure messages to identify the row; it is not compared with anything.
  const char* what;
  const char* text;
  // Compared as a whole, not as a part. It is a JSON path, except where the text cannot be parsed,
  // where line and column come first. For templates it points at the text at fault: a bad value in
  // an override is reported under /objects/0/overrides, a bad value in the template itself under
  // /templates/T.
  const char* path;
  const char* expected;  // part of the expected text
  const char* found;     // part of the found text
};

const BadCase kBadCases[] = {
    {"syntax", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}", "line 2, column 16", "valid JSON",
     "syntax error"},
    {"number overflow", "{\"objects\": [\n  {\"name\": \"A\", \"position\": [1, 1e309, 3]}\n]}",
     "line 2, column 33 (/objects/0/position/1)", "a number a double can hold",
     "number 1e309, which is out of range"},
    {"top key", R"({"object": []})", "/object", "a key of a scene file", "unknown key \"object\""},
    {"objects not array", R"({"objects": {}})", "/objects", "an array of objects", "object"},
    {"object key", R"({"objects": [{"name": "A", "colour": 1}]})", "/objects/0/colour", "a key of an object",
     "unknown key"},
    {"position", R"({"objects": [{"name": "A", "position": [1, 2]}]})", "/objects/0/position", "[x, y, z]",
     "array of 2"},
    {"position element", R"({"objects": [{"name": "A", "position": [1, "2", 3]}]})", "/objects/0/position/1",
     "number", "text \"2\""},
    {"active", R"({"objects": [{"name": "A", "active": 1}]})", "/objects/0/active", "boolean", "integer 1"},
    {"unknown type", R"({"objects": [{"name": "A", "components": [{"type": "Tabel"}]}]})",
     "/objects/0/components/0/type", "a known component type (Marker, Table)", "\"Tabel\""},
    {"unknown field",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Prise": 1}}]}]})",
     "/objects/0/components/0/fields/Prise", "a field this component reads (did you mean \"Price\"?)",
     "unknown field \"Prise\""},
    {"wrong type",
     R"({"objects": [{}, {}, {}, {"name": "A", "components": [{"type": "Table", "fields": {"Number": "3"}}]}]})",
     "/objects/3/components/0/fields/Number", "integer", "text \"3\""},
    {"float for int",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Number": 2.5}}]}]})",
     "/objects/0/components/0/fields/Number", "integer", "number 2.5"},
    {"int overflow",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Number": 3000000000}}]}]})",
     "/objects/0/components/0/fields/Number", "a 32-bit integer", "3000000000"},
    {"colour",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Colour": "#12"}}]}]})",
     "/objects/0/components/0/fields/Colour", "a colour", "text \"#12\""},
    {"record field",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Rows": [{}, {"Price": true}]}}]}]})",
     "/objects/0/components/0/fields/Rows/1/Price", "integer", "boolean true"},
    {"record unknown",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Rows": [{"Cost": 1}]}}]}]})",
     "/objects/0/components/0/fields/Rows/0/Cost", "a field", "unknown field \"Cost\""},
    {"unresolved ref",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"PlayPoint": "A/Nowhere"}}]}]})",
     "/objects/0/components/0/fields/PlayPoint", "a path to an existing object", "\"A/Nowhere\""},
    {"ref to wrong component",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Neighbour": "B"}}]}, {"name": "B"}]})",
     "/objects/0/components/0/fields/Neighbour", "an object with a Table", "\"B\" without one"},
    {"ref in array",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Spots": ["A", "Z"]}}]}]})",
     "/objects/0/components/0/fields/Spots/1", "a path to an existing object", "\"Z\""},
    {"unknown template", R"({"objects": [{"template": "Rolette"}]})", "/objects/0/template",
     "a known template", "\"Rolette\""},
    {"unknown template field",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Chip": "Chp"}}]}]})",
     "/objects/0/components/0/fields/Chip", "a known template", "\"Chp\""},
    {"unknown op",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "A", "component": "Table", "op": "Unlok"}]}}]}]})",
     "/objects/0/components/0/fields/OnUnlock/0/op", "an operation of Table (Note, SetEnabled, Unlock)",
     "\"Unlok\""},
    {"unknown builtin",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "A", "op": "explode"}]}}]}]})",
     "/objects/0/components/0/fields/OnUnlock/0/op",
     "an operation of GameObject (Destroy, SetActive, hide, show)", "\"explode\""},
    {"event target",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "B", "op": "show"}]}}]}]})",
     "/objects/0/components/0/fields/OnUnlock/0/target", "a path to an existing object", "\"B\""},
    {"event target lacks component",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "B", "component": "Table", "op": "Unlock"}]}}]}, {"name": "B"}]})",
     "/objects/0/components/0/fields/OnUnlock/0/target", "an object with a Table", "\"B\" without one"},
    {"event arg",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "A", "op": "show", "arg": [1]}]}}]}]})",
     "/objects/0/components/0/fields/OnUnlock/0/arg", "a boolean, number or text", "array of 1"},
    {"override path",
     R"({"templates": {"T": {"children": [{"name": "C"}]}}, "objects": [{"template": "T", "overrides": [{"path": "D", "active": false}]}]})",
     "/objects/0/overrides/0/path", "an object inside the template", "no object \"D\""},
    {"override component",
     R"({"templates": {"T": {"components": [{"type": "Marker"}]}}, "objects": [{"template": "T", "overrides": [{"component": "Table", "fields": {"Price": 1}}]}]})",
     "/objects/0/overrides/0/component", "a component of the object \"T\"", "\"Table\""},
    {"override field type",
     R"({"templates": {"T": {"components": [{"type": "Table"}]}}, "objects": [{"template": "T", "overrides": [{"component": "Table", "fields": {"Price": "cheap"}}]}]})",
     "/objects/0/overrides/0/fields/Price", "integer", "text \"cheap\""},
    {"template field in template",
     R"({"templates": {"T": {"components": [{"type": "Table", "fields": {"Speed": "x"}}]}}, "objects": [{"template": "T"}]})",
     "/templates/T/components/0/fields/Speed", "number", "text \"x\""},
    {"self-placing template",
     R"({"templates": {"T": {"children": [{"template": "T"}]}}, "objects": [{"template": "T"}]})",
     "/templates/T/children/0/template", "nested at most 32 deep", "placed inside itself"},
    {"layer overflow", R"({"objects": [{"name": "A", "layer": -2147483649}]})", "/objects/0/layer",
     "a 32-bit integer", "-2147483649"},
    {"int array overflow",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"Ints": [1, 4294967296]}}]}]})",
     "/objects/0/components/0/fields/Ints/1", "a 32-bit integer", "4294967296"},
    {"event arg overflow",
     R"({"objects": [{"name": "A", "components": [{"type": "Table", "fields": {"OnUnlock": [{"target": "A", "op": "SetActive", "arg": 9999999999}]}}]}]})",
     "/objects/0/components/0/fields/OnUnlock/0/arg", "a 32-bit integer", "9999999999"},
    {"include escape", R"({"include": ["../secret.json"]})", "/include/0", "a path inside the assets folder",
     "leaves it"},
    {"template never placed",
     R"({"templates": {"Chip": {"components": [{"type": "Table", "fields": {"Prise": 1}}]}}})",
     "/templates/Chip/components/0/fields/Prise", "a field", "unknown field \"Prise\""},
    {"include absolute", R"({"include": ["/etc/passwd"]})", "/include/0", "a path inside the assets folder",
     "absolute path"},
};

TEST(SceneErrors, MalformedInputIsRefusedWithFilePathExpectedAndFound) {
  for (const auto& c : kBadCases) {
    // A new world and loader for each row keep objects or templates of one row from affecting the
    // next, and make the count of zero below meaningful.
    World world;
    SceneLoader loader(world, TestRegistry());
    try {
      loader.LoadString(c.text, "bad.json");
      // Reached only if the load did not throw. The failure is not fatal, so the remaining rows
      // still run.
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.file(), "bad.json") << c.what;
      EXPECT_EQ(e.jsonPath(), c.path) << c.what << ": " << e.what();
      EXPECT_NE(e.expected().find(c.expected), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(e.found().find(c.found), std::string::npos) << c.what << ": " << e.what();
      // The message has to start its location with the file name and the path together, "bad.json:
      // /objects/0/layer" for instance, since a log reader sees only this text.
      EXPECT_NE(std::string(e.what()).find(std::string("bad.json: ") + c.path), std::string::npos)
          << e.what();
    }
    // A refused file leaves nothing behind.
    EXPECT_EQ(world.ObjectCount(), 0u) << c.what;
  }
}

// A field named once reads each kind of member (value, vector, reference, component, template,
// event, record) as the explicit call does, and every malformed input is refused with the same words.
TEST(SceneFieldsNamedOnce, ReadAndRefuseAsTheExplicitCalls) {
  // Gives each field a value that differs from its default, so a field the macro skipped would
  // show up as a difference.
  const std::string scene = std::string("{") + R"("templates": {"Coin": {}}, "objects": [
    {"name": "Point"},
    {"name": "Other", "components": [{"type": "Table"}]},
    {"name": "T", "components": [{"type": "Table", "fields": {
      "Number": 2, "Price": 40, "Speed": 0.5, "Locked": false, "Label": "MAX", "Offset": [1, 0, -1],
      "Colour": "#FF800080", "PlayPoint": "Point", "Neighbour": "Other", "Spots": ["Point", null], "Ints": [3, 4],
      "Rows": [{"Price": 10, "Time": 1.5, "Spot": "Point"}], "Chip": "Coin",
      "OnUnlock": [{"target": "Other", "component": "Table", "op": "Unlock"}]}}]}]})";
  // The two loaders get separate worlds, so the same paths can exist in both without clashing.
  World explicitWorld, onceWorld;
  SceneLoader explicitLoader(explicitWorld, TestRegistry(LoadTable));
  SceneLoader onceLoader(onceWorld, TestRegistry(LoadTableNamedOnce));
  explicitLoader.LoadString(scene, "t.json");
  onceLoader.LoadString(scene, "t.json");
  const Table& a = *explicitWorld.Find("T")->GetComponent<Table>();
  const Table& b = *onceWorld.Find("T")->GetComponent<Table>();
  // Pins one value to the literal in the scene; the comparison that follows would also hold if
  // both loaders had read nothing.
  EXPECT_EQ(b.Number, 2);
  EXPECT_EQ(std::tie(a.Number, a.Price, a.Speed, a.Locked, a.Label, a.Ints),
            std::tie(b.Number, b.Price, b.Speed, b.Locked, b.Label, b.Ints));
  EXPECT_EQ(a.Offset, b.Offset);
  EXPECT_EQ(a.Colour, b.Colour);
  // References are checked against objects of onceWorld, because the two worlds hold different
  // objects and their references can't be compared with each other.
  EXPECT_TRUE(b.PlayPoint.SameAs(onceWorld.Find("Point")));
  EXPECT_EQ(b.Neighbour.get(), onceWorld.Find("Other")->GetComponent<Table>());
  ASSERT_EQ(b.Spots.size(), 2u);
  EXPECT_TRUE(b.Spots[0].SameAs(onceWorld.Find("Point")));
  EXPECT_FALSE(b.Spots[1]);
  ASSERT_EQ(b.Rows.size(), 1u);
  EXPECT_EQ(b.Rows[0].Price, 10);
  EXPECT_FLOAT_EQ(b.Rows[0].Time, 1.5f);
  EXPECT_TRUE(b.Rows[0].Spot.SameAs(onceWorld.Find("Point")));
  ASSERT_TRUE(b.Chip);
  EXPECT_EQ(b.Chip->name, "Coin");
  b.OnUnlock.Invoke(5);
  // The listener has no constant argument, so the 5 given to Invoke reaches the other table, which
  // proves that the event was bound to a live target.
  EXPECT_EQ(onceWorld.Find("Other")->GetComponent<Table>()->lastArg, 5);

  for (const auto& c : kBadCases) {
    std::string said[2];
    int i = 0;
    // The order fixes the slots: said[0] comes from the explicit loader and said[1] from the one
    // using the macro.
    for (auto load : {LoadTable, LoadTableNamedOnce}) {
      World world;
      SceneLoader loader(world, TestRegistry(load));
      try {
        loader.LoadString(c.text, "bad.json");
      } catch (const SceneError& e) {
        said[i] = e.what();
      }
      // Stands outside the handler so that the slot moves on even when a load is accepted.
      ++i;
    }
    // Without this check, two loads that both accepted the input would leave two empty strings and
    // pass as equal.
    EXPECT_FALSE(said[0].empty()) << c.what;
    EXPECT_EQ(said[1], said[0]) << c.what;
  }
}

// The second load is valid up to its last object, whose template "X" is unknown. By then "U" and
// "New" have been read, so the test shows that a load takes effect as a whole or not at all, while
// objects and templates of the earlier load remain.
TEST(SceneErrors, RefusedLoadKeepsEarlierSceneAndTemplates) {
  World world;
  SceneLoader loader(world, TestRegistry());
  loader.LoadString(R"({"templates": {"T": {}}, "objects": [{"name": "Kept"}]})");
  EXPECT_THROW(
      loader.LoadString(R"({"templates": {"U": {}}, "objects": [{"name": "New"}, {"template": "X"}]})"),
      SceneError);
  EXPECT_NE(world.Find("Kept"), nullptr);
  EXPECT_EQ(world.Find("New"), nullptr);
  EXPECT_NE(loader.FindTemplate("T"), nullptr);
  EXPECT_EQ(loader.FindTemplate("U"), nullptr);
}

struct AssetsFixture : ::testing::Test {
  // The process id keeps test processes that run at the same time out of each other's folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("scene_assets_" + std::to_string(::getpid()));
  // Include paths count from the assets folder, not from the including file: the level in Levels
  // names "templates/chips.json" and gets the one beside Levels.
  void SetUp() override {
    std::filesystem::create_directories(dir / "Levels");
    std::filesystem::create_directories(dir / "templates");
    Write("templates/chips.json", R"({"templates": {"Chip": {"components": [{"type": "Marker"}]}}})");
    Write("Levels/Level 2.json", R"({"include": ["templates/chips.json"], "objects": [
      {"name": "Level2", "children": [{"template": "Chip", "name": "C1"}, {"template": "Chip", "name": "C2"}],
       "components": [{"type": "Table", "fields": {"PlayPoint": "Level2/C2"}}]}]})");
    Write("Levels/Broken.json", R"({"objects": [{"name": "B", "components": [{"type": "Nope"}]}]})");
  }
  // Removes links themselves, not what they point to, so a link to a device made by a test is
  // harmless to clean up.
  void TearDown() override { std::filesystem::remove_all(dir); }
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before a loader opens the file. The directory has to exist already.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

TEST_F(AssetsFixture, LevelTemplatesLoadByResourcePathInsideTheAssetsOnly) {
  World world;
  SceneLoader loader(world, TestRegistry(), dir.string());
  // Connects the world's LoadLevelTemplate to this loader, so the calls below read files from the
  // assets folder.
  loader.InstallLevelLoader();
  Object& holder = world.CreateObject("Holder");
  // The resource path has no extension; the loader adds ".json".
  Object* level = world.LoadLevelTemplate("Levels/Level 2", &holder);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->Path(), "Holder/Level2");
  EXPECT_NE(world.Find("Holder/Level2/C2")->GetComponent<Marker>(), nullptr);
  // The file says "Level2/C2", counted from its own root, and this still resolves after the level
  // was placed under Holder.
  EXPECT_TRUE(level->GetComponent<Table>()->PlayPoint.SameAs(world.Find("Holder/Level2/C2")));
  EXPECT_NE(loader.FindTemplate("Chip"), nullptr);

  // These cover climbing out at the start, climbing out midway, an absolute path and no path. The
  // same refusal shows in two ways: the world returns null and logs the reason, while
  // ResolveAssetPath throws.
  for (const char* bad : {"../Levels/Level 2", "Levels/../../x", "/etc/passwd", ""}) {
    EXPECT_EQ(world.LoadLevelTemplate(bad, &holder), nullptr) << bad;
    EXPECT_THROW(loader.ResolveAssetPath(bad), SceneError) << bad;
  }
  EXPECT_TRUE(world.log().Contains("inside the assets folder"));
  // Holder and the first level are already counted, so the broken level is compared with this
  // number rather than with zero.
  size_t before = world.ObjectCount();
  EXPECT_EQ(world.LoadLevelTemplate("Levels/Broken", &holder), nullptr);
  EXPECT_EQ(world.ObjectCount(), before);
  EXPECT_TRUE(world.log().Contains("Broken.json: /objects/0/components/0/type"));
  EXPECT_EQ(world.LoadLevelTemplate("Levels/Missing", &holder), nullptr);
  EXPECT_TRUE(world.log().Contains("cannot be opened"));
}

// A hostile or broken asset folder is refused with the file and the JSON path, like any other
// fault, instead of exhausting the stack or the memory or hanging the start; nothing it built stays.
TEST_F(AssetsFixture, HostileFoldersAreRefusedPastTheLoadLimits) {
  // Opens the given number of objects, each inside the children of the last, then closes them. An
  // object adds two JSON levels, itself and its array, to the two of the document: 101 objects
  // make 204 levels, which is under the JSON limit of 256 and so meets the object limit of 100,
  // while 15,000 make 30,002 and stop at the JSON limit first.
  auto nested = [](int levels) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  };
  // Seven templates each placing the one before ten times: ten million objects from 1 KB.
  std::string fanOut = R"({"templates": {"T0": {"name": "Leaf"})";
  // T1 places T0 ten times, T2 places T1 ten times and so on, so T7 stands for 10^7 leaves.
  for (int t = 1; t <= 7; ++t) {
    fanOut += ", \"T" + std::to_string(t) + "\": {\"name\": \"N\", \"children\": [";
    for (int k = 0; k < 10; ++k)
      fanOut += (k ? ", " : "") + std::string("{\"template\": \"T") + std::to_string(t - 1) + "\"}";
    fanOut += "]}";
  }
  fanOut += R"(}, "objects": [{"template": "T7"}]})";
  // Eight files each including the next ten times (no cycle): ten million includes.
  for (int f = 0; f < 8; ++f) {
    std::string inc;
    // The f < 7 test leaves the list of the last file empty, which ends the chain without a
    // missing file.
    for (int k = 0; f < 7 && k < 10; ++k)
      inc += (k ? ", " : "") + std::string("\"fan") + std::to_string(f + 1) + ".json\"";
    Write("fan" + std::to_string(f) + ".json", "{\"include\": [" + inc + "]}");
  }
  // Opening a FIFO for reading normally blocks until a writer appears, so a loader that simply
  // opened it would hang here. The assertion is fatal because without the FIFO the case would meet
  // a different error.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // Reading the device never reaches an end. The link has to be judged by its target, as the
  // link's own name looks like an ordinary file.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  // Sparse: its size alone refuses it, nothing is read.
  Write("huge.json", "{}");
  // One byte past the limit is the smallest size that must be refused.
  std::filesystem::resize_file(dir / "huge.json", SceneLimits::kMaxFileBytes + 1);

  struct Case {
    const char* what;
    std::string text;
    const char* file;  // the file named by the error ("" for the loaded one)
    const char* path;
    const char* expected;
    // An empty string is found in every text, so rows that leave it empty do not check this part.
    const char* found;
  };
  const Case cases[] = {
      {"15,000 nested children", nested(15000), "", "/objects/0/children/0/children/0/children/0",
       "nested at most 256 deep", ""},
      {"objects 101 deep", nested(101), "", "/objects/0/children/0", "objects nested at most 100 deep", ""},
      {"templates fanning out", fanOut, "", "/templates/T", "at most 200000 objects in one load", "multiply"},
      {"includes fanning out", R"({"include": ["fan0.json"]})", "fan", "/include/", "at most 500 includes",
       "multiply"},
      {"a FIFO", R"({"include": ["fifo.json"]})", "", "/include/0", "a readable file",
       "is not a regular file"},
      {"a link to /dev/zero", R"({"include": ["zero.json"]})", "", "/include/0", "a readable file",
       "is not a regular file"},
      {"a file past the size limit", R"({"include": ["huge.json"]})", "", "/include/0", "a readable file",
       "more than the 16 MB"},
  };
  for (const Case& c : cases) {
    World world;
    SceneLoader loader(world, TestRegistry(), dir.string());
    try {
      loader.LoadString(c.text, "hostile.json");
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const SceneError& e) {
      // The fan-out row gives only "fan", because the limit is hit somewhere along the chain and
      // the exact file is not part of the promise.
      EXPECT_NE(e.file().find(*c.file ? c.file : "hostile.json"), std::string::npos)
          << c.what << ": " << e.what();
      // Tests for a prefix, since how deep the load got before it stopped is left open; the table
      // of malformed inputs compares whole paths instead.
      EXPECT_EQ(e.jsonPath().rfind(c.path, 0), 0u) << c.what << ": " << e.what();
      EXPECT_NE(e.expected().find(c.expected), std::string::npos) << c.what << ": " << e.what();
      EXPECT_NE(e.found().find(c.found), std::string::npos) << c.what << ": " << e.what();
    }
    EXPECT_EQ(world.ObjectCount(), 0u) << c.what;
  }
  // The main file is read the same way.
  World world;
  // One loader handles the three refused files and then the valid text at the end, so this also
  // shows that it remains usable after refusals.
  SceneLoader loader(world, TestRegistry(), dir.string());
  for (const char* f : {"fifo.json", "zero.json", "huge.json"}) {
    try {
      loader.LoadFile(f);
      ADD_FAILURE() << f << ": accepted";
    } catch (const SceneError& e) {
      // Only huge.json starts with 'h' and fails by size; the other two fail by kind of file.
      EXPECT_NE(e.found().find(f[0] == 'h' ? "more than" : "is not a regular file"), std::string::npos)
          << e.what();
    }
  }
  // Just inside the limits still loads.
  EXPECT_EQ(loader.LoadString(nested(100), "deep.json").size(), 1u);
}

}  // namespace
