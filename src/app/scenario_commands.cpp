// Scenario commands of the subsystems beyond the runner's own: declare the subsystem's
// function and call it below (one line each).
#include "app/scenario.h"

namespace app {

void RegisterInputCommands(ScenarioRunner& runner);

void RegisterScenarioCommands(ScenarioRunner& runner) { RegisterInputCommands(runner); }

}  // namespace app
