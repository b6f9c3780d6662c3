/*
 * Loads small worlds and checks what the audio controller, the camera handler and the level bounds
 * do in them. Each test creates its objects and wires their fields between BeginLoad and EndLoad,
 * then calls the component and reads the outcome back from the world: recorded sounds and haptics,
 * camera priorities and positions, or clamped points. The sound switches are read from the world's
 * store, so they must be written before the load. Camera results are read after a Step, and the
 * rows of the main camera table share one world, so their order matters.
 */
#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/world.h"
#include "ui/audio_controller.h"
#include "ui/camera_handler.h"
#include "ui/level_bounds.h"

using namespace engine;

namespace {

TEST(AudioControllerTest, MusicStartsOnCreationAndTheSwitchCanStopIt) {
  World w;
  AudioController* ac = nullptr;
  MusicPlayer* music = nullptr;
  {
    w.BeginLoad();
    Object& o = w.CreateObject("AudioController");
    Object& m = w.CreateObject("Music", &o);
    music = &m.AddComponent<MusicPlayer>();
    Object& s = w.CreateObject("SFX", &o);
    ac = &o.AddComponent<AudioController>();
    // The sources and clips have to be wired before EndLoad, because the theme is expected to be
    // playing as soon as loading ends.
    ac->MainTheme_AudioSource = music;
    ac->SFX_AudioSource = &s.AddComponent<SfxPlayer>();
    ac->MainThemeClip = std::string(clips::MainTheme);
    ac->CoinClip = std::string(clips::Coin);
    ac->ButtonClickClip = std::string(clips::ButtonClick);
    w.EndLoad();  // a fresh game: sound on
  }
  EXPECT_EQ(AudioController::Instance, ac);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip, clips::MainTheme);
  // Stopping disables the player component as well as silencing it, so starting the theme again
  // has to enable it first.
  ac->StopMainTheme();
  EXPECT_FALSE(music->enabled());
  EXPECT_FALSE(music->isPlaying());
  ac->PlayMainTheme();  // enables the player again and restarts the tune
  EXPECT_TRUE(music->isPlaying());
}

// Sound and haptics have separate switches, and both calls at the end use both channels. With
// sound "False" and haptics "True" no clip is recorded, yet one Medium and one Light impact are.
// The mixed spellings show that the stored text is compared without regard to case.
TEST(AudioControllerTest, SoundOffStillVibrates) {
  struct Case {
    const char* audio;
    const char* haptic;
    // Expected count for the coin clip and for the click clip; 1 also means that the music should
    // be playing.
    int coins;
    // Expected count for the Medium impact and for the Light one.
    int medium;
  } cases[] = {
      {"True", "True", 1, 1}, {"False", "True", 0, 1}, {"FALSE", "False", 0, 0}, {"true", "false", 1, 0}};
  for (const Case& c : cases) {
    World local;
    // Declared after the world it records for, so it is destroyed before that world; the scope
    // that installs it goes first of all.
    RecordingHaptics rec(&local);
    ScopedHaptics use(rec);
    local.store().SetString("ID_AUDIO_STATUS", c.audio);
    local.store().SetString("ID_HAPTIC_STATUS", c.haptic);
    local.BeginLoad();
    Object& o = local.CreateObject("AudioController");
    auto& music = o.AddComponent<MusicPlayer>();
    auto& sfx = o.AddComponent<SfxPlayer>();
    auto& a = o.AddComponent<AudioController>();
    a.MainTheme_AudioSource = &music;
    a.SFX_AudioSource = &sfx;
    a.MainThemeClip = "main_theme";
    a.CoinClip = "coin";
    a.ButtonClickClip = "button_click";
    local.EndLoad();
    a.PlayCoinSound();
    a.PlayButtonSound();
    SCOPED_TRACE(std::string(c.audio) + "/" + c.haptic);
    EXPECT_EQ(Sounds(local).CountOf("coin"), c.coins);
    EXPECT_EQ(Sounds(local).CountOf("button_click"), c.coins);
    EXPECT_EQ(music.isPlaying(), c.coins == 1) << "music follows the sound switch at creation";
    EXPECT_EQ(rec.CountOf(HapticImpact::Medium), c.medium);
    EXPECT_EQ(rec.CountOf(HapticImpact::Light), c.medium);
  }
}

// The camera set-ups: which of the five cameras ends up live, and the table offsets.
TEST(CameraHandlerTest, EachSetUpMakesItsCameraLive) {
  World w;
  w.BeginLoad();
  w.CreateObject("Main Camera").AddComponent<CameraBrain>();
  Object& player = w.CreateObject("Player");
  Object& roulette = w.CreateObject("Roulette");
  roulette.SetPosition({20, 0, 5});
  Object& card = w.CreateObject("Card");
  card.SetPosition({50, 0, -8});
  Object& dice = w.CreateObject("Dice");
  dice.SetPosition({50, 0, 8});
  auto& h = w.CreateObject("CameraHandler").AddComponent<CameraHandler>();
  VirtualCamera* cams[5];
  const char* names[5] = {"Player", "Table", "Horse", "Car", "Unlock"};
  for (int i = 0; i < 5; ++i) {
    cams[i] = &w.CreateObject(std::string("CM ") + names[i]).AddComponent<VirtualCamera>();
    // The player camera starts raised and the other four lowered, the same state that
    // ActivePlayerCam has to restore later.
    cams[i]->Priority = i == 0 ? 10 : 0;
  }
  cams[0]->Follow = &player;
  h.virtualCamera = cams[0];
  h.virtualCamera2 = cams[1];
  h.virtualCamera3 = cams[2];
  h.virtualCamera4 = cams[3];
  h.virtualCameraUnlock = cams[4];
  w.EndLoad();
  ASSERT_EQ(CameraHandler::Instance, &h);

  // Rows run in order on the same handler, and each starts from the priorities the row before it
  // left. Moving a row can change which camera wins, as the horse row depends on the card row.
  struct Case {
    const char* what;
    std::function<void()> setUp;
    int live;
    Object* target;
    Vec3 offset;
  } cases[] = {
      {"roulette", [&] { h.SetUp_RolleteGameCamera(&roulette); }, 1, &roulette, {0, 10.63f, -4.95f}},
      {"player", [&] { h.ActivePlayerCam(); }, 0, nullptr, {}},
      {"card", [&] { h.SetUp_CardGameCamera(&card); }, 1, &card, {0, 8.74f, 6.82f}},
      // The horse set-up leaves the table camera at 10: the camera raised last wins the tie.
      {"horse after card", [&] { h.SetUp_HorseGameCamera(&card); }, 2, nullptr, {}},
      {"car after horse", [&] { h.SetUp_RaceGameCamera(nullptr); }, 3, nullptr, {}},
      {"player", [&] { h.ActivePlayerCam(); }, 0, nullptr, {}},
      {"dice", [&] { h.SetUp_DiceGameCamera(&dice); }, 1, &dice, {0, 10.45f, -6.49f}},
      {"player", [&] { h.ActivePlayerCam(); }, 0, nullptr, {}},
      {"unlock", [&] { h.SetUp_UnlockCamera(&roulette); }, 4, &roulette, {}},
      {"player", [&] { h.ActivePlayerCam(); }, 0, nullptr, {}},
  };
  for (const Case& c : cases) {
    c.setUp();
    w.Step();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CameraBrain::Main(w)->ActiveVirtualCamera(), cams[c.live]);
    EXPECT_EQ(cams[c.live]->Priority, 10);
    // Going back to the player must lower all the others. After any other set-up just the player
    // camera is sure to be at 0, since a table camera raised earlier may still hold 10.
    if (c.live == 0) {
      for (int i = 1; i < 5; ++i) EXPECT_EQ(cams[i]->Priority, 0) << names[i];
    } else {
      EXPECT_EQ(cams[0]->Priority, 0);
    }
    if (c.target) {
      // For the roulette at (20, 0, 5) the offset (0, 10.63, -4.95) puts the camera at (20, 10.63,
      // 0.05) after a single step, with no damped travel.
      EXPECT_EQ(cams[c.live]->State().position, c.target->position() + cams[c.live]->FollowOffset)
          << "a new target is framed at once";
      EXPECT_TRUE(cams[c.live]->LookAt.SameAs(c.target));
    }
    // Offsets are compared for the table camera alone, so the empty offset in the unlock row is
    // not an expectation.
    if (c.live == 1) {
      EXPECT_EQ(cams[1]->FollowOffset, c.offset);
    }
  }
}

TEST(CameraHandlerTest, APositionIsFramedLikeAnObject) {
  World w;
  w.BeginLoad();
  w.CreateObject("Main Camera").AddComponent<CameraBrain>();
  auto& h = w.CreateObject("CameraHandler").AddComponent<CameraHandler>();
  auto& player = w.CreateObject("CM Player").AddComponent<VirtualCamera>();
  auto& table = w.CreateObject("CM Table").AddComponent<VirtualCamera>();
  table.Priority = 0;
  h.virtualCamera = &player;
  h.virtualCamera2 = &table;
  w.EndLoad();
  w.Step();
  for (Vec3 at : {Vec3(20, 0, 5), Vec3(50, 0, -8)}) {
    h.SetUp_DiceGameCamera(at);
    w.Step();
    // The first point gives (20, 10.45, -1.49) and the second (50, 10.45, -14.49), the same offset
    // as for a dice object.
    EXPECT_EQ(table.State().position, at + Vec3(0, 10.45f, -6.49f));
    EXPECT_EQ(CameraBrain::Main(w)->ActiveVirtualCamera(), &table);
    h.ActivePlayerCam();
  }
}

TEST(LevelBoundsTest, ClampsIntoTheBordersAndCentresTheLimiters) {
  World w;
  w.BeginLoad();
  auto& lb = w.CreateObject("Bounds").AddComponent<LevelBounds>();
  auto border = [&](const char* n, Vec3 p) {
    Object& o = w.CreateObject(n);
    o.SetPosition(p);
    return ObjectRef(o);
  };
  lb.allLimits.leftBorder = border("Left", {-5, 0, 0});
  lb.allLimits.rightBorder = border("Right", {25, 0, 0});
  lb.allLimits.downBorder = border("Down", {0, 0, 0});
  lb.allLimits.upBorder = border("Up", {0, 3, 0});
  lb.allLimits.backBorder = border("Back", {0, 0, -15});
  lb.allLimits.forwardBorder = border("Forward", {0, 0, 15});
  // Limiters are a separate list from the borders: they feed the centre, while the borders feed
  // the clamping.
  lb.limiters = {lb.allLimits.leftBorder, lb.allLimits.rightBorder, lb.allLimits.backBorder,
                 lb.allLimits.upBorder};
  w.EndLoad();

  struct Case {
    Vec3 in, out;
  } cases[] = {
      {{40, 1, 2}, {25, 1, 2}},     // beyond the right border: its x, y and z unchanged
      {{-9, -1, 20}, {-5, 0, 15}},  // every axis out
      {{3, 2, -1}, {3, 2, -1}},     // inside
  };
  for (const Case& c : cases) EXPECT_EQ(lb.GivePosition(c.in), c.out);

  // Borders placed the other way round still bound the same area.
  std::swap(lb.allLimits.leftBorder, lb.allLimits.rightBorder);
  EXPECT_EQ(lb.GivePosition({40, 1, 2}), Vec3(25, 1, 2));
  // A missing border leaves its axis alone.
  w.Destroy(lb.allLimits.upBorder.get());
  EXPECT_EQ(lb.GivePosition({0, 9, 0}), Vec3(0, 9, 0));
  // The centre is the middle of the extent, not the average of the points. The limiters left are
  // at x -5, 25 and 0, which gives 10 where an average would give 6.67; z runs from -15 to 0,
  // hence -7.5.
  EXPECT_EQ(lb.GetCenterPos(), Vec3(10, 0, -7.5f)) << "the destroyed limiter no longer counts";

  // The two scripted values become x and z, while y is kept from the argument. -100 ends on the
  // border at -5, and 7.5 lies inside and stays.
  w.random().ScriptFloats({-100.0f, 7.5f});
  EXPECT_EQ(lb.GiveRandomWorld({1, 2, 3}), Vec3(-5, 2, 7.5f));
}

}  // namespace
