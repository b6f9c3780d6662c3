// Scene-data loaders of the tutorial and its pointer.
#include <string>

#include "minigames/game_handlers.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/next_goal.h"
#include "progression/tutorial.h"

// Ties scene data to code: a Component entry pairs a type name with a lambda that fills the
// component's fields, in some cases refusing bad values through Fail, and an Operation entry names
// a method that scene events can run, whatever argument the event carries.
void RegisterTutorialComponents(engine::SceneRegistry& r) {
  using engine::EventArg;
  r.Component<Tutorial>("Tutorial", [](Tutorial& c, engine::FieldReader& f) {
    // Extra targets pass, extra hints do not: 3 hints with 4 targets load, 4 hints with 3 targets
    // fail.
    CASINO_FIELDS(f, c, Tutorial_1, TutTrigger_1, triggerNo, ChipsPopUp, PlayPopUp, Tutori6, rolleteHandler,
                  TableStep, RoundStep, PickUpStep);
    // Every hint needs its target: a step without one could show no pointer and no volume.
    if (c.TutTrigger_1.size() < c.Tutorial_1.size())
      f.Fail(f.Has("TutTrigger_1") ? "TutTrigger_1" : "Tutorial_1",
             "at least as many targets as hints (" + std::to_string(c.Tutorial_1.size()) + ")",
             std::to_string(c.TutTrigger_1.size()) + " targets");
    // ShowStep skips a negative index, so the tutorial would start with no hint and no target
    // shown.
    if (c.triggerNo < 0) f.Fail("triggerNo", "a step of 0 or more", std::to_string(c.triggerNo));
  });
  // Ends whichever step is current, unlike TableBought and RoundClosed, which end only their own.
  r.Operation<Tutorial>("Tutorial", "IncreaseTrigger",
                        [](Tutorial& c, const EventArg&) { c.IncreaseTrigger(); });
  r.Operation<Tutorial>("Tutorial", "OpenTutori6", [](Tutorial& c, const EventArg&) { c.OpenTutori6(); });
  r.Operation<Tutorial>("Tutorial", "CloseTutori6", [](Tutorial& c, const EventArg&) { c.CloseTutori6(); });

  r.Component<HintCompass>("HintCompass", [](HintCompass& c, engine::FieldReader& f) {
    f.Ref("Tutorial", c.tutorial);
    CASINO_FIELDS(f, c, Player, Pointer);
    f.Ref("NextGoal", c.nextGoal);
    CASINO_FIELDS(f, c, Distance, ViewMin, ViewMax);
    // The negated test refuses NaN as well. HintCompass hides its pointer within Distance + 0.5 of
    // the target, 1.8 m at the default 1.3.
    if (!(c.Distance > 0)) f.Fail("Distance", "a distance above 0 metres", std::to_string(c.Distance));
  });
  r.Component<NextGoal>("NextGoal", [](NextGoal& c, engine::FieldReader& f) {
    CASINO_FIELDS(f, c, Card, TMP_Title, TMP_Progress, Fill);
    f.Ref("Tutorial", c.tutorial);
    CASINO_FIELDS(f, c, CameraSeconds);
    if (!(c.CameraSeconds > 0))
      f.Fail("CameraSeconds", "a time above 0 seconds", std::to_string(c.CameraSeconds));
  });
  r.Component<HintArrow>("HintArrow",
                         [](HintArrow& c, engine::FieldReader& f) { CASINO_FIELDS(f, c, Height, Period); });
}
