#include "platform/events.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Subscribes with the member form or the keyed form, and never unsubscribes.
struct EventListener : Component {
  Lines* log;
  std::function<void()> onHeard;
  explicit EventListener(Lines* l) : log(l) {}
  void Heard() {
    log->push_back(gameObject().name());
    if (onHeard) onHeard();
  }
};

// The ways a subscriber component goes away.
struct Death {
  const char* name;
  std::function<void(World&, EventListener&)> kill;
};
const Death kDeaths[] = {
    {"component removed", [](World& w, EventListener& l) { w.Destroy(&l); }},
    {"object destroyed", [](World& w, EventListener& l) { w.Destroy(&l.gameObject()); }},
    {"parent destroyed", [](World& w, EventListener& l) { w.Destroy(l.gameObject().parent()); }},
};

struct Form {
  const char* name;
  std::function<void(Event<>&, EventListener&)> subscribe;
};
const Form kForms[] = {
    {"member form", [](Event<>& ev, EventListener& l) { ev.Subscribe(&l, &EventListener::Heard); }},
    {"keyed form",
     [](Event<>& ev, EventListener& l) { ev.Subscribe(&l, "heard", [p = &l] { p->Heard(); }); }},
};

EventListener& MakeListener(World& w, const std::string& name, Lines* log) {
  Object& parent = w.CreateObject(name + " Parent");
  return w.CreateObject(name, &parent).AddComponent<EventListener>(log);
}

// A subscriber that dies, before the raise (its memory gone by then) or earlier in the same
// raise, is never called again; the others still are, in order.
TEST(LifeBoundEvents, ADeadSubscriberIsDroppedAndNeverCalled) {
  for (const Form& form : kForms)
    for (const Death& death : kDeaths)
      for (bool inRaise : {false, true}) {
        SCOPED_TRACE(std::string(form.name) + ", " + death.name +
                     (inRaise ? ", during the raise" : ", before"));
        Lines log;
        Event<> ev;
        {
          World w;
          EventListener& a = MakeListener(w, "A", &log);
          EventListener& b = MakeListener(w, "B", &log);
          EventListener& c = MakeListener(w, "C", &log);
          for (EventListener* l : {&a, &b, &c}) form.subscribe(ev, *l);
          if (inRaise) {
            a.onHeard = [&] { death.kill(w, b); };
          } else {
            death.kill(w, b);
            w.Step();  // the garbage pass frees it
          }
          ev.Raise();
          EXPECT_EQ(log, (Lines{"A", "C"}));
          w.Step();  // freed now
          log.clear();
          a.onHeard = nullptr;
          ev.Raise();
          EXPECT_EQ(log, (Lines{"A", "C"}));
          EXPECT_EQ(ev.Count(), 2u);
        }
        // The world is gone with every subscriber: a hub that outlives it calls nobody.
        log.clear();
        ev.Raise();
        EXPECT_TRUE(log.empty());
        EXPECT_TRUE(ev.Empty());
      }
}

// What held before still holds, for component owners and for any other owner.
TEST(LifeBoundEvents, OrderPairsAndSnapshotKeepTheirRules) {
  World w;
  Lines log;
  EventListener& a = MakeListener(w, "A", &log);
  EventListener& b = MakeListener(w, "B", &log);
  Event<int> ev;
  int plain = 0;
  ev.Subscribe(&a, "x", [&](int v) { log.push_back("A" + std::to_string(v)); });
  ev.Subscribe(&plain, "p", [&](int) { ++plain; });  // not a component: stays until unsubscribed
  ev.Subscribe(&b, "x", [&](int v) {
    log.push_back("B" + std::to_string(v));
    if (v == 1) ev.Unsubscribe(&a, "x");  // the running raise still calls the list as it began
  });
  ev.Subscribe(&a, "x", [&](int v) { log.push_back("A" + std::to_string(v)); });  // the same pair twice
  ev.Raise(1);
  EXPECT_EQ(log, (Lines{"A1", "B1", "A1"}));
  log.clear();
  ev.Raise(2);  // one of A's two pairs went
  EXPECT_EQ(log, (Lines{"B2", "A2"}));
  // A hidden component is alive: it stays subscribed.
  a.gameObject().SetActive(false);
  w.Destroy(&b.gameObject());
  w.Step();
  log.clear();
  ev.Raise(3);
  EXPECT_EQ(log, (Lines{"A3"}));
  EXPECT_EQ(plain, 3);
  ev.Unsubscribe(&a, "x");
  ev.Unsubscribe(&plain, "p");
  EXPECT_TRUE(ev.Empty());
}

// A component at the address of a dead one does not inherit or unsubscribe the dead one's pairs.
TEST(LifeBoundEvents, ANewComponentAtADeadOnesAddressStartsClean) {
  World w;
  Lines log;
  Event<> ev;
  for (int i = 0; i < 20; ++i) {
    EventListener& l = MakeListener(w, "L" + std::to_string(i), &log);
    ev.Subscribe(&l, &EventListener::Heard);
    w.Destroy(&l.gameObject());
    w.Step();
  }
  EventListener& live = MakeListener(w, "Live", &log);
  ev.Subscribe(&live, &EventListener::Heard);
  ev.Unsubscribe(&live, &EventListener::Heard);
  ev.Raise();
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(ev.Empty());
}

// A button's press handlers die with their component; a button destroyed by its own handler
// calls nothing further (not the scene-wired listeners either).
TEST(LifeBoundEvents, ButtonListenersDieWithTheirComponent) {
  World w;
  Lines log;
  w.BeginLoad();
  Canvas& canvas = MakeCanvas(w, "Canvas");
  Button& button =
      MakeRect(canvas.gameObject(), "Button", Vec2(0), Vec2(200, 100)).gameObject().AddComponent<Button>();
  EventListener& panel = MakeListener(w, "Panel", &log);
  EventListener& shop = MakeListener(w, "Shop", &log);
  w.EndLoad();
  button.onClick.Subscribe(&panel, "open", [p = &panel] { p->Heard(); });
  button.onClick.Subscribe(&shop, &EventListener::Heard);
  button.wiredClick.AddListener([&](const EventArg&) { log.push_back("wired"); });
  ASSERT_TRUE(button.Press());
  EXPECT_EQ(log, (Lines{"Panel", "Shop", "wired"}));
  w.Destroy(&panel.gameObject());
  w.Step();
  log.clear();
  button.Press();
  EXPECT_EQ(log, (Lines{"Shop", "wired"}));
  shop.onHeard = [&] { w.Destroy(&button.gameObject()); };
  log.clear();
  button.Press();
  EXPECT_EQ(log, (Lines{"Shop"}));
  w.Step();
}

}  // namespace
