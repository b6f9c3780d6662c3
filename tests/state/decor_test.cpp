// The shipped casino's decoration (every "Decor" group of the area files): looks only, standing
// clear of every volume a player or a customer uses and of the customers' walking loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analytics/services.h"
#include "app/game_context.h"
#include "characters/npc_game_play.h"
#include "characters/npc_one.h"
#include "platform/look.h"
#include "platform/physics.h"

namespace {

using engine::Object;
using engine::Vec3;

struct ShippedDecor : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override { analytics::SetServices({}); }
};

bool InDecor(const Object& o) {
  for (const Object* p = &o; p; p = p->parent())
    if (p->name() == "Decor") return true;
  return false;
}

// The look's box in world space.
engine::Aabb Bounds(const engine::MeshRenderer& mr) {
  const Object& o = mr.gameObject();
  engine::Aabb b{Vec3(1e9f), Vec3(-1e9f)};
  for (int i = 0; i < 8; ++i) {
    Vec3 corner =
        mr.center + mr.size * Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    Vec3 p = o.TransformPoint(corner);
    b.min = glm::min(b.min, p);
    b.max = glm::max(b.max, p);
  }
  return b;
}

// Floor distance from a box to a segment, by sampling the segment finely.
float Distance(const engine::Aabb& b, Vec3 a, Vec3 c) {
  float best = 1e9f;
  for (int i = 0; i <= 200; ++i) {
    Vec3 p = a + (c - a) * (static_cast<float>(i) / 200.0f);
    float dx = std::max({b.min.x - p.x, 0.0f, p.x - b.max.x});
    float dz = std::max({b.min.z - p.z, 0.0f, p.z - b.max.z});
    best = std::min(best, std::hypot(dx, dz));
  }
  return best;
}

TEST_F(ShippedDecor, DecorationIsLooksOnlyAndKeepsClearOfVolumesAndWalkingLoops) {
  app::GameContext game;
  engine::World& w = *game.world;

  std::vector<engine::MeshRenderer*> decor;
  for (auto* mr : w.FindAll<engine::MeshRenderer>(true))
    if (InDecor(mr->gameObject())) decor.push_back(mr);
  ASSERT_GE(decor.size(), 150u) << "every area has its decoration";
  for (auto* c : w.FindAll<engine::Collider>(true))
    EXPECT_FALSE(InDecor(c->gameObject()))
        << c->gameObject().Path() << ": decoration never blocks nor triggers";

  // Every volume, shown now or later (pads, spots, doors, tutorial targets).
  std::vector<engine::Collider*> volumes;
  for (auto* c : w.FindAll<engine::Collider>(true))
    if (c->isTrigger) volumes.push_back(c);
  ASSERT_GE(volumes.size(), 40u);

  struct Segment {
    std::string walker;
    Vec3 a, b;
  };
  std::vector<Segment> loops;
  auto addLoop = [&](const Object& who, const std::vector<engine::ObjectRef>& path) {
    for (size_t i = 0; i < path.size(); ++i)
      if (path[i] && path[(i + 1) % path.size()])
        loops.push_back({who.Path(), path[i]->position(), path[(i + 1) % path.size()]->position()});
  };
  for (auto* n : w.FindAll<NPCGamePlay>(true)) addLoop(n->gameObject(), n->Path);
  for (auto* n : w.FindAll<NPCone>(true)) addLoop(n->gameObject(), n->Path);
  ASSERT_GE(loops.size(), 20u);

  for (auto* mr : decor) {
    const std::string at = mr->gameObject().Path();
    engine::Aabb b = Bounds(*mr);
    for (auto* v : volumes)
      EXPECT_FALSE(v->worldShape().bounds.Intersects(b)) << at << " in " << v->gameObject().Path();
    // High things (chandeliers) hang over heads; anything lower keeps a walker's width off a loop.
    if (b.min.y > 2.5f) continue;
    for (const auto& s : loops)
      EXPECT_GE(Distance(b, s.a, s.b), 0.4f) << at << " on the loop of " << s.walker;
  }
}

}  // namespace
