/*
 * Turns player calls into entries of a per-world sound record instead of playing anything. Players
 * append events stamped with the current frame, and a reader takes the new ones through a drain
 * position that trimming must keep in step. Haptics go through one process-wide pointer that is
 * never null.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

void SoundRecord::Add(SoundEvent e) {
  events_.push_back(std::move(e));
  if (events_.size() > capacity_) {
    // Trimming shifts the indexes, so drained_ moves back too: with 20001 events, 15000 of them
    // drained, one is dropped and drained_ becomes 14999. Undrained events can be dropped as well,
    // and then it stops at 0.
    size_t drop = events_.size() - capacity_;
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(drop));
    drained_ = drained_ > drop ? drained_ - drop : 0;
  }
}

std::vector<SoundEvent> SoundRecord::Drain() {
  std::vector<SoundEvent> out(events_.begin() + static_cast<std::ptrdiff_t>(drained_), events_.end());
  // Drained events stay in the record, so Events() and CountOf still see them.
  drained_ = events_.size();
  return out;
}

int SoundRecord::CountOf(std::string_view clip) const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(), [&](const SoundEvent& e) {
    return e.kind == SoundEvent::Kind::OneShot && e.clip == clip;
  }));
}

void SoundRecord::Clear() {
  events_.clear();
  drained_ = 0;
}

SoundRecord& Sounds(World& world) {
  return world.Service<SoundRecord>();
}

// ---- players ----

void MusicPlayer::Play() {
  if (!isActiveAndEnabled() || clip.empty()) return;
  playing_ = true;
  Sounds(world()).Add({world().time().frameCount, SoundEvent::Kind::MusicStart, clip, volume, this, loop});
}

void MusicPlayer::Stop() {
  if (!playing_) return;
  playing_ = false;
  Sounds(world()).Add({world().time().frameCount, SoundEvent::Kind::MusicStop, clip, volume, this, loop});
}

void MusicPlayer::OnDisable() {
  Stop();
}

void SfxPlayer::PlayOneShot(const AudioClip& clip, float volumeScale) {
  if (!isActiveAndEnabled() || clip.empty()) return;
  Sounds(world()).Add(
      {world().time().frameCount, SoundEvent::Kind::OneShot, clip, volume * volumeScale, this, false});
}

// ---- haptics ----

namespace {
NoHaptics g_noHaptics;
Haptics* g_haptics = &g_noHaptics;
}  // namespace

Haptics& GetHaptics() {
  return *g_haptics;
}
void SetHaptics(Haptics* h) {
  // The pointer is not owned, so an installed device must outlive its use.
  g_haptics = h ? h : &g_noHaptics;
}

void RecordingHaptics::Note(HapticImpact i) {
  World* w = world_ ? world_ : World::Current();
  entries_.push_back({w ? w->time().frameCount : 0, i});
}

int RecordingHaptics::CountOf(HapticImpact i) const {
  return static_cast<int>(
      std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.impact == i; }));
}

}  // namespace engine
