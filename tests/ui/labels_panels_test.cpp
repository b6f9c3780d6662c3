// Counting labels, button and panel animations, coin bursts and the camera's hold, frame by
// frame at 60 frames per second.
#include <gtest/gtest.h>

#include <functional>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "state/currency.h"
#include "state/game_database.h"
#include "ui/camera_handler.h"
#include "ui/coin_animation.h"
#include "ui/currency_component.h"
#include "ui/ui_animation.h"

using namespace engine;

namespace {

// Two labels on one canvas, each bound to its own Text, so a test can change one balance and see
// that the other label stays still.
struct Labels : ::testing::Test {
  World w;
  Text* money = nullptr;
  Text* chips = nullptr;
  CurrencyComponent* moneyLabel = nullptr;
  ChipsComponent* chipLabel = nullptr;
  int updates = 0;

  void SetUp() override {
    // The balance is set before the labels load, so they begin from 900.
    GameDatabase::SetCurrentBalance(900);
    w.BeginLoad();
    Canvas& canvas = MakeCanvas(w, "Canvas");
    RectTransform& m = MakeRect(canvas.gameObject(), "Money", {0, 900}, {300, 80});
    money = &m.gameObject().AddComponent<Text>();
    moneyLabel = &m.gameObject().AddComponent<CurrencyComponent>();
    moneyLabel->TMP_Currency = money;
    RectTransform& c = MakeRect(canvas.gameObject(), "Chips", {0, 800}, {300, 80});
    chips = &c.gameObject().AddComponent<Text>();
    chipLabel = &c.gameObject().AddComponent<ChipsComponent>();
    chipLabel->TMP_Currency = chips;
    w.EndLoad();
    // Subscribed after loading, so the counter starts at 0 with nothing from the load in it.
    Currency::OnCurrencyUpdate.Subscribe(this, "count", [this] { ++updates; });
  }
  // The handler captures the fixture and the event is reached through the class, not the world, so
  // it must be removed before the fixture is destroyed.
  void TearDown() override { Currency::OnCurrencyUpdate.UnsubscribeAll(this); }
};

TEST_F(Labels, MoneyCountsUpInWholeNumbersOverFourTenthsThenNotifies) {
  w.Step();
  Currency::Add(100);  // 900 -> 1000
  std::vector<int> shown;
  // 0.4 s is 24 frames. The loop goes six frames further, to cover the label's return to normal
  // size. Frame f is stored at index f - 1, so shown[23] is frame 24.
  for (int f = 1; f <= 30; ++f) {
    w.Step();
    shown.push_back(std::stoi(money->text));
    if (f == 6) {
      EXPECT_FLOAT_EQ(money->gameObject().localScale().x, 1.15f) << "popped after 0.1 s";
    }
    if (f < 24) {
      EXPECT_EQ(updates, 0) << "frame " << f;
    }
  }
  EXPECT_GT(shown.front(), 900);
  EXPECT_LT(shown[22], 1000) << "still counting at 23 frames";
  EXPECT_EQ(shown[23], 1000) << "lands on the balance at 0.4 s";
  // The six values after the landing are included, so the count may not overshoot or drop back
  // either.
  EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
  EXPECT_EQ(updates, 1) << "one notification, when the count is done";
  EXPECT_FLOAT_EQ(money->gameObject().localScale().x, 1.0f) << "settled 0.1 s after the count";
  EXPECT_EQ(chips->text, "") << "the chip label follows only the chip balance";
}

TEST_F(Labels, CountsDownTruncatingAndFollowsOnlyWhileEnabled) {
  w.Step();
  GameDatabase::SetCurrentBalance(1000);
  // The balance goes from 900 to 1000 and then to 750 with no frame between. The count must start
  // from 1000, the balance just before the withdrawal, and not from the 900 shown until now.
  Currency::WithDraw(250);  // 1000 -> 750
  w.Step();
  // One frame in: 1000 - 250 / 24 = 989.58, shown truncated.
  EXPECT_EQ(money->text, "989");
  // With the frame already run this makes 24, the full 0.4 s.
  w.RunFrames(23);
  EXPECT_EQ(money->text, "750");

  GameDatabase::AddChips(7);  // the chip label counts its own balance
  w.RunFrames(24);
  EXPECT_EQ(chips->text, "7");
  EXPECT_EQ(updates, 2) << "both labels raise the same notification";

  // 30 frames are more than a whole count needs, so an inactive label that still listened would
  // show 12 and raise a third notification.
  chipLabel->gameObject().SetActive(false);
  GameDatabase::AddChips(5);
  w.RunFrames(30);
  EXPECT_EQ(chips->text, "7");
  EXPECT_EQ(updates, 2);
}

// Supplies a loaded world with an empty canvas; each test adds the widgets it needs after the
// load.
struct Panels : ::testing::Test {
  World w;
  Canvas* canvas = nullptr;
  void SetUp() override {
    w.BeginLoad();
    canvas = &MakeCanvas(w, "Canvas");
    w.EndLoad();
    w.Step();
  }
};

TEST_F(Panels, ButtonPressedKeepsTheButtonLockedThroughTheWholePress) {
  // At 0.1 s per leg, a bounce takes 6 frames down and 6 back and ends at full size. Without it
  // the press is the first leg alone, and the button stays at 0.85.
  struct Case {
    bool bounce;
    int lockedFrames;
    float endScale;
  } cases[] = {{true, 12, 1.0f}, {false, 6, 0.85f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bounce ? "bounce" : "no bounce");
    Button& b =
        MakeRect(canvas->gameObject(), "Button", {0, 0}, {200, 100}).gameObject().AddComponent<Button>();
    int called = 0;
    int64_t calledAt = -1;
    int64_t start = w.time().frameCount;
    UIAnimation::ButtonPressed(
        &b, 0.1f, [&] { ++called, calledAt = w.time().frameCount; }, c.bounce);
    // Stops one frame short of the end, so the step after the loop is the exact frame on which the
    // button unlocks and the callback runs.
    for (int f = 1; f < c.lockedFrames; ++f) {
      w.Step();
      ASSERT_FALSE(b.interactable) << "frame " << f;
      if (f == 6 && c.bounce) {
        EXPECT_FLOAT_EQ(b.gameObject().localScale().x, 0.85f);
      }
    }
    w.Step();
    EXPECT_TRUE(b.interactable);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(calledAt - start, c.lockedFrames);
    EXPECT_NEAR(b.gameObject().localScale().x, c.endScale, 1e-5f);
    // Extra frames would expose a callback that is fired again by a leftover tween.
    w.RunFrames(20);
    EXPECT_EQ(called, 1);
  }
}

TEST_F(Panels, ClosePanelToCloseLeavesThePanelReadyToOpenAgain) {
  RectTransform& rt = MakeRect(canvas->gameObject(), "Settings", {0, 0}, {800, 900});
  Object& panel = rt.gameObject();
  panel.SetLocalScale(2.0f);  // the start scale is whatever the panel had
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  UIAnimation::ClosePanelToClose(&panel, &group, 0.3f);
  // The fade takes 0.25 s, or 15 frames, whatever is left of the 0.3 s close; at 14 frames the
  // group must still be partly visible.
  w.RunFrames(14);
  EXPECT_GT(group.alpha, 0.0f);
  w.Step();  // 0.25 s: faded out
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  EXPECT_TRUE(panel.activeSelf());
  // Frame 17 of 18. The shrink goes from 2.0 towards 1.4, and (17/18)^5 is about 0.75, so the
  // scale is still near 1.55.
  w.RunFrames(2);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_GT(panel.localScale().x, 1.4f + 0.1f) << "ease-in quint: most of the shrink comes last";
  w.Step();  // 0.3 s: hidden, full scale, alpha 1
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(panel.localScale(), Vec3(2.0f));
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);

  // Opening again: from 0.7 of the scale, fading in over the panel time + 0.25.
  UIAnimation::OpenPanel(&panel, &group, true, 0.3f);
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FLOAT_EQ(panel.localScale().x, 1.4f);
  EXPECT_FLOAT_EQ(group.alpha, 0.0f);
  w.RunFrames(18);
  EXPECT_FLOAT_EQ(panel.localScale().x, 2.0f);
  EXPECT_LT(group.alpha, 1.0f);
  // The fade lasts 0.3 + 0.25 = 0.55 s, or 33 frames: the 18 already run for the scale and these
  // 15.
  w.RunFrames(15);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
}

TEST_F(Panels, ButtonBounceThenOpensThePanelAndHidesTheOtherOne) {
  Button& b = MakeRect(canvas->gameObject(), "Settings Button", {0, 0}, {100, 100})
                  .gameObject()
                  .AddComponent<Button>();
  Object& panel = MakeRect(canvas->gameObject(), "Settings", {0, 0}, {800, 900}).gameObject();
  Object& home = MakeRect(canvas->gameObject(), "Home", {0, 0}, {800, 900}).gameObject();
  panel.SetActive(false);
  // Two stages in a row: the button's bounce at 0.1 s per leg, then the panel's opening over 0.2
  // s. Unlike ButtonPressed, the button dips to 0.75 here.
  UIAnimation::ButtonPressBounceToPanelOpenToClose(&b, &panel, &home, nullptr, 0.1f, 0.2f, false);
  w.RunFrames(6);
  EXPECT_FLOAT_EQ(b.gameObject().localScale().x, 0.75f);
  // Frame 11 of the 12 that the bounce takes, so the panel must still be hidden.
  w.RunFrames(5);
  EXPECT_FALSE(panel.activeSelf());
  w.Step();  // the bounce back is done: the panel opens from 0.7
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_FALSE(home.activeSelf());
  EXPECT_FLOAT_EQ(panel.localScale().x, 0.7f);
  // 0.2 s is 12 frames, counted from the frame on which the panel appeared.
  w.RunFrames(12);
  EXPECT_FLOAT_EQ(panel.localScale().x, 1.0f);
}

// Calls that overlap on one object start from its resting scale, so a double tap or a close
// during the opening leaves nothing smaller than it was.
TEST_F(Panels, OverlappingAnimationsKeepTheRestingScale) {
  Button& b = MakeRect(canvas->gameObject(), "Settings Button", {0, 0}, {100, 100})
                  .gameObject()
                  .AddComponent<Button>();
  Object& panel = MakeRect(canvas->gameObject(), "Settings", {0, 0}, {800, 900}).gameObject();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  panel.SetActive(false);
  UIAnimation::ButtonPressBounceToPanelOpen(&b, &panel, &group, 0.1f, 0.3f, true);
  w.RunFrames(3);  // the second tap lands mid-shrink
  // The button is smaller than 1 at this moment. If the second press took the current scale as the
  // resting one, the button would bounce back to that smaller size for good.
  UIAnimation::ButtonPressBounceToPanelOpen(&b, &panel, &group, 0.1f, 0.3f, true);
  w.RunFrames(15);  // both panels opening now
  // The first press ends at frame 12 and the second at frame 15, so at frame 18 both openings are
  // under way. The close has to win over them, and must restore the panel to 1 rather than to the
  // scale it had reached.
  UIAnimation::ClosePanelToClose(&panel, &group, 0.3f);
  w.RunFrames(60);
  EXPECT_EQ(b.gameObject().localScale(), Vec3(1.0f));
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_EQ(panel.localScale(), Vec3(1.0f));
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  UIAnimation::OpenPanel(&panel, &group, false, 0.3f);
  w.RunFrames(18);
  EXPECT_EQ(panel.localScale(), Vec3(1.0f)) << "opens to its full size again";
}

// An animation whose tween is killed stops counting as running: the next one starts from the
// scale the object rests at now (here the one the killer gave it), not from a stale one.
TEST_F(Panels, AnimationKilledMidwayLetsTheNextStartFromTheRestingScale) {
  // Holds one way of starting an animation, so that the press, the opening and the closing go
  // through the same kill and restart.
  struct Case {
    const char* name;
    std::function<void(Object&)> start;
  };
  const Case cases[] = {
      {"button press",
       [](Object& o) { UIAnimation::ButtonPressed(o.GetComponent<Button>(), 0.1f, nullptr, true); }},
      {"panel open", [](Object& o) { UIAnimation::OpenPanel(&o, nullptr, false, 0.3f); }},
      {"panel close", [](Object& o) { UIAnimation::ClosePanelToClose(&o, nullptr, 0.3f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new widget for each case, so no scale remembered for an earlier one can affect the result.
    Object& o = MakeRect(canvas->gameObject(), "Widget", {0, 0}, {100, 100}).gameObject();
    o.AddComponent<Button>();
    c.start(o);
    w.RunFrames(3);
    w.tweens().KillAll(&o);  // killed mid-way: no completion runs
    o.SetLocalScale(1.5f);   // and the widget rests at a new scale
    o.SetActive(true);
    w.RunFrames(2);
    c.start(o);
    // 40 frames outlast the longest of the three, 0.3 s or 18 frames. The closing case fits the
    // same check because a finished close puts the panel's scale back.
    w.RunFrames(40);
    EXPECT_NEAR(o.localScale().x, 1.5f, 1e-4f) << "back at its resting scale";
  }
}

TEST_F(Panels, CoinBurstCompletesOnceAtTheLastArrival) {
  Object& target = MakeRect(canvas->gameObject(), "Money Icon", {-300, 850}, {80, 80}).gameObject();
  // The template is a factory: it builds a new coin object in the world it is given, with a rect
  // and an image.
  auto coinTpl = std::make_shared<Template>(Template{"Coin", [](World& world) -> Object& {
                                                       Object& o = world.CreateObject("Coin");
                                                       o.AddComponent<RectTransform>().sizeDelta = {60, 60};
                                                       o.AddComponent<Image>();
                                                       return o;
                                                     }});
  w.BeginLoad();
  // The canvas field is left unset on purpose, so that the load has to find the scene's canvas.
  CoinAnimation& burst = w.CreateObject("Coins").AddComponent<CoinAnimation>();
  burst.coin = coinTpl;
  burst.EndPosition = target;
  w.EndLoad();
  EXPECT_EQ(burst.canvas.get(), canvas) << "the scene's canvas when none is set";
  // Works out to (0, -660): 300 above the bottom edge of a 1920-high canvas whose origin is its
  // centre.
  EXPECT_EQ(burst.startPosition, Vec2(0, 300 - 1920 / 2));
  EXPECT_EQ(burst.endPosition, Vec2(-300, 850));

  int wired = 0, global = 0;
  burst.OnCoinAnimationComplete.AddListener([&](const EventArg&) { ++wired; });
  // This event is shared by the whole class, and the handler captures local variables, so the test
  // must unsubscribe before it returns.
  CoinAnimation::OnCoinAnimationCompleteEvent.Subscribe(this, "t", [&] {
    ++global;
    EXPECT_EQ(wired, global) << "the wired event first";
  });
  // Live coins are children of the canvas; the one subtracted is the money icon.
  auto coinsAlive = [&] { return static_cast<int>(canvas->gameObject().childCount()) - 1; };

  for (bool scattered : {false, true}) {
    SCOPED_TRACE(scattered ? "scattered" : "straight");
    wired = global = 0;
    burst.isRandomPosition = scattered;
    int64_t start = w.time().frameCount;
    burst.CoinAnimate(0.5f);
    EXPECT_EQ(coinsAlive(), 1) << "the first coin at once";
    w.RunFrames(10);
    EXPECT_EQ(coinsAlive(), 11) << "then one per frame";
    // The limit of 300 frames turns a burst that never completes into a failure instead of an
    // endless loop.
    ASSERT_TRUE(w.RunUntil([&] { return global > 0; }, 300));
    EXPECT_EQ(wired, 1);
    // The exact duration is checked for straight flights only; a scattered burst just has to
    // finish within the limit.
    if (!scattered) {
      // The eleventh coin: out on the tenth frame end, 0.2 s growing, 0.5 s flying.
      EXPECT_EQ(w.time().frameCount - start, 10 + 12 + 30);
    }
    // Another second of frames shows that no later arrival raises the event again.
    w.RunFrames(60);
    EXPECT_EQ(global, 1);
    EXPECT_EQ(coinsAlive(), 0) << "every coin is gone after arriving";
  }

  // Two bursts at once: each completes once.
  burst.isRandomPosition = false;
  wired = global = 0;
  burst.CoinAnimate(0.5f);
  w.Step();
  burst.CoinAnimate(0.5f);
  // The bursts start one frame apart and overlap. A straight burst takes 52 frames, so 200 leave
  // ample time for a wrong third completion to show.
  w.RunFrames(200);
  EXPECT_EQ(global, 2);
  CoinAnimation::OnCoinAnimationCompleteEvent.UnsubscribeAll(this);
}

TEST(CameraHold, HoldDampingLoosensAFrameLaterAndTightensOverTheTime) {
  World w;
  w.BeginLoad();
  w.CreateObject("Main Camera").AddComponent<CameraBrain>();
  Object& player = w.CreateObject("Player");
  VirtualCamera& cam = w.CreateObject("CM Player").AddComponent<VirtualCamera>();
  cam.Follow = &player;
  cam.LookAt = &player;
  cam.FollowOffset = {-5, 6, 0};
  // The tight value that the hold must give back at the end.
  cam.BodyDamping = Vec3(0.1f);
  auto& h = w.CreateObject("CameraHandler").AddComponent<CameraHandler>();
  h.virtualCamera = &cam;
  w.EndLoad();
  w.Step();

  // 1.75 s is 105 frames, counted from the step that loosens the values and not from this call.
  h.HoldDamping(1.75f);
  EXPECT_FLOAT_EQ(cam.BodyDamping.x, 0.1f) << "nothing changes before the next frame";
  w.Step();
  EXPECT_NEAR(cam.BodyDamping.x, 20.0f, 0.5f);
  EXPECT_NEAR(cam.LookaheadSmoothing, 30.0f, 0.5f);
  EXPECT_NEAR(cam.HorizontalDamping, 20.0f, 0.5f);

  // While loose, a walk of 10 m leaves the camera far behind.
  player.SetPosition({10, 0, 0});
  w.RunFrames(30);
  // A settled camera would be at x = 10 - 5 = 5. Half a second after the move it must still be on
  // the negative side, near its start at -5.
  EXPECT_LT(cam.State().position.x, 0.0f);

  // Brings the count to 104 frames after the loosening, one short of the end, where the damping
  // must still be above its old value.
  w.RunFrames(104 - 30);
  EXPECT_GT(cam.BodyDamping.x, 0.1f + 1e-3f);
  w.Step();  // 1.75 s after the values were loosened
  // The test never set the lookahead smoothing or the vertical damping; they are expected to
  // settle at 0 and 0.5, while the body damping returns to the 0.1 given above.
  EXPECT_NEAR(cam.BodyDamping.z, 0.1f, 1e-5f);
  EXPECT_NEAR(cam.LookaheadSmoothing, 0.0f, 1e-5f);
  EXPECT_NEAR(cam.VerticalDamping, 0.5f, 1e-5f);
}

}  // namespace
