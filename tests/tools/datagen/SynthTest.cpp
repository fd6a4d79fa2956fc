// The generator's synthesis kit, measured: oscillators and strings sound at
// the pitch asked, filters pass what they should, struck modes die away at
// their decay, and the WAV writer clamps instead of wrapping.

#include "tests/data/AudioMeasure.h"
#include "tools/datagen/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace audiomeasure;

namespace {

constexpr int kRate = 16000;

Sound sound(std::vector<float> samples) {
    Sound s;
    s.rate = kRate;
    s.channels = 1;
    s.samples = std::move(samples);
    return s;
}

// The mean pitch of the clear frames between two times, in cents from `hz`.
float centsOff(const Sound& s, float hz, float from, float to) {
    double sum = 0.0;
    int count = 0;
    for (const PitchFrame& f :
         pitchTrack(s, hz * 0.7f, hz * 1.4f, std::max(0.03f, 4.0f / hz), 0.05f, 0.8f)) {
        if (f.hz > 0.0f && f.time >= from && f.time <= to) {
            sum += f.hz;
            ++count;
        }
    }
    if (count == 0) {
        return 1e6f;
    }
    return 1200.0f * std::log2(static_cast<float>(sum / count) / hz);
}

// The frequency by upward zero crossings, timed to a fraction of a sample:
// exact for a wave that crosses zero upwards once a cycle.
float crossingHz(const std::vector<float>& x) {
    float first = -1.0f;
    float last = -1.0f;
    int count = 0;
    for (std::size_t i = 1; i < x.size(); ++i) {
        if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
            const float at = static_cast<float>(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
            if (first < 0.0f) {
                first = at;
            }
            last = at;
            ++count;
        }
    }
    return count > 1 ? static_cast<float>(count - 1) * kRate / (last - first) : 0.0f;
}

}  // namespace

// A plucked string from the bass to the top of the songs' range, dull and
// bright: the loop's filter and all-pass must add up to the period, or the
// high notes go sharp (by most of a semitone at C6 once).
TEST(SynthTest, PluckedStringsAreInTune) {
    for (int note = 36; note <= 84; note += 6) {
        for (float brightness : {0.3f, 0.9f}) {
            SCOPED_TRACE("note " + std::to_string(note) + " brightness " +
                         std::to_string(brightness));
            datagen::CRandom rnd(1);
            std::vector<float> buf(kRate, 0.0f);
            const float hz = datagen::midiHz(static_cast<float>(note));
            datagen::addPluck(buf, kRate, 0, hz, 0.9f, 0.5f, brightness, 0.8f, rnd);
            EXPECT_LT(std::abs(centsOff(sound(buf), hz, 0.1f, 0.6f)), 5.0f);
        }
    }
}

// Each oscillator at a steady pitch, and the saw following a glide.
TEST(SynthTest, OscillatorsSoundAtThePitchAsked) {
    struct Row {
        const char* fault;
        std::function<float(float hz)> next;
    };
    datagen::CSaw saw;
    datagen::CPulse pulse;
    datagen::CSine sine;
    const Row rows[] = {
        {"saw phase step", [&](float hz) { return saw.next(hz, kRate); }},
        {"pulse phase step", [&](float hz) { return pulse.next(hz, kRate, 0.3f); }},
        {"sine phase step", [&](float hz) { return sine.next(hz, kRate); }},
    };
    for (const Row& r : rows) {
        for (float hz : {110.0f, 440.0f, 1200.0f}) {
            SCOPED_TRACE(std::string(r.fault) + " at " + std::to_string(hz));
            std::vector<float> buf(kRate / 2);
            for (float& v : buf) {
                v = r.next(hz);
            }
            EXPECT_LT(std::abs(1200.0f * std::log2(crossingHz(buf) / hz)), 1.0f);
            EXPECT_LE(peak(buf), 1.2f) << "an edge correction overshoots";
        }
    }
    // A glide from 100 to 200 Hz over a second is read as one.
    datagen::CSaw glide;
    std::vector<float> buf(kRate);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        buf[i] = glide.next(100.0f * (1.0f + static_cast<float>(i) / kRate), kRate);
    }
    const std::vector<Glide> glides =
        findGlides(pitchTrack(sound(buf), 60.0f, 400.0f, 0.04f, 0.02f, 0.7f), 0.8f, 0.6f);
    ASSERT_EQ(glides.size(), 1u);
    EXPECT_NEAR(glides[0].lowHz, 105.0f, 6.0f);
    EXPECT_NEAR(glides[0].highHz, 195.0f, 8.0f);
}

// A band pass keeps its centre at full level and cuts two octaves away.
TEST(SynthTest, BandPassKeepsItsCentre) {
    const auto gainAt = [](float hz) {
        datagen::CBiquad band;
        band.setBandPass(1000.0f, 2.0f, kRate);
        datagen::CSine s;
        std::vector<float> out(kRate / 2);
        for (float& v : out) {
            v = band.process(s.next(hz, kRate));
        }
        return rms(out, out.size() / 2) / std::sqrt(0.5f);
    };
    EXPECT_NEAR(gainAt(1000.0f), 1.0f, 0.05f);
    EXPECT_LT(gainAt(250.0f), 0.2f);
    EXPECT_LT(gainAt(4000.0f), 0.2f);
}

// A struck mode rings at its frequency and falls to 1/e after its decay.
TEST(SynthTest, StruckModesDecayAtTheirRate) {
    std::vector<float> buf(kRate, 0.0f);
    datagen::addModes(buf, kRate, 0, {{500.0f, 1.0f, 0.2f}}, 1.0f);
    const std::size_t cycle = kRate / 500;
    const float early = peak(std::vector<float>(buf.begin(), buf.begin() + 2 * cycle));
    const std::size_t at = static_cast<std::size_t>(0.2f * kRate);
    const float late = peak(std::vector<float>(buf.begin() + at - cycle, buf.begin() + at + cycle));
    EXPECT_NEAR(late / early, std::exp(-1.0f), 0.05f);
    EXPECT_LT(std::abs(centsOff(sound(buf), 500.0f, 0.05f, 0.3f)), 3.0f);
}

// Out-of-range samples clamp to full scale: wrapping would turn a loud peak
// into a click of the other sign.
TEST(SynthTest, WavWriterClampsAndDescribesItsData) {
    const std::vector<std::uint8_t> wav = datagen::encodeWav({0.0f, 1.5f, -1.5f, 0.5f}, 22050);
    ASSERT_EQ(wav.size(), 44u + 8u);
    std::string problem;
    const Sound s = fromWavBytes(wav, &problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(s.rate, 22050);
    EXPECT_EQ(s.channels, 1);
    ASSERT_EQ(s.samples.size(), 4u);
    EXPECT_GT(s.samples[1], 0.99f);
    EXPECT_LT(s.samples[2], -0.99f);
    EXPECT_NEAR(s.samples[3], 0.5f, 0.001f);
}

// The WAV reader the data checks use refuses what the writer would never
// write, and says why, so a broken file is named rather than measured as
// silence.
TEST(SynthTest, WavReaderRefusesWhatTheWriterDoesNotWrite) {
    using Bytes = std::vector<std::uint8_t>;
    struct Row {
        const char* fault;
        std::function<void(Bytes&)> spoil;
        const char* problem;
    };
    const Row kRows[] = {
        {"not a RIFF file", [](Bytes& b) { b[0] = 'X'; }, "no RIFF WAVE header"},
        {"cut inside its header", [](Bytes& b) { b.resize(30); }, "no RIFF WAVE header"},
        {"float samples", [](Bytes& b) { b[20] = 3; }, "not 16-bit PCM"},
        {"no channels", [](Bytes& b) { b[22] = 0; }, "not 16-bit PCM"},
        {"8-bit samples", [](Bytes& b) { b[34] = 8; }, "not 16-bit PCM"},
        {"no sample rate", [](Bytes& b) { std::fill(b.begin() + 24, b.begin() + 28, 0); },
         "no sample rate"},
        {"no data chunk where the writer puts it", [](Bytes& b) { b[36] = 'X'; },
         "data chunk does not match the file"},
        {"data chunk longer than the file", [](Bytes& b) { b[40] += 2; },
         "data chunk does not match the file"},
        {"cut inside its data", [](Bytes& b) { b.pop_back(); },
         "data chunk does not match the file"},
        {"stereo data cut inside a frame",
         [](Bytes& b) {
             b[22] = 2;
             b.resize(b.size() - 2);
             b[40] -= 2;
         },
         "data chunk ends inside a frame"},
    };
    const Bytes good = datagen::encodeWav({0.0f, 0.5f, -0.5f, 0.25f}, 22050);
    std::string problem = "not cleared";
    EXPECT_EQ(fromWavBytes(good, &problem).samples.size(), 4u);
    EXPECT_EQ(problem, "");
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.fault);
        Bytes wav = good;
        r.spoil(wav);
        EXPECT_TRUE(fromWavBytes(wav, &problem).samples.empty());
        EXPECT_EQ(problem, r.problem);
    }
}

// The loudness meter, against the standard's reference (a 997 Hz sine at
// full scale reads -3.01 LUFS in one channel) at the rates the generator
// writes, and the data check's meter reads the same.
TEST(SynthTest, LoudnessMeterReadsTheReferenceTone) {
    for (int rate : {16000, 22050, 48000}) {
        SCOPED_TRACE(rate);
        std::vector<float> buf(static_cast<std::size_t>(rate));
        for (std::size_t i = 0; i < buf.size(); ++i) {
            buf[i] =
                std::sin(datagen::kTau * 997.0f * static_cast<float>(i) / static_cast<float>(rate));
        }
        EXPECT_NEAR(datagen::loudestLufs(buf, rate), -3.01f, 0.1f);
        Sound s = sound(buf);
        s.rate = rate;
        EXPECT_NEAR(loudestLufs(s), datagen::loudestLufs(buf, rate), 0.01f);
        // 40 Hz weighs less; a buffer a tenth as long is heard over 400 ms.
        for (std::size_t i = 0; i < buf.size(); ++i) {
            buf[i] =
                std::sin(datagen::kTau * 40.0f * static_cast<float>(i) / static_cast<float>(rate));
        }
        EXPECT_LT(datagen::loudestLufs(buf, rate), -5.0f);
        buf.assign(static_cast<std::size_t>(rate / 25), 0.5f);
        EXPECT_LT(datagen::loudestLufs(std::vector<float>(buf), rate), -10.0f);
    }
}

// Setting a loudness: a sustained tone is turned down, a click turned up
// until it is as loud, its peak limited below the ceiling instead of
// clipping, and a buffer already under the ceiling is only scaled.
TEST(SynthTest, SetLoudnessReachesItWithoutPassingTheCeiling) {
    struct Row {
        const char* fault;
        std::function<float(std::size_t i)> wave;
        float lufs;
    };
    const Row rows[] = {
        {"a tone left too loud",
         [](std::size_t i) {
             return 0.8f * std::sin(datagen::kTau * 440.0f * static_cast<float>(i) / kRate);
         },
         -20.0f},
        {"a click clipped or left quiet",
         [](std::size_t i) {
             return i < 400 ? 0.5f * std::exp(-static_cast<float>(i) / 60.0f) *
                                  std::sin(0.9f * static_cast<float>(i))
                            : 0.0f;
         },
         -24.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fault);
        std::vector<float> buf(kRate / 2);
        for (std::size_t i = 0; i < buf.size(); ++i) {
            buf[i] = r.wave(i);
        }
        datagen::setLoudness(buf, kRate, r.lufs, 0.9f);
        EXPECT_NEAR(datagen::loudestLufs(buf, kRate), r.lufs, 0.5f);
        EXPECT_LE(peak(buf), 0.9f);
    }
    std::vector<float> quiet = {0.0f, 0.3f, -0.5f, 0.2f};
    const std::vector<float> before = quiet;
    datagen::limitPeaks(quiet, kRate, 0.9f);
    EXPECT_EQ(quiet, before);
}

// The DC blocker takes a constant offset out, and on a loop keeps the seam:
// the step from the last sample to the first is no larger than elsewhere.
TEST(SynthTest, RemoveDcKeepsALoopSeamless) {
    std::vector<float> buf(kRate);
    for (std::size_t i = 0; i < buf.size(); ++i) {
        buf[i] = 0.2f + 0.5f * std::sin(datagen::kTau * 100.0f * static_cast<float>(i) / kRate);
    }
    datagen::removeDc(buf, kRate, 8.0f, true);
    EXPECT_LT(std::abs(mean(buf)), 0.002f);
    float step = 0.0f;
    for (std::size_t i = 1; i < buf.size(); ++i) {
        step = std::max(step, std::abs(buf[i] - buf[i - 1]));
    }
    EXPECT_LE(std::abs(buf.front() - buf.back()), step);
    EXPECT_LT(std::abs(buf.front()), 0.05f) << "the loop starts on the offset's step";
}
