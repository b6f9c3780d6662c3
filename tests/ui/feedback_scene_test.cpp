// The presentation components and the rig load from scene data and work together.
#include <gtest/gtest.h>

#include "game_registry.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/world.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/level_bounds.h"

using namespace engine;

TEST(FeedbackScene, RigSoundAndBoundsLoadFromSceneData) {
  World w;
  SceneRegistry registry;
  RegisterAllComponents(registry);
  SceneLoader loader(w, registry);
  loader.LoadString(R"({
    "objects": [
      { "name": "Player", "position": [2, 0, 1] },
      { "name": "Main Camera", "components": [ { "type": "CameraBrain", "fields": { "DefaultBlendTime": 1.5 } } ] },
      { "name": "Cameras", "components": [ { "type": "CameraHandler", "fields": {
          "virtualCamera": "Cameras/Player Cam", "virtualCamera2": "Cameras/Table Cam" } } ],
        "children": [
          { "name": "Player Cam", "components": [ { "type": "VirtualCamera", "fields": {
              "Priority": 10, "Follow": "Player", "LookAt": "Player", "FollowOffset": [-5, 6, 0],
              "BodyDamping": [0.1, 0.1, 0.1], "FieldOfView": 50 } } ] },
          { "name": "Table Cam", "components": [ { "type": "VirtualCamera", "fields": { "Priority": 0 } } ] } ] },
      { "name": "Audio", "components": [
          { "type": "MusicPlayer" }, { "type": "SfxPlayer" },
          { "type": "AudioController", "fields": { "MainTheme_AudioSource": "Audio", "SFX_AudioSource": "Audio",
              "MainThemeClip": "main_theme", "CoinClip": "coin" } } ] },
      { "name": "Bounds", "components": [ { "type": "LevelBounds", "fields": {
          "limiters": ["Left", "Right"], "allLimits": { "leftBorder": "Left", "rightBorder": "Right" } } } ] },
      { "name": "Left", "position": [-3, 0, 0] },
      { "name": "Right", "position": [30, 0, 0] }
    ] })",
                    "feedback.json");
  w.Step();
  CameraBrain* brain = CameraBrain::Main(w);
  ASSERT_NE(brain, nullptr);
  EXPECT_FLOAT_EQ(brain->DefaultBlendTime, 1.5f);
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().name(), "Player Cam");
  EXPECT_EQ(brain->Pose().position, Vec3(-3, 6, 1));
  EXPECT_FLOAT_EQ(brain->Pose().fieldOfView, 50.0f);
  EXPECT_TRUE(brain->IsVisible({2, 0, 1}, 0.5f)) << "the player is in view";

  ASSERT_NE(CameraHandler::Instance, nullptr);
  CameraHandler::Instance->SetUp_RolleteGameCamera(w.Find("Right"));
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().name(), "Table Cam");

  ASSERT_NE(AudioController::Instance, nullptr);
  EXPECT_TRUE(w.Find("Audio")->GetComponent<MusicPlayer>()->isPlaying());
  AudioController::Instance->PlayCoinSound();
  EXPECT_EQ(Sounds(w).CountOf(clips::Coin), 1);

  auto* bounds = w.Find("Bounds")->GetComponent<LevelBounds>();
  EXPECT_EQ(bounds->GivePosition({40, 0, 0}), Vec3(30, 0, 0));
  EXPECT_EQ(bounds->GetCenterPos(), Vec3(13.5f, 0, 0));
}
