// Scenario commands of the subsystems beyond the runner's own: declare the subsystem's
// function and call it below (one line each).
#include "app/scenario.h"

namespace app {

void RegisterInputCommands(ScenarioRunner& runner);
// Typing and keys (type, key) and the window's screenshot (scenario_text_commands.cpp).
void RegisterTextCommands(ScenarioRunner& runner);
// expectshown, place (scene_commands.cpp).
void RegisterSceneCommands(ScenarioRunner& runner);
// What the screen shows: expectinside, expectinview (scenario_view_commands.cpp).
void RegisterViewCommands(ScenarioRunner& runner);

void RegisterScenarioCommands(ScenarioRunner& runner) {
  RegisterInputCommands(runner);
  RegisterTextCommands(runner);
  RegisterSceneCommands(runner);
  RegisterViewCommands(runner);
}

}  // namespace app
