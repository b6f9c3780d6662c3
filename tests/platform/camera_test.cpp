#include "platform/camera.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "platform/world.h"

using namespace engine;

namespace {

// A brain and two cameras placed by hand (no follow, no look-at): what they show is their
// object's transform, so the blend can be read off the drawn pose.
struct CameraRig : ::testing::Test {
  World w;
  CameraBrain* brain = nullptr;
  VirtualCamera* a = nullptr;
  VirtualCamera* b = nullptr;
  Object* target = nullptr;

  void SetUp() override {
    w.BeginLoad();
    brain = &w.CreateObject("Main Camera").AddComponent<CameraBrain>();
    Object& ca = w.CreateObject("CamA");
    ca.SetPosition({0, 0, 0});
    a = &ca.AddComponent<VirtualCamera>();
    a->Priority = 10;
    Object& cb = w.CreateObject("CamB");
    cb.SetPosition({10, 0, 0});
    b = &cb.AddComponent<VirtualCamera>();
    b->Priority = 0;
    target = &w.CreateObject("Target");
    w.EndLoad();
  }
};

TEST_F(CameraRig, HighestEnabledPriorityIsLiveAndTiesGoToTheLastEnabled) {
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);
  EXPECT_FALSE(brain->IsBlending()) << "the first camera is a cut";
  EXPECT_EQ(brain->Pose().position, Vec3(0, 0, 0));

  b->Priority = 10;  // a tie: B was enabled after A at load, so B wins
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);

  a->gameObject().SetActive(false);
  a->gameObject().SetActive(true);  // re-enabled: now the most recent of the two
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), a);

  a->SetEnabled(false);  // a disabled camera never counts, whatever its priority
  a->Priority = 100;
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera(), b);
}

TEST_F(CameraRig, BlendEasesInOutOverTwoSecondsToTheFrame) {
  w.Step();
  b->Priority = 20;
  w.Step();  // the change is seen in this frame's late update: weight 0
  ASSERT_TRUE(brain->IsBlending());
  EXPECT_FLOAT_EQ(brain->Pose().position.x, 0.0f);
  w.RunFrames(30);  // a quarter of the way in time, less in distance (ease in)
  EXPECT_NEAR(brain->Pose().position.x, 10.0f * CameraBlendCurve(0.25f), 1e-3f);
  EXPECT_LT(brain->Pose().position.x, 2.5f);
  w.RunFrames(30);  // half way: half way
  EXPECT_NEAR(brain->Pose().position.x, 5.0f, 1e-3f);
  w.RunFrames(59);
  EXPECT_TRUE(brain->IsBlending());
  EXPECT_LT(brain->Pose().position.x, 10.0f);
  w.Step();  // 120 frames after the change
  EXPECT_FALSE(brain->IsBlending());
  EXPECT_EQ(brain->Pose().position, Vec3(10, 0, 0));
  EXPECT_EQ(brain->gameObject().position(), Vec3(10, 0, 0));

  // Switching back half way blends again from the pose on screen, not from B.
  a->Priority = 30;
  w.Step();
  w.RunFrames(60);
  b->Priority = 40;
  w.Step();
  EXPECT_NEAR(brain->Pose().position.x, 5.0f, 1e-3f);
}

TEST_F(CameraRig, FollowDampingSnapsOnANewTargetAndClosesTheGapInItsTime) {
  VirtualCamera* cam = a;
  cam->Follow = target;
  cam->FollowOffset = {-5, 6, 0};
  cam->BodyDamping = {1, 0, 1};
  target->SetPosition({3, 0, 4});
  w.Step();
  EXPECT_EQ(cam->State().position, Vec3(-2, 6, 4)) << "a new target is taken at once";

  target->SetPosition({13, 2, 4});
  w.RunFrames(60);  // one damping time: 99% of the x gap closed; y undamped
  EXPECT_NEAR(cam->State().position.x, 8.0f - 0.1f, 1e-2f);
  EXPECT_FLOAT_EQ(cam->State().position.y, 8.0f);

  // Looking at the target from behind and above: along +x, pitched down.
  cam->LookAt = target;
  cam->BodyDamping = Vec3(0.0f);
  w.Step();
  Vec3 fwd = cam->State().rotation * Vec3(0, 0, 1);
  EXPECT_NEAR(fwd.z, 0.0f, 1e-4f);
  EXPECT_GT(fwd.x, 0.0f);
  EXPECT_NEAR(std::atan2(-fwd.y, fwd.x) * kRad2Deg, std::atan2(6.0f, 5.0f) * kRad2Deg, 1e-2f);
}

TEST_F(CameraRig, VisibilityFollowsTheDrawnPose) {
  Screen::Of(w).width = Screen::Of(w).height = 800;  // a square view
  w.Step();                                          // A at the origin looking along +z, 60 degrees
  struct Case {
    Vec3 center;
    float radius;
    bool seen;
  } cases[] = {
      {{0, 0, 10}, 0.5f, true},       // straight ahead
      {{0, 0, -10}, 0.5f, false},     // behind
      {{8, 0, 10}, 0.5f, false},      // right of a 30 degree half angle
      {{8, 0, 10}, 3.0f, true},       // ... but a big enough mesh pokes in
      {{0, 0, 0.05f}, 0.01f, false},  // inside the near clip
      {{0, 0, 500}, 1.0f, false},     // beyond the far clip
  };
  for (const Case& c : cases)
    EXPECT_EQ(brain->IsVisible(c.center, c.radius), c.seen) << c.center.x << "," << c.center.z;
  EXPECT_TRUE(IsVisibleToCamera(w, Bounds{{0, 0, 10}, {1, 1, 1}}));
  EXPECT_FALSE(IsVisibleToCamera(w, Bounds{{0, 0, -10}, {1, 1, 1}}));

  // While blending to B (at x = 10, also looking along +z) the test uses the mid-blend pose.
  b->Priority = 20;
  w.RunFrames(61);
  EXPECT_TRUE(brain->IsVisible({5, 0, 10}, 0.1f));
  EXPECT_FALSE(brain->IsVisible({-2, 0, 4}, 0.1f)) << "seen by A alone, not by the blended camera";

  // An aspect set on the brain wins over the screen's: wide enough to take in the right point.
  brain->Aspect = 4.0f;
  EXPECT_TRUE(brain->IsVisible({-2, 0, 4}, 0.1f));

  World empty;
  EXPECT_FALSE(IsVisibleToCamera(empty, Vec3(0.0f), 1.0f));
  // A brain with no virtual camera shows what its own object looks at.
  Object& plain = empty.CreateObject("Camera");
  plain.SetEulerAngles({0, 180, 0});
  plain.AddComponent<CameraBrain>();
  empty.Step();
  EXPECT_TRUE(IsVisibleToCamera(empty, Vec3(0, 0, -10), 1.0f));
  EXPECT_FALSE(IsVisibleToCamera(empty, Vec3(0, 0, 10), 1.0f));
}

}  // namespace

// A least horizontal field widens the vertical one on a narrow screen only, so a portrait view
// sees across at least what it asks; the drawn pose and the visibility test use the widened one.
TEST_F(CameraRig, HorizontalFieldHoldsOnNarrowScreensOnly) {
  a->FieldOfView = 60.0f;
  a->HorizontalFieldOfView = 66.0f;
  struct Case {
    int width, height;
    float vertical;  // expected vertical field
  } cases[] = {
      {1280, 720, 60.0f},  // wide: 60 vertical is already 91 across
      {800, 800, 66.0f},   // square: vertical equals horizontal
      {540, 960, 2.0f * std::atan(std::tan(33.0f * kDeg2Rad) / 0.5625f) * kRad2Deg},  // portrait
  };
  for (const Case& c : cases) {
    Screen::Of(w).width = c.width;
    Screen::Of(w).height = c.height;
    w.Step();
    EXPECT_NEAR(brain->Pose().fieldOfView, c.vertical, 1e-3f) << c.width << "x" << c.height;
    // Across at 12.4 m ahead: the horizontal half-angle of the drawn view reaches 33 degrees.
    float edge = 12.4f * std::tan(32.5f * kDeg2Rad);
    EXPECT_TRUE(brain->IsVisible({edge, 0, 12.4f}, 0.01f)) << c.width << "x" << c.height;
  }
  // Without the setting a portrait view stays as narrow as its vertical field makes it.
  a->HorizontalFieldOfView = 0.0f;
  w.Step();
  EXPECT_FLOAT_EQ(brain->Pose().fieldOfView, 60.0f);
  EXPECT_FALSE(brain->IsVisible({12.4f * std::tan(32.5f * kDeg2Rad), 0, 12.4f}, 0.01f));
}
