// The game's songs, synthesised: 16-bit PCM WAV, 16000 Hz, mono (a song is a
// minute or more long, and its instruments need no more than that).
//
// A song is a form of sections, each a few bars of chords; over them a bass,
// an accompaniment, drums and a melody play, each part in the song's own
// style. The melody is made phrase by phrase from a seed: a phrase made again
// with the same seed over other chords keeps its rhythm and contour, so
// sections answer each other as a tune's do.
//
// A song is rendered onto a loop: whatever rings past the end sounds at the
// start, so the file repeats without a seam. Its opening carries the
// groove its ending plays, so the loop does not sound like the song
// starting again.

#include "tools/datagen/Generators.h"
#include "tools/datagen/Mix.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace datagen {
namespace {

constexpr int kRate = 16000;

// ---- Instruments: each adds one note into the song's loop --------------------

class CSongBuffer {
public:
    CSongBuffer(float seconds, float bpm)
        : m_buf(static_cast<std::size_t>(seconds * kRate), 0.0f), m_beat(60.0f / bpm) {}

    std::size_t sampleAt(float beat) const {
        return static_cast<std::size_t>(beat * m_beat * kRate);
    }
    float beatSeconds() const { return m_beat; }
    std::vector<float>& samples() { return m_buf; }
    void add(std::size_t at, float v) { addWrapped(m_buf, at, v); }

private:
    std::vector<float> m_buf;
    float m_beat;
};

// Attack-decay-sustain-release in seconds; `length` is the held time.
float adsr(float t, float length, float attack, float decay, float sustain, float release) {
    if (t < attack) {
        return t / attack;
    }
    float level = t < attack + decay ? 1.0f - (1.0f - sustain) * (t - attack) / decay : sustain;
    if (t > length) {
        level *= std::max(0.0f, 1.0f - (t - length) / release);
    }
    return level;
}

enum class Voice { Square, Flute, Fiddle, Bell, Pad, Clarinet };

// A held melodic note of the given voice.
void playVoice(CSongBuffer& song, Voice voice, float beat, float beats, float note, float gain,
               CRandom& rnd) {
    const float hz = midiHz(note);
    const float length = beats * song.beatSeconds();
    const float release = voice == Voice::Pad ? 0.6f : voice == Voice::Bell ? 0.8f : 0.08f;
    const std::size_t first = song.sampleAt(beat);
    const std::size_t count = static_cast<std::size_t>((length + release) * kRate);
    CSaw sawA;
    CSaw sawB;
    CPulse pulse;
    CSine sine;
    CSine carrier;
    CSine vibrato;
    CBiquad tone;
    COnePole breathTone;
    breathTone.setCutoff(2500.0f, kRate);
    switch (voice) {
        case Voice::Square:
            tone.setLowPass(3200.0f, 0.8f, kRate);
            break;
        case Voice::Fiddle:
            tone.setBandPass(1400.0f, 0.7f, kRate);
            break;
        case Voice::Pad:
            tone.setLowPass(1100.0f, 0.7f, kRate);
            break;
        case Voice::Clarinet:
            tone.setLowPass(2200.0f, 0.7f, kRate);
            break;
        default:
            break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Vibrato comes in after the attack, as a player's does.
        const float vibDepth = std::min(1.0f, std::max(0.0f, (t - 0.15f) / 0.3f));
        float v = 0.0f;
        switch (voice) {
            case Voice::Square: {
                const float f = hz * (1.0f + 0.004f * vibDepth * vibrato.next(5.5f, kRate));
                // The pulse's mean (2 x 0.35 - 1) taken out: a DC offset.
                v = tone.process(pulse.next(f, kRate, 0.35f) + 0.3f) *
                    adsr(t, length, 0.01f, 0.12f, 0.6f, release);
                break;
            }
            case Voice::Flute: {
                const float f = hz * (1.0f + 0.006f * vibDepth * vibrato.next(5.0f, kRate));
                const float body = sine.next(f, kRate);
                // The squared term's mean (half its weight) taken out: a DC offset.
                v = (body + 0.15f * (body * body - 0.5f) +
                     0.08f * breathTone.process(rnd.unit() - 0.5f)) *
                    adsr(t, length, 0.05f, 0.1f, 0.85f, release);
                break;
            }
            case Voice::Fiddle: {
                const float f = hz * (1.0f + 0.008f * vibDepth * vibrato.next(6.0f, kRate));
                v = 2.0f * tone.process(sawA.next(f, kRate)) *
                    adsr(t, length, 0.04f, 0.1f, 0.8f, release);
                break;
            }
            case Voice::Clarinet: {
                const float f = hz * (1.0f + 0.004f * vibDepth * vibrato.next(4.5f, kRate));
                v = tone.process(pulse.next(f, kRate, 0.5f)) *
                    adsr(t, length, 0.03f, 0.1f, 0.75f, release);
                break;
            }
            case Voice::Bell: {
                const float index = 1.2f * std::exp(-t / 0.3f);
                v = carrier.next(hz, kRate, index * sine.next(hz * 2.0f, kRate)) *
                    std::exp(-t / 0.9f) * std::min(1.0f, t / 0.004f) *
                    (t > length ? std::max(0.0f, 1.0f - (t - length) / release) : 1.0f);
                break;
            }
            case Voice::Pad: {
                v = 0.5f *
                    tone.process(sawA.next(hz * 0.997f, kRate) + sawB.next(hz * 1.004f, kRate)) *
                    adsr(t, length, 0.4f, 0.3f, 0.8f, release);
                break;
            }
        }
        song.add(first + i, gain * v);
    }
}

void pluck(CSongBuffer& song, float beat, float beats, float note, float gain, float brightness,
           float decay, CRandom& rnd) {
    addPluck(song.samples(), kRate, static_cast<int>(song.sampleAt(beat)), midiHz(note),
             beats * song.beatSeconds() + 0.05f, gain, brightness, decay, rnd);
}

// A round bass note: a sine with a little of its octave, plucked.
void bass(CSongBuffer& song, float beat, float beats, float note, float gain) {
    const float hz = midiHz(note);
    const float length = beats * song.beatSeconds();
    const std::size_t first = song.sampleAt(beat);
    const std::size_t count = static_cast<std::size_t>((length + 0.05f) * kRate);
    CSine a;
    CSine b;
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float env = std::min(1.0f, t / 0.005f) * (0.4f + 0.6f * std::exp(-t / 0.25f)) *
                          (t > length ? std::max(0.0f, 1.0f - (t - length) / 0.05f) : 1.0f);
        song.add(first + i, gain * env * (a.next(hz, kRate) + 0.3f * b.next(2.0f * hz, kRate)));
    }
}

enum class Drum { Kick, Snare, Hat, Shaker, Rim, Brush };

void drum(CSongBuffer& song, float beat, Drum kind, float gain, CRandom& rnd) {
    const std::size_t first = song.sampleAt(beat);
    const float length = kind == Drum::Kick ? 0.35f : kind == Drum::Snare ? 0.25f : 0.12f;
    const std::size_t count = static_cast<std::size_t>(length * kRate);
    CSine body;
    CBiquad filter;
    switch (kind) {
        case Drum::Snare:
            filter.setBandPass(2500.0f, 0.6f, kRate);
            break;
        case Drum::Hat:
            filter.setHighPass(6000.0f, 0.7f, kRate);
            break;
        case Drum::Shaker:
            filter.setBandPass(5000.0f, 1.0f, kRate);
            break;
        case Drum::Rim:
            filter.setBandPass(1800.0f, 4.0f, kRate);
            break;
        case Drum::Brush:
            filter.setBandPass(3500.0f, 0.8f, kRate);
            break;
        case Drum::Kick:
            break;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = rnd.range(-1.0f, 1.0f);
        float v = 0.0f;
        switch (kind) {
            case Drum::Kick:
                v = body.next(48.0f + 110.0f * std::exp(-t / 0.03f), kRate) * std::exp(-t / 0.12f);
                break;
            case Drum::Snare:
                v = (0.8f * filter.process(n) + 0.4f * body.next(190.0f, kRate)) *
                    std::exp(-t / 0.06f);
                break;
            case Drum::Hat:
                v = filter.process(n) * std::exp(-t / 0.02f);
                break;
            case Drum::Shaker:
                v = filter.process(n) * std::min(1.0f, t / 0.02f) * std::exp(-t / 0.03f);
                break;
            case Drum::Rim:
                v = filter.process(n) * 3.0f * std::exp(-t / 0.015f);
                break;
            case Drum::Brush:
                v = filter.process(n) * std::min(1.0f, t / 0.01f) * std::exp(-t / 0.05f);
                break;
        }
        song.add(first + i, gain * v * std::min(1.0f, (length - t) / 0.01f));
    }
}

// ---- Harmony and melody ------------------------------------------------------

struct Chord {
    int root = 0;  // semitones above C
    bool minor = false;
    bool seventh = false;
};

// "C", "Am", "F#", "Bb", "G7", "Em".
Chord chordNamed(const std::string& name) {
    static const int kLetters[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    Chord c;
    std::size_t i = 0;
    c.root = kLetters[name[i++] - 'A'];
    if (i < name.size() && name[i] == '#') {
        ++c.root;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        c.root += 11;
        ++i;
    }
    c.root %= 12;
    if (i < name.size() && name[i] == 'm') {
        c.minor = true;
        ++i;
    }
    c.seventh = i < name.size() && name[i] == '7';
    return c;
}

std::vector<int> chordTones(const Chord& c) {
    std::vector<int> tones = {c.root, c.root + (c.minor ? 3 : 4), c.root + 7};
    if (c.seventh) {
        tones.push_back(c.root + 10);
    }
    return tones;
}

// The nearest MIDI note at or above `floor` whose pitch class is `pc`.
int noteAbove(int pc, int floor) {
    int n = floor - ((floor % 12) + 12) % 12 + pc % 12;
    while (n < floor) {
        n += 12;
    }
    return n;
}

bool inScale(int note, int key, bool minor) {
    static const bool kMajor[12] = {1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1};
    static const bool kMinor[12] = {1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1};  // with the leading tone
    const int d = ((note - key) % 12 + 12) % 12;
    return minor ? kMinor[d] : kMajor[d];
}

// A step along the scale from `note`, up (+1) or down (-1).
int scaleStep(int note, int dir, int key, bool minor) {
    int n = note + dir;
    while (!inScale(n, key, minor)) {
        n += dir;
    }
    return n;
}

struct Note {
    float beat;   // from the start of the phrase
    float beats;  // held
    int pitch;
};

struct Rhythm {
    std::vector<std::pair<float, float>> notes;  // (start, length) in beats within a bar
};

struct SongPlan {
    const char* file;  // below audio/music/
    float bpm;
    int key;  // pitch class of the tonic
    bool minor;
    int melodyLow;
    int melodyHigh;
    std::vector<Rhythm> rhythms;  // the melody's bar rhythms to draw from
    Voice lead;
    std::uint64_t seed;
};

// Makes one phrase (a bar per chord). Strong beats take chord tones, the
// others move by scale steps along a contour; the last note of a closing
// phrase is held on the chord's root.
std::vector<Note> makePhrase(const SongPlan& plan, const std::vector<Chord>& chords,
                             std::uint64_t seed, bool closing, int& last) {
    CRandom rnd(seed);
    std::vector<Note> notes;
    int dir = rnd.unit() < 0.5f ? 1 : -1;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Rhythm& rhythm =
            plan.rhythms[static_cast<std::size_t>(rnd.next() % plan.rhythms.size())];
        const std::vector<int> tones = chordTones(chords[bar]);
        const bool finalBar = closing && bar + 1 == chords.size();
        for (std::size_t k = 0; k < rhythm.notes.size(); ++k) {
            const auto [start, length] = rhythm.notes[k];
            const float choice = rnd.unit();
            const float turn = rnd.unit();
            if (finalBar && start > 0.0f) {
                break;
            }
            int pitch = last;
            const bool strong = std::fmod(start, 2.0f) == 0.0f;
            if (strong || finalBar) {
                // The chord tone nearest the line, leaning the contour's way.
                int best = last;
                int bestCost = 1000;
                for (int tone : finalBar ? std::vector<int>{tones[0]} : tones) {
                    for (int n = noteAbove(tone, plan.melodyLow); n <= plan.melodyHigh; n += 12) {
                        const int cost = std::abs(n - last - dir * 2) + (n == last ? 2 : 0);
                        if (cost < bestCost) {
                            bestCost = cost;
                            best = n;
                        }
                    }
                }
                pitch = best;
            } else {
                const int steps = choice < 0.6f ? 1 : 2;
                for (int s = 0; s < steps; ++s) {
                    pitch = scaleStep(pitch, dir, plan.key, plan.minor);
                }
            }
            if (pitch > plan.melodyHigh - 2 || pitch < plan.melodyLow + 2 || turn < 0.2f) {
                dir = -dir;
            }
            pitch = std::clamp(pitch, plan.melodyLow, plan.melodyHigh);
            const float held = finalBar ? 3.5f : length;
            notes.push_back({static_cast<float>(bar) * 4.0f + start, held, pitch});
            last = pitch;
        }
    }
    return notes;
}

// What plays in a section: its chords (a bar each) and which parts join in.
struct Section {
    std::vector<std::string> chords;
    std::uint64_t phraseSeed;  // the same seed gives an answering phrase
    bool melody;
    bool drums;
    bool bass;
    float energy;  // 0 quiet .. 1 full
};

using Style = void (*)(CSongBuffer&, const Chord&, float bar, const Section&, int barInSection,
                       CRandom&);

// ---- The four songs' accompaniments ------------------------------------------

// Menu: a bright pop groove, bells and square lead in C major.
void menuBar(CSongBuffer& s, const Chord& c, float b, const Section& sec, int barIn, CRandom& rnd) {
    const std::vector<int> tones = chordTones(c);
    for (int tone : tones) {
        playVoice(s, Voice::Pad, b, 4.0f, static_cast<float>(noteAbove(tone, 55)),
                  0.05f + 0.03f * sec.energy, rnd);
    }
    // Arpeggiated bells in eighths, up then down.
    const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
        if (sec.energy < 0.5f && e % 2 == 1) {
            continue;
        }
        const int tone = tones[static_cast<std::size_t>(order[e]) % tones.size()];
        playVoice(s, Voice::Bell, b + 0.5f * e, 0.4f, static_cast<float>(noteAbove(tone, 67)),
                  0.07f, rnd);
    }
    if (sec.bass) {
        const float pattern[4] = {0.0f, 1.5f, 2.0f, 3.0f};
        for (int k = 0; k < 4; ++k) {
            const int note = noteAbove(k == 3 ? tones[2] : tones[0], 36);
            bass(s, b + pattern[k], k == 0 ? 1.4f : 0.9f, static_cast<float>(note), 0.32f);
        }
    }
    if (sec.drums) {
        drum(s, b, Drum::Kick, 0.5f, rnd);
        drum(s, b + 2.0f, Drum::Kick, 0.5f, rnd);
        drum(s, b + 2.5f, Drum::Kick, 0.3f, rnd);
        drum(s, b + 1.0f, Drum::Snare, 0.3f, rnd);
        drum(s, b + 3.0f, Drum::Snare, 0.3f, rnd);
        for (int e = 0; e < 8; ++e) {
            drum(s, b + 0.5f * e, Drum::Hat, e % 2 == 0 ? 0.12f : 0.07f, rnd);
        }
        if (barIn % 4 == 3) {
            drum(s, b + 3.5f, Drum::Snare, 0.2f, rnd);
            drum(s, b + 3.75f, Drum::Snare, 0.25f, rnd);
        }
    }
}

// The meadow: a lilting folk tune, guitar picking and a flute in G major.
void praderaBar(CSongBuffer& s, const Chord& c, float b, const Section& sec, int, CRandom& rnd) {
    const std::vector<int> tones = chordTones(c);
    // Travis-style picking: bass on the beats, chord tones between.
    const int bassNotes[2] = {noteAbove(tones[0], 40), noteAbove(tones[2], 40)};
    for (int e = 0; e < 8; ++e) {
        const bool onBeat = e % 2 == 0;
        const int note = onBeat
                             ? bassNotes[(e / 2) % 2]
                             : noteAbove(tones[static_cast<std::size_t>(e / 2) % tones.size()], 55);
        pluck(s, b + 0.5f * e, onBeat ? 1.0f : 0.5f, static_cast<float>(note),
              onBeat ? 0.3f : 0.18f, onBeat ? 0.3f : 0.55f, 0.8f, rnd);
    }
    if (sec.bass) {
        bass(s, b, 1.8f, static_cast<float>(noteAbove(tones[0], 31)), 0.25f);
        bass(s, b + 2.0f, 1.8f, static_cast<float>(noteAbove(tones[2], 31)), 0.2f);
    }
    if (sec.energy > 0.3f) {
        playVoice(s, Voice::Pad, b, 4.0f, static_cast<float>(noteAbove(tones[1], 60)), 0.04f, rnd);
    }
    if (sec.drums) {
        drum(s, b, Drum::Kick, 0.35f, rnd);
        drum(s, b + 2.0f, Drum::Kick, 0.3f, rnd);
        drum(s, b + 1.0f, Drum::Rim, 0.12f, rnd);
        drum(s, b + 3.0f, Drum::Rim, 0.12f, rnd);
        for (int e = 0; e < 8; ++e) {
            drum(s, b + 0.5f * e, Drum::Shaker, e % 2 == 1 ? 0.1f : 0.06f, rnd);
        }
    }
}

// Banjo: bluegrass, a banjo's forward roll in sixteenths over boom-chick, a
// fiddle on the tune, in D major.
void banjoBar(CSongBuffer& s, const Chord& c, float b, const Section& sec, int, CRandom& rnd) {
    const std::vector<int> tones = chordTones(c);
    // Forward roll: thumb, index, middle over three strings, eight to the bar.
    const int roll[8] = {0, 1, 2, 0, 1, 2, 0, 2};
    for (int e = 0; e < 8; ++e) {
        const int tone = tones[static_cast<std::size_t>(roll[e]) % tones.size()];
        const int note = noteAbove(tone, e % 3 == 0 ? 62 : 67);
        pluck(s, b + 0.5f * e, 0.5f, static_cast<float>(note), 0.17f, 0.9f, 0.25f, rnd);
    }
    if (sec.bass) {
        // Boom-chick: root and fifth on the beats, a guitar strum between.
        bass(s, b, 0.9f, static_cast<float>(noteAbove(tones[0], 38)), 0.35f);
        bass(s, b + 2.0f, 0.9f, static_cast<float>(noteAbove(tones[2], 38)), 0.3f);
        for (float off : {1.0f, 3.0f}) {
            for (std::size_t k = 0; k < tones.size(); ++k) {
                pluck(s, b + off + 0.01f * static_cast<float>(k), 0.5f,
                      static_cast<float>(noteAbove(tones[k], 52)), 0.1f, 0.5f, 0.3f, rnd);
            }
        }
    }
    if (sec.drums) {
        drum(s, b, Drum::Kick, 0.4f, rnd);
        drum(s, b + 2.0f, Drum::Kick, 0.4f, rnd);
        drum(s, b + 1.0f, Drum::Brush, 0.25f, rnd);
        drum(s, b + 3.0f, Drum::Brush, 0.25f, rnd);
        for (int e = 1; e < 8; e += 2) {
            drum(s, b + 0.5f * e, Drum::Brush, 0.07f, rnd);
        }
    }
}

// The credits: slow and warm, a pad, a piano-like pluck and a clarinet in
// A minor, the drums only in the middle.
void creditosBar(CSongBuffer& s, const Chord& c, float b, const Section& sec, int, CRandom& rnd) {
    const std::vector<int> tones = chordTones(c);
    for (int tone : tones) {
        playVoice(s, Voice::Pad, b, 4.0f, static_cast<float>(noteAbove(tone, 52)), 0.06f, rnd);
    }
    // A broken chord climbing through two octaves.
    for (int e = 0; e < 8; ++e) {
        const int tone = tones[static_cast<std::size_t>(e) % tones.size()];
        pluck(s, b + 0.5f * e, 1.0f, static_cast<float>(noteAbove(tone, 57 + (e / 3) * 5)), 0.14f,
              0.4f, 1.2f, rnd);
    }
    if (sec.bass) {
        bass(s, b, 3.8f, static_cast<float>(noteAbove(tones[0], 33)), 0.3f);
    }
    if (sec.drums) {
        drum(s, b, Drum::Kick, 0.3f, rnd);
        drum(s, b + 2.5f, Drum::Kick, 0.2f, rnd);
        drum(s, b + 2.0f, Drum::Rim, 0.1f, rnd);
        for (int e = 0; e < 4; ++e) {
            drum(s, b + e, Drum::Hat, 0.05f, rnd);
        }
    }
}

std::vector<float> renderSong(const SongPlan& plan, const std::vector<Section>& form, Style style) {
    int bars = 0;
    for (const Section& sec : form) {
        bars += static_cast<int>(sec.chords.size());
    }
    CSongBuffer song(static_cast<float>(bars) * 4.0f * 60.0f / plan.bpm, plan.bpm);
    CRandom rnd(plan.seed);
    int last = (plan.melodyLow + plan.melodyHigh) / 2;
    float bar = 0.0f;
    for (const Section& sec : form) {
        std::vector<Chord> chords;
        for (const std::string& name : sec.chords) {
            chords.push_back(chordNamed(name));
        }
        for (std::size_t i = 0; i < chords.size(); ++i) {
            style(song, chords[i], (bar + static_cast<float>(i)) * 4.0f, sec, static_cast<int>(i),
                  rnd);
        }
        if (sec.melody) {
            // Phrases of two bars: A A' B closing, seeds following the
            // section's so a section played again sings the same tune.
            for (std::size_t p = 0; p < chords.size(); p += 2) {
                const std::vector<Chord> pair(
                    chords.begin() + static_cast<std::ptrdiff_t>(p),
                    chords.begin() + static_cast<std::ptrdiff_t>(std::min(p + 2, chords.size())));
                const std::size_t phrase = p / 2;
                const bool closing = p + 2 >= chords.size();
                const std::uint64_t seed =
                    sec.phraseSeed * 16 + (phrase == 1 && !closing ? 0 : phrase);
                for (const Note& n : makePhrase(plan, pair, seed, closing, last)) {
                    playVoice(song, plan.lead, (bar + static_cast<float>(p)) * 4.0f + n.beat,
                              n.beats * 0.92f, static_cast<float>(n.pitch), 0.22f, rnd);
                }
            }
        }
        bar += static_cast<float>(chords.size());
    }
    std::vector<float>& out = song.samples();
    removeDc(out, kRate, 8.0f, true);
    setLoudness(out, kRate, mix::kSongs, mix::kCeiling);
    return out;
}

}  // namespace

void generateSongs(COutput& out) {
    const Rhythm quarters{{{0.0f, 1.0f}, {1.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}}};
    const Rhythm halfAndQuarters{{{0.0f, 2.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}}};
    const Rhythm dotted{{{0.0f, 1.5f}, {1.5f, 0.5f}, {2.0f, 2.0f}}};
    const Rhythm eighthsRun{
        {{0.0f, 1.0f}, {1.0f, 0.5f}, {1.5f, 0.5f}, {2.0f, 0.5f}, {2.5f, 0.5f}, {3.0f, 1.0f}}};
    const Rhythm syncopated{{{0.0f, 0.5f}, {0.5f, 1.0f}, {1.5f, 1.0f}, {2.5f, 1.5f}}};
    const Rhythm whole{{{0.0f, 4.0f}}};
    const Rhythm reel{{{0.0f, 0.5f},
                       {0.5f, 0.5f},
                       {1.0f, 0.5f},
                       {1.5f, 0.5f},
                       {2.0f, 0.5f},
                       {2.5f, 0.5f},
                       {3.0f, 1.0f}}};

    // The menu: 112 bpm, C major, opening on the groove without the tune,
    // so the loop from the last chorus keeps going. In the menu the cows'
    // moos and the menu's bells answer the player, and stand clear of it.
    {
        const SongPlan plan{"menu.wav",
                            112.0f,
                            0,
                            false,
                            67,
                            84,
                            {quarters, halfAndQuarters, dotted, eighthsRun, syncopated},
                            Voice::Square,
                            11};
        const std::vector<std::string> verse = {"C", "Am", "F", "G", "C", "Am", "Dm", "G"};
        const std::vector<std::string> chorus = {"F", "G", "Em", "Am", "F", "G", "C", "C"};
        const std::vector<std::string> bridge = {"Am", "Em", "F", "C", "Dm", "Em", "F", "G"};
        const std::vector<Section> form = {
            {{"C", "Am", "F", "G"}, 1, false, true, true, 0.6f},
            {verse, 2, true, true, true, 0.6f},
            {chorus, 3, true, true, true, 1.0f},
            {bridge, 4, true, false, true, 0.5f},
            {chorus, 3, true, true, true, 1.0f},
        };
        out.write(std::string("audio/music/") + plan.file,
                  encodeWav(renderSong(plan, form, menuBar), kRate));
    }
    // The meadow: 96 bpm, G major, a flute over picked guitar.
    {
        const SongPlan plan{
            "pradera.wav", 96.0f, 7, false, 67, 86, {halfAndQuarters, dotted, quarters, eighthsRun},
            Voice::Flute,  23};
        const std::vector<std::string> a = {"G", "C", "G", "D", "G", "C", "D", "G"};
        const std::vector<std::string> b = {"Em", "C", "G", "D", "Em", "C", "Am", "D"};
        const std::vector<Section> form = {
            {{"G", "C", "G", "D"}, 1, false, false, true, 0.2f},
            {a, 2, true, true, true, 0.6f},
            {b, 3, true, true, true, 0.8f},
            {a, 2, true, true, true, 0.9f},
        };
        out.write(std::string("audio/music/") + plan.file,
                  encodeWav(renderSong(plan, form, praderaBar), kRate));
    }
    // Banjo: 150 bpm, D major, bluegrass with a fiddle.
    {
        const SongPlan plan{
            "banjo.wav",   150.0f, 2, false, 66, 86, {reel, eighthsRun, quarters, reel},
            Voice::Fiddle, 37};
        const std::vector<std::string> a = {"D", "D", "G", "D", "D", "D", "A", "D"};
        const std::vector<std::string> b = {"G", "G", "D", "D", "A", "A", "D", "D"};
        const std::vector<std::string> c = {"Bm", "G", "D", "A", "Bm", "G", "A", "D"};
        const std::vector<Section> form = {
            {{"D", "G", "A", "D"}, 1, false, false, true, 0.4f},
            {a, 2, true, true, true, 0.8f},
            {b, 3, true, true, true, 1.0f},
            {c, 4, true, false, true, 0.6f},
            {a, 2, true, true, true, 1.0f},
            {b, 3, true, true, true, 1.0f},
        };
        out.write(std::string("audio/music/") + plan.file,
                  encodeWav(renderSong(plan, form, banjoBar), kRate));
    }
    // The credits: 80 bpm, A minor, a clarinet over a pad and a broken chord;
    // the drums in the middle only, and the bass from the first bar, so the
    // ending leads back into the opening.
    {
        const SongPlan plan{
            "creditos.wav",  80.0f, 9, true, 64, 81, {whole, halfAndQuarters, dotted, quarters},
            Voice::Clarinet, 41};
        const std::vector<std::string> a = {"Am", "F", "C", "G", "Am", "F", "Dm", "E"};
        const std::vector<std::string> b = {"F", "G", "C", "Am", "Dm", "G", "C", "E"};
        const std::vector<Section> form = {
            {{"Am", "F", "Am", "E"}, 1, false, false, true, 0.2f},
            {a, 2, true, false, true, 0.5f},
            {b, 3, true, true, true, 0.8f},
            {a, 2, true, false, true, 0.7f},
        };
        out.write(std::string("audio/music/") + plan.file,
                  encodeWav(renderSong(plan, form, creditosBar), kRate));
    }
}

}  // namespace datagen
