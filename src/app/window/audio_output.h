#pragma once
// The window's sound: the synthesised clips played through an SDL audio device. With no sound
// device it runs on SDL's "dummy" driver, quietly, so the game plays the same either way.
#include <SDL.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "render/audio_mixer.h"
#include "render/audio_synth.h"

namespace app {

class AudioOutput {
 public:
  ~AudioOutput();
  // Initialises SDL audio and starts synthesising the clips on a thread of their own, so the
  // window opens without waiting for them; false only if even the dummy driver fails. A clip
  // played before it is ready is synthesised there and then; music asked for early starts as
  // soon as its clip is ready.
  bool Open(std::string* error);
  void Close();
  bool open() const { return device_ != 0; }
  const std::string& driver() const { return driver_; }

  void Play(render::Sound s, float volume = 1.0f);
  // By the clip's scene name ("CoinClip"); false when no synthesised sound matches.
  bool PlayByName(std::string_view clipName, float volume = 1.0f);
  void PlayMusic(render::Sound s = render::Sound::Music, float volume = 0.45f);
  void StopMusic();
  bool musicPlaying();
  uint64_t oneShotsStarted();
  int activeOneShots();

 private:
  static void Callback(void* self, Uint8* stream, int len);
  bool TryOpen(const char* driver);
  // The clip, synthesised now on the calling thread when the background has not got to it yet.
  std::shared_ptr<const render::Clip> ClipNow(render::Sound s);
  void SynthesiseAll();

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  std::string driver_;
  render::Mixer mixer_;
  // Lock order: clipsMutex_, then the audio device's lock.
  std::mutex clipsMutex_;
  std::array<std::shared_ptr<const render::Clip>, render::kSoundCount> clips_;
  bool musicWaiting_ = false;  // music asked for before its clip was ready
  render::Sound waitingMusic_ = render::Sound::Music;
  float waitingVolume_ = 1.0f;
  std::atomic<bool> stopSynth_{false};
  std::thread synth_;
};

}  // namespace app
