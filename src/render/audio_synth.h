#pragma once
// The game's sounds, synthesised at start-up (no recorded assets): mono float samples.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace render {

struct Clip {
  std::string name;
  int rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  double seconds() const { return static_cast<double>(samples.size()) / rate; }
};

enum class Sound {
  Coin,
  Click,
  Upgrade,
  Yay,
  Cheer,
  Victory,
  Fail,
  Music,
  // A table round: the result and what plays while it runs.
  RoundWin,
  RoundLoss,
  Wheel,
  Dice,
  Hooves,
  Engine,
  Cards,
};
inline constexpr int kSoundCount = 15;

std::string_view SoundName(Sound s);
Clip Synthesize(Sound s, int rate = 44100);
// Maps a clip name as the scene names it ("CoinClip", "coin", "MainThemeClip") to a sound;
// false when no synthesised sound matches.
bool SoundForClipName(std::string_view clipName, Sound* out);

}  // namespace render
