/*
 * Sums one looping music clip and a list of one-shot voices into a mono signal, copied to each
 * output channel. The play calls only store a clip with a cursor, and Mix advances the cursors by
 * one sample per frame, without resampling.
 */
#include "render/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace render {

void Mixer::PlayOneShot(std::shared_ptr<const Clip> clip, float volume) {
  if (!clip || clip->samples.empty()) return;
  // New voices go in at the back, so the front is the oldest.
  if (static_cast<int>(voices_.size()) >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({std::move(clip), 0, volume});
  ++started_;
}

void Mixer::PlayMusic(std::shared_ptr<const Clip> clip, float volume) {
  if (!clip || clip->samples.empty()) return;
  music_ = {std::move(clip), 0, volume};
}

void Mixer::StopMusic() {
  music_ = {};
}

void Mixer::Mix(float* out, int frames, int channels) {
  for (int f = 0; f < frames; ++f) {
    float v = 0;
    if (music_.clip) {
      const auto& s = music_.clip->samples;
      v += s[music_.pos] * music_.volume;
      if (++music_.pos >= s.size()) music_.pos = 0;
    }
    for (auto& voice : voices_)
      if (voice.pos < voice.clip->samples.size()) v += voice.clip->samples[voice.pos++] * voice.volume;
    // Soft limit: many coins at once get louder, never harsh.
    v = std::tanh(v);
    for (int c = 0; c < channels; ++c) out[f * channels + c] = v;
  }
  // Voices that ended mid-block stay listed until here, hence the bounds check above.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& x) { return x.pos >= x.clip->samples.size(); }),
                voices_.end());
}

}  // namespace render
