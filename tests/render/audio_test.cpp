#if CASINO_WINDOW
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/audio_mixer.h"
#include "render/audio_synth.h"

namespace render {
namespace {

const Sound kAll[] = {Sound::Coin,    Sound::Click, Sound::Upgrade, Sound::Yay,      Sound::Cheer,
                      Sound::Victory, Sound::Fail,  Sound::Music,   Sound::RoundWin, Sound::RoundLoss,
                      Sound::Wheel,   Sound::Dice,  Sound::Hooves,  Sound::Engine,   Sound::Cards};

// Rough pitch: zero crossings per second over a window.
double Crossings(const Clip& c, double from, double to) {
  auto a = static_cast<size_t>(from * c.rate), b = static_cast<size_t>(to * c.rate);
  int n = 0;
  // Zero counts as positive here. A pure tone crosses twice per cycle, so 440 Hz gives about 880;
  // the result suits comparing clips, not naming a note.
  for (size_t i = a + 1; i < b; ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
  return n / (to - from);
}

TEST(Synth, EveryClipIsAudibleAndInRange) {
  for (Sound s : kAll) {
    Clip c = Synthesize(s, 22050);
    ASSERT_GT(c.seconds(), 0.04) << SoundName(s);
    float peak = 0;
    for (float v : c.samples) {
      ASSERT_TRUE(std::isfinite(v)) << SoundName(s);
      peak = std::max(peak, std::fabs(v));
    }
    EXPECT_LE(peak, 1.0f) << SoundName(s);
    EXPECT_GT(peak, 0.3f) << SoundName(s);
  }
  // Effects are short; the music is a loop of many seconds.
  EXPECT_LT(Synthesize(Sound::Coin, 22050).seconds(), 0.5);
  EXPECT_LT(Synthesize(Sound::Click, 22050).seconds(), 0.2);
  EXPECT_GT(Synthesize(Sound::Music, 22050).seconds(), 8.0);
  // A result sound is over before the next round's countdown; a round's sound lasts about as
  // long as the table shows it.
  EXPECT_LT(Synthesize(Sound::RoundWin, 22050).seconds(), 1.5);
  EXPECT_LT(Synthesize(Sound::RoundLoss, 22050).seconds(), 1.5);
  EXPECT_GT(Synthesize(Sound::Wheel, 22050).seconds(), 2.5);
  for (Sound s : kAll) EXPECT_EQ(std::string(SoundName(s)), Synthesize(s, 8000).name);
}

TEST(Synth, UpgradeChimeRisesAndTheMusicLoopHasNoSeam) {
  Clip up = Synthesize(Sound::Upgrade, 44100);
  // Crossings divides by the window's length, so the 0.14 s and 0.08 s windows compare fairly. The
  // later one must be at least 30% higher.
  EXPECT_GT(Crossings(up, 0.36, 0.5), Crossings(up, 0.0, 0.08) * 1.3);
  Clip m = Synthesize(Sound::Music, 44100);
  // A looping clip goes from its last sample straight to its first, and a large jump there would
  // be heard as a click.
  EXPECT_LT(std::fabs(m.samples.back() - m.samples.front()), 0.05f);
}

TEST(Synth, SceneClipNamesMapToSounds) {
  const std::pair<const char*, Sound> cases[] = {
      {"CoinClip", Sound::Coin},
      {"ButtonClickClip", Sound::Click},
      {"CasinoUpgradeClip", Sound::Upgrade},
      {"YayClip", Sound::Yay},
      {"AudienceCheeringClip", Sound::Cheer},
      {"LevelVictoryClip", Sound::Victory},
      {"LevelFailClip", Sound::Fail},
      {"MainThemeClip", Sound::Music},
      // The platform's clip identifiers.
      {"main_theme", Sound::Music},
      {"coin", Sound::Coin},
      {"button_click", Sound::Click},
      {"casino_upgrade", Sound::Upgrade},
      {"yay", Sound::Yay},
      {"audience_cheering", Sound::Cheer},
      {"level_victory", Sound::Victory},
      {"level_fail", Sound::Fail},
      // The rounds' clips: "round_win" is not the level's victory, "car_race_engine" no card.
      {"round_win", Sound::RoundWin},
      {"round_loss", Sound::RoundLoss},
      {"wheel_spin", Sound::Wheel},
      {"dice_roll", Sound::Dice},
      {"card_deal", Sound::Cards},
      {"horse_race_hooves", Sound::Hooves},
      {"car_race_engine", Sound::Engine},
  };
  for (const auto& [name, sound] : cases) {
    Sound got;
    ASSERT_TRUE(SoundForClipName(name, &got)) << name;
    EXPECT_EQ(got, sound) << name;
  }
  Sound got;
  EXPECT_FALSE(SoundForClipName("DoorSqueak", &got));
}

TEST(Mixer, OneShotsOverlapOnTheLoopingMusicAndFinishedOnesAreDropped) {
  auto clip = [](std::vector<float> s) {
    auto c = std::make_shared<Clip>();
    c->samples = std::move(s);
    return std::shared_ptr<const Clip>(c);
  };
  Mixer mixer;
  mixer.PlayMusic(clip({0.1f, 0.2f}));
  mixer.PlayOneShot(clip({0.3f, 0.3f, 0.3f}));
  mixer.PlayOneShot(clip({0.2f}));
  // Five frames of two interleaved channels, so frame f has its samples at 2f and 2f + 1.
  std::vector<float> out(5 * 2);
  mixer.Mix(out.data(), 5, 2);
  // Frame by frame: music 0.1, 0.2, 0.1, 0.2, 0.1 (looping) plus the one-shots while they last.
  const float expect[] = {0.1f + 0.3f + 0.2f, 0.2f + 0.3f, 0.1f + 0.3f, 0.2f, 0.1f};
  for (int f = 0; f < 5; ++f) {
    // The sum is squashed by tanh: frame 0 adds up to 0.6 and comes out near 0.537.
    EXPECT_NEAR(out[static_cast<size_t>(f) * 2], std::tanh(expect[f]), 1e-6) << f;
    EXPECT_EQ(out[static_cast<size_t>(f) * 2], out[static_cast<size_t>(f) * 2 + 1]);
  }
  EXPECT_EQ(mixer.activeOneShots(), 0);
  // Counts starts, not voices still sounding, so it stays at 2 after both have ended.
  EXPECT_EQ(mixer.oneShotsStarted(), 2u);
  EXPECT_TRUE(mixer.musicPlaying());

  // Many coins at once stay within range, and the voice count is bounded.
  for (int i = 0; i < 100; ++i) mixer.PlayOneShot(clip(std::vector<float>(10, 0.9f)));
  EXPECT_EQ(mixer.activeOneShots(), Mixer::kMaxVoices);
  mixer.Mix(out.data(), 5, 2);
  // The summed 0.9 samples go far past 1, and tanh keeps the output within range.
  for (float v : out) EXPECT_LE(std::fabs(v), 1.0f);
  mixer.StopMusic();
  EXPECT_FALSE(mixer.musicPlaying());
}

}  // namespace
}  // namespace render
#endif
