#if CASINO_WINDOW
// The capsule figures: what they wear and where their limbs go.
#include "render/figure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "render/mesh_gen.h"

namespace render {
namespace {

struct Extent {
  float side = 0, ahead = 0, behind = 0, low = 1e9f;
};

// Every vertex of every piece, in the figure's own space (feet at the origin, facing +z).
Extent Measure(const FigureLook& look, const FigurePose& pose, bool armsOnly = false) {
  std::vector<FigurePart> parts;
  FigureParts(glm::mat4(1.0f), look, pose, parts);
  Extent e;
  for (const FigurePart& p : parts) {
    MeshData m = MakeShape(p.shape, p.ratio, p.low);
    glm::vec3 centre(p.model[3]);
    // Arms and hands: what hangs from the shoulders (beside the body, at arm height).
    if (armsOnly && !(std::fabs(centre.x) > 0.1f * look.height && centre.y > 0.35f * look.height)) continue;
    for (const Vertex& v : m.vertices) {
      glm::vec3 q(p.model * glm::vec4(v.pos, 1.0f));
      e.side = std::max(e.side, std::fabs(q.x));
      e.ahead = std::max(e.ahead, q.z);
      e.behind = std::max(e.behind, -q.z);
      e.low = std::min(e.low, q.y);
    }
  }
  return e;
}

TEST(Figure, WalkingAndCarryingKeepTheArmsInsideThePlayersMover) {
  // The player's mover is 0.4 m wide each way for a 1.8 m figure: along a wall, or walking into
  // one, nothing of the arms may reach past it at any moment of a stride.
  const float radius = 0.4f;
  FigureLook look;
  look.height = 1.8f;
  for (bool holding : {false, true})
    for (float walk : {0.0f, 0.5f, 1.0f})
      for (int step = 0; step < 24; ++step) {
        FigurePose pose;
        pose.holding = holding;
        pose.walk = walk;
        pose.walkPhase = static_cast<float>(step) * 3.14159265f / 12.0f;
        Extent arms = Measure(look, pose, true);
        SCOPED_TRACE(testing::Message() << "holding " << holding << " walk " << walk << " step " << step);
        EXPECT_LE(arms.side, radius);
        EXPECT_LE(arms.ahead, radius);
        EXPECT_LE(arms.behind, radius);
        Extent all = Measure(look, pose);
        EXPECT_LE(all.side, radius);
        // Standing, the shoes are on the floor; a stride lifts them a little, never a shoe's height.
        if (walk == 0.0f) {
          EXPECT_NEAR(all.low, 0.0f, 0.01f);
        }
        EXPECT_LT(all.low, 0.05f);
      }
}

TEST(Figure, EveryHairStyleAddsHairAndTheFaceAndHandsAreThere) {
  FigureLook look;
  look.hair = {0.9f, 0.1f, 0.1f, 1};
  look.skin = {0.2f, 0.9f, 0.2f, 1};
  look.shoes = {0.1f, 0.1f, 0.9f, 1};
  std::set<size_t> counts;
  for (HairStyle style : {HairStyle::Short, HairStyle::Long, HairStyle::Bun, HairStyle::Curly,
                          HairStyle::Ponytail, HairStyle::Bald}) {
    look.hairStyle = style;
    std::vector<FigurePart> parts;
    FigureParts(glm::mat4(1.0f), look, FigurePose{}, parts);
    auto count = [&](glm::vec4 c) {
      return std::count_if(parts.begin(), parts.end(), [&](const FigurePart& p) { return p.color == c; });
    };
    SCOPED_TRACE(static_cast<int>(style));
    EXPECT_GE(count(look.hair), 1);
    EXPECT_EQ(count(look.skin), 3);  // head and two hands
    EXPECT_EQ(count(look.shoes), 2);
    counts.insert(parts.size());
    // The face: the eyes sit on the front of the head, ahead of any hair.
    float hairFront = -1, eyeFront = -1;
    for (const FigurePart& p : parts) {
      glm::vec3 c(p.model[3]);
      float front = c.z + 0.5f * glm::length(glm::vec3(p.model[2]));
      if (p.color == look.hair) hairFront = std::max(hairFront, front);
      if (p.color == glm::vec4(0.08f, 0.06f, 0.06f, 1)) eyeFront = std::max(eyeFront, front);
    }
    EXPECT_GT(eyeFront, hairFront);
  }
  EXPECT_GE(counts.size(), 3u);  // the styles differ in their pieces, not only in name
}

TEST(Figure, SeatedTheHipsComeDownAndTheShoesStayOnTheFloor) {
  FigureLook look;
  FigurePose pose;
  pose.sit = 1.0f;
  Extent seated = Measure(look, pose);
  EXPECT_NEAR(seated.low, 0.0f, 0.03f);
  std::vector<FigurePart> standing, sitting;
  FigureParts(glm::mat4(1.0f), look, FigurePose{}, standing);
  FigureParts(glm::mat4(1.0f), look, pose, sitting);
  ASSERT_EQ(standing.size(), sitting.size());
  // The head (the one full sphere of skin) is lower by a seat's worth.
  for (size_t i = 0; i < standing.size(); ++i) {
    if (standing[i].color != look.skin || standing[i].low) continue;
    EXPECT_NEAR(standing[i].model[3].y - sitting[i].model[3].y, 0.175f * look.height, 1e-3f);
  }
}

}  // namespace
}  // namespace render
#endif
