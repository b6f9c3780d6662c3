/*
 * Checks small engine pieces on their own: event dispatch, number and text formatting, random
 * draws and animator parameters. The event tests pass a shared list of strings to their listeners,
 * which append a line per call, so comparing that list checks both who was called and in what
 * order. The other tests compare returned values directly, and just the animator test needs a
 * World.
 */
#include <gtest/gtest.h>

#include "platform/animator.h"
#include "platform/events.h"
#include "platform/format.h"
#include "platform/random.h"
#include "platform/world.h"

using namespace engine;

namespace {

// The listener doesn't own calls or ev, so both must outlive its use. ev may stay null unless
// UnsubscribeDuringRaise is subscribed, since that handler dereferences it.
struct ValueListener {
  std::vector<std::string>* calls;
  std::string name;
  Event<int, int>* ev = nullptr;
  void OnValue(int v, int last) {
    calls->push_back(name + ":" + std::to_string(v) + "/" + std::to_string(last));
  }
  void UnsubscribeDuringRaise(int, int) {
    calls->push_back(name + ":unsub");
    ev->Unsubscribe(this, &ValueListener::UnsubscribeDuringRaise);
  }
};

TEST(Event, SubscriptionPairsInOrderTwiceRunsTwiceUnsubscribeRemovesOne) {
  Event<int, int> ev;
  std::vector<std::string> calls;
  ValueListener a{&calls, "a"}, b{&calls, "b"};
  ev.Raise(1, 0);  // no subscribers: nothing
  ev.Subscribe(&a, &ValueListener::OnValue);
  ev.Subscribe(&b, &ValueListener::OnValue);
  ev.Subscribe(&a, &ValueListener::OnValue);
  ev.Raise(1250, 1000);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:1250/1000", "b:1250/1000", "a:1250/1000"}));
  calls.clear();
  // a was subscribed twice, so one of its pairs survives this and still hears the next raise.
  ev.Unsubscribe(&a, &ValueListener::OnValue);
  ev.Unsubscribe(&b, &ValueListener::OnValue);
  ev.Unsubscribe(&b, &ValueListener::OnValue);  // none left: nothing happens
  ev.Raise(2, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:2/1"}));
}

TEST(Event, RaiseUsesTheListAsItStoodWhenItBegan) {
  Event<int, int> ev;
  std::vector<std::string> calls;
  ValueListener a{&calls, "a", &ev}, b{&calls, "b", &ev};
  ev.Subscribe(&a, &ValueListener::UnsubscribeDuringRaise);
  ev.Subscribe(&b, &ValueListener::OnValue);
  // The cast picks the keyed form, with the address of calls serving merely as an owner key.
  ev.Subscribe(static_cast<const void*>(&calls), "late", [&](int, int) {
    ev.Subscribe(&b, &ValueListener::OnValue);  // joins later raises only
  });
  ev.Raise(1, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a:unsub", "b:1/0"}));
  calls.clear();
  // The first raise left b, late, b. This one calls both b entries, while the third b that late
  // adds now has to wait.
  ev.Raise(2, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b:2/1", "b:2/1"}));
}

TEST(Format, FloatsShowAtMostSevenSignificantDigits) {
  // 2.2f - 2.5f is about -0.29999995 in binary; rounding to seven digits gives -0.3. Negative zero
  // must lose its sign.
  const std::pair<float, const char*> cases[] = {
      {2.5f - 3.0f, "-0.5"},   {2.2f - 2.5f, "-0.3"}, {3.0f, "3"},  {0.1f, "0.1"},
      {1234567.0f, "1234567"}, {0.29276f, "0.29276"}, {-0.0f, "0"}, {1.0f / 3.0f, "0.3333333"}};
  for (auto [v, text] : cases) EXPECT_EQ(ToText(v), text);
  EXPECT_EQ(Format("MACHINE_DATA_CARD_TIME_NO_{0}", 3), "MACHINE_DATA_CARD_TIME_NO_3");
  EXPECT_EQ(Format("{0}_Count_{1}", "DiceGame", 3), "DiceGame_Count_3");
  // Placeholders pick arguments by index, and one without an argument stays in the text.
  EXPECT_EQ(Format("{1}{0}{2}", "a", "b"), "ba{2}");
}

TEST(Random, RangesAndScriptedDraws) {
  Random r(42);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(1, 4);
    ASSERT_GE(v, 1);
    ASSERT_LT(v, 4);  // upper end excluded
    sawLow |= v == 1;
    sawHigh |= v == 3;
    float f = r.Range(0.0f, 100.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 100.0f);
  }
  EXPECT_TRUE(sawLow && sawHigh);
  // An empty integer range returns its lower bound.
  EXPECT_EQ(r.Range(5, 5), 5);
  // Scripted values come back in the order given, with floats and ints queued separately; 100
  // shows that a float range may return its upper end.
  r.ScriptFloats({0.0f, 100.0f});
  r.ScriptInts({2});
  EXPECT_EQ(r.Range(0.0f, 100.0f), 0.0f);
  EXPECT_EQ(r.Range(0.0f, 100.0f), 100.0f);
  EXPECT_EQ(r.Range(1, 4), 2);
  // Equal seeds must give equal sequences.
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Animator, ParametersByNameOrIdFoundAmongChildren) {
  World w;
  Object& player = w.CreateObject("Player");
  Object& model = w.CreateObject("Model", &player);
  Animator& anim = model.AddComponent<Animator>();
  // The search starts at the parent, although the animator sits on its child.
  Animator* found = FindAnimator(player);
  ASSERT_EQ(found, &anim);
  int id = Animator::StringToHash("PlayerRunValue");
  EXPECT_EQ(id, Animator::StringToHash("PlayerRunValue"));
  found->SetFloat(id, 0.5f);
  EXPECT_EQ(anim.GetFloat("PlayerRunValue"), 0.5f);
  found->SetInteger("HasChipHand", 1);
  EXPECT_EQ(anim.GetInteger(Animator::StringToHash("HasChipHand")), 1);
  anim.SetTrigger("PlayerIdel");
  anim.SetTrigger("PlayerIdel");
  EXPECT_EQ(anim.TriggerCount("PlayerIdel"), 2);
}

}  // namespace
