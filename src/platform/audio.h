#pragma once
// Sound state, headless: a music player and an effects player as components, and a record of
// every sound started (frame, clip) that tests read and the window host drains to play for real.
// Impact haptics sit behind an interface: the desktop has none and asks for nothing else (no
// plain vibration, no controller rumble); tests install a recording fake.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene.h"

namespace engine {

// A clip is named by an identifier; the window host synthesises the sound for each name.
using AudioClip = std::string;

// The game's synthesised clips.
namespace clips {
inline constexpr std::string_view MainTheme = "main_theme";  // the light looping tune
inline constexpr std::string_view Coin = "coin";
inline constexpr std::string_view ButtonClick = "button_click";
inline constexpr std::string_view CasinoUpgrade = "casino_upgrade";
inline constexpr std::string_view Yay = "yay";
inline constexpr std::string_view AudienceCheering = "audience_cheering";
inline constexpr std::string_view LevelVictory = "level_victory";
inline constexpr std::string_view LevelFail = "level_fail";
// A table round: its result, and what plays while the table shows it.
inline constexpr std::string_view RoundWin = "round_win";
inline constexpr std::string_view RoundLoss = "round_loss";
inline constexpr std::string_view WheelSpin = "wheel_spin";
inline constexpr std::string_view DiceRoll = "dice_roll";
inline constexpr std::string_view CardDeal = "card_deal";
inline constexpr std::string_view HorseRace = "horse_race_hooves";
inline constexpr std::string_view CarRace = "car_race_engine";
}  // namespace clips

struct SoundEvent {
  enum class Kind { OneShot, MusicStart, MusicStop };
  int64_t frame = 0;
  Kind kind = Kind::OneShot;
  AudioClip clip;
  float volume = 1.0f;
  const Component* source = nullptr;  // the player that made it (compare only; may be gone)
  bool loop = false;                  // MusicStart only
};

// What a world's players have started, in order. Tests read Events(); the window host takes
// the new ones once a frame with Drain().
class SoundRecord {
 public:
  void Add(SoundEvent e);
  const std::vector<SoundEvent>& Events() const { return events_; }
  // Events since the last drain.
  std::vector<SoundEvent> Drain();
  // One-shots of a clip so far.
  int CountOf(std::string_view clip) const;
  void Clear();
  // Keep at most this many events in memory; the oldest go first (a long session must not grow).
  void SetCapacity(size_t n) { capacity_ = n; }

 private:
  std::vector<SoundEvent> events_;
  size_t drained_ = 0;
  size_t capacity_ = 20000;
};

// The record of a world (made on first use, dropped with the world).
SoundRecord& Sounds(World& world);

// A looping music player. Disabling it (or hiding its object) stops the music.
class MusicPlayer : public Component {
 public:
  AudioClip clip;
  bool loop = true;
  float volume = 1.0f;

  // Starts the clip from the beginning; a disabled player or an empty clip plays nothing.
  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }

  void OnDisable() override;

 private:
  bool playing_ = false;
};

// Plays clips once; one-shots overlap freely.
class SfxPlayer : public Component {
 public:
  float volume = 1.0f;
  // Nothing when the player is disabled or the clip is empty.
  void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);
};

// ---- haptics ----

enum class HapticImpact { Light, Medium };

class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void LightImpact() = 0;
  virtual void MediumImpact() = 0;
};

// Desktops have no impact haptics; the game wants nothing in their place.
class NoHaptics : public Haptics {
 public:
  void LightImpact() override {}
  void MediumImpact() override {}
};

// Records each impact with the frame it was asked in (tests).
class RecordingHaptics : public Haptics {
 public:
  struct Entry {
    int64_t frame;
    HapticImpact impact;
  };
  explicit RecordingHaptics(World* world = nullptr) : world_(world) {}
  void LightImpact() override { Note(HapticImpact::Light); }
  void MediumImpact() override { Note(HapticImpact::Medium); }
  const std::vector<Entry>& Entries() const { return entries_; }
  int CountOf(HapticImpact i) const;

 private:
  void Note(HapticImpact i);
  World* world_;
  std::vector<Entry> entries_;
};

// The process's haptics device; NoHaptics unless one is installed. SetHaptics(nullptr) restores it.
Haptics& GetHaptics();
void SetHaptics(Haptics* h);

// Installs a device for a scope (tests).
class ScopedHaptics {
 public:
  explicit ScopedHaptics(Haptics& h) : previous_(&GetHaptics()) { SetHaptics(&h); }
  ~ScopedHaptics() { SetHaptics(previous_); }
  ScopedHaptics(const ScopedHaptics&) = delete;
  ScopedHaptics& operator=(const ScopedHaptics&) = delete;

 private:
  Haptics* previous_;
};

}  // namespace engine
