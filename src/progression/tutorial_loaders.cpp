// Scene-data loaders of the tutorial and its pointer.
#include <string>

#include "minigames/game_handlers.h"
#include "platform/scene_data.h"
#include "platform/ui.h"
#include "progression/next_goal.h"
#include "progression/tutorial.h"

void RegisterTutorialComponents(engine::SceneRegistry& r) {
  using engine::EventArg;
  r.Component<Tutorial>("Tutorial", [](Tutorial& c, engine::FieldReader& f) {
    f.Ref("Tutorial_1", c.Tutorial_1);
    f.Ref("TutTrigger_1", c.TutTrigger_1);
    f.Read("triggerNo", c.triggerNo);
    f.Ref("ChipsPopUp", c.ChipsPopUp);
    f.Ref("PlayPopUp", c.PlayPopUp);
    f.Ref("Tutori6", c.Tutori6);
    f.Ref("rolleteHandler", c.rolleteHandler);
    f.Read("TableStep", c.TableStep);
    f.Read("RoundStep", c.RoundStep);
    f.Read("PickUpStep", c.PickUpStep);
    // Every hint needs its target: a step without one could show no pointer and no volume.
    if (c.TutTrigger_1.size() < c.Tutorial_1.size())
      f.Fail(f.Has("TutTrigger_1") ? "TutTrigger_1" : "Tutorial_1",
             "at least as many targets as hints (" + std::to_string(c.Tutorial_1.size()) + ")",
             std::to_string(c.TutTrigger_1.size()) + " targets");
    if (c.triggerNo < 0) f.Fail("triggerNo", "a step of 0 or more", std::to_string(c.triggerNo));
  });
  r.Operation<Tutorial>("Tutorial", "IncreaseTrigger",
                        [](Tutorial& c, const EventArg&) { c.IncreaseTrigger(); });
  r.Operation<Tutorial>("Tutorial", "OpenTutori6", [](Tutorial& c, const EventArg&) { c.OpenTutori6(); });
  r.Operation<Tutorial>("Tutorial", "CloseTutori6", [](Tutorial& c, const EventArg&) { c.CloseTutori6(); });

  r.Component<HintCompass>("HintCompass", [](HintCompass& c, engine::FieldReader& f) {
    f.Ref("Tutorial", c.tutorial);
    f.Ref("Player", c.Player);
    f.Ref("Pointer", c.Pointer);
    f.Ref("NextGoal", c.nextGoal);
    f.Read("Distance", c.Distance);
    f.Read("ViewMin", c.ViewMin);
    f.Read("ViewMax", c.ViewMax);
    if (!(c.Distance > 0)) f.Fail("Distance", "a distance above 0 metres", std::to_string(c.Distance));
  });
  r.Component<NextGoal>("NextGoal", [](NextGoal& c, engine::FieldReader& f) {
    f.Ref("Card", c.Card);
    f.Ref("TMP_Title", c.TMP_Title);
    f.Ref("TMP_Progress", c.TMP_Progress);
    f.Ref("Fill", c.Fill);
    f.Ref("Tutorial", c.tutorial);
    f.Read("CameraSeconds", c.CameraSeconds);
    if (!(c.CameraSeconds > 0))
      f.Fail("CameraSeconds", "a time above 0 seconds", std::to_string(c.CameraSeconds));
  });
  r.Component<HintArrow>("HintArrow", [](HintArrow& c, engine::FieldReader& f) {
    f.Read("Height", c.Height);
    f.Read("Period", c.Period);
  });
}
