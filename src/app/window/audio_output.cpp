/*
 * Plays synthesised clips through an SDL audio device whose callback thread pulls samples from the
 * mixer. Open picks a driver and starts a background thread that fills the clip cache; Play fills
 * a gap in the cache itself, while PlayMusic leaves a request for that thread to carry out.
 * clipsMutex_ guards the cache and the waiting request, and the device lock keeps the callback out
 * of the mixer while it is changed or read. With no device open, the play calls make no sound and
 * the queries return false or 0.
 */
#include "app/window/audio_output.h"

#include <cstdlib>
#include <filesystem>

namespace app {
namespace {

// Whether a real sound server or card is plausibly there; when not, trying the ALSA backend
// only fills stderr with its complaints before failing.
bool SoundHardwareLikely() {
  std::error_code ec;
  // The error_code overload of exists makes an unreadable path count as absent instead of
  // throwing.
  if (const char* rt = std::getenv("XDG_RUNTIME_DIR")) {
    for (const char* sock : {"pulse/native", "pipewire-0"})
      if (std::filesystem::exists(std::filesystem::path(rt) / sock, ec)) return true;
  }
  if (std::getenv("PULSE_SERVER")) return true;
  // The directory can exist with only sequencer or timer nodes in it, so a PCM node such as
  // pcmC0D0p is looked for.
  if (std::filesystem::is_directory("/dev/snd", ec))
    for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec))
      if (e.path().filename().string().rfind("pcm", 0) == 0) return true;
  return false;
}

}  // namespace

AudioOutput::~AudioOutput() {
  Close();
}

// Tries one driver; null lets SDL choose. A failure undoes whatever was started, so Open can call
// this again with another driver.
bool AudioOutput::TryOpen(const char* driver) {
  if (SDL_AudioInit(driver) != 0) return false;
  SDL_AudioSpec want{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // The 0 for allowed changes makes SDL convert to the wanted format itself, so the callback can
  // write floats whatever the hardware takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);
  if (device_ == 0 || spec_.format != AUDIO_F32SYS) {
    if (device_) SDL_CloseAudioDevice(device_);
    device_ = 0;
    SDL_AudioQuit();
    return false;
  }
  const char* name = SDL_GetCurrentAudioDriver();
  driver_ = name ? name : "?";
  return true;
}

std::shared_ptr<const render::Clip> AudioOutput::ClipNow(render::Sound s) {
  auto i = static_cast<size_t>(s);
  {
    std::lock_guard<std::mutex> lock(clipsMutex_);
    if (clips_[i]) return clips_[i];
  }
  // Synthesis runs outside the lock so that other threads can still reach the cache; the price is
  // that two threads may make the same clip, and the first one stored is kept.
  auto clip = std::make_shared<const render::Clip>(render::Synthesize(s, 44100));
  std::lock_guard<std::mutex> lock(clipsMutex_);
  if (!clips_[i]) clips_[i] = std::move(clip);  // else the background finished it meanwhile
  return clips_[i];
}

void AudioOutput::SynthesiseAll() {
  // The music first (it starts with the casino), then the effects in the order play needs them.
  const render::Sound order[] = {render::Sound::Music,     render::Sound::Coin,   render::Sound::Click,
                                 render::Sound::Upgrade,   render::Sound::Yay,    render::Sound::Cheer,
                                 render::Sound::Victory,   render::Sound::Fail,   render::Sound::RoundWin,
                                 render::Sound::RoundLoss, render::Sound::Wheel,  render::Sound::Dice,
                                 render::Sound::Hooves,    render::Sound::Engine, render::Sound::Cards};
  for (render::Sound s : order) {
    // Checked between clips only, so Close may wait for one whole synthesis.
    if (stopSynth_) return;
    auto i = static_cast<size_t>(s);
    {
      std::lock_guard<std::mutex> lock(clipsMutex_);
      if (clips_[i]) continue;
    }
    auto clip = std::make_shared<const render::Clip>(render::Synthesize(s, 44100));
    std::lock_guard<std::mutex> lock(clipsMutex_);
    if (!clips_[i]) clips_[i] = std::move(clip);
    // The clip is stored and the request checked under one hold of the mutex, so PlayMusic either
    // left its request before this point or finds the clip afterwards.
    if (musicWaiting_ && waitingMusic_ == s) {
      musicWaiting_ = false;
      SDL_LockAudioDevice(device_);
      mixer_.PlayMusic(clips_[i], waitingVolume_);
      SDL_UnlockAudioDevice(device_);
    }
  }
}

bool AudioOutput::Open(std::string* error) {
  if (device_) return true;
  const char* env = std::getenv("SDL_AUDIODRIVER");
  bool ok = false;
  // A driver named in the environment skips the hardware check; if it fails, the dummy driver is
  // next, not SDL's own choice.
  if (env && *env) {
    ok = TryOpen(env);
  } else if (SoundHardwareLikely()) {
    ok = TryOpen(nullptr);
  }
  if (!ok) ok = TryOpen("dummy");
  if (!ok) {
    if (error) *error = std::string("audio: no output, not even the dummy driver: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  // Close leaves this true, so it is reset before the thread starts, or the thread would return at
  // once. Clips from an earlier Open are still cached and are skipped.
  stopSynth_ = false;
  synth_ = std::thread([this] { SynthesiseAll(); });
  return true;
}

void AudioOutput::Close() {
  if (!device_) return;
  // Stops after the clip it is on (the device must outlive it: it may start the music).
  stopSynth_ = true;
  // Joined without holding clipsMutex_, which the thread may need to finish its clip.
  if (synth_.joinable()) synth_.join();
  musicWaiting_ = false;
  SDL_CloseAudioDevice(device_);
  device_ = 0;
  SDL_AudioQuit();
}

// SDL calls this on its audio thread with the device locked, so it must not take clipsMutex_: that
// would reverse the lock order. The length is in bytes: 8192 bytes / 4 per float / 2 channels =
// 1024 frames.
void AudioOutput::Callback(void* self, Uint8* stream, int len) {
  auto* out = static_cast<AudioOutput*>(self);
  int channels = out->spec_.channels > 0 ? out->spec_.channels : 2;
  int frames = len / static_cast<int>(sizeof(float)) / channels;
  out->mixer_.Mix(reinterpret_cast<float*>(stream), frames, channels);
}

void AudioOutput::Play(render::Sound s, float volume) {
  if (!device_) return;
  // Fetched before the device is locked, since synthesising under that lock would stall the
  // callback.
  std::shared_ptr<const render::Clip> clip = ClipNow(s);
  SDL_LockAudioDevice(device_);
  mixer_.PlayOneShot(std::move(clip), volume);
  SDL_UnlockAudioDevice(device_);
}

bool AudioOutput::PlayByName(std::string_view clipName, float volume) {
  render::Sound s;
  if (!render::SoundForClipName(clipName, &s)) return false;
  if (s == render::Sound::Music) {
    // Scaled so that a volume of 1 gives PlayMusic's default of 0.45.
    PlayMusic(s, volume * 0.45f);
  } else {
    Play(s, volume);
  }
  return true;
}

void AudioOutput::PlayMusic(render::Sound s, float volume) {
  if (!device_) return;
  std::lock_guard<std::mutex> lock(clipsMutex_);
  const auto& clip = clips_[static_cast<size_t>(s)];
  if (!clip && synth_.joinable() && !stopSynth_) {
    // Not ready yet: the background starts it the moment it is (the frame goes on meanwhile).
    musicWaiting_ = true;
    waitingMusic_ = s;
    waitingVolume_ = volume;
    SDL_LockAudioDevice(device_);
    // Silences the earlier track during the wait. A second early request overwrites the first, so
    // only the latest one starts.
    mixer_.StopMusic();
    SDL_UnlockAudioDevice(device_);
    return;
  }
  musicWaiting_ = false;
  auto ready = clip ? clip : std::make_shared<const render::Clip>(render::Synthesize(s, 44100));
  clips_[static_cast<size_t>(s)] = ready;
  SDL_LockAudioDevice(device_);
  mixer_.PlayMusic(ready, volume);
  SDL_UnlockAudioDevice(device_);
}

void AudioOutput::StopMusic() {
  if (!device_) return;
  std::lock_guard<std::mutex> lock(clipsMutex_);
  musicWaiting_ = false;
  SDL_LockAudioDevice(device_);
  mixer_.StopMusic();
  SDL_UnlockAudioDevice(device_);
}

bool AudioOutput::musicPlaying() {
  if (!device_) return false;
  std::lock_guard<std::mutex> lock(clipsMutex_);
  if (musicWaiting_) return true;  // asked for; it sounds as soon as its clip is ready
  SDL_LockAudioDevice(device_);
  bool b = mixer_.musicPlaying();
  SDL_UnlockAudioDevice(device_);
  return b;
}

uint64_t AudioOutput::oneShotsStarted() {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  uint64_t n = mixer_.oneShotsStarted();
  SDL_UnlockAudioDevice(device_);
  return n;
}

int AudioOutput::activeOneShots() {
  if (!device_) return 0;
  SDL_LockAudioDevice(device_);
  int n = mixer_.activeOneShots();
  SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace app
