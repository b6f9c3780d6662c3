#include "ui/audio_controller.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/store.h"
#include "platform/world.h"

namespace {

// The stored sound and vibration switches ("True"/"False", any case; absent reads as on).
// Anything else written there also reads as on rather than failing.
bool StoredSwitch(engine::World& w, const char* key) {
  std::string v = w.store().GetString(key, "true");
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return v != "false";
}

bool isAudio(engine::World& w) { return StoredSwitch(w, "ID_AUDIO_STATUS"); }
bool isHaptic(engine::World& w) { return StoredSwitch(w, "ID_HAPTIC_STATUS"); }

}  // namespace

AudioController* AudioController::Instance = nullptr;

void AudioController::Awake() {
  Instance = this;
  if (PlayTheme) PlayMainTheme();
}

void AudioController::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void AudioController::PlayMainTheme() {
  if (!isAudio(world())) return;
  engine::MusicPlayer* music = MainTheme_AudioSource.get();
  if (!music) return;
  music->SetEnabled(true);
  music->clip = MainThemeClip;
  music->Play();
}

void AudioController::StopMainTheme() {
  if (engine::MusicPlayer* music = MainTheme_AudioSource.get()) music->SetEnabled(false);
}

void AudioController::AudioPlayer(const engine::AudioClip& audioClip) {
  if (!isAudio(world())) return;
  if (engine::SfxPlayer* sfx = SFX_AudioSource.get()) sfx->PlayOneShot(audioClip);
}

void AudioController::PlayCoinSound() {
  AudioPlayer(CoinClip);
  MediumHaptic();
}

void AudioController::PlayButtonSound() {
  AudioPlayer(ButtonClickClip);
  LightHaptic();
}

void AudioController::PlayCasinoUpgrade() { AudioPlayer(CasinoUpgradeClip); }
void AudioController::PlayYay() { AudioPlayer(YayClip); }
void AudioController::PlayAudienceCheering() { AudioPlayer(AudienceCheeringClip); }
void AudioController::PlayLevelVictorySound() { AudioPlayer(LevelVictoryClip); }
void AudioController::PlayLevelFailSound() { AudioPlayer(LevelFailClip); }

void AudioController::LightHaptic() {
  if (isHaptic(world())) engine::GetHaptics().LightImpact();
}

void AudioController::MediumHaptic() {
  if (isHaptic(world())) engine::GetHaptics().MediumImpact();
}
