#pragma once
// The game's sound and vibration player: one per scene, reached through Instance.
#include "platform/audio.h"
#include "platform/scene.h"
#include "state/shared_types.h"

class AudioController : public engine::Component {
 public:
  // Null until the first Awake, and again once the current controller is destroyed.
  static AudioController* Instance;

  bool PlayTheme = true;  // start the music on creation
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
  // Table rounds; scene data may name others.
  engine::AudioClip RoundWinClip{engine::clips::RoundWin};
  engine::AudioClip RoundLossClip{engine::clips::RoundLoss};
  engine::AudioClip WheelClip{engine::clips::WheelSpin};
  engine::AudioClip DiceClip{engine::clips::DiceRoll};
  engine::AudioClip CardClip{engine::clips::CardDeal};
  engine::AudioClip HorseRaceClip{engine::clips::HorseRace};
  engine::AudioClip CarRaceClip{engine::clips::CarRace};

  void PlayMainTheme();
  void StopMainTheme();
  void PlayCoinSound();
  void PlayButtonSound();
  void PlayCasinoUpgrade();
  void PlayYay();
  void PlayAudienceCheering();
  void PlayLevelVictorySound();
  void PlayLevelFailSound();
  // A round's result (win jingle or loss sound) and the sound of a family's round as it plays.
  void PlayRoundResult(bool win);
  void PlayRoundSound(MiniGameType family);
  void LightHaptic();
  void MediumHaptic();
  void AudioPlayer(const engine::AudioClip& audioClip);

  void Awake() override;
  void OnDestroy() override;
};
