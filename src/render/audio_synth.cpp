#include "render/audio_synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

namespace render {
namespace {

constexpr double kTau = 6.283185307179586;

// Small deterministic noise source so every start sounds the same.
struct Noise {
  // The state must not be zero: shifts and xors of zero stay zero, and the output would stick at
  // -1.
  uint32_t s = 0x1234567u;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Dividing by 2^31 gives 0 to 2, and the subtraction centres it: a state of 2^30 becomes -0.5.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

struct Buffer {
  int rate;
  std::vector<float> s;
  bool wrap = false;  // a loop: sound running past the end continues at the start
  Buffer(int r, double seconds, bool w = false)
      : rate(r), s(static_cast<size_t>(seconds * r), 0.0f), wrap(w) {}
  // Layers are summed, not overwritten. Without wrap, a sample outside the buffer is dropped.
  void Add(long i, float v) {
    long n = static_cast<long>(s.size());
    // The remainder of a negative number is negative in C++, hence the second pass: with n = 100,
    // -3 becomes 97 and 105 becomes 5.
    if (wrap) i = ((i % n) + n) % n;
    if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
  }
};

// A bell/pluck: a sum of partials with exponential decay and a short attack.
void Tone(Buffer& b, double start, double hz, double dur, float amp, double decay,
          std::initializer_list<std::pair<double, float>> partials = {{1.0, 1.0f}}, double attack = 0.004) {
  long i0 = static_cast<long>(start * b.rate);
  long n = static_cast<long>(dur * b.rate);
  for (long k = 0; k < n; ++k) {
    double t = static_cast<double>(k) / b.rate;
    // A linear rise over `attack` seconds times an exponential fall; a decay of 14 halves the
    // level about every 0.05 s.
    double env = std::min(1.0, t / attack) * std::exp(-t * decay);
    // A short fade at the end so cut-off notes do not click.
    double tail = std::min(1.0, (dur - t) / 0.01);
    double v = 0;
    // Each partial is a multiple of the base pitch. Multiples that are not whole, such as 2.76,
    // give a metallic, bell-like colour.
    for (auto [mul, a] : partials) v += a * std::sin(kTau * hz * mul * t);
    b.Add(i0 + k, static_cast<float>(amp * env * tail * v));
  }
}

// Band-limited-ish sawtooth through a one-pole low-pass, with vibrato and a pitch glide: brass
// and voices.
void Buzz(Buffer& b, double start, double hz0, double hz1, double dur, float amp, double cutoff,
          double attack = 0.02, double release = 0.08, double vibrato = 0.0) {
  long i0 = static_cast<long>(start * b.rate);
  long n = static_cast<long>(dur * b.rate);
  double phase = 0, lp = 0;
  // The share of the remaining gap the low-pass closes per sample: a 2200 Hz cutoff at a rate of
  // 44100 gives about 0.27. A lower cutoff means a smaller share and a duller sound.
  double alpha = 1.0 - std::exp(-kTau * cutoff / b.rate);
  for (long k = 0; k < n; ++k) {
    double t = static_cast<double>(k) / b.rate;
    double hz = hz0 + (hz1 - hz0) * (t / dur);
    hz *= 1.0 + vibrato * std::sin(kTau * 5.5 * t);
    // The phase is accumulated in cycles because the pitch keeps changing; computing it as hz * t
    // would bend the glide and vibrato. Keeping just the fraction holds it in 0..1 for the
    // sawtooth.
    phase += hz / b.rate;
    phase -= std::floor(phase);
    double saw = 2.0 * phase - 1.0;
    lp += alpha * (saw - lp);
    double env = std::min(1.0, t / attack) * std::min(1.0, (dur - t) / release);
    b.Add(i0 + k, static_cast<float>(amp * env * lp));
  }
}

// Two-pole resonator (formant) applied to a source.
struct Resonator {
  double a1 = 0, a2 = 0, g = 0, y1 = 0, y2 = 0;
  Resonator(double hz, double bw, int rate) {
    // The pole radius: a wider band gives a smaller radius and a shorter ring. It stays below 1
    // for a positive bandwidth, which keeps the filter from growing without end.
    double r = std::exp(-kTau * bw / rate);
    a1 = 2 * r * std::cos(kTau * hz / rate);
    a2 = -r * r;
    // A narrow band rings up louder, so its input is scaled down to match.
    g = 1 - r;
  }
  double Step(double x) {
    double y = g * x + a1 * y1 + a2 * y2;
    // The older output has to be saved before y1 is overwritten.
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A cheerful "yay": a rising voice gliding from an "eh" towards an "ee" vowel.
void Voice(Buffer& b, double start, double hz, double dur, float amp, Noise& noise) {
  long i0 = static_cast<long>(start * b.rate);
  long n = static_cast<long>(dur * b.rate);
  double phase = 0;
  for (int pass = 0; pass < 1; ++pass) {
    // One pair of filters for each vowel. Both pairs hear the source from the first sample, so the
    // later cross-fade meets filters already ringing.
    Resonator f1(700, 120, b.rate), f2(1800, 150, b.rate), f1b(350, 100, b.rate), f2b(2400, 180, b.rate);
    for (long k = 0; k < n; ++k) {
      double t = static_cast<double>(k) / b.rate;
      double u = t / dur;
      // The pitch climbs along a quarter sine to 35% above its start, reached at 0.625 of the
      // length, then holds: 300 Hz rises to 405. A 1% wobble at 6 Hz lies on top.
      double f = hz * (1.0 + 0.35 * std::sin(std::min(1.0, u * 1.6) * kTau / 4)) *
                 (1.0 + 0.01 * std::sin(kTau * 6 * t));
      phase += f / b.rate;
      phase -= std::floor(phase);
      double src = (2.0 * phase - 1.0) + 0.05 * noise.Next();
      double vowelA = f1.Step(src) + 0.6 * f2.Step(src);
      double vowelE = f1b.Step(src) + 0.7 * f2b.Step(src);
      // The first vowel sounds alone for the first quarter and the second alone for the last;
      // halfway through they are mixed equally.
      double mix = std::clamp((u - 0.25) * 2.0, 0.0, 1.0);
      // The floor at 0 matters because a negative base raised to 0.7 would be NaN.
      double env = std::min(1.0, t / 0.03) * std::pow(std::max(0.0, 1.0 - u), 0.7);
      b.Add(i0 + k, static_cast<float>(amp * env * ((1 - mix) * vowelA + mix * vowelE)));
    }
  }
}

// Scales the loudest sample to `peak` in either direction. Silence is left alone, which avoids a
// division by zero.
void Normalise(std::vector<float>& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

Clip Coin(int rate) {
  Buffer b(rate, 0.32);
  Tone(b, 0.0, NoteHz(83), 0.07, 0.5f, 20, {{1, 1.0f}, {2, 0.2f}});                 // B5
  Tone(b, 0.055, NoteHz(88), 0.26, 0.6f, 14, {{1, 1.0f}, {2, 0.25f}, {3, 0.08f}});  // E6
  Normalise(b.s, 0.8f);
  return {"coin", rate, std::move(b.s)};
}

Clip Click(int rate) {
  Buffer b(rate, 0.06);
  Noise noise;
  // Four milliseconds of fading noise give the tap its hard edge before the short tone.
  for (long k = 0; k < static_cast<long>(0.004 * rate); ++k)
    b.Add(k, 0.3f * noise.Next() * (1.0f - static_cast<float>(k) / (0.004f * rate)));
  Tone(b, 0.0, 1800, 0.06, 0.5f, 70, {{1, 1.0f}, {1.5, 0.3f}}, 0.001);
  Normalise(b.s, 0.6f);
  return {"click", rate, std::move(b.s)};
}

Clip Upgrade(int rate) {
  Buffer b(rate, 1.1);
  // A rising C major arpeggio. Each note is shortened by its own delay so that all end with the
  // buffer: the fifth starts at 0.34 s and lasts 0.76 s.
  const int notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i)
    Tone(b, 0.085 * i, NoteHz(notes[i]), 1.1 - 0.085 * i, 0.35f, 4.5,
         {{1, 1.0f}, {2.76, 0.25f}, {5.4, 0.08f}});
  Normalise(b.s, 0.8f);
  return {"upgrade", rate, std::move(b.s)};
}

Clip Yay(int rate) {
  Buffer b(rate, 0.8);
  Noise noise;
  const double pitches[] = {300, 340, 265, 380};
  // Four pitches enter 20 ms apart and share one noise source, so they sound like a group. The
  // last ends at 0.76 s, inside the 0.8 s buffer.
  for (int i = 0; i < 4; ++i) Voice(b, 0.02 * i, pitches[i], 0.7, 0.25f, noise);
  Normalise(b.s, 0.8f);
  return {"yay", rate, std::move(b.s)};
}

Clip Cheer(int rate) {
  Buffer b(rate, 2.6);
  Noise noise;
  // Crowd bed: band-passed noise swelling and fading, with clapping.
  Resonator bed(1100, 900, rate);
  for (long k = 0; k < static_cast<long>(b.s.size()); ++k) {
    double t = static_cast<double>(k) / rate;
    double env = std::min(1.0, t / 0.3) * std::min(1.0, (2.6 - t) / 0.9);
    b.Add(k, static_cast<float>(0.8 * env * bed.Step(noise.Next())));
  }
  for (int c = 0; c < 40; ++c) {
    double at = 0.1 + 2.2 * (noise.Next() * 0.5 + 0.5);
    long i0 = static_cast<long>(at * rate);
    for (long k = 0; k < static_cast<long>(0.02 * rate); ++k)
      b.Add(i0 + k, 0.25f * noise.Next() * std::exp(-static_cast<float>(k) / (0.004f * rate)));
  }
  for (int v = 0; v < 10; ++v) {
    double at = 0.05 + 1.5 * (noise.Next() * 0.5 + 0.5);
    Voice(b, at, 240 + 160 * (noise.Next() * 0.5 + 0.5), 0.5 + 0.3 * (noise.Next() * 0.5 + 0.5), 0.08f,
          noise);
  }
  Normalise(b.s, 0.7f);
  return {"cheer", rate, std::move(b.s)};
}

Clip Victory(int rate) {
  Buffer b(rate, 1.9);
  struct N {
    double at, dur;
    int midi;
  };
  const N fanfare[] = {{0.0, 0.14, 67}, {0.15, 0.14, 72}, {0.3, 0.14, 76},
                       {0.45, 0.3, 79}, {0.78, 0.14, 76}, {0.93, 0.9, 79}};
  for (const auto& n : fanfare) {
    Buzz(b, n.at, NoteHz(n.midi), NoteHz(n.midi), n.dur, 0.3f, 2200, 0.015, 0.06, n.dur > 0.5 ? 0.006 : 0.0);
    Buzz(b, n.at, NoteHz(n.midi - 12), NoteHz(n.midi - 12), n.dur, 0.15f, 1200);
  }
  Tone(b, 0.93, NoteHz(84), 0.95, 0.15f, 3, {{1, 1.0f}, {2.76, 0.2f}});
  Normalise(b.s, 0.8f);
  return {"victory", rate, std::move(b.s)};
}

Clip Fail(int rate) {
  Buffer b(rate, 1.8);
  // Falls by semitones, each note sagging 1% as it sounds; the last one, a further semitone down,
  // slides another semitone with a slow release.
  const int notes[] = {67, 66, 65};
  for (int i = 0; i < 3; ++i)
    Buzz(b, 0.32 * i, NoteHz(notes[i]), NoteHz(notes[i]) * 0.99, 0.3, 0.3f, 900, 0.02, 0.08);
  Buzz(b, 0.96, NoteHz(64), NoteHz(63), 0.8, 0.3f, 800, 0.02, 0.3, 0.02);
  Normalise(b.s, 0.75f);
  return {"fail", rate, std::move(b.s)};
}

// A light loop: eight bars at 112 bpm in C major, bass, soft chords and a marimba melody. Notes
// that ring past the end continue at the start, so the loop has no seam.
Clip Music(int rate) {
  // One beat is about 0.536 s, so eight bars of four beats last about 17.1 s.
  const double beat = 60.0 / 112.0;
  const int bars = 8;
  Buffer b(rate, bars * 4 * beat, true);
  const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};  // C Am F G
  const int bass[4] = {36, 33, 29, 31};
  for (int bar = 0; bar < bars; ++bar) {
    const int* ch = chords[bar % 4];
    double t0 = bar * 4 * beat;
    for (int q = 0; q < 4; ++q) {
      // The second and fourth beats play the fifth, 7 semitones up: the C bars run 36, 43, 36, 43.
      int root = bass[bar % 4] + (q % 2 == 1 ? 7 : 0);
      Tone(b, t0 + q * beat, NoteHz(root), beat * 0.95, 0.28f, 3.0, {{1, 1.0f}, {2, 0.3f}, {3, 0.1f}}, 0.01);
    }
    // Chords fall between the bass roots, on the second and fourth beats, an octave above the
    // table.
    for (int off : {1, 3})
      for (int k = 0; k < 3; ++k)
        Tone(b, t0 + off * beat, NoteHz(ch[k] + 12), beat * 0.9, 0.07f, 5.0, {{1, 1.0f}, {2, 0.15f}}, 0.008);
  }
  // Melody on eighths: a pattern over the chord tones, varied every other bar.
  const int pattern[2][8] = {{0, 2, 1, 2, 0, 1, 2, 1}, {2, 1, 0, 1, 2, 2, 1, 0}};
  for (int bar = 0; bar < bars; ++bar) {
    const int* ch = chords[bar % 4];
    for (int e = 0; e < 8; ++e) {
      if ((bar % 2 == 1) && (e == 3 || e == 7)) continue;  // breathe
      // The pattern changes every two bars, and the note lies two octaves above the chord: in bar
      // 0 the second eighth picks 67 and plays 91.
      int note = ch[pattern[(bar / 2) % 2][e]] + 24;
      Tone(b, bar * 4 * beat + e * beat / 2, NoteHz(note), beat * 0.9, 0.1f, 9.0,
           {{1, 1.0f}, {4, 0.12f}, {9.2, 0.03f}}, 0.002);
    }
  }
  Normalise(b.s, 0.6f);
  return {"music", rate, std::move(b.s)};
}

// A short bright jingle for a won round: a quick rising arpeggio ending on a bell chord.
Clip RoundWin(int rate) {
  Buffer b(rate, 1.0);
  const int notes[] = {76, 79, 84, 88};
  for (int i = 0; i < 4; ++i)
    Tone(b, 0.07 * i, NoteHz(notes[i]), 0.3, 0.32f, 9, {{1, 1.0f}, {2, 0.3f}, {3, 0.1f}}, 0.002);
  for (int n : {84, 88, 91})
    Tone(b, 0.3, NoteHz(n), 0.7, 0.2f, 4.5, {{1, 1.0f}, {2.76, 0.2f}, {5.4, 0.06f}}, 0.002);
  Normalise(b.s, 0.8f);
  return {"round_win", rate, std::move(b.s)};
}

// A lost round: two falling muted notes, a soft "wah-wah", shorter than the level's fail.
Clip RoundLoss(int rate) {
  Buffer b(rate, 0.9);
  Buzz(b, 0.0, NoteHz(62), NoteHz(61), 0.28, 0.3f, 700, 0.02, 0.08);
  Buzz(b, 0.3, NoteHz(58), NoteHz(55), 0.55, 0.3f, 600, 0.02, 0.3, 0.015);
  Normalise(b.s, 0.7f);
  return {"round_loss", rate, std::move(b.s)};
}

// A short, dry knock: a noise tick with a pitched body.
void Knock(Buffer& b, Noise& noise, double at, double hz, float amp, double len = 0.03) {
  long i0 = static_cast<long>(at * b.rate);
  long n = static_cast<long>(len * b.rate);
  for (long k = 0; k < n; ++k) {
    double t = static_cast<double>(k) / b.rate;
    double env = std::exp(-t / (len * 0.25));
    b.Add(i0 + k, static_cast<float>(amp * env * (0.6 * noise.Next() + std::sin(kTau * hz * t))));
  }
}

// The roulette wheel: the ball ticking over the frets, quick at first and slowing to a stop.
Clip Wheel(int rate) {
  const double len = 3.6;
  Buffer b(rate, len);
  Noise noise;
  double t = 0.0, gap = 0.045;
  while (t < len - 0.1) {
    Knock(b, noise, t, 2600 + 400 * noise.Next(), 0.35f, 0.018);
    t += gap;
    gap *= 1.045;
  }
  // The wheel's low rumble under the ticks, fading out.
  Resonator rumble(180, 120, rate);
  for (long k = 0; k < static_cast<long>(b.s.size()); ++k) {
    double u = static_cast<double>(k) / b.s.size();
    b.Add(k, static_cast<float>(0.5 * (1.0 - u) * std::min(1.0, u * 20) * rumble.Step(noise.Next())));
  }
  Normalise(b.s, 0.6f);
  return {"wheel", rate, std::move(b.s)};
}

// Two dice shaken in a cup, thrown, and knocking to rest on the felt.
Clip Dice(int rate) {
  Buffer b(rate, 1.4);
  Noise noise;
  for (int i = 0; i < 14; ++i)
    Knock(b, noise, 0.03 * i + 0.01 * noise.Next(), 1400 + 300 * noise.Next(), 0.25f, 0.02);
  const double landings[] = {0.62, 0.7, 0.84, 0.9, 1.0, 1.05, 1.12};
  for (int i = 0; i < 7; ++i)
    Knock(b, noise, landings[i], 900 + 200 * noise.Next(), 0.5f * (1.0f - 0.1f * i), 0.04);
  Normalise(b.s, 0.7f);
  return {"dice", rate, std::move(b.s)};
}

// Horses galloping: a three-beat hoof pattern, two horses slightly apart, swelling and fading.
Clip Hooves(int rate) {
  const double len = 3.0;
  Buffer b(rate, len);
  Noise noise;
  const double stride = 0.36;
  for (int horse = 0; horse < 2; ++horse)
    for (double t0 = 0.02 + 0.11 * horse; t0 < len - 0.2; t0 += stride)
      for (double off : {0.0, 0.07, 0.13}) {
        double u = (t0 + off) / len;
        float amp = static_cast<float>(0.45 * std::min(1.0, u * 5) * std::min(1.0, (1.0 - u) * 4));
        Knock(b, noise, t0 + off, 320 + 60 * horse, amp, 0.05);
      }
  Normalise(b.s, 0.7f);
  return {"hooves", rate, std::move(b.s)};
}

// Two little race cars: engine buzzes rising through a gear change each, slightly detuned.
Clip Engine(int rate) {
  const double len = 3.0;
  Buffer b(rate, len);
  for (int car = 0; car < 2; ++car) {
    double base = 70 + 9 * car;
    Buzz(b, 0.0, base, base * 2.4, 1.5, 0.22f, 900, 0.15, 0.05);
    Buzz(b, 1.5, base * 1.6, base * 2.8, len - 1.5, 0.22f, 1000, 0.03, 0.5);
  }
  Normalise(b.s, 0.6f);
  return {"engine", rate, std::move(b.s)};
}

// A card dealt: a quick papery swish and a light snap as it turns.
Clip Cards(int rate) {
  Buffer b(rate, 0.5);
  Noise noise;
  Resonator swish(3200, 1800, rate);
  long n = static_cast<long>(0.16 * rate);
  for (long k = 0; k < n; ++k) {
    double u = static_cast<double>(k) / n;
    b.Add(k, static_cast<float>(0.9 * std::sin(u * kTau / 2) * swish.Step(noise.Next())));
  }
  Knock(b, noise, 0.2, 1900, 0.4f, 0.025);
  Normalise(b.s, 0.6f);
  return {"cards", rate, std::move(b.s)};
}

}  // namespace

std::string_view SoundName(Sound s) {
  switch (s) {
    case Sound::Coin:
      return "coin";
    case Sound::Click:
      return "click";
    case Sound::Upgrade:
      return "upgrade";
    case Sound::Yay:
      return "yay";
    case Sound::Cheer:
      return "cheer";
    case Sound::Victory:
      return "victory";
    case Sound::Fail:
      return "fail";
    case Sound::Music:
      return "music";
    case Sound::RoundWin:
      return "round_win";
    case Sound::RoundLoss:
      return "round_loss";
    case Sound::Wheel:
      return "wheel";
    case Sound::Dice:
      return "dice";
    case Sound::Hooves:
      return "hooves";
    case Sound::Engine:
      return "engine";
    case Sound::Cards:
      return "cards";
  }
  return "";
}

Clip Synthesize(Sound s, int rate) {
  switch (s) {
    case Sound::Coin:
      return Coin(rate);
    case Sound::Click:
      return Click(rate);
    case Sound::Upgrade:
      return Upgrade(rate);
    case Sound::Yay:
      return Yay(rate);
    case Sound::Cheer:
      return Cheer(rate);
    case Sound::Victory:
      return Victory(rate);
    case Sound::Fail:
      return Fail(rate);
    case Sound::Music:
      return Music(rate);
    case Sound::RoundWin:
      return RoundWin(rate);
    case Sound::RoundLoss:
      return RoundLoss(rate);
    case Sound::Wheel:
      return Wheel(rate);
    case Sound::Dice:
      return Dice(rate);
    case Sound::Hooves:
      return Hooves(rate);
    case Sound::Engine:
      return Engine(rate);
    case Sound::Cards:
      return Cards(rate);
  }
  return {};
}

bool SoundForClipName(std::string_view clipName, Sound* out) {
  std::string n(clipName);
  for (auto& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  struct Key {
    const char* word;
    Sound sound;
  };
  // Longer, more specific words first ("casinoupgrade" before "upgrade" is the same sound anyway).
  static const Key kKeys[] = {
      {"round_win", Sound::RoundWin},  {"roundwin", Sound::RoundWin}, {"round_loss", Sound::RoundLoss},
      {"roundloss", Sound::RoundLoss}, {"wheel", Sound::Wheel},       {"dice", Sound::Dice},
      {"hooves", Sound::Hooves},       {"engine", Sound::Engine},     {"card", Sound::Cards},
      {"cheer", Sound::Cheer},         {"audience", Sound::Cheer},    {"victory", Sound::Victory},
      {"win", Sound::Victory},         {"fail", Sound::Fail},         {"lose", Sound::Fail},
      {"coin", Sound::Coin},           {"click", Sound::Click},       {"button", Sound::Click},
      {"upgrade", Sound::Upgrade},     {"chime", Sound::Upgrade},     {"yay", Sound::Yay},
      {"theme", Sound::Music},         {"music", Sound::Music}};
  for (const auto& k : kKeys)
    if (n.find(k.word) != std::string::npos) {
      *out = k.sound;
      return true;
    }
  return false;
}

}  // namespace render
