// The game's sound effects, synthesised: 16-bit PCM WAV, 22050 Hz, mono.
// Each name the game plays has a sample of its own (audio.xml lists them);
// blows, whooshes and steps, heard many times a minute, come in variants.
// Each effect is set to the loudness of its rung of the mix (Mix.h), as
// the ear hears it rather than by its peak, with its DC offset removed and
// its peaks limited below full scale.

#include "tools/datagen/Generators.h"
#include "tools/datagen/Mix.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr int kRate = 22050;

using Curve = std::vector<std::pair<float, float>>;

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kRate), 0.0f);
}

float seconds(std::size_t i) {
    return static_cast<float>(i) / kRate;
}

// The sample at `t` seconds.
int at(float t) {
    return static_cast<int>(t * kRate);
}

// Adds `src`, scaled by `gain`, into `buf` from sample `start` on; whatever
// would run past the end of `buf` is dropped.
void mixAt(std::vector<float>& buf, int start, const std::vector<float>& src, float gain) {
    const std::size_t first = static_cast<std::size_t>(start);
    for (std::size_t i = 0; i < src.size() && first + i < buf.size(); ++i) {
        buf[first + i] += src[i] * gain;
    }
}

// ---- Voices: a buzzing source shaped by moving resonances ----------------

struct Formant {
    Curve hz;
    float q;
    float level;
};

struct VoiceDesc {
    float seconds = 1.0f;
    Curve pitch;  // Hz over time
    Curve loudness;
    std::vector<Formant> formants;
    float vibratoHz = 0.0f;
    float vibratoDepth = 0.0f;  // fraction of the pitch
    float breath = 0.0f;        // noise mixed into the source
    bool pulse = false;         // a hollow, nasal source instead of the saw
};

std::vector<float> voice(const VoiceDesc& d, CRandom& rnd) {
    std::vector<float> buf = silence(d.seconds);
    CSaw saw;
    CPulse pulse;
    CSine vibrato;
    std::vector<CBiquad> filters(d.formants.size());
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = seconds(i);
        const float hz =
            curve(d.pitch, t) * (1.0f + d.vibratoDepth * vibrato.next(d.vibratoHz, kRate));
        const float source = (d.pulse ? pulse.next(hz, kRate, 0.3f) : saw.next(hz, kRate)) +
                             d.breath * rnd.range(-1.0f, 1.0f);
        float out = 0.0f;
        for (std::size_t f = 0; f < filters.size(); ++f) {
            // The resonances move slowly: retuning every 32 samples is smooth enough.
            if (i % 32 == 0) {
                filters[f].setBandPass(curve(d.formants[f].hz, t), d.formants[f].q, kRate);
            }
            out += d.formants[f].level * filters[f].process(source);
        }
        buf[i] = out * curve(d.loudness, t);
    }
    return buf;
}

// ---- Noise shaped by a moving filter ---------------------------------------

std::vector<float> filteredNoise(float length, const Curve& centre, float q, const Curve& loudness,
                                 CRandom& rnd) {
    std::vector<float> buf = silence(length);
    CBiquad band;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = seconds(i);
        if (i % 16 == 0) {
            band.setBandPass(curve(centre, t), q, kRate);
        }
        buf[i] = band.process(rnd.range(-1.0f, 1.0f)) * curve(loudness, t);
    }
    return buf;
}

// A low thump: a sine whose pitch falls fast, as a drum or a body hit does.
void addThump(std::vector<float>& buf, int start, float fromHz, float toHz, float fall, float decay,
              float gain) {
    CSine s;
    const std::size_t length = static_cast<std::size_t>(decay * 6.0f * kRate);
    for (std::size_t i = 0; i < length && start + i < buf.size(); ++i) {
        const float t = seconds(i);
        const float hz = toHz + (fromHz - toHz) * std::exp(-t / fall);
        buf[start + i] +=
            gain * s.next(hz, kRate) * std::exp(-t / decay) * std::min(1.0f, t / 0.002f);
    }
}

// A short burst of low-passed noise: the crack or smack on top of a thump.
void addCrack(std::vector<float>& buf, int start, float cutoff, float decay, float gain,
              CRandom& rnd) {
    CBiquad lp;
    lp.setLowPass(cutoff, 0.7f, kRate);
    const std::size_t length = static_cast<std::size_t>(decay * 6.0f * kRate);
    for (std::size_t i = 0; i < length && start + i < buf.size(); ++i) {
        const float t = seconds(i);
        buf[start + i] += gain * lp.process(rnd.range(-1.0f, 1.0f)) * std::exp(-t / decay);
    }
}

// ---- The menu: one bell family ----------------------------------------------

// A soft two-operator FM bell; every menu sound is made of these notes.
void addBell(std::vector<float>& buf, float start, float hz, float length, float gain) {
    const std::size_t first = static_cast<std::size_t>(at(start));
    CSine carrier;
    CSine modulator;
    for (std::size_t i = 0; first + i < buf.size() && seconds(i) < length; ++i) {
        const float t = seconds(i);
        const float env = std::exp(-t / (0.3f * length)) * std::min(1.0f, t / 0.003f) *
                          std::min(1.0f, (length - t) / 0.01f);
        const float index = 1.8f * std::exp(-t / 0.04f);
        buf[first + i] +=
            gain * env * carrier.next(hz, kRate, index * modulator.next(hz * 3.5f, kRate));
    }
}

std::vector<float> menuMove() {
    std::vector<float> buf = silence(0.12f);
    addBell(buf, 0.0f, 1318.5f, 0.12f, 1.0f);
    return buf;
}

std::vector<float> menuChange() {
    std::vector<float> buf = silence(0.14f);
    addBell(buf, 0.0f, 987.8f, 0.06f, 1.0f);
    addBell(buf, 0.05f, 1174.7f, 0.09f, 0.9f);
    return buf;
}

std::vector<float> menuAccept() {
    std::vector<float> buf = silence(0.32f);
    addBell(buf, 0.0f, 987.8f, 0.1f, 1.0f);
    addBell(buf, 0.07f, 1318.5f, 0.1f, 1.0f);
    addBell(buf, 0.14f, 1975.5f, 0.18f, 0.9f);
    return buf;
}

std::vector<float> menuBack() {
    std::vector<float> buf = silence(0.26f);
    addBell(buf, 0.0f, 1318.5f, 0.1f, 1.0f);
    addBell(buf, 0.08f, 880.0f, 0.18f, 1.0f);
    return buf;
}

// ---- Animals and voices ------------------------------------------------------

// A cow: a low buzzing voice rising then sinking in pitch while the mouth
// opens from a hummed "m" to a round "oo".
std::vector<float> moo(CRandom& rnd) {
    VoiceDesc d;
    d.seconds = 1.3f;
    d.pitch = {{0.0f, 105.0f}, {0.35f, 150.0f}, {0.8f, 130.0f}, {1.3f, 92.0f}};
    d.loudness = {{0.0f, 0.0f}, {0.08f, 0.6f}, {0.3f, 1.0f}, {1.0f, 0.8f}, {1.3f, 0.0f}};
    d.formants = {{{{0.0f, 250.0f}, {0.3f, 380.0f}, {1.3f, 330.0f}}, 4.0f, 1.0f},
                  {{{0.0f, 500.0f}, {0.3f, 750.0f}, {1.3f, 640.0f}}, 5.0f, 0.5f},
                  {{{0.0f, 2300.0f}}, 8.0f, 0.08f}};
    d.vibratoHz = 5.0f;
    d.vibratoDepth = 0.01f;
    d.breath = 0.15f;
    return voice(d, rnd);
}

// A cat: "mi-aa-ow", high, the mouth opening then rounding.
std::vector<float> meow(CRandom& rnd) {
    VoiceDesc d;
    d.seconds = 0.75f;
    d.pitch = {{0.0f, 520.0f}, {0.25f, 760.0f}, {0.5f, 700.0f}, {0.75f, 450.0f}};
    d.loudness = {{0.0f, 0.0f}, {0.05f, 0.5f}, {0.25f, 1.0f}, {0.6f, 0.7f}, {0.75f, 0.0f}};
    d.formants = {{{{0.0f, 450.0f}, {0.25f, 950.0f}, {0.75f, 550.0f}}, 5.0f, 1.0f},
                  {{{0.0f, 2400.0f}, {0.25f, 1500.0f}, {0.75f, 900.0f}}, 6.0f, 0.6f},
                  {{{0.0f, 3300.0f}}, 8.0f, 0.2f}};
    d.vibratoHz = 7.0f;
    d.vibratoDepth = 0.015f;
    d.breath = 0.1f;
    return voice(d, rnd);
}

// A scream falling away: "aaa" sliding down over an octave and a half while it
// recedes.
std::vector<float> scream(CRandom& rnd) {
    VoiceDesc d;
    d.seconds = 1.8f;
    d.pitch = {{0.0f, 820.0f}, {0.3f, 860.0f}, {1.8f, 260.0f}};
    d.loudness = {{0.0f, 0.0f}, {0.06f, 1.0f}, {0.8f, 0.9f}, {1.8f, 0.0f}};
    d.formants = {{{{0.0f, 850.0f}, {1.8f, 700.0f}}, 5.0f, 1.0f},
                  {{{0.0f, 1250.0f}, {1.8f, 1100.0f}}, 6.0f, 0.7f},
                  {{{0.0f, 2800.0f}}, 8.0f, 0.3f}};
    d.vibratoHz = 6.5f;
    d.vibratoDepth = 0.03f;
    d.breath = 0.25f;
    return voice(d, rnd);
}

// The alien's cry: a squeaky warbling yelp.
std::vector<float> alienCry(CRandom& rnd, float shift) {
    VoiceDesc d;
    d.seconds = 0.42f;
    d.pitch = {{0.0f, 620.0f * shift}, {0.12f, 940.0f * shift}, {0.42f, 480.0f * shift}};
    d.loudness = {{0.0f, 0.0f}, {0.02f, 1.0f}, {0.25f, 0.8f}, {0.42f, 0.0f}};
    d.formants = {{{{0.0f, 1400.0f}, {0.2f, 1800.0f}, {0.42f, 900.0f}}, 6.0f, 1.0f},
                  {{{0.0f, 3000.0f}, {0.42f, 2400.0f}}, 8.0f, 0.4f}};
    d.vibratoHz = 28.0f;
    d.vibratoDepth = 0.06f;
    d.pulse = true;
    return voice(d, rnd);
}

// The boss's laugh: five falling "ha"s from a metal throat (the voice rung
// through a short, resonant echo, as if sung into a steel drum).
std::vector<float> robotLaugh(CRandom& rnd) {
    std::vector<float> buf = silence(1.45f);
    const float pitches[5] = {175.0f, 165.0f, 155.0f, 145.0f, 125.0f};
    for (int n = 0; n < 5; ++n) {
        const float length = n == 4 ? 0.4f : 0.2f;
        VoiceDesc d;
        d.seconds = length;
        d.pitch = {{0.0f, pitches[n] * 1.05f}, {length, pitches[n] * 0.92f}};
        d.loudness = {{0.0f, 0.0f}, {0.03f, 1.0f}, {length * 0.7f, 0.7f}, {length, 0.0f}};
        d.formants = {{{{0.0f, 750.0f}}, 5.0f, 1.0f},
                      {{{0.0f, 1200.0f}}, 6.0f, 0.6f},
                      {{{0.0f, 2600.0f}}, 8.0f, 0.2f}};
        d.pulse = true;
        d.breath = 0.5f;
        mixAt(buf, at(0.22f * n), voice(d, rnd), 1.0f);
    }
    const std::size_t delay = static_cast<std::size_t>(at(0.0035f));
    for (std::size_t i = delay; i < buf.size(); ++i) {
        buf[i] += 0.6f * buf[i - delay];
    }
    return buf;
}

// "wah wah wah waaah": a muted brass voice stepping down by semitones, each
// note's filter opening and closing, the last one long and wobbling.
std::vector<float> wahWah() {
    std::vector<float> buf = silence(2.7f);
    const float notes[4] = {55.0f, 54.0f, 53.0f, 52.0f};  // G3 down to E3
    const float starts[4] = {0.0f, 0.45f, 0.9f, 1.35f};
    const float lengths[4] = {0.42f, 0.42f, 0.42f, 1.3f};
    for (int n = 0; n < 4; ++n) {
        CSaw saw;
        CSine wobble;
        CBiquad wah;
        const std::size_t first = static_cast<std::size_t>(at(starts[n]));
        for (std::size_t i = 0; seconds(i) < lengths[n] && first + i < buf.size(); ++i) {
            const float t = seconds(i);
            const float u = t / lengths[n];
            const float vib =
                n == 3 ? 0.02f * wobble.next(5.5f, kRate) * std::min(1.0f, t / 0.3f) : 0.0f;
            const float hz = midiHz(notes[n]) * (1.0f + vib) * (1.0f - (n == 3 ? 0.03f * u : 0.0f));
            // The mute opening and closing: once per short note, wobbling on the long one.
            const float open = n == 3 ? 0.75f + 0.25f * std::sin(kTau * 2.7f * t)
                                      : std::sin(3.14159f * std::min(1.0f, u * 1.2f));
            if (i % 16 == 0) {
                wah.setLowPass(300.0f + 1500.0f * open, 4.0f, kRate);
            }
            const float env = std::min(1.0f, t / 0.03f) * std::min(1.0f, (lengths[n] - t) / 0.08f);
            buf[first + i] += env * wah.process(saw.next(hz, kRate));
        }
    }
    return buf;
}

// ---- Metal, wood and blows ---------------------------------------------------

// The boss's heavy step: a deep thud under a clang of heavy plate.
std::vector<float> robotStep(CRandom& rnd, bool big, int variant) {
    std::vector<float> buf = silence(big ? 1.0f : 0.7f);
    const float tune = 1.0f + 0.06f * static_cast<float>(variant);
    addThump(buf, 0, big ? 110.0f : 140.0f, big ? 42.0f : 55.0f, 0.04f, big ? 0.18f : 0.12f, 1.0f);
    addModes(buf, kRate, at(0.005f),
             {{210.0f * tune, 0.35f, 0.25f},
              {347.0f * tune, 0.3f, 0.2f},
              {563.0f * tune, 0.25f, 0.16f},
              {911.0f * tune, 0.18f, 0.12f},
              {1473.0f * tune, 0.1f, 0.08f}},
             big ? 0.8f : 0.6f);
    addCrack(buf, 0, 900.0f, 0.02f, 0.6f, rnd);
    return buf;
}

// The barrel's knock: a hollow wooden body struck twice.
std::vector<float> woodKnock(CRandom& rnd) {
    std::vector<float> buf = silence(0.45f);
    for (int k = 0; k < 2; ++k) {
        const int start = at(0.13f * k);
        const float g = k == 0 ? 1.0f : 0.75f;
        addModes(buf, kRate, start,
                 {{180.0f, 0.6f, 0.06f},
                  {412.0f, 0.5f, 0.035f},
                  {698.0f, 0.35f, 0.02f},
                  {1130.0f, 0.2f, 0.012f}},
                 g);
        addCrack(buf, start, 3000.0f, 0.003f, 0.5f * g, rnd);
    }
    return buf;
}

// A blow of some weight: a thump for the body, a smack of noise on top.
// weight 0 is a light jab, 1 a heavy punch.
std::vector<float> blow(CRandom& rnd, float weight, float brightness) {
    std::vector<float> buf = silence(0.22f + 0.3f * weight);
    addThump(buf, 0, 160.0f - 60.0f * weight, 55.0f - 10.0f * weight, 0.02f, 0.04f + 0.06f * weight,
             1.0f);
    addCrack(buf, 0, 1200.0f + 2500.0f * brightness, 0.012f + 0.02f * weight, 0.8f, rnd);
    return buf;
}

// The guard's clank: a struck steel plate, bright and ringing.
std::vector<float> clank(CRandom& rnd) {
    std::vector<float> buf = silence(0.5f);
    addModes(buf, kRate, 0,
             {{880.0f, 0.5f, 0.18f},
              {1437.0f, 0.45f, 0.14f},
              {2270.0f, 0.35f, 0.1f},
              {3590.0f, 0.25f, 0.07f},
              {5110.0f, 0.15f, 0.04f}},
             1.0f);
    addCrack(buf, 0, 6000.0f, 0.004f, 0.8f, rnd);
    addThump(buf, 0, 220.0f, 150.0f, 0.02f, 0.03f, 0.4f);
    return buf;
}

// The hit on the robot: a punch on heavy metal.
std::vector<float> metalHit(CRandom& rnd) {
    std::vector<float> buf = silence(0.6f);
    addThump(buf, 0, 150.0f, 70.0f, 0.02f, 0.06f, 0.9f);
    addModes(buf, kRate, 0,
             {{420.0f, 0.4f, 0.15f},
              {733.0f, 0.35f, 0.12f},
              {1187.0f, 0.3f, 0.09f},
              {1904.0f, 0.2f, 0.06f}},
             0.8f);
    addCrack(buf, 0, 2500.0f, 0.01f, 0.7f, rnd);
    return buf;
}

// The boss's fist landing: a deep boom with rubble in it.
std::vector<float> heavyImpact(CRandom& rnd) {
    std::vector<float> buf = silence(1.2f);
    addThump(buf, 0, 90.0f, 35.0f, 0.06f, 0.25f, 1.0f);
    addCrack(buf, 0, 1800.0f, 0.03f, 0.9f, rnd);
    // Debris: small knocks scattered over the tail.
    for (int k = 0; k < 10; ++k) {
        const float t = 0.08f + rnd.range(0.0f, 0.6f);
        addModes(buf, kRate, at(t), {{rnd.range(300.0f, 900.0f), 0.3f, 0.015f}}, 0.5f * (1.0f - t));
    }
    return buf;
}

// A wet splat: a smack of low noise whose filter closes fast, then drips.
std::vector<float> splat(CRandom& rnd, int variant) {
    std::vector<float> buf = filteredNoise(
        0.5f, {{0.0f, 1800.0f}, {0.05f, 600.0f}, {0.3f, 250.0f}}, 1.2f,
        {{0.0f, 0.0f}, {0.004f, 1.0f}, {0.08f, 0.5f}, {0.3f, 0.1f}, {0.5f, 0.0f}}, rnd);
    addThump(buf, 0, 180.0f, 80.0f, 0.01f, 0.03f, 0.5f);
    // Drips: short falling blips, the sound of something liquid.
    for (int k = 0; k < 4 + variant; ++k) {
        const float t = 0.06f + 0.07f * k + rnd.range(0.0f, 0.04f);
        CSine s;
        const float from = rnd.range(900.0f, 1600.0f);
        const std::size_t first = static_cast<std::size_t>(at(t));
        for (std::size_t i = 0; seconds(i) < 0.05f && first + i < buf.size(); ++i) {
            const float u = seconds(i);
            buf[first + i] += 0.25f * (1.0f - t) * s.next(from * (1.0f - 8.0f * u), kRate) *
                              std::exp(-u / 0.015f);
        }
    }
    return buf;
}

// ---- Air, fire and blasts ----------------------------------------------------

// A swing through the air: noise through a band that rises and falls.
std::vector<float> whoosh(CRandom& rnd, float length, float peakHz) {
    return filteredNoise(length,
                         {{0.0f, peakHz * 0.3f}, {length * 0.45f, peakHz}, {length, peakHz * 0.4f}},
                         2.0f, {{0.0f, 0.0f}, {length * 0.45f, 1.0f}, {length, 0.0f}}, rnd);
}

// An explosion: a boom under a roar of noise that darkens as it dies.
std::vector<float> explosion(CRandom& rnd, float length, float boomHz) {
    std::vector<float> buf = silence(length);
    CBiquad roar;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = seconds(i);
        if (i % 16 == 0) {
            roar.setLowPass(200.0f + 3000.0f * std::exp(-t * 5.0f), 0.8f, kRate);
        }
        buf[i] =
            roar.process(rnd.range(-1.0f, 1.0f)) * std::exp(-t * 2.5f) * std::min(1.0f, t / 0.004f);
    }
    addThump(buf, 0, boomHz * 2.5f, boomHz, 0.08f, 0.3f, 0.8f);
    return buf;
}

// The area blast: a rising charge that bursts into a wide boom.
std::vector<float> areaBlast(CRandom& rnd) {
    std::vector<float> buf = silence(1.9f);
    CSaw charge;
    CBiquad lp;
    const int burst = at(0.35f);
    for (std::size_t i = 0; i < static_cast<std::size_t>(burst); ++i) {
        const float t = seconds(i);
        if (i % 16 == 0) {
            lp.setLowPass(400.0f + 3000.0f * t, 1.0f, kRate);
        }
        buf[i] += 0.35f * (t / 0.35f) * lp.process(charge.next(80.0f + 500.0f * t / 0.35f, kRate));
    }
    mixAt(buf, burst, explosion(rnd, 1.55f, 38.0f), 1.2f);
    return buf;
}

// The stampede: a herd's hooves drumming over a ground rumble.
std::vector<float> stampede(CRandom& rnd) {
    const float length = 2.2f;
    std::vector<float> buf =
        filteredNoise(length, {{0.0f, 90.0f}}, 0.8f,
                      {{0.0f, 0.0f}, {0.3f, 0.6f}, {1.6f, 0.6f}, {length, 0.0f}}, rnd);
    for (float t = 0.02f; t < length - 0.3f; t += rnd.range(0.05f, 0.11f)) {
        const float level = std::min(1.0f, t / 0.3f) * std::min(1.0f, (length - t) / 0.6f);
        // One draw per statement: a call's arguments run in an order each
        // compiler chooses.
        const float hz = rnd.range(110.0f, 150.0f);
        const float gain = level * rnd.range(0.5f, 0.9f);
        addThump(buf, at(t), hz, 60.0f, 0.015f, 0.05f, gain);
        addCrack(buf, at(t), 900.0f, 0.006f, level * 0.3f, rnd);
    }
    return buf;
}

// The boss's missile leaving: a rising rush of flame over a low roar.
std::vector<float> missile(CRandom& rnd) {
    std::vector<float> buf =
        filteredNoise(1.1f, {{0.0f, 300.0f}, {0.5f, 2500.0f}, {1.1f, 1200.0f}}, 1.5f,
                      {{0.0f, 0.0f}, {0.03f, 1.0f}, {0.5f, 0.8f}, {1.1f, 0.0f}}, rnd);
    addThump(buf, 0, 200.0f, 60.0f, 0.05f, 0.15f, 0.8f);
    CSaw whine;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = seconds(i);
        buf[i] += 0.08f * whine.next(300.0f + 900.0f * t, kRate) * std::exp(-t * 2.0f) *
                  std::min(1.0f, t / 0.05f);
    }
    return buf;
}

// The boss's laser: a charge sweeping up, then a buzzing beam sweeping slowly.
std::vector<float> laser() {
    const float length = 1.5f;
    std::vector<float> buf = silence(length);
    CSaw a;
    CSaw b;
    CSine wobble;
    CBiquad band;
    for (std::size_t i = 0; i < buf.size(); ++i) {
        const float t = seconds(i);
        // Three octaves up: as a power of two, which clang makes of a power of
        // eight when it optimises, rounding its own way.
        const float hz = t < 0.3f ? 200.0f * std::exp2(3.0f * (t / 0.3f))
                                  : 1600.0f - 500.0f * (t - 0.3f) / (length - 0.3f) +
                                        60.0f * wobble.next(11.0f, kRate);
        if (i % 16 == 0) {
            band.setBandPass(hz * 2.0f, 1.5f, kRate);
        }
        const float v = a.next(hz, kRate) + b.next(hz * 1.006f, kRate);
        buf[i] = band.process(v) * std::min(1.0f, t / 0.02f) * std::min(1.0f, (length - t) / 0.2f);
    }
    return buf;
}

// ---- Guns --------------------------------------------------------------------

// The revolver's shot: a sharp crack, a body boom and a short echo.
std::vector<float> gunshot(CRandom& rnd) {
    std::vector<float> buf = silence(0.7f);
    addCrack(buf, 0, 7000.0f, 0.008f, 1.0f, rnd);
    addThump(buf, 0, 180.0f, 60.0f, 0.02f, 0.07f, 0.8f);
    const std::vector<float> tail = filteredNoise(0.6f, {{0.0f, 1200.0f}, {0.6f, 400.0f}}, 0.7f,
                                                  {{0.0f, 0.3f}, {0.6f, 0.0f}}, rnd);
    mixAt(buf, at(0.03f), tail, 1.0f);
    return buf;
}

// The reload: two mechanical clicks, a ratchet and a lock.
std::vector<float> reloadClick(CRandom& rnd) {
    std::vector<float> buf = silence(0.3f);
    for (int k = 0; k < 2; ++k) {
        const int start = at(0.14f * k);
        addModes(
            buf, kRate, start,
            {{3100.0f + 700.0f * k, 0.5f, 0.012f}, {5200.0f, 0.3f, 0.006f}, {1800.0f, 0.3f, 0.02f}},
            1.0f);
        addCrack(buf, start, 8000.0f, 0.002f, 0.8f, rnd);
    }
    return buf;
}

// The alien pistol's burst: three quick falling zaps.
std::vector<float> rayBurst() {
    std::vector<float> buf = silence(0.42f);
    for (int k = 0; k < 3; ++k) {
        CPulse p;
        const std::size_t first = static_cast<std::size_t>(at(0.11f * k));
        for (std::size_t i = 0; seconds(i) < 0.1f && first + i < buf.size(); ++i) {
            const float t = seconds(i);
            const float hz = 1900.0f * std::pow(0.18f, t / 0.1f);
            buf[first + i] += p.next(hz, kRate, 0.5f) * std::exp(-t / 0.05f) *
                              std::min(1.0f, t / 0.002f) * std::min(1.0f, (0.1f - t) / 0.005f);
        }
    }
    return buf;
}

struct Effect {
    const char* file;
    float loudness;  // its rung of the mix (Mix.h)
    std::function<std::vector<float>(CRandom&)> make;
};

}  // namespace

void generateSounds(COutput& out) {
    using namespace mix;
    const std::vector<Effect> effects = {
        // The menus, short: the move and change quiet, the accept and back
        // clear of them.
        {"menu_mover.wav", kTicksAndSteps, [](CRandom&) { return menuMove(); }},
        {"menu_cambiar.wav", kTicksAndSteps, [](CRandom&) { return menuChange(); }},
        {"menu_aceptar.wav", kBlowsAndVoices, [](CRandom&) { return menuAccept(); }},
        {"menu_atras.wav", kBlowsAndVoices, [](CRandom&) { return menuBack(); }},
        // Animals and voices.
        {"muu.wav", kBlowsAndVoices, moo},
        {"gato.wav", kBlowsAndVoices, meow},
        {"grito_caida.wav", kBlowsAndVoices, scream},
        {"alien_ay_1.wav", kBlowsAndVoices, [](CRandom& r) { return alienCry(r, 1.0f); }},
        {"alien_ay_2.wav", kBlowsAndVoices, [](CRandom& r) { return alienCry(r, 1.12f); }},
        {"robot_risa.wav", kBlowsAndVoices, robotLaugh},
        {"wahwahwah.wav", kBlowsAndVoices, [](CRandom&) { return wahWah(); }},
        // Wood and metal; the boss's steps, heard over and over, are quiet.
        {"barril.wav", kBlowsAndVoices, woodKnock},
        {"robot_paso_b_1.wav", kTicksAndSteps, [](CRandom& r) { return robotStep(r, true, 0); }},
        {"robot_paso_b_2.wav", kTicksAndSteps, [](CRandom& r) { return robotStep(r, true, 1); }},
        {"robot_paso_b_3.wav", kTicksAndSteps, [](CRandom& r) { return robotStep(r, true, -1); }},
        {"robot_paso_l_1.wav", kTicksAndSteps, [](CRandom& r) { return robotStep(r, false, 2); }},
        {"robot_paso_l_2.wav", kTicksAndSteps, [](CRandom& r) { return robotStep(r, false, 3); }},
        {"guardia.wav", kBlowsAndVoices, clank},
        {"impacto_robot.wav", kBlowsAndVoices, metalHit},
        // Blows: light ones (the player's landing), medium ones (the player hit).
        {"golpe_1.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.2f, 0.6f); }},
        {"golpe_2.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.3f, 0.4f); }},
        {"golpe_3.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.15f, 0.8f); }},
        {"impacto_1.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.55f, 0.3f); }},
        {"impacto_2.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.65f, 0.2f); }},
        {"impacto_3.wav", kBlowsAndVoices, [](CRandom& r) { return blow(r, 0.5f, 0.45f); }},
        {"impacto_punyo.wav", kBlasts, heavyImpact},
        {"splat_1.wav", kBlowsAndVoices, [](CRandom& r) { return splat(r, 0); }},
        {"splat_2.wav", kBlowsAndVoices, [](CRandom& r) { return splat(r, 2); }},
        // Air, fire and blasts.
        {"whoosh_1.wav", kBlowsAndVoices, [](CRandom& r) { return whoosh(r, 0.26f, 1500.0f); }},
        {"whoosh_2.wav", kBlowsAndVoices, [](CRandom& r) { return whoosh(r, 0.3f, 1200.0f); }},
        {"whoosh_3.wav", kBlowsAndVoices, [](CRandom& r) { return whoosh(r, 0.22f, 1900.0f); }},
        {"explosion.wav", kBlasts, [](CRandom& r) { return explosion(r, 1.5f, 40.0f); }},
        {"area.wav", kBlasts, areaBlast},
        {"estampida.wav", kBlasts, stampede},
        {"misil.wav", kBlowsAndVoices, missile},
        {"laser.wav", kBlasts, [](CRandom&) { return laser(); }},
        // Guns.
        {"disparo.wav", kShot, gunshot},
        {"recarga.wav", kBlowsAndVoices, reloadClick},
        {"alien_rafaga.wav", kBlowsAndVoices, [](CRandom&) { return rayBurst(); }},
    };
    std::uint64_t seed = 100;
    for (const Effect& e : effects) {
        CRandom rnd(seed++);
        std::vector<float> buf = e.make(rnd);
        removeDc(buf, kRate, 8.0f, false);
        fadeOut(buf, kRate, 0.01f);
        setLoudness(buf, kRate, e.loudness, mix::kCeiling);
        out.write(std::string("audio/sounds/") + e.file, encodeWav(buf, kRate));
    }
}

}  // namespace datagen
