// The presentation components and the rig load from scene data and work together.
#include <gtest/gtest.h>

#include "app/game_context.h"
#include "game_registry.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/level_bounds.h"

using namespace engine;

// Loads a small scene from text, steps the world, then checks camera, sound and bounds in turn
// through the objects the text created.
TEST(FeedbackScene, RigSoundAndBoundsLoadFromSceneData) {
  World w;
  SceneRegistry registry;
  // The loader looks up each "type" name in this registry, so the components must be registered
  // before the text is loaded.
  RegisterAllComponents(registry);
  SceneLoader loader(w, registry);
  // References are given by name or path, and some point ahead: Bounds names Left and Right, which
  // are declared after it.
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
  // Player Cam has priority 10 against 0 for Table Cam, so it is the active one.
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().name(), "Player Cam");
  // The player's position plus FollowOffset: (2, 0, 1) + (-5, 6, 0) = (-3, 6, 1).
  EXPECT_EQ(brain->Pose().position, Vec3(-3, 6, 1));
  EXPECT_FLOAT_EQ(brain->Pose().fieldOfView, 50.0f);
  EXPECT_TRUE(brain->IsVisible({2, 0, 1}, 0.5f)) << "the player is in view";

  ASSERT_NE(CameraHandler::Instance, nullptr);
  // Right merely serves as a target object here. The switch is read after the next step, from the
  // camera the brain then reports as active.
  CameraHandler::Instance->SetUp_RolleteGameCamera(w.Find("Right"));
  w.Step();
  EXPECT_EQ(brain->ActiveVirtualCamera()->gameObject().name(), "Table Cam");

  ASSERT_NE(AudioController::Instance, nullptr);
  // The test has made no call to start the music; loading and stepping the scene is enough.
  EXPECT_TRUE(w.Find("Audio")->GetComponent<MusicPlayer>()->isPlaying());
  AudioController::Instance->PlayCoinSound();
  EXPECT_EQ(Sounds(w).CountOf(clips::Coin), 1);

  auto* bounds = w.Find("Bounds")->GetComponent<LevelBounds>();
  // x = 40 lies beyond the right border at 30 and is pulled back to it.
  EXPECT_EQ(bounds->GivePosition({40, 0, 0}), Vec3(30, 0, 0));
  // Midway between the borders: (-3 + 30) / 2 = 13.5.
  EXPECT_EQ(bounds->GetCenterPos(), Vec3(13.5f, 0, 0));
}

// The shipped casino: the player's camera looks along +x pitched about 50 degrees down from
// behind and above, the camera switcher has its five cameras, and the music plays.
TEST(FeedbackScene, ShippedCasinoHasTheRigAndTheSound) {
  app::GameContext game;
  game.RunFrames(1);
  engine::World& w = *game.world;
  CameraBrain* brain = CameraBrain::Main(w);
  ASSERT_NE(brain, nullptr);
  ASSERT_NE(CameraHandler::Instance, nullptr);
  VirtualCamera* player = CameraHandler::Instance->virtualCamera.get();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(brain->ActiveVirtualCamera(), player);
  for (auto* cam :
       {CameraHandler::Instance->virtualCamera2.get(), CameraHandler::Instance->virtualCamera3.get(),
        CameraHandler::Instance->virtualCamera4.get(), CameraHandler::Instance->virtualCameraUnlock.get()}) {
    ASSERT_NE(cam, nullptr);
    // Strictly lower, so that no other camera ties with the player's at the start.
    EXPECT_LT(cam->Priority, player->Priority);
  }
  // The camera's local forward axis, +z, turned into world space. A z near 0 with a positive x
  // means it faces along +x, and the pitch below can then be taken from y and x alone.
  Vec3 fwd = brain->Pose().rotation * Vec3(0, 0, 1);
  EXPECT_NEAR(fwd.z, 0.0f, 1e-3f);
  EXPECT_GT(fwd.x, 0.0f);
  // Looking down at a point a little ahead of the player: 9.5 m above, 8 m behind plus the aim's 3 m.
  EXPECT_NEAR(std::atan2(-fwd.y, fwd.x) * kRad2Deg, std::atan2(9.5f, 11.0f) * kRad2Deg, 2.0f);
  Object* figure = game.Find("Player");
  ASSERT_NE(figure, nullptr);
  EXPECT_TRUE(player->Follow.SameAs(figure));
  // This vector runs from the camera to the player, so a positive x puts the camera behind and a
  // negative y puts it above: below -4 means more than 4 m higher.
  Vec3 behind = figure->position() - brain->Pose().position;
  EXPECT_GT(behind.x, 3.0f) << "a few metres behind";
  EXPECT_LT(behind.y, -4.0f) << "and above";
  // A sphere of radius 0.9 centred 0.9 above the player's position spans heights 0 to 1.8.
  EXPECT_TRUE(IsVisibleToCamera(w, figure->position() + Vec3(0, 0.9f, 0), 0.9f));

  // The first start grants 1000: the money counter counts up to it and the chips show 0.
  auto* money = game.Find("UI/Gameplay Canvas/Top Bar/Money/Value")->GetComponent<Text>();
  auto* chips = game.Find("UI/Gameplay Canvas/Top Bar/Chips/Value")->GetComponent<Text>();
  // The label counts up over several frames, so the final value is read after 30 more.
  game.RunFrames(30);
  EXPECT_EQ(money->text, "1000");
  EXPECT_EQ(chips->text, "0");

  ASSERT_NE(AudioController::Instance, nullptr);
  EXPECT_TRUE(AudioController::Instance->MainTheme_AudioSource->isPlaying());
  AudioController::Instance->PlayCoinSound();
  AudioController::Instance->PlayCasinoUpgrade();
  // Each clip has its own count, so playing both sounds leaves 1 for each.
  EXPECT_EQ(Sounds(w).CountOf(clips::Coin), 1);
  EXPECT_EQ(Sounds(w).CountOf(clips::CasinoUpgrade), 1);
}
