// The game's sounds and songs, synthesised: 16-bit PCM WAV, 22050 Hz, mono.
// Songs are whole bars long and every note dies away inside the song, so
// they loop without a click.

#include "tools/datagen/Generators.h"
#include "tools/datagen/Noise.h"
#include "tools/datagen/Output.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace datagen {
namespace {

constexpr int kRate = 22050;
constexpr float kTau = 6.28318530718f;

std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        }
    };
    // Byte by byte: GCC 12 at -O3 warns (wrongly) of an overflow on a range insert here.
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(t[i]));
        }
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float s : samples) {
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
    }
    return out;
}

float midiHz(int note) {
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

// Adds one note: a few harmonics under an attack-decay envelope.
void addNote(std::vector<float>& buf, float start, float length, int note, float gain,
             float brightness) {
    const float hz = midiHz(note);
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>(length * kRate);
    for (int i = 0; i < count && first + i < static_cast<int>(buf.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float attack = std::min(1.0f, t / 0.01f);
        const float release = std::min(1.0f, (length - t) / 0.05f);
        const float env = attack * release * std::exp(-t * 2.5f);
        const float phase = kTau * hz * t;
        const float wave = std::sin(phase) + brightness * 0.5f * std::sin(2.0f * phase) +
                           brightness * 0.25f * std::sin(3.0f * phase);
        buf[first + i] += gain * env * wave;
    }
}

void addDrum(std::vector<float>& buf, float start, bool kick, CRandom& rnd) {
    const int first = static_cast<int>(start * kRate);
    const int count = static_cast<int>((kick ? 0.25f : 0.12f) * kRate);
    for (int i = 0; i < count && first + i < static_cast<int>(buf.size()); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float s = kick ? std::sin(kTau * (50.0f + 90.0f * std::exp(-t * 30.0f)) * t) *
                                   std::exp(-t * 12.0f)
                             : (rnd.unit() * 2.0f - 1.0f) * std::exp(-t * 40.0f) * 0.5f;
        buf[first + i] += 0.5f * s;
    }
}

void normalise(std::vector<float>& buf, float peak) {
    float m = 0.0f;
    for (float s : buf) {
        m = std::max(m, std::abs(s));
    }
    if (m > 0.0f) {
        for (float& s : buf) {
            s *= peak / m;
        }
    }
}

// A song of `bars` 4/4 bars: a chord per bar, an arpeggio, a bass and drums.
std::vector<float> song(float bpm, const std::vector<std::vector<int>>& chords, int bars,
                        const std::vector<int>& melody, std::uint64_t seed) {
    const float beat = 60.0f / bpm;
    std::vector<float> buf(static_cast<size_t>(bars * 4 * beat * kRate), 0.0f);
    CRandom rnd(seed);
    for (int bar = 0; bar < bars; ++bar) {
        const std::vector<int>& chord = chords[bar % chords.size()];
        const float t0 = bar * 4 * beat;
        addNote(buf, t0, 4 * beat - 0.02f, chord[0] - 24, 0.5f, 0.3f);
        for (int step = 0; step < 8; ++step) {
            addNote(buf, t0 + step * beat * 0.5f, beat * 0.5f - 0.01f,
                    chord[step % chord.size()] + (step >= 4 ? 12 : 0), 0.18f, 0.6f);
        }
        for (int b = 0; b < 4; ++b) {
            addDrum(buf, t0 + b * beat, b % 2 == 0, rnd);
        }
        for (int n = 0; n < 4; ++n) {
            const int note = melody[(bar * 4 + n) % melody.size()];
            if (note > 0) {
                addNote(buf, t0 + n * beat, beat * 0.95f, note, 0.3f, 0.2f);
            }
        }
    }
    normalise(buf, 0.8f);
    return buf;
}

std::vector<float> effect(float seconds, const std::function<float(float t, CRandom& rnd)>& f,
                          std::uint64_t seed) {
    std::vector<float> buf(static_cast<size_t>(seconds * kRate));
    CRandom rnd(seed);
    for (size_t i = 0; i < buf.size(); ++i) {
        buf[i] = f(static_cast<float>(i) / kRate, rnd);
    }
    normalise(buf, 0.9f);
    return buf;
}

}  // namespace

void generateSounds(COutput& out) {
    // Menu: bright, C major, 120 bpm, four bars.
    out.write("audio/music/menu.wav",
              encodeWav(song(120.0f, {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}}, 4,
                             {72, 0, 71, 72, 69, 0, 67, 69, 65, 67, 69, 72, 71, 0, 67, 0}, 1)));
    // Credits: calmer, A minor, 96 bpm, four bars.
    out.write("audio/music/creditos.wav",
              encodeWav(song(96.0f, {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 4,
                             {76, 0, 74, 72, 72, 0, 69, 0, 67, 69, 72, 0, 71, 0, 0, 0}, 2)));

    // Level 0: driving, D minor, 132 bpm, four bars.
    out.write("audio/music/pradera.wav",
              encodeWav(song(132.0f, {{50, 53, 57}, {46, 50, 53}, {48, 52, 55}, {45, 49, 52}}, 4,
                             {74, 74, 0, 72, 69, 0, 70, 72, 74, 0, 77, 76, 74, 0, 73, 0}, 3)));

    out.write("audio/sounds/click.wav",
              encodeWav(effect(
                  0.05f,
                  [](float t, CRandom& rnd) {
                      return (std::sin(kTau * 1800.0f * t) * 0.7f + (rnd.unit() - 0.5f) * 0.3f) *
                             std::exp(-t * 120.0f);
                  },
                  3)));
    out.write("audio/sounds/select.wav", encodeWav(effect(
                                             0.18f,
                                             [](float t, CRandom&) {
                                                 const float hz = t < 0.07f ? 880.0f : 1320.0f;
                                                 return std::sin(kTau * hz * t) *
                                                        std::min(1.0f, (0.18f - t) / 0.03f);
                                             },
                                             4)));
    out.write("audio/sounds/hit.wav",
              encodeWav(effect(
                  0.25f,
                  [](float t, CRandom& rnd) {
                      const float thump =
                          std::sin(kTau * (60.0f + 200.0f * std::exp(-t * 40.0f)) * t);
                      return (thump * 0.8f + (rnd.unit() - 0.5f) * std::exp(-t * 60.0f)) *
                             std::exp(-t * 14.0f);
                  },
                  5)));
    // Explosion: low-passed noise with a slow tail.
    float lowpass = 0.0f;
    out.write("audio/sounds/explosion.wav",
              encodeWav(effect(
                  1.4f,
                  [&](float t, CRandom& rnd) {
                      const float cutoff = 0.05f + 0.4f * std::exp(-t * 6.0f);
                      lowpass += cutoff * ((rnd.unit() * 2.0f - 1.0f) - lowpass);
                      const float boom = std::sin(kTau * 40.0f * t) * std::exp(-t * 5.0f);
                      return (lowpass * 2.0f + boom * 0.6f) * std::exp(-t * 2.2f) *
                             std::min(1.0f, t / 0.005f);
                  },
                  6)));
}

}  // namespace datagen
