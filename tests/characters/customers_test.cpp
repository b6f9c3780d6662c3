// The ambient characters: walkers on their loops (pauses, heights, looks, doors), drinkers at the
// bar, the bot, and the scene data that leaves them nothing to walk or show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "characters/npc_game_play.h"
#include "characters/npc_one.h"
#include "characters/npc_random_drink.h"
#include "characters/unreferenced/bot_controller.h"
#include "game_registry.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/look.h"
#include "platform/physics.h"
#include "platform/scene_data.h"
#include "platform/tween.h"
#include "platform/world.h"
#include "player/player_interaction.h"
#include "progression/area_unlocks.h"

namespace {

using engine::Object;
using engine::Vec3;

// A direction normalized from a zero vector turns into NaN, which spreads from there into position
// and rotation. These two helpers catch that as well as infinities.
bool Finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool Finite(engine::Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct CustomerTest : ::testing::Test {
  engine::World w;

  // Each model is a child of its owner, with its own animator and a body colour that differs by
  // index: model 0 has red 0.0, model 3 has red 0.3.
  std::vector<engine::ObjectRef> Models(Object& owner, int n) {
    std::vector<engine::ObjectRef> out;
    for (int i = 0; i < n; ++i) {
      Object& m = w.CreateObject("Model " + std::to_string(i), &owner);
      m.AddComponent<engine::Animator>();
      m.AddComponent<engine::FigureLook>().bodyColor = engine::Vec4(0.1f * i, 0.5f, 0.5f, 1.0f);
      out.push_back(m);
    }
    return out;
  }
  // Waypoints are created without a parent, so they stay put while the walker moves.
  std::vector<engine::ObjectRef> Waypoints(const std::vector<Vec3>& at) {
    std::vector<engine::ObjectRef> out;
    for (size_t i = 0; i < at.size(); ++i) {
      Object& p = w.CreateObject("Point " + std::to_string(i));
      p.SetPosition(at[i]);
      out.push_back(p);
    }
    return out;
  }
  // A walker built as the scene data builds one: fields set before its hooks run.
  NPCGamePlay& Walker(Vec3 at, const std::vector<Vec3>& path, std::vector<int> wait = {}, int models = 3) {
    w.BeginLoad();
    Object& o = w.CreateObject("Walker");
    o.SetPosition(at);
    auto& npc = o.AddComponent<NPCGamePlay>();
    npc.Players = Models(o, models);
    npc.Path = Waypoints(path);
    npc.WaitCollection = std::move(wait);
    w.EndLoad();
    return npc;
  }
  // Returns null if no model is active. A second active model is reported as a failure but does
  // not stop the test, and the last active one is returned.
  Object* Shown(const std::vector<engine::ObjectRef>& models) {
    Object* shown = nullptr;
    for (const auto& m : models)
      if (m->activeSelf()) {
        EXPECT_EQ(shown, nullptr) << "more than one model shown";
        shown = m.get();
      }
    return shown;
  }
};

// Frame by frame: where the walker arrived and where (and how long) it paused.
struct LoopLog {
  std::vector<int> arrivals;
  struct Pause {
    int waypoint;
    int frames;
    float seconds;
    int drawnBefore, drawnAfter;  // CurrentPathPointTime around the pause's start
  };
  std::vector<Pause> pauses;
};

// Steps the world and compares the walker's fields before and after each step, as there is no
// event to listen to. An arrival is a change of CurrentPathPoint, so a path with one waypoint logs
// none.
LoopLog Watch(engine::World& w, NPCGamePlay& npc, int frames) {
  LoopLog log;
  const int n = static_cast<int>(npc.Path.size());
  int point = npc.CurrentPathPoint;
  float wait = npc.WaitTime;
  int drawn = npc.CurrentPathPointTime;
  engine::Animator* last = npc.animator.get();
  for (int f = 0; f < frames; ++f) {
    Vec3 before = npc.gameObject().position();
    // Read before the step, because the wait time at the start of a frame decides whether the
    // walker may move in it. Read afterwards, the last pausing frame would look like a walking
    // one.
    bool pausing = npc.WaitTime > 0.0f;
    w.Step();
    // The looks change on the way (after the frame's update): a new model's pose counts from
    // its first update.
    engine::Animator* anim = npc.animator.get();
    bool sameModel = anim == last;
    last = anim;
    if (pausing) {
      EXPECT_EQ(npc.gameObject().position(), before) << "moved while pausing";
      if (sameModel) {
        EXPECT_EQ(anim->GetFloat("NPCSpeed"), 0.0f);
      }
      // If watching begins in the middle of a pause, there is no entry to count into yet and those
      // frames are dropped.
      if (!log.pauses.empty()) ++log.pauses.back().frames;
    } else if (sameModel) {
      EXPECT_EQ(anim->GetFloat("NPCSpeed"), 1.0f);
    }
    // The index has already moved on to the next target by now, so the old value is the waypoint
    // that was reached.
    if (npc.CurrentPathPoint != point) log.arrivals.push_back(point);
    // A pause starts in the frame where the wait time goes from zero or less to above zero. The
    // waypoint is the one before the current target, and adding n keeps the sum from going
    // negative: target 0 of 4 gives (0 + 4 - 1) % 4 = 3.
    if (wait <= 0.0f && npc.WaitTime > 0.0f)
      log.pauses.push_back(
          {(npc.CurrentPathPoint + n - 1) % n, 0, npc.WaitTime, drawn, npc.CurrentPathPointTime});
    point = npc.CurrentPathPoint;
    wait = npc.WaitTime;
    drawn = npc.CurrentPathPointTime;
  }
  return log;
}

const std::vector<Vec3> kSquare = {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}};

TEST_F(CustomerTest, WalkerWithAPauseIndexPausesThereOnEveryLoop) {
  NPCGamePlay& npc = Walker({0, 0, 0}, kSquare, {2});
  // The walker first stands 2 to 5 s where it starts.
  EXPECT_GE(npc.WaitTime, 2.0f);
  EXPECT_LE(npc.WaitTime, 5.0f);
  // The longest first wait is 5 s, which is 300 steps at 60 per second, plus one for the step that
  // ends it. The log then starts with a walking walker.
  ASSERT_TRUE(w.RunUntil([&] { return npc.WaitTime <= 0.0f; }, 5 * 60 + 1));
  LoopLog log = Watch(w, npc, 60 * 60);
  int loops = 0;
  for (int a : log.arrivals) loops += a == 2;
  EXPECT_GE(loops, 5);
  // Each arrival at waypoint 2 must have its own pause. With the waypoint check below, this rules
  // out both a skipped pause and an extra one elsewhere.
  ASSERT_EQ(static_cast<int>(log.pauses.size()), loops);
  for (const auto& p : log.pauses) {
    EXPECT_EQ(p.waypoint, 2);
    EXPECT_GE(p.seconds, 2.0f);
    EXPECT_LE(p.seconds, 5.0f);
    // A pause of 3 s should last 180 frames; the one frame of slack covers the fraction left when
    // the wait runs out.
    EXPECT_NEAR(p.frames, p.seconds * 60.0f, 1.0f);
  }
}

// With an empty WaitCollection the walker pauses when its next index equals CurrentPathPointTime,
// which is drawn anew at each pause. A drawn 2 therefore means a pause at waypoint 1, as (2 + 3) %
// 4 = 1, and a drawn 0 means waypoint 3.
TEST_F(CustomerTest, WalkerWithoutPauseIndicesPausesOncePerDrawnIndex) {
  NPCGamePlay& npc = Walker({0, 0, 0}, kSquare, {});
  ASSERT_TRUE(w.RunUntil([&] { return npc.WaitTime <= 0.0f; }, 5 * 60 + 1));
  LoopLog log = Watch(w, npc, 90 * 60);
  ASSERT_GE(log.pauses.size(), 6u);
  // First at the last waypoint of the first loop (the next index is 0, the start value)...
  EXPECT_EQ(log.pauses[0].waypoint, 3);
  EXPECT_EQ(log.pauses[0].drawnBefore, 0);
  // ...then at the waypoint just before the index drawn at the last pause.
  for (size_t i = 1; i < log.pauses.size(); ++i)
    EXPECT_EQ(log.pauses[i].waypoint, (log.pauses[i - 1].drawnAfter + 3) % 4) << i;
  for (const auto& p : log.pauses) {
    EXPECT_GE(p.seconds, 2.0f);
    EXPECT_LE(p.seconds, 5.0f);
  }
}

TEST_F(CustomerTest, WaypointsAboveOrBelowStillCountAsReached) {
  // The waypoints lie 1.5 above, 1 below and 2 above the walker, which stays at height 0. If
  // height counted in the distance, it would stand under the first one and never go on.
  NPCGamePlay& npc = Walker({0, 0, 0}, {{0, 1.5f, 0}, {4, -1.0f, 0}, {4, 2.0f, 4}});
  npc.WaitTime = 0.0f;
  // Forty seconds of walking; nine arrivals on three waypoints are three full loops.
  LoopLog log = Watch(w, npc, 40 * 60);
  EXPECT_GE(log.arrivals.size(), 9u) << "the loop goes round although no waypoint is at the walker's height";
  EXPECT_FLOAT_EQ(npc.gameObject().position().y, 0.0f);
  EXPECT_TRUE(Finite(npc.gameObject().rotation()));
}

// A camera sees the walker: no look change however often one is due; once the camera turns
// away the walker changes at its next chance.
TEST_F(CustomerTest, LooksChangeOnlyWhileNoCameraSeesTheWalker) {
  w.BeginLoad();
  Object& cam = w.CreateObject("Main Camera");
  // The camera looks along +z from eight units behind the origin, so both walkers are in its view.
  cam.SetPosition({0, 1, -8});
  cam.AddComponent<engine::CameraBrain>();
  w.EndLoad();
  // The only waypoint is where the walker already stands. It stays in front of the camera, and a
  // change of look can't come from having walked out of view.
  NPCGamePlay& npc = Walker({0, 0, 0}, {{0, 0, 0}}, {}, 4);
  w.BeginLoad();
  Object& plainO = w.CreateObject("Plain");
  plainO.SetPosition({1, 0, 0});
  auto& plain = plainO.AddComponent<NPCone>();
  plain.NPCplayers = Models(plainO, 4);
  plain.Path = Waypoints({{1, 0, 0}});
  w.EndLoad();

  Object* first = Shown(npc.Players);
  Object* plainFirst = Shown(plain.NPCplayers);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(plainFirst, nullptr);
  // The plain walker draws a new pace together with a new look, so an unchanged speed shows that
  // no change took place, even one that picked the same model again.
  float plainSpeed = plain.speed;
  // At most 179 s lie between two tries, so 700 s hold several that must be refused.
  for (int s = 0; s < 700; ++s) {
    w.RunSeconds(1.0);
    ASSERT_EQ(Shown(npc.Players), first) << "changed in view after " << s << " s";
    ASSERT_EQ(Shown(plain.NPCplayers), plainFirst) << "plain walker changed in view after " << s << " s";
  }
  EXPECT_EQ(plain.speed, plainSpeed);
  // A refused try has to schedule the next one. Without that the walker would keep its first look
  // for good, even after the camera turns away.
  EXPECT_TRUE(npc.IsInvoking("ChangeCharacter"));
  EXPECT_TRUE(plain.IsInvoking("ChangeCharacter"));

  cam.SetEulerAngles({0, 180, 0});  // looking away
  int changes = 0;
  Object* shown = first;
  for (int s = 0; s < 400; ++s) {
    w.RunSeconds(1.0);
    if (Shown(npc.Players) != shown) ++changes;
    shown = Shown(npc.Players);
    // The old model is switched off at a change, so an animator still pointing to it would drive a
    // figure that nobody sees.
    EXPECT_EQ(npc.animator.get(), shown->GetComponent<engine::Animator>())
        << "the animator follows the model";
  }
  // Out of view the next try comes within 30 s and then every 20 to 179 s: several draws, most
  // of which pick another of the four models.
  EXPECT_GE(changes, 1);
  EXPECT_NE(plain.speed, plainSpeed) << "the plain walker drew its new pace out of view";
}

TEST_F(CustomerTest, AboutOneDrinkerInFiveStaysAway) {
  // A fixed seed makes the number of absent drinkers the same on every run.
  w.random().Seed(9);
  const int n = 500;
  std::vector<engine::ObjectRef> drinkers;
  w.BeginLoad();
  for (int i = 0; i < n; ++i) {
    Object& o = w.CreateObject("Drinker " + std::to_string(i));
    o.AddComponent<NPCRandomDrink>().NPCCollection = Models(o, 3);
    drinkers.push_back(o);
  }
  w.EndLoad();
  w.Step();
  int present = 0;
  for (const auto& d : drinkers) {
    // A drinker that stays away is destroyed, and its reference reads as null by now. Those still
    // here must show exactly one model.
    if (!d) continue;
    ++present;
    Object* shown = Shown(d->GetComponent<NPCRandomDrink>()->NPCCollection);
    ASSERT_NE(shown, nullptr);
  }
  // 100 expected absent; the binomial spread is 9.
  EXPECT_GT(n - present, 70);
  // Both limits lie 30 from the expected 100, more than three times the spread.
  EXPECT_LT(n - present, 130);
}

TEST_F(CustomerTest, DrinkerLiftsItsGlassFirstWithinOneAndAHalfSecondsThenEveryTwoToSeven) {
  w.random().ScriptInts({1});  // stays
  w.BeginLoad();
  Object& o = w.CreateObject("Drinker");
  auto& d = o.AddComponent<NPCRandomDrink>();
  d.NPCCollection = Models(o, 2);
  w.EndLoad();
  engine::Animator* anim = d.animator.get();
  ASSERT_NE(anim, nullptr);
  auto* figure = anim->gameObject().GetComponent<engine::FigureLook>();
  ASSERT_EQ(anim->TriggerCount("NPCDrink"), 0);
  int frames = 0;
  // The comma expression counts how often the condition is tested, and its value is the
  // comparison. The limit of 91 is 1.5 s at 60 steps per second plus one.
  ASSERT_TRUE(w.RunUntil([&] { return ++frames, anim->TriggerCount("NPCDrink") == 1; }, 200));
  EXPECT_LE(frames, 91);
  // The figure shows the gesture: the glass comes up and goes down again.
  float top = 0.0f;
  // A hundred frames are about 1.7 s, less than the shortest gap of 2 s between lifts. The next
  // gesture can't begin in this loop, so the glass must be back at 0 after it.
  for (int f = 0; f < 100; ++f) {
    w.Step();
    top = std::max(top, figure->drink);
  }
  EXPECT_FLOAT_EQ(top, 1.0f);
  EXPECT_EQ(figure->drink, 0.0f);
  w.RunSeconds(70.0);
  int count = anim->TriggerCount("NPCDrink");
  // At the slowest pace 70 s bring 10 more lifts, at the fastest 35. Added to the first lift that
  // gives 11 as the lower limit; the upper one of 37 has one to spare for the 100 frames already
  // run.
  EXPECT_GE(count, 1 + 70 / 7);
  EXPECT_LE(count, 2 + 70 / 2);
}

// Nothing to show, nowhere to go, or standing right on the only waypoint: the characters stand
// where they are, with a finite position and rotation.
TEST_F(CustomerTest, EmptyListsAndZeroLookVectorsLeaveCharactersStanding) {
  struct Case {
    const char* name;
    int models;
    std::vector<Vec3> path;
  };
  const Case cases[] = {
      {"no models, no path", 0, {}},
      {"models, no path", 2, {}},
      {"no models, a loop", 0, {{2, 0, 0}, {2, 0, 2}}},
      {"on its only waypoint", 2, {{0, 0, 0}}},
      {"only waypoint straight above", 2, {{0, 3, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A world for each case keeps objects and unused scripted random numbers from reaching the
    // next one.
    engine::World world;
    std::vector<Object*> all;
    world.BeginLoad();
    Object& a = world.CreateObject("Walker");
    // The walker starts turned by 30 degrees, so a reset to the identity rotation would be noticed
    // as well as a turn toward a zero vector.
    a.SetEulerAngles({0, 30, 0});
    auto& npc = a.AddComponent<NPCGamePlay>();
    Object& b = world.CreateObject("Plain");
    auto& plain = b.AddComponent<NPCone>();
    Object& d = world.CreateObject("Drinker");
    auto& drink = d.AddComponent<NPCRandomDrink>();
    for (int i = 0; i < c.models; ++i)
      for (Object* owner : {&a, &b, &d}) {
        Object& m = world.CreateObject("Model", owner);
        m.AddComponent<engine::Animator>();
        (owner == &a ? npc.Players : owner == &b ? plain.NPCplayers : drink.NPCCollection).push_back(m);
      }
    for (Vec3 p : c.path) {
      Object& wp = world.CreateObject("Point");
      wp.SetPosition(p);
      npc.Path.push_back(wp);
      plain.Path.push_back(wp);
    }
    world.random().ScriptInts({1, 1, 1, 1, 1});  // the drinker stays
    world.EndLoad();
    engine::Quat start = a.rotation();
    world.RunSeconds(30.0);
    for (Object* o : {&a, &b}) {
      EXPECT_TRUE(Finite(o->position()));
      EXPECT_TRUE(Finite(o->rotation()));
    }
    if (c.path.size() <= 1) {
      EXPECT_EQ(a.position(), Vec3(0.0f));
      // A quaternion and its negative are the same rotation, hence the absolute value. A result of
      // 1 means that the walker has not turned.
      EXPECT_FLOAT_EQ(std::fabs(glm::dot(a.rotation(), start)), 1.0f) << "turned toward nowhere";
    } else {
      EXPECT_GT(npc.CurrentPathPoint + plain.CurrentPathIndex, 0) << "a loop without models still walks";
    }
  }
}

// A body that can stand in a doorway: the player's mover or a walker's sphere.
Object& Body(engine::World& w, const char* name, Vec3 at, bool mover) {
  Object& o = w.CreateObject(name);
  o.SetPosition(at);
  if (mover) {
    o.AddComponent<engine::CharacterController>();
  } else {
    o.AddComponent<engine::Rigidbody>();
    auto& s = o.AddComponent<engine::SphereCollider>();
    s.center = {0, 0.9f, 0};
    s.radius = 0.3f;
  }
  return o;
}

// A pair of swing doors at x = 5 on the line z, and a walker crossing it from x = 0 to x = 20.
struct DoorTest : CustomerTest {
  struct Doors {
    DoorHandler* handler;
    Object* right;
    // Euler angles may come back as 0 to 360, so a leaf swung to -80 can read as 280. That becomes
    // 280 - 360 = -80 and then 80, and the result doesn't depend on the side the doors open to.
    float Open() const {
      float y = right->localEulerAngles().y;
      return std::fabs(y > 180.0f ? y - 360.0f : y);
    }
  };
  Doors MakeDoors(float z) {
    w.BeginLoad();
    Object& d = w.CreateObject("Doors");
    d.SetPosition({5, 0, z});
    auto& box = d.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // The trigger covers x from 3.5 to 6.5 and 1.7 to each side of the line z. The positions in
    // the door tests are chosen against these limits.
    box.center = {0, 1, 0};
    box.size = {3, 2, 3.4f};
    auto& handler = d.AddComponent<DoorHandler>();
    Object& point = w.CreateObject("Door Point", &d);
    // Turned by 90 degrees, the point faces along x, the direction in which the walkers cross.
    point.SetLocalEulerAngles({0, 90, 0});
    handler.MainDoorPoint = point;
    Object& right = w.CreateObject("Right", &d);
    handler.DoorRight = right;
    handler.DoorLeft = &w.CreateObject("Left", &d);
    w.EndLoad();
    return {&handler, &right};
  }
  NPCGamePlay& Crossing(float z) {
    // Both waypoints lie beyond the doors. The walker passes the doorway once without a pause in
    // it, and its loop between x = 10 and x = 20 doesn't lead back there.
    NPCGamePlay& npc = Walker({0, 0, z}, {{10, 0, z}, {20, 0, z}}, {}, 1);
    w.BeginLoad();
    npc.gameObject().AddComponent<engine::Rigidbody>();
    auto& s = npc.gameObject().AddComponent<engine::SphereCollider>();
    s.center = {0, 0.9f, 0};
    s.radius = 0.3f;
    w.EndLoad();
    // Drops the first wait of 2 to 5 s, so all walkers set off at once.
    npc.WaitTime = 0.0f;
    return npc;
  }
};

TEST_F(DoorTest, WalkerOpensTheDoorsAndClosesThemBehindItUnlessSomeoneIsStillThere) {
  struct Case {
    const char* name;
    bool other, mover;
    bool closedAfter;
  };
  const Case cases[] = {{"alone", false, false, true},
                        {"player in the doorway", true, true, false},
                        {"another walker in the doorway", true, false, false}};
  std::vector<Doors> doors;
  std::vector<Object*> walkers;
  for (size_t i = 0; i < std::size(cases); ++i) {
    float z = 10.0f * static_cast<float>(i);
    doors.push_back(MakeDoors(z));
    if (cases[i].other) {
      w.BeginLoad();
      // Inside the trigger but one unit beside the walker's line. With a radius of 0.3 each, the
      // two spheres don't touch and the walker isn't held up.
      Body(w, "Other", {5.5f, 0, z + 1.0f}, cases[i].mover);
      w.EndLoad();
    }
    walkers.push_back(&Crossing(z).gameObject());
  }
  // The walkers start together at the same x, so the first one stands for all three. At x = 4 it
  // is inside the trigger, and the short run after this gives the leaves time to swing.
  ASSERT_TRUE(w.RunUntil([&] { return walkers[0]->position().x > 4.0f; }, 200));
  w.RunSeconds(0.4);
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_NEAR(doors[i].Open(), 80.0f, 1.0f) << cases[i].name << ": open as the walker passes";
  // The sphere has left the trigger once its centre is past 6.5 + 0.3 = 6.8, so at 8 the exit has
  // happened in each case.
  ASSERT_TRUE(w.RunUntil([&] { return walkers[0]->position().x > 8.0f; }, 200));
  w.RunSeconds(0.5);
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (cases[i].closedAfter)
      EXPECT_NEAR(doors[i].Open(), 0.0f, 0.5f) << cases[i].name;
    else
      EXPECT_NEAR(doors[i].Open(), 80.0f, 1.0f)
          << cases[i].name << ": closed on whoever is still in the doorway";
  }
}

// The player's own exit from the doorway leaves them open for a walker still in it.
TEST_F(DoorTest, PlayerLeavingKeepsThemOpenForAWalkerInside) {
  Doors doors = MakeDoors(0.0f);
  w.BeginLoad();
  Object& player = Body(w, "Player", {5.0f, 0, -1.0f}, true);
  player.tag = "Player";
  player.AddComponent<PlayerInteraction>();
  Object& walker = Body(w, "Walker", {5.5f, 0, 1.0f}, false);
  w.EndLoad();
  w.RunSeconds(0.5);
  ASSERT_NEAR(doors.Open(), 80.0f, 1.0f);
  // This takes the player out of the trigger while the walker remains in it.
  player.SetPosition({0.0f, 0, -1.0f});
  w.RunSeconds(0.5);
  EXPECT_NEAR(doors.Open(), 80.0f, 1.0f) << "closed on the walker";
  walker.SetPosition({20.0f, 0, 0});  // once the walker is out too, the player's next exit closes them
  // The player has to go in again first, since closing is tested on a new exit with nobody left
  // inside.
  player.SetPosition({5.0f, 0, -1.0f});
  w.RunSeconds(0.5);
  player.SetPosition({0.0f, 0, -1.0f});
  w.RunSeconds(0.5);
  EXPECT_NEAR(doors.Open(), 0.0f, 0.5f);
}

TEST_F(DoorTest, LockedDoorsStayShutForAWalker) {
  Doors doors = MakeDoors(0.0f);
  doors.handler->HasUnlocked = false;
  NPCGamePlay& npc = Crossing(0.0f);
  float most = 0.0f;
  for (int f = 0; f < 300; ++f) {
    w.Step();
    // The widest opening of all frames is kept, because doors that opened and shut again would
    // look closed at the end.
    most = std::max(most, doors.Open());
  }
  // Shows that the walker did go through the doorway; otherwise doors that never moved would prove
  // nothing.
  EXPECT_GT(npc.gameObject().position().x, 8.0f);
  EXPECT_EQ(most, 0.0f);
}

// Destroyed mid-walk, mid-pause, mid-swerve and with calls pending: nothing runs on them later.
TEST_F(CustomerTest, DestroyedCharactersStopCleanly) {
  NPCGamePlay& walker = Walker({0, 0, 0}, kSquare, {1});
  w.BeginLoad();
  Object& plainO = w.CreateObject("Plain");
  auto& plain = plainO.AddComponent<NPCone>();
  plain.NPCplayers = Models(plainO, 2);
  plain.Path = Waypoints({{5, 0, 0}, {5, 0, 5}});
  Object& drinkO = w.CreateObject("Drinker");
  drinkO.AddComponent<NPCRandomDrink>().NPCCollection = Models(drinkO, 2);
  Object& botO = w.CreateObject("Bot");
  Models(botO, 1);
  botO.AddComponent<BotAnimation>();
  auto& bot = botO.AddComponent<BotController>();
  // The bot decides on a swerve without delay, so its tween is under way when it is destroyed.
  bot.desicionTime = 0.0f;
  w.random().ScriptInts({0, 300, 1});  // the plain walker's look and next change; the drinker stays
  w.EndLoad();
  w.RunSeconds(3.5);
  // Kept in a reference of its own, because bot itself can't be read after its object is gone. The
  // reference turns null when the object is destroyed.
  engine::ObjectRef smooth = bot.smoothMovement;
  ASSERT_TRUE(smooth);
  std::vector<engine::ObjectRef> gone = {walker.gameObject(), plainO, drinkO, botO};
  for (const auto& o : gone) w.Destroy(o.get());
  // Longer than the 300 scripted for the plain walker's next change, so a call left pending would
  // come due within this run.
  w.RunSeconds(400.0);
  for (const auto& o : gone) EXPECT_FALSE(o);
  EXPECT_FALSE(smooth) << "the bot's tween owner goes with it";
  // No tween may outlive its owner, or it would go on writing to a destroyed bot.
  EXPECT_EQ(w.tweens().Count(), 0u);
}

TEST_F(CustomerTest, BotRunsForwardAndSwervesWithinItsLane) {
  w.BeginLoad();
  Object& o = w.CreateObject("Bot");
  auto models = Models(o, 1);
  o.AddComponent<BotAnimation>();
  auto& bot = o.AddComponent<BotController>();
  w.EndLoad();
  ASSERT_TRUE(bot.smoothMovement);
  EXPECT_EQ(bot.smoothMovement->name(), "smoothMovement");
  auto* anim = models[0]->GetComponent<engine::Animator>();
  float lo = 1.0f, hi = 0.0f, left = 0.0f, right = 0.0f;
  for (int f = 0; f < 60 * 60; ++f) {
    w.Step();
    float x = o.position().x;
    ASSERT_LE(std::fabs(x), bot.Clamp);
    // The small allowance covers float rounding at the ends of the swerve.
    ASSERT_LE(std::fabs(bot.horizontalAxis), 1.0f + 1e-5f);
    left = std::min(left, x);
    right = std::max(right, x);
    float blend = anim->GetFloat("Blend");
    lo = std::min(lo, blend);
    hi = std::max(hi, blend);
  }
  // Four units per second for 60 s make 240. The tolerance covers the rounding of 3600 added
  // steps.
  EXPECT_NEAR(o.position().z, 4.0f * 60.0f, 0.1f);
  // Reaching past 0.3 on both sides shows that the bot really swerves, as one that stayed in the
  // middle would pass the lane check too.
  EXPECT_LT(left, -0.3f);
  EXPECT_GT(right, 0.3f);
  EXPECT_GT(hi, 0.9f) << "the blend reaches the animator";
}

TEST(CharacterSceneData, LoadsTheWalkersAndRefusesAMisspeltField) {
  engine::World w;
  engine::SceneRegistry registry;
  // The loader finds component types by the names in the JSON, so they must be registered before a
  // scene is loaded.
  RegisterAllComponents(registry);
  engine::SceneLoader loader(w, registry);
  // The walker's fields name its children by path, "Walker/A", although these come later in the
  // text. References therefore have to be resolved once the objects exist.
  loader.LoadString(R"({"objects": [
    {"name": "P0", "position": [1, 0, 0]}, {"name": "P1", "position": [1, 0, 1]},
    {"name": "Walker", "components": [{"type": "NPCGamePlay", "fields": {
      "Players": ["Walker/A", "Walker/B"], "Path": ["P0", "P1"], "WaitCollection": [1]}}],
     "children": [{"name": "A", "components": [{"type": "Animator"}]}, {"name": "B", "components": [{"type": "Animator"}]}]},
    {"name": "Plain", "components": [{"type": "NPCone", "fields": {"NPCplayers": [], "Path": ["P1", "P0"]}}]},
    {"name": "Drinker", "components": [{"type": "NPCRandomDrink", "fields": {"NPCCollection": []}}]},
    {"name": "Bot", "components": [{"type": "BotAnimation"}, {"type": "BotController", "fields": {"Clamp": 2}}]}
  ]})",
                    "walkers.json");
  auto* npc = w.Find("Walker")->GetComponent<NPCGamePlay>();
  ASSERT_NE(npc, nullptr);
  EXPECT_EQ(npc->Path.size(), 2u);
  EXPECT_EQ(npc->WaitCollection, std::vector<int>{1});
  // The scene data doesn't set this field. It holds the first waypoint because the walker's own
  // start code ran after Path was filled; the plain walker lists P1 first and so begins there.
  EXPECT_EQ(npc->CurrentPathTrans.get(), w.Find("P0"));
  EXPECT_EQ(w.Find("Plain")->GetComponent<NPCone>()->CurrentPoint.get(), w.Find("P1"));
  EXPECT_FLOAT_EQ(w.Find("Bot")->GetComponent<BotController>()->Clamp, 2.0f);
  // Caught by hand because the file and the JSON path in the error are checked too. If nothing is
  // thrown, FAIL ends the test.
  try {
    loader.LoadString(
        R"({"objects": [{"name": "W", "components": [{"type": "NPCGamePlay", "fields": {"Pathh": []}}]}]})",
        "typo.json");
    FAIL() << "a misspelt field was accepted";
  } catch (const engine::SceneError& e) {
    EXPECT_EQ(e.file(), "typo.json");
    EXPECT_NE(e.jsonPath().find("Pathh"), std::string::npos);
  }
}

}  // namespace
