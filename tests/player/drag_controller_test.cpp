#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "player/unreferenced/player_controls.h"

using namespace engine;

namespace {

TEST(DragController, ThresholdScalesWithDensityAndSteersThePlayer) {
  World w;
  Screen::Of(w).dpi = 480;  // three times the baseline: 10 pixels become 30
  w.BeginLoad();
  Canvas& c = MakeCanvas(w, "Canvas");
  RectTransform& area = MakeRect(c.gameObject(), "DragArea", Vec2(0), Vec2(0));
  area.Stretch();
  area.gameObject().AddComponent<Image>();
  auto& drag = area.gameObject().AddComponent<DragController>();
  Object& player = w.CreateObject("Player");
  auto& controls = player.AddComponent<PlayerControls>();
  controls.speedPlayer = 6;
  drag.player = &controls;
  w.EndLoad();
  EXPECT_EQ(EventSystem::Of(w).pixelDragThreshold, 30);
  // Shown again, the raise does not compound.
  area.gameObject().SetActive(false);
  area.gameObject().SetActive(true);
  EXPECT_EQ(EventSystem::Of(w).pixelDragThreshold, 30);

  std::vector<Vec3> starts;
  drag.dragStart.Subscribe(&starts, "s", [&](Vec3 p) { starts.push_back(p); });
  Input& in = Input::Of(w);
  in.PointerDown(0, Vec2(500, 500));
  in.PointerMove(0, Vec2(500, 529));  // 29 pixels: no drag yet
  w.Step();
  EXPECT_TRUE(starts.empty());
  in.PointerMove(0, Vec2(500, 530));
  w.Step();
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], Vec3(500, 530, 0));
  // Moving up the screen points the player along world +z.
  in.PointerMove(0, Vec2(500, 600));
  w.Step();
  drag.Dragging();
  EXPECT_EQ(controls.directionMain, Vec3(0, 0, 1));
  w.Step();
  EXPECT_NEAR(player.position().z, 6.0f / 60.0f, 1e-5f);
  // A stop clears the direction.
  drag.SetMovingStatus(false);
  EXPECT_EQ(controls.directionMain, Vec3(0));

  // At a low density the baseline stays.
  World low;
  Screen::Of(low).dpi = 100;
  low.CreateObject("Area").AddComponent<DragController>();
  EXPECT_EQ(EventSystem::Of(low).pixelDragThreshold, 10);
}

}  // namespace
