#pragma once
// Mixes the music loop and any number of overlapping one-shot clips into the output buffer.
// Not thread-safe by itself: the audio device wrapper locks around every call.
#include <cstdint>
#include <memory>
#include <vector>

#include "render/audio_synth.h"

namespace render {

class Mixer {
 public:
  static constexpr int kMaxVoices = 24;  // oldest one-shot gives way beyond this

  void PlayOneShot(std::shared_ptr<const Clip> clip, float volume = 1.0f);
  // Starts the loop from its beginning (replacing any music playing).
  void PlayMusic(std::shared_ptr<const Clip> clip, float volume = 1.0f);
  void StopMusic();
  bool musicPlaying() const { return music_.clip != nullptr; }
  int activeOneShots() const { return static_cast<int>(voices_.size()); }
  uint64_t oneShotsStarted() const { return started_; }

  // Fills frames * channels interleaved floats; every channel gets the same mono mix.
  void Mix(float* out, int frames, int channels);

 private:
  struct Voice {
    std::shared_ptr<const Clip> clip;
    size_t pos = 0;
    float volume = 1.0f;
  };
  std::vector<Voice> voices_;
  Voice music_;
  uint64_t started_ = 0;
};

}  // namespace render
