#pragma once
// What the ambient characters share: a set of interchangeable models of which exactly one is
// shown, the camera test that keeps a look change out of the player's sight, the walk step toward
// a waypoint, and the doorway check that keeps the swing doors open while someone is still in them.
#include <vector>

#include "platform/animator.h"
#include "platform/math.h"
#include "platform/scene.h"

namespace characters {

// Shows one model drawn uniformly from the list and hides the others; returns its index, or -1
// (nothing shown, no draw taken) when the list is empty. Models that read none are skipped when
// hiding; a drawn index that reads none shows nothing.
int ShowOneAtRandom(const std::vector<engine::ObjectRef>& models);
// The animator of a model (on it or below it), or none.
engine::CompRef<engine::Animator> AnimatorOf(const engine::ObjectRef& model);

// Whether the drawn camera sees a model: its figure's height (or 1.8 m) as a box on its feet.
// False without a model, for a hidden one and without a camera.
bool IsSeenByCamera(const engine::Object* model);

// The waypoint's spot at the walker's own height: heights never decide an arrival.
engine::Vec3 FlatTarget(const engine::Object& walker, const engine::Object& waypoint);
// Moves the walker toward target by at most maxStep, without overshooting.
void StepToward(engine::Object& walker, engine::Vec3 target, float maxStep);
// Blends the walker's rotation toward looking along dir (factor t, clamped to 0..1), tilting with
// its height. A direction with no horizontal part (zero, or straight up or down) leaves the
// rotation as it is: there is no heading to turn to.
void TurnToward(engine::Object& walker, engine::Vec3 dir, float t);

// Whether a body other than `self` is still inside one of the trigger volumes of `doorway`.
bool SomeoneElseInside(const engine::Object& doorway, const engine::Object& self);

}  // namespace characters
