// The shipped casino's signs never hang between the player camera and the player: walking through
// any doorway under its name plaque, and standing at the exchanger's desk under its sign, no sign
// crosses the line from the camera to the player's head or chest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/firebase_handler.h"
#include "analytics/services.h"
#include "app/game_context.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace {

using engine::Vec3;

struct ShippedSigns : ::testing::Test {
  void SetUp() override { analytics::SetServices({}); }
  void TearDown() override {
    analytics::SetServices({});
    FirebaseHandler::isInit = false;
  }
};

// Whether the segment from a to b passes through the parallelogram tl, tl + (tr - tl), tl + (bl - tl).
bool Crosses(Vec3 a, Vec3 b, const std::array<Vec3, 4>& k) {
  Vec3 tl = k[1], ex = k[2] - k[1], ey = k[0] - k[1];
  Vec3 n = glm::cross(ex, ey);
  float da = glm::dot(a - tl, n), db = glm::dot(b - tl, n);
  if ((da > 0) == (db > 0)) return false;
  Vec3 p = a + (b - a) * (da / (da - db));
  Vec3 d = p - tl;
  float u = glm::dot(d, ex) / glm::dot(ex, ex), v = glm::dot(d, ey) / glm::dot(ey, ey);
  return u >= 0 && u <= 1 && v >= 0 && v <= 1;
}

TEST_F(ShippedSigns, NoSignHangsBetweenTheCameraAndThePlayer) {
  app::GameContext game;
  game.RunFrames(2);
  engine::Object* cam = game.Find("Cameras/CM Player");
  ASSERT_NE(cam, nullptr);
  Vec3 offset = cam->GetComponent<engine::VirtualCamera>()->FollowOffset;

  struct Walk {
    std::string sign;
    Vec3 from, to;  // the player's way under it
  };
  std::vector<Walk> walks;
  // Through each doorway, from 2 m before its doors to 4 m past them.
  auto through = [&](const std::string& sign, const std::string& doors) {
    engine::Object* d = game.Find(doors);
    ASSERT_TRUE(game.Find(sign) && d) << sign;
    Vec3 at = d->position() * Vec3(1, 0, 1);
    walks.push_back({sign, at + Vec3(-2, 0, 0), at + Vec3(4, 0, 0)});
  };
  for (std::string room : {"Dice Room", "Card Room", "Horse Room", "Car Room"})
    through("Casino/" + room + "/Sign", "Casino/" + room + "/Entry Doors");
  through("Casino/Hall/Decor/Lobby Sign", "Casino/Lobby/Lobby/Entrance Doors");
  engine::Object* desk = game.Find("Casino/Hall/Exchanger One/Counter");
  engine::Object* booth = game.Find("Casino/Hall/Exchanger One/Counter/Booth Sign");
  ASSERT_TRUE(desk && booth);
  walks.push_back(
      {booth->Path(), desk->position() + Vec3(-0.8, 0, -0.8), desk->position() + Vec3(0.8, 0, 0.8)});

  for (const Walk& w : walks) {
    engine::Object* sign = game.Find(w.sign);
    auto* rect = sign->GetComponent<engine::RectTransform>();
    ASSERT_NE(rect, nullptr) << w.sign;
    for (int i = 0; i <= 30; ++i) {
      Vec3 player = w.from + (w.to - w.from) * (static_cast<float>(i) / 30.0f);
      Vec3 eye = player + offset;
      auto corners = rect->WorldCorners(engine::LookRotation(player + Vec3(0, 1, 0) - eye));
      for (float h : {1.2f, 1.7f})
        EXPECT_FALSE(Crosses(eye, player + Vec3(0, h, 0), corners))
            << w.sign << " hides the player at " << player.x << ", " << player.z << " (height " << h << ")";
    }
  }
}

}  // namespace
