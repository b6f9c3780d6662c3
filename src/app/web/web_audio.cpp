/*
 * Plays synthesised clips through the Web Audio context that the page keeps in Module.casinoAudio.
 * The C++ side tracks the unlock and which clips are uploaded; the JavaScript side holds the
 * buffers by sound number and the current music source. A request passes the unlock test, uploads
 * its clip if needed, then starts a new source through a gain. Before the unlock, effects are
 * dropped and only the latest music request waits.
 */
#include "app/web/web_audio.h"

#include <emscripten.h>

namespace {

constexpr int kRate = 22050;

// clang-format off
EM_JS(void, casino_audio_upload, (int id, const float* samples, int count, int rate), {
  var a = Module.casinoAudio;
  if (!a || !a.ctx) return;
  var buffer = a.ctx.createBuffer(1, count, rate);
  buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
  a.buffers[id] = buffer;
});

EM_JS(void, casino_audio_play, (int id, float volume, int music), {
  var a = Module.casinoAudio;
  if (!a || !a.ctx || !a.buffers[id]) return;
  var source = a.ctx.createBufferSource();
  source.buffer = a.buffers[id];
  var gain = a.ctx.createGain();
  gain.gain.value = volume;
  source.connect(gain);
  gain.connect(a.ctx.destination);
  if (music) {
    // Without this the old loop would play on under the new one, with no reference left to stop
    // it.
    if (a.music) a.music.stop();
    source.loop = true;
    a.music = source;
  }
  source.start();
  a.played = (a.played || 0) + 1;
});

EM_JS(void, casino_audio_stop_music, (), {
  var a = Module.casinoAudio;
  if (a && a.music) { a.music.stop(); a.music = null; }
});

EM_JS(void, casino_audio_suspend, (int suspended), {
  var a = Module.casinoAudio;
  if (!a || !a.ctx) return;
  if (suspended) a.ctx.suspend(); else a.ctx.resume();
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void casino_audio_unlocked() {
  app::web::Audio().Unlocked();
}

namespace app::web {

WebAudio& Audio() {
  static WebAudio audio;
  return audio;
}

void WebAudio::Unlocked() {
  if (unlocked_) return;
  // Must be set before PlayMusic below, which would otherwise put the request back to waiting.
  unlocked_ = true;
  if (musicWaiting_) {
    musicWaiting_ = false;
    PlayMusic(waitingMusic_, waitingVolume_);
  }
}

void WebAudio::Upload(render::Sound s) {
  auto i = static_cast<size_t>(s);
  if (uploaded_[i]) return;
  render::Clip clip = render::Synthesize(s, kRate);
  // The samples are copied into the AudioBuffer during the call, so clip may die on return.
  casino_audio_upload(static_cast<int>(i), clip.samples.data(), static_cast<int>(clip.samples.size()),
                      clip.rate);
  uploaded_[i] = true;
}

void WebAudio::Play(render::Sound s, float volume) {
  if (!unlocked_) return;  // a sound from before the first touch is not worth replaying later
  Upload(s);
  casino_audio_play(static_cast<int>(s), volume, 0);
}

bool WebAudio::PlayByName(std::string_view clipName, float volume) {
  render::Sound s;
  if (!render::SoundForClipName(clipName, &s)) return false;
  Play(s, volume);
  return true;
}

void WebAudio::PlayMusic(render::Sound s, float volume) {
  if (!unlocked_) {
    musicWaiting_ = true;
    waitingMusic_ = s;
    waitingVolume_ = volume;
    return;
  }
  Upload(s);
  casino_audio_play(static_cast<int>(s), volume, 1);
}

void WebAudio::StopMusic() {
  // Music asked for and stopped before the unlock must not start with it.
  musicWaiting_ = false;
  casino_audio_stop_music();
}

void WebAudio::Suspend(bool suspended) {
  if (unlocked_) casino_audio_suspend(suspended ? 1 : 0);
}

}  // namespace app::web
