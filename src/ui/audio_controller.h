/*
 * Gives game code one place to ask for music, effects and vibration. Awake publishes the object in
 * Instance and OnDestroy withdraws it, so callers depend on a live controller.
 */
#pragma once
// The game's sound and vibration player: one per scene, reached through Instance.
#include "platform/audio.h"
#include "platform/scene.h"

class AudioController : public engine::Component {
 public:
  // Null until the first Awake, and again once the current controller is destroyed.
  static AudioController* Instance;

  bool PlayTheme = true;  // start the music on creation
  // Either player may be unset: the calls that need it then make no sound, while haptics still
  // work.
  engine::CompRef<engine::MusicPlayer> MainTheme_AudioSource;
  engine::CompRef<engine::SfxPlayer> SFX_AudioSource;
  engine::AudioClip MainThemeClip;
  engine::AudioClip AudienceCheeringClip;
  engine::AudioClip LevelVictoryClip;
  engine::AudioClip LevelFailClip;
  engine::AudioClip CoinClip;
  engine::AudioClip ButtonClickClip;
  engine::AudioClip CasinoUpgradeClip;
  engine::AudioClip YayClip;

  void PlayMainTheme();
  void StopMainTheme();
  void PlayCoinSound();
  void PlayButtonSound();
  void PlayCasinoUpgrade();
  void PlayYay();
  void PlayAudienceCheering();
  void PlayLevelVictorySound();
  void PlayLevelFailSound();
  void LightHaptic();
  void MediumHaptic();
  void AudioPlayer(const engine::AudioClip& audioClip);

  void Awake() override;
  void OnDestroy() override;
};
