#pragma once
// The browser's sound: the same synthesised clips as the window, played through Web Audio.
// Browsers start audio only after the player touches the page: until then nothing plays, and
// music asked for early starts on that first touch. Each clip is synthesised the first time it
// is played (at 22050 Hz, the page's context resamples), then kept as an AudioBuffer.
#include <array>
#include <string_view>

#include "render/audio_synth.h"

namespace app::web {

class WebAudio {
 public:
  // The page unlocked audio (the first touch, click or key).
  void Unlocked();
  bool unlocked() const { return unlocked_; }
  void Play(render::Sound s, float volume);
  bool PlayByName(std::string_view clipName, float volume);
  void PlayMusic(render::Sound s, float volume);
  void StopMusic();
  // Hidden page: silence, and back as it was when shown again.
  void Suspend(bool suspended);

 private:
  void Upload(render::Sound s);
  bool unlocked_ = false;
  std::array<bool, 8> uploaded_{};
  bool musicWaiting_ = false;
  render::Sound waitingMusic_ = render::Sound::Music;
  float waitingVolume_ = 1.0f;
};

// The host's one audio output (casino_audio_unlocked reaches it).
WebAudio& Audio();

}  // namespace app::web
