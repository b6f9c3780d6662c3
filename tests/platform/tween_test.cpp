/*
 * Drives tweens inside a real World one frame at a time and compares where objects, values and
 * callbacks end up. The expected numbers rest on a frame of 1/60 s, so 0.1 s is six frames and
 * 0.05 s is three. A typical test starts tweens through Tweens, advances with Step or RunFrames,
 * then reads the object, the handle, the live count and the frame numbers that callbacks noted.
 * When a tween is made matters: between frames its first step already moves it, while one started
 * from an update first writes its start value. The easing curves are checked on their own, without
 * a World.
 */
#include "platform/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/look.h"
#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Runs a function once, in step 3 of the next frame.
struct OnNextUpdate : Component {
  std::function<void()> fn;
  void Update() override {
    if (!fn) return;
    auto f = std::move(fn);
    // A moved-from std::function is in an unspecified state, so it is cleared for the check above
    // to hold in later frames. Doing this before the call also lets the function set a new fn,
    // which then runs in the following frame.
    fn = nullptr;
    f();
  }
};

// The coroutine keeps the two pointers across its wait, so the World and the frame variable must
// outlive it.
Routine WaitAndMark(World* w, int64_t* frame, double s) {
  co_await WaitSeconds{s};
  *frame = w->time().frameCount;
}

// For unit quaternions the dot product is the cosine of half the angle between them, so the
// tolerance of 1e-4 lets through a difference of about 1.6 degrees.
void ExpectRotation(Quat actual, Quat expected, const std::string& what) {
  // q and -q are the same rotation.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-4f) << what;
}

// The references are bound from w, so w must stay declared ahead of them. GoogleTest builds a new
// fixture for each test, so frame numbers start afresh: the first Step is frame 1.
struct TweenTest : ::testing::Test {
  World w;
  Object& obj = w.CreateObject("Chip");
  Tweens& tw = w.tweens();
  int64_t frame() const { return w.time().frameCount; }
};

TEST(TweenEase, EndpointsAndMidpoints) {
  struct Case {
    Ease ease;
    float t;
    float value;
  };
  // The values follow from the curve formulas: InSine is 1 - cos(45°) = 0.2929, InQuint is 0.5^5 =
  // 0.03125 and OutQuint is 1 minus that. OutBack passes 1 on its way, so results must not be
  // clamped. InOutBounce is built from OutBounce at double speed: (1 - 0.765625) / 2 = 0.1171875
  // at 0.25 and (1 + 0.765625) / 2 = 0.8828125 at 0.75.
  const Case cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InSine, 0.5f, 0.2928932f},
      {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},
      {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::InOutBounce, 0.25f, 0.1171875f},
      {Ease::InOutBounce, 0.75f, 0.8828125f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, 0.0f), 0.0f, 1e-6f) << static_cast<int>(c.ease);
    EXPECT_NEAR(Evaluate(c.ease, 1.0f), 1.0f, 1e-6f) << static_cast<int>(c.ease);
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.value, 1e-5f) << static_cast<int>(c.ease) << " at " << c.t;
  }
}

TEST_F(TweenTest, LinearOnceAndLandsOnTheSameFrameAsARoutineWait) {
  // Started in an update at frame 1, like a routine waiting the same 0.1 s.
  auto& starter = obj.AddComponent<OnNextUpdate>();
  // No frame is numbered -1, so a callback that did not run shows up in the comparison.
  int64_t doneAt = -1, routineAt = -1;
  std::vector<float> xs;
  starter.fn = [&] {
    tw.Move(obj, {6, 0, 0}, 0.1f).OnComplete([&] { doneAt = frame(); }).OnUpdate([&] {
      xs.push_back(obj.position().x);
    });
    starter.StartCoroutine(WaitAndMark(&w, &routineAt, 0.1));
  };
  w.RunFrames(12);
  // Frame 1 writes x = 0 with no time elapsed, then frames 2 to 7 write 1 to 6, which makes seven
  // updates and completion in frame 7.
  EXPECT_EQ(doneAt, 7);
  EXPECT_EQ(routineAt, 7);
  ASSERT_EQ(xs.size(), 7u) << "first step in its own frame writes the start, then one per frame";
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], static_cast<float>(i), 1e-4f) << i;
  EXPECT_EQ(tw.Count(), 0u);

  // Made between frames (as at load or from a frame end) it has lived through the next frame.
  auto t = tw.LocalMove(obj, {0, 0, 0}, 0.1f);
  w.Step();
  // One of six steps is done, so x went from 6 to 5. With the timing of a start inside an update
  // it would still be 6 here.
  EXPECT_NEAR(obj.position().x, 5.0f, 1e-4f);
  w.RunFrames(5);
  EXPECT_FALSE(t.IsActive());
  // Compared exactly: the last step has to land on the target itself, with no rounding left over.
  EXPECT_EQ(obj.position(), Vec3(0.0f));
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  auto t = tw.Move(obj, {10, 0, 0}, 0.1f).SetDelay(0.05f);  // 3 frames of delay, 6 of motion
  Object& lifted = w.CreateObject("Lifted");
  // The 1 is added to the height found when the delay ends, 2 by then, giving 3. Taken at
  // creation, the start would be 0 and the end 1.
  tw.MoveY(lifted, 1.0f, 0.1f).SetDelay(0.05f).SetRelative();  // "lift by 1"
  w.Step();
  obj.SetPosition({4, 0, 0});  // moved by someone else during the delay
  lifted.SetPosition({0, 2, 0});
  w.Step();
  EXPECT_EQ(obj.position().x, 4.0f) << "not touched during the delay";
  w.Step();  // frame 3: the delay ends, start captured here
  EXPECT_NEAR(obj.position().x, 4.0f, 1e-4f);
  w.RunFrames(3);
  // Three of six motion frames from the captured 4: 4 + (10 - 4) / 2 = 7. A start taken at
  // creation would give 5.
  EXPECT_NEAR(obj.position().x, 7.0f, 1e-4f);
  w.RunFrames(2);
  // Frame 8 is one short of the 3 + 6 frames that delay and motion take together.
  EXPECT_TRUE(t.IsActive());
  w.Step();  // frame 9
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(obj.position().x, 10.0f);
  EXPECT_EQ(lifted.position().y, 3.0f) << "relative to where it was when the delay ended";
}

TEST_F(TweenTest, PingPong) {
  std::vector<float> v;
  bool completed = false;
  auto endless = tw.Value(obj, 0, 6, 0.1f, [&](float x) { v.push_back(x); })
                     .SetLoops(-1, LoopType::Yoyo)
                     .OnComplete([&] { completed = true; });
  w.RunFrames(13);
  // Each cycle lasts six frames and the turning points 6 and 0 appear once, not twice. The 0 is
  // written in frame 12, and frame 13 is already on the way up again.
  const std::vector<float> expected = {1, 2, 3, 4, 5, 6, 5, 4, 3, 2, 1, 0, 1};
  ASSERT_EQ(v.size(), expected.size());
  for (size_t i = 0; i < v.size(); ++i) EXPECT_NEAR(v[i], expected[i], 1e-3f) << "frame " << i + 1;
  w.RunFrames(600);
  EXPECT_TRUE(endless.IsActive());
  EXPECT_FALSE(completed);

  // A counted ping-pong of two cycles comes back to its start and completes.
  Object& other = w.CreateObject("Button");
  int64_t doneAt = -1;
  tw.Scale(other, 0.5f, 0.1f).SetLoops(2, LoopType::Yoyo).OnComplete([&] { doneAt = frame(); });
  const int64_t start = frame();
  w.RunFrames(6);
  EXPECT_NEAR(other.localScale().x, 0.5f, 1e-4f);
  w.RunFrames(6);
  // Each of the two cycles takes the full 0.1 s, so the duration is per cycle and the whole runs 2
  // * 6 = 12 frames.
  EXPECT_EQ(doneAt, start + 12);
  EXPECT_EQ(other.localScale(), Vec3(1.0f));
}

TEST_F(TweenTest, CancellingNeverCompletes) {
  struct Way {
    const char* name;
    std::function<void(Tweens&, Tween&, Object&)> cancel;
  };
  const Way ways[] = {
      {"handle", [](Tweens&, Tween& t, Object&) { t.Kill(); }},
      {"all of the object", [](Tweens& s, Tween&, Object& o) { s.KillAll(&o); }},
  };
  for (const Way& way : ways) {
    World wd;
    Object& o = wd.CreateObject("Chip");
    bool completed = false;
    Tween t = wd.tweens().Move(o, {6, 0, 0}, 0.1f).OnComplete([&] { completed = true; });
    // A second tween on the same object tells the two ways apart: killing the handle must leave it
    // running, while KillAll must end it too.
    Tween spin = wd.tweens().Spin(o, {0, 0, 1}, 90, 0.1f);
    wd.RunFrames(3);
    way.cancel(wd.tweens(), t, o);
    EXPECT_FALSE(t.IsActive()) << way.name;
    EXPECT_EQ(spin.IsActive(), way.name == std::string("handle")) << way.name;
    wd.RunFrames(10);
    EXPECT_FALSE(completed) << way.name;
    // Three of six frames toward x = 6 had run. Cancelling neither returns to the start nor jumps
    // to the end.
    EXPECT_NEAR(o.position().x, 3.0f, 1e-4f) << way.name << ": stays where it was";
  }

  // Killed from its own step callback: no completion even on its last step.
  bool completed = false;
  // Declared ahead of the tween so that the callback can capture it by reference. The callback
  // first runs in Step, after the assignment has filled the handle in.
  Tween self;
  // With zero duration the first step is also the last, so the kill arrives between the final
  // update and the completion that would have followed it.
  self =
      tw.Value(obj, 0, 1, 0.0f, nullptr).OnUpdate([&] { self.Kill(); }).OnComplete([&] { completed = true; });
  w.Step();
  EXPECT_FALSE(completed);
  EXPECT_EQ(tw.Count(), 0u);
}

TEST_F(TweenTest, CompletionsRunInCreationOrderAndMayChangeTweens) {
  std::vector<std::string> log;
  Object& a = w.CreateObject("A");
  Object& b = w.CreateObject("B");
  // Empty for now: the first tween's callback captures it by reference and runs three frames
  // later, when it holds the handle assigned below.
  Tween third;
  tw.Move(a, {1, 0, 0}, 0.05f).OnComplete([&] {
    log.push_back("a@" + std::to_string(frame()));
    third.Kill();  // a later tween finishing in the same step
    // A follow-up made in a callback takes its first step in the next frame.
    tw.Move(a, {2, 0, 0}, 0.05f).OnComplete([&] { log.push_back("a2@" + std::to_string(frame())); });
  });
  tw.Scale(b, 2.0f, 0.05f).OnComplete([&] {
    log.push_back("b@" + std::to_string(frame()));
    w.Destroy(&b);  // its own object, mid-Advance
  });
  third = tw.Move(b, {5, 5, 5}, 0.05f).OnComplete([&] { log.push_back("third"); });
  tw.Spin(b, {0, 1, 0}, 90, 0.05f).OnComplete([&] { log.push_back("b spin"); });
  w.RunFrames(10);
  // All four original tweens are due in frame 3. The callback of a kills third, and destroying b
  // drops its spin before that one's turn, so neither logs. The follow-up steps in frames 4, 5 and
  // 6.
  EXPECT_EQ(log, (std::vector<std::string>{"a@3", "b@3", "a2@6"}));
  EXPECT_NEAR(a.position().x, 2.0f, 1e-5f);
  EXPECT_EQ(tw.Count(), 0u);
}

TEST_F(TweenTest, CallbacksMayMakeManyTweens) {
  // The tween store grows under the running callbacks.
  int steps = 0, updates = 0;
  bool completed = false;
  auto burst = [&] {
    for (int i = 0; i < 300; ++i) tw.Scale(obj, 2.0f, 1.0f);
  };
  tw.Value(obj, 0, 1, 0.05f, [&](float) { ++steps, burst(); })
      .OnUpdate([&] { ++updates, burst(); })
      .OnComplete([&] { completed = true, burst(); });
  w.RunFrames(3);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(updates, 3);
  EXPECT_TRUE(completed);
  // Three setter calls, three updates and one completion make 7 bursts. The scale tweens last 60
  // frames, so none has finished yet, and the tween that made them is no longer counted.
  EXPECT_EQ(tw.Count(), 7u * 300u);
  tw.KillAll(&obj);
  EXPECT_EQ(tw.Count(), 0u);
  const Vec3 scale = obj.localScale();
  w.Step();
  EXPECT_EQ(obj.localScale(), scale);
}

TEST_F(TweenTest, KilledWithTheirObject) {
  Object& child = w.CreateObject("Bundle", &obj);
  Object& watcher = w.CreateObject("Watcher");
  bool completed = false, watcherDone = false;
  int steps = 0;
  tw.LocalMove(child, {0, 6, 0}, 0.1f).OnComplete([&] { completed = true; }).OnUpdate([&] { ++steps; });
  tw.Alpha(child, 0.0f, 0.1f).OnComplete([&] { completed = true; });
  // This tween belongs to watcher, with child merely its target, so destroying child must not kill
  // it.
  tw.MoveToward(watcher, child, 0.1f).OnComplete([&] { watcherDone = true; });
  w.RunFrames(3);
  EXPECT_EQ(steps, 3);
  // Copied before the destruction: child is half way up, at (0, 3, 0).
  const Vec3 last = child.position();
  w.Destroy(&obj);  // the parent: its whole subtree goes
  // Checked without a step in between, so the tweens have to go during Destroy itself.
  EXPECT_FALSE(tw.HasTweens(&child));
  EXPECT_EQ(tw.Count(), 1u) << "the watcher's tween lives on";
  w.RunFrames(10);
  EXPECT_FALSE(completed);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(watcherDone) << "a tween toward a destroyed object ends at the last place it saw";
  EXPECT_NEAR(glm::length(watcher.position() - last), 0.0f, 1e-5f);

  // A tween asked for on a destroyed object never starts.
  Object& gone = w.CreateObject("Gone");
  w.Destroy(&gone);
  EXPECT_FALSE(tw.Move(gone, {1, 1, 1}, 0.1f).IsActive());
  EXPECT_EQ(tw.Count(), 0u);
}

TEST_F(TweenTest, ZeroDurationLandsAtTheNextStep) {
  int64_t doneAt = -1;
  auto t = tw.MoveY(obj, 3.0f, 0.0f).OnComplete([&] { doneAt = frame(); });
  EXPECT_TRUE(t.IsActive());
  EXPECT_EQ(obj.position().y, 0.0f) << "not at creation";
  w.Step();
  EXPECT_EQ(obj.position().y, 3.0f);
  EXPECT_EQ(doneAt, 1);
  EXPECT_FALSE(t.IsActive());

  // Endless repeats do not apply: it lands once and completes.
  doneAt = -1;
  // Made after frame 1, the delay covers frames 2 to 4, and the landing falls in frame 4. A yoyo
  // that did repeat would swing back toward the start instead of resting at 1.
  tw.LocalMoveY(obj, 1.0f, 0.0f).SetDelay(0.05f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] {
    doneAt = frame();
  });
  w.RunFrames(3);
  EXPECT_EQ(obj.localPosition().y, 1.0f);
  EXPECT_EQ(doneAt, 4);
}

TEST_F(TweenTest, WorldAndLocalForms) {
  // Under a parent raised by 5 and turned a quarter about y.
  struct Case {
    const char* name;
    std::function<void(Tweens&, Object&)> start;
    Vec3 world;
    Quat worldRot;
  };
  const Quat parentRot = EulerToQuat({0, 90, 0});
  // The card begins at its parent's origin, world (0, 5, 0). A quarter turn about y carries local
  // +z to world +x, so local (0, 6, 1) becomes (1, 6, 0) and, raised by 5, (1, 11, 0). World
  // rotation zero has to cancel the parent's turn, while a local 90 adds to it and makes 180.
  const Case cases[] = {
      {"move",
       [](Tweens& t, Object& o) {
         t.Move(o, {1, 6, 1}, 0.1f);
       },
       {1, 6, 1},
       parentRot},
      {"local move",
       [](Tweens& t, Object& o) {
         t.LocalMove(o, {0, 6, 1}, 0.1f);
       },
       {1, 11, 0},
       parentRot},
      {"height", [](Tweens& t, Object& o) { t.MoveY(o, 6, 0.1f); }, {0, 6, 0}, parentRot},
      {"local height", [](Tweens& t, Object& o) { t.LocalMoveY(o, 6, 0.1f); }, {0, 11, 0}, parentRot},
      {"rotate",
       [](Tweens& t, Object& o) {
         t.Rotate(o, {0, 0, 0}, 0.1f);
       },
       {0, 5, 0},
       IdentityQuat()},
      {"local rotate",
       [](Tweens& t, Object& o) {
         t.LocalRotate(o, {0, 90, 0}, 0.1f);
       },
       {0, 5, 0},
       EulerToQuat({0, 180, 0})},
  };
  for (const Case& c : cases) {
    // A new World per case keeps one case's movement out of the next one's start.
    World wd;
    Object& parent = wd.CreateObject("Table");
    parent.SetPosition({0, 5, 0});
    parent.SetRotation(parentRot);
    Object& o = wd.CreateObject("Card", &parent);
    c.start(wd.tweens(), o);
    wd.RunFrames(6);
    EXPECT_NEAR(glm::length(o.position() - c.world), 0.0f, 1e-4f) << c.name;
    ExpectRotation(o.rotation(), c.worldRot, c.name);
  }
}

TEST_F(TweenTest, EulerAnglesAreInterpolatedNotTheShortestTurn) {
  // The card flip: (890, 90, 0) over 0.6 s turns more than twice about x.
  tw.LocalRotate(obj, {890, 90, 0}, 0.6f);
  w.RunFrames(9);
  // 9 of 36 frames: 890 / 4 = 222.5 and 90 / 4 = 22.5. Since 890 is two full turns plus 170,
  // blending the end rotations directly would reach the same end through different angles in
  // between.
  ExpectRotation(obj.localRotation(), EulerToQuat({222.5f, 22.5f, 0}), "a quarter of the way");
  w.RunFrames(9);
  ExpectRotation(obj.localRotation(), EulerToQuat({445, 45, 0}), "half way");
  w.RunFrames(18);
  ExpectRotation(obj.localRotation(), EulerToQuat({890, 90, 0}), "end");

  // A spin turns by its amount about the object's own axis.
  Object& chip = w.CreateObject("Spinner");
  chip.SetLocalEulerAngles({90, 0, 0});
  tw.Spin(chip, {0, 0, 1}, 1080, 0.5f);
  // Read after the tween is made but before a step, so it is still the unturned rotation.
  // Multiplying the turn on its right applies it about the chip's own axis.
  const Quat start = chip.localRotation();
  w.RunFrames(5);  // a sixth: 180°
  ExpectRotation(chip.localRotation(), start * AngleAxis(180, {0, 0, 1}), "spin 180");
  w.RunFrames(10);  // half: 540°
  ExpectRotation(chip.localRotation(), start * AngleAxis(540, {0, 0, 1}), "spin 540");
}

TEST_F(TweenTest, SamePropertyRunsSideBySideLaterWrittenLast) {
  auto first = tw.Move(obj, {12, 0, 0}, 0.2f);
  auto second = tw.Move(obj, {-6, 0, 0}, 0.1f);  // starts from where the first put it: x 1
  tw.MoveY(obj, 3.0f, 0.1f);                     // height only: leaves x to the others
  w.RunFrames(3);
  // In frame 1 the first tween writes x = 1 and the second takes that as its start. Half way to -6
  // it stands at 1 - 7 / 2 = -2.5, covering the 3 that the first tween wrote earlier in the same
  // frame.
  EXPECT_NEAR(obj.position().x, -2.5f, 1e-4f) << "the later one wins";
  EXPECT_NEAR(obj.position().y, 1.5f, 1e-4f);
  w.RunFrames(3);
  EXPECT_FALSE(second.IsActive());
  EXPECT_TRUE(first.IsActive()) << "nothing cancelled the earlier one";
  w.Step();
  EXPECT_NEAR(obj.position().x, 7.0f, 1e-4f) << "the earlier one shows again";
  // The first tween runs from y 0 to y 0, so once the height tween has ended its write puts y back
  // from 3 to 0.
  EXPECT_EQ(obj.position().y, 0.0f) << "a full move writes every axis";
}

TEST_F(TweenTest, AlphaAnchorsAndCustomValues) {
  // The lock sign and its second part.
  auto& sign = obj.AddComponent<MeshRenderer>();
  // Two materials, so that the fade must reach each of them and not just the first.
  sign.materials.resize(2);
  Object& child = w.CreateObject("Part", &obj);
  auto& part = child.AddComponent<MeshRenderer>();
  auto& panel = w.CreateObject("Panel");
  auto& group = panel.AddComponent<CanvasGroup>();
  auto& coin = MakeRect(panel, "Coin", {0, 0}, {50, 50});
  tw.Alpha(obj, 0.0f, 0.1f).SetEase(Ease::InSine);
  tw.Alpha(group, 0.0f, 0.1f);
  tw.AnchorPos(coin, {266, 794}, 0.1f);
  float damping = 20;
  tw.Float(
      obj, [&] { return damping; }, [&](float v) { damping = v; }, 0.0f, 0.1f);
  Vec2 lookahead{2, 2};
  tw.Vector2(
      obj, [&] { return lookahead; }, [&](Vec2 v) { lookahead = v; }, {8, -4}, 0.1f);
  w.RunFrames(3);
  EXPECT_NEAR(sign.materials[0].alpha, 1.0f - Evaluate(Ease::InSine, 0.5f), 1e-5f);
  EXPECT_EQ(sign.materials[1].alpha, sign.materials[0].alpha);
  EXPECT_EQ(part.material().alpha, 1.0f) << "an object's alpha is its own look only";
  EXPECT_NEAR(GroupAlpha(coin.gameObject()), 0.5f, 1e-5f) << "a group's alpha covers its subtree";
  EXPECT_NEAR(coin.anchoredPosition.x, 133.0f, 1e-3f);
  EXPECT_NEAR(damping, 10.0f, 1e-4f);
  // Half way from (2, 2), as read through the getter, to (8, -4) is (5, -1).
  EXPECT_NEAR(glm::length(lookahead - Vec2(5, -1)), 0.0f, 1e-4f);

  // A removed component ends its tween quietly.
  w.Destroy(&group);
  w.Step();
  // Five tweens were started, and the one on the removed group is gone after a single step.
  EXPECT_EQ(tw.Count(), 4u);
  w.RunFrames(3);
  EXPECT_EQ(sign.materials[1].alpha, 0.0f);
  EXPECT_EQ(coin.anchoredPosition, Vec2(266, 794));
  EXPECT_EQ(damping, 0.0f);
}

TEST_F(TweenTest, MoveTowardFollowsAMovingTarget) {
  Object& player = w.CreateObject("Player");
  player.SetPosition({0, 0, 6});
  tw.MoveToward(obj, player, 0.1f);
  w.RunFrames(3);
  EXPECT_NEAR(glm::length(obj.position() - Vec3(0, 0, 3)), 0.0f, 1e-4f);
  player.SetPosition({6, 0, 6});
  w.Step();
  // The blend runs from the original start to the target's present place: 4/6 of (6, 0, 6) is (4,
  // 0, 4). Restarting from the current (0, 0, 3) with two steps gone of the remaining time would
  // not give this straight fraction.
  EXPECT_NEAR(glm::length(obj.position() - Vec3(4, 0, 4)), 0.0f, 1e-4f)
      << "2/3 of the way to where it is now";
  w.RunFrames(2);
  EXPECT_EQ(obj.position(), player.position());
}

}  // namespace
