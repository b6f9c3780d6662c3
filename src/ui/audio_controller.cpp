/*
 * Plays the music, the one-shot sounds and the vibrations. The named sounds all pass through
 * AudioPlayer, which checks the audio setting, and both haptic methods check their own setting, so
 * callers need no checks. The settings are read at the moment of each call: switching audio off
 * does not silence music that is already playing until StopMainTheme is called. Instance is set in
 * Awake and cleared in OnDestroy, so it is null outside that span.
 */
#include "ui/audio_controller.h"

#include "state/game_database.h"

AudioController* AudioController::Instance = nullptr;

void AudioController::Awake() {
  Instance = this;
  if (PlayTheme) PlayMainTheme();
}

void AudioController::OnDestroy() {
  // If a newer controller has already taken Instance, destroying the old one must not clear it.
  if (Instance == this) Instance = nullptr;
}

void AudioController::PlayMainTheme() {
  if (!GameDatabase::isAudio()) return;
  engine::MusicPlayer* music = MainTheme_AudioSource.get();
  if (!music) return;
  // StopMainTheme leaves the player disabled, so it has to be enabled again before Play.
  music->SetEnabled(true);
  music->clip = MainThemeClip;
  music->Play();
}

void AudioController::StopMainTheme() {
  // No check of the audio setting here, so the music can still be stopped after audio was switched
  // off.
  if (engine::MusicPlayer* music = MainTheme_AudioSource.get()) music->SetEnabled(false);
}

void AudioController::AudioPlayer(const engine::AudioClip& audioClip) {
  if (!GameDatabase::isAudio()) return;
  if (engine::SfxPlayer* sfx = SFX_AudioSource.get()) sfx->PlayOneShot(audioClip);
}

void AudioController::PlayCoinSound() {
  AudioPlayer(CoinClip);
  // Follows the haptic setting alone, so a coin still vibrates with audio off.
  MediumHaptic();
}

void AudioController::PlayButtonSound() {
  AudioPlayer(ButtonClickClip);
  LightHaptic();
}

void AudioController::PlayCasinoUpgrade() {
  AudioPlayer(CasinoUpgradeClip);
}
void AudioController::PlayYay() {
  AudioPlayer(YayClip);
}
void AudioController::PlayAudienceCheering() {
  AudioPlayer(AudienceCheeringClip);
}
void AudioController::PlayLevelVictorySound() {
  AudioPlayer(LevelVictoryClip);
}
void AudioController::PlayLevelFailSound() {
  AudioPlayer(LevelFailClip);
}

void AudioController::PlayRoundResult(bool win) {
  AudioPlayer(win ? RoundWinClip : RoundLossClip);
}

void AudioController::PlayRoundSound(MiniGameType family) {
  // None is silent. With no default label, compilers that warn about unhandled enum values will
  // point here when a family is added.
  switch (family) {
    case MiniGameType::RolleteGame:
      return AudioPlayer(WheelClip);
    case MiniGameType::DiceGame:
      return AudioPlayer(DiceClip);
    case MiniGameType::CardGame:
      return AudioPlayer(CardClip);
    case MiniGameType::HorseGame:
      return AudioPlayer(HorseRaceClip);
    case MiniGameType::RaceGame:
      return AudioPlayer(CarRaceClip);
    case MiniGameType::None:
      break;
  }
}

void AudioController::LightHaptic() {
  if (GameDatabase::isHaptic()) engine::GetHaptics().LightImpact();
}

void AudioController::MediumHaptic() {
  if (GameDatabase::isHaptic()) engine::GetHaptics().MediumImpact();
}
