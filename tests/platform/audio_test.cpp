#include "platform/audio.h"

#include <gtest/gtest.h>

#include "platform/world.h"

using namespace engine;

TEST(Audio, PlayersRecordWhatTheyStartAndTheHostDrainsEachOnce) {
  World w;
  w.BeginLoad();
  Object& o = w.CreateObject("Audio");
  auto& music = o.AddComponent<MusicPlayer>();
  auto& sfx = o.AddComponent<SfxPlayer>();
  w.EndLoad();

  w.Step();
  music.clip = std::string(clips::MainTheme);
  music.Play();
  sfx.PlayOneShot(std::string(clips::Coin));
  sfx.PlayOneShot(std::string(clips::Coin));  // one-shots overlap: both are kept
  sfx.PlayOneShot("");                        // no clip, no sound
  EXPECT_TRUE(music.isPlaying());
  auto first = Sounds(w).Drain();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0].kind, SoundEvent::Kind::MusicStart);
  EXPECT_EQ(first[1].frame, 1);
  EXPECT_EQ(Sounds(w).CountOf(clips::Coin), 2);

  // Disabling the music player stops it; a disabled player plays nothing.
  w.Step();
  music.SetEnabled(false);
  EXPECT_FALSE(music.isPlaying());
  music.Play();
  sfx.SetEnabled(false);
  sfx.PlayOneShot(std::string(clips::Yay));
  auto second = Sounds(w).Drain();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].kind, SoundEvent::Kind::MusicStop);
  EXPECT_EQ(second[0].frame, 2);
  EXPECT_TRUE(Sounds(w).Drain().empty());
  EXPECT_EQ(Sounds(w).Events().size(), 4u) << "tests still see everything";

  // A second world has a record of its own.
  World other;
  EXPECT_TRUE(Sounds(other).Events().empty());
}

TEST(Audio, HapticsDefaultToNothingAndAFakeRecordsImpacts) {
  World w;
  GetHaptics().MediumImpact();  // the desktop device: nothing happens, nothing breaks
  RecordingHaptics rec(&w);
  {
    ScopedHaptics use(rec);
    w.Step();
    GetHaptics().LightImpact();
    GetHaptics().MediumImpact();
  }
  GetHaptics().LightImpact();  // after the scope: back to the desktop device
  ASSERT_EQ(rec.Entries().size(), 2u);
  EXPECT_EQ(rec.Entries()[0].frame, 1);
  EXPECT_EQ(rec.CountOf(HapticImpact::Medium), 1);
}
