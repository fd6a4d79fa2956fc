#pragma once

// Measures sound the way a listener's ear would be asked to judge it, since
// no test can listen: length, loudness, the pitch over time (normalised
// autocorrelation) and where the energy lies in the spectrum. Used on the
// generated WAV files and on what the game sent to a disk audio device.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace audiomeasure {

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // mono (channels averaged), -1..1
    float seconds() const {
        return rate > 0 ? static_cast<float>(samples.size()) / static_cast<float>(rate) : 0.0f;
    }
};

inline Sound fromPcm16(const std::uint8_t* data, std::size_t bytes, int rate, int channels) {
    Sound s;
    s.rate = rate;
    s.channels = channels;
    const std::size_t frames = bytes / (2u * static_cast<std::size_t>(channels));
    s.samples.resize(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) {
            std::int16_t v = 0;
            std::memcpy(&v, data + (f * static_cast<std::size_t>(channels) + c) * 2, 2);
            sum += static_cast<float>(v) / 32768.0f;
        }
        s.samples[f] = sum / static_cast<float>(channels);
    }
    return s;
}

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>());
}

// A WAV as the generator writes it and the game plays it: RIFF WAVE, 16-bit
// PCM, a 16-byte fmt chunk and then a data chunk of whole frames that fills
// the rest of the file. Anything else gives an empty sound, and `problem`,
// when given, says what is wrong (it is left empty for a good file).
inline Sound fromWavBytes(const std::vector<std::uint8_t>& b, std::string* problem = nullptr) {
    const auto fail = [problem](const char* why) {
        if (problem != nullptr) {
            *problem = why;
        }
        return Sound{};
    };
    if (problem != nullptr) {
        problem->clear();
    }
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0) {
        return fail("no RIFF WAVE header");
    }
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint16_t bitsPerSample = 0;
    std::uint32_t rate = 0;
    std::uint32_t dataBytes = 0;
    std::memcpy(&format, b.data() + 20, 2);
    std::memcpy(&channels, b.data() + 22, 2);
    std::memcpy(&rate, b.data() + 24, 4);
    std::memcpy(&bitsPerSample, b.data() + 34, 2);
    std::memcpy(&dataBytes, b.data() + 40, 4);
    if (format != 1 || bitsPerSample != 16 || channels == 0) {
        return fail("not 16-bit PCM");
    }
    if (rate == 0) {
        return fail("no sample rate");
    }
    if (std::memcmp(b.data() + 36, "data", 4) != 0 ||
        static_cast<std::size_t>(dataBytes) + 44 != b.size() || dataBytes == 0) {
        return fail("data chunk does not match the file");
    }
    if (dataBytes % (2u * channels) != 0) {
        return fail("data chunk ends inside a frame");
    }
    return fromPcm16(b.data() + 44, dataBytes, static_cast<int>(rate), channels);
}

inline Sound readWav(const std::string& path) {
    return fromWavBytes(readFile(path));
}

inline float peak(const std::vector<float>& s) {
    float m = 0.0f;
    for (float v : s) {
        m = std::max(m, std::abs(v));
    }
    return m;
}

inline float rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    if (from >= to) {
        return 0.0f;
    }
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) {
        sum += static_cast<double>(s[i]) * s[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(to - from)));
}

// The loudness of the loudest stretch of `seconds`: how loud a sound is
// heard, whatever silence it carries.
inline float loudestRms(const Sound& s, float seconds) {
    const std::size_t window =
        std::max<std::size_t>(1, static_cast<std::size_t>(seconds * static_cast<float>(s.rate)));
    float best = 0.0f;
    for (std::size_t at = 0; at < s.samples.size(); at += window / 4 + 1) {
        best = std::max(best, rms(s.samples, at, at + window));
    }
    return best;
}

// The ear's weighting of loudness (ITU-R BS.1770's K filter): a high shelf
// of +4 dB above about 1.7 kHz, where the ear is most sensitive, then a high
// pass that ignores what lies below about 40 Hz. The two stages are the
// standard's analogue prototypes, so any sample rate gets the same curve
// (at 48 kHz they are the standard's coefficients).
inline std::vector<double> kWeighted(const Sound& s) {
    struct Stage {
        double b0, b1, b2, a1, a2;
    };
    const double pi = 3.14159265358979323846;
    const double rate = static_cast<double>(s.rate);
    Stage shelf{};
    {
        const double k = std::tan(pi * 1681.974450955533 / rate);
        const double q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        shelf = {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                 (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                 (1.0 - k / q + k * k) / a0};
    }
    Stage highPass{};
    {
        const double k = std::tan(pi * 38.13547087602444 / rate);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        highPass = {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
    }
    std::vector<double> y(s.samples.begin(), s.samples.end());
    for (const Stage& st : {shelf, highPass}) {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : y) {
            const double out = st.b0 * v + st.b1 * x1 + st.b2 * x2 - st.a1 * y1 - st.a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = out;
            v = out;
        }
    }
    return y;
}

// Momentary loudness (LUFS, one channel) of the loudest 400 ms, sliding by
// 10 ms; a sound shorter than the window is measured with silence after it,
// as a meter would. How loud a sound is heard, whatever its peak: a long
// tone is louder than a click of the same peak. -100 for silence.
inline float loudestLufs(const Sound& s) {
    if (s.rate <= 0 || s.samples.empty()) {
        return -100.0f;
    }
    const std::vector<double> k = kWeighted(s);
    std::vector<double> energy(k.size() + 1, 0.0);
    for (std::size_t i = 0; i < k.size(); ++i) {
        energy[i + 1] = energy[i] + k[i] * k[i];
    }
    const std::size_t window = static_cast<std::size_t>(0.4 * s.rate);
    const std::size_t hop = static_cast<std::size_t>(0.01 * s.rate);
    double best = 0.0;
    for (std::size_t at = 0;; at += hop) {
        const std::size_t end = std::min(at + window, k.size());
        best = std::max(best, energy[end] - energy[at]);
        if (end == k.size()) {
            break;
        }
    }
    const double meanSquare = best / static_cast<double>(window);
    return meanSquare > 1e-10 ? static_cast<float>(-0.691 + 10.0 * std::log10(meanSquare))
                              : -100.0f;
}

// The level (dBFS of the RMS) of a stretch, -100 for silence.
inline float levelDb(const std::vector<float>& s, std::size_t from, std::size_t to) {
    const float r = rms(s, from, to);
    return r > 1e-5f ? 20.0f * std::log10(r) : -100.0f;
}

// The mean of all samples: a DC offset, as a fraction of full scale.
inline float mean(const std::vector<float>& s) {
    double sum = 0.0;
    for (float v : s) {
        sum += v;
    }
    return s.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(s.size()));
}

// Goertzel: the energy of one frequency over a stretch.
inline float toneEnergy(const std::vector<float>& s, std::size_t from, std::size_t to, float hz,
                        int rate) {
    const float w = 6.28318530718f * hz / static_cast<float>(rate);
    const float c = 2.0f * std::cos(w);
    float s1 = 0.0f;
    float s2 = 0.0f;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i) {
        const float v = s[i] + c * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return s1 * s1 + s2 * s2 - c * s1 * s2;
}

// The spectral centroid (Hz) of a stretch, over a grid of frequencies: low
// for a thud or a rumble, high for a click or a hiss.
inline float centroid(const std::vector<float>& s, std::size_t from, std::size_t to, int rate) {
    double weighted = 0.0;
    double total = 0.0;
    for (float hz = 50.0f; hz < 0.45f * static_cast<float>(rate); hz *= 1.06f) {
        // Band energy per octave-ish step: weight by the step's width.
        const double e = toneEnergy(s, from, to, hz, rate) * static_cast<double>(hz);
        weighted += e * hz;
        total += e;
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}

struct PitchFrame {
    float time = 0.0f;  // window centre, seconds
    float hz = 0.0f;    // 0 when no clear pitch
};

// The pitch over time by normalised autocorrelation (McLeod's method): the
// first peak of the correlation that comes near the highest is the period,
// so a sound is not read an octave low, and peaks before the correlation
// first turns negative are skipped, so a slow sound is not read as a high one.
inline std::vector<PitchFrame> pitchTrack(const Sound& s, float minHz, float maxHz,
                                          float windowSeconds = 0.05f, float hopSeconds = 0.02f,
                                          float minClarity = 0.6f) {
    std::vector<PitchFrame> frames;
    const float rate = static_cast<float>(s.rate);
    const std::size_t window = static_cast<std::size_t>(windowSeconds * rate);
    const std::size_t hop = std::max<std::size_t>(1, static_cast<std::size_t>(hopSeconds * rate));
    const std::size_t minLag = std::max<std::size_t>(2, static_cast<std::size_t>(rate / maxHz));
    const std::size_t maxLag = static_cast<std::size_t>(rate / minHz) + 1;
    const std::vector<float>& x = s.samples;
    std::vector<float> nsdf(maxLag + 2, 0.0f);
    for (std::size_t at = 0; at + window + maxLag + 1 < x.size(); at += hop) {
        for (std::size_t lag = 0; lag <= maxLag + 1; ++lag) {
            double r = 0.0;
            double m = 0.0;
            for (std::size_t i = at; i < at + window; ++i) {
                r += static_cast<double>(x[i]) * x[i + lag];
                m +=
                    static_cast<double>(x[i]) * x[i] + static_cast<double>(x[i + lag]) * x[i + lag];
            }
            nsdf[lag] = m > 1e-9 ? static_cast<float>(2.0 * r / m) : 0.0f;
        }
        // Key maxima: the highest point of each positive lobe after the first
        // negative one.
        std::vector<std::size_t> keys;
        std::size_t lag = 1;
        while (lag <= maxLag && nsdf[lag] > 0.0f) {
            ++lag;
        }
        while (lag <= maxLag) {
            while (lag <= maxLag && nsdf[lag] <= 0.0f) {
                ++lag;
            }
            std::size_t top = lag;
            while (lag <= maxLag && nsdf[lag] > 0.0f) {
                if (nsdf[lag] > nsdf[top]) {
                    top = lag;
                }
                ++lag;
            }
            if (top <= maxLag && top >= minLag && top + 1 < nsdf.size()) {
                keys.push_back(top);
            }
        }
        float best = 0.0f;
        for (std::size_t k : keys) {
            best = std::max(best, nsdf[k]);
        }
        PitchFrame f;
        f.time = (static_cast<float>(at) + 0.5f * static_cast<float>(window)) / rate;
        if (best >= minClarity) {
            for (std::size_t k : keys) {
                if (nsdf[k] >= 0.9f * best) {
                    const float a = nsdf[k - 1];
                    const float b = nsdf[k];
                    const float c = nsdf[k + 1];
                    const float denom = a - 2.0f * b + c;
                    const float shift = std::abs(denom) > 1e-9f ? 0.5f * (a - c) / denom : 0.0f;
                    f.hz = rate / (static_cast<float>(k) + shift);
                    break;
                }
            }
        }
        frames.push_back(f);
    }
    return frames;
}

struct Glide {
    float start = 0.0f;  // seconds
    float end = 0.0f;
    float lowHz = 0.0f;
    float highHz = 0.0f;
};

// Stretches of at least `minSeconds` where the pitch moves smoothly (no jump
// between frames above `maxStep`, as a fraction) and spans at least
// `minSpan` (highest over lowest, minus one): a voice's slide, which a tune's
// steady notes and their steps do not make.
inline std::vector<Glide> findGlides(const std::vector<PitchFrame>& frames, float minSeconds,
                                     float minSpan, float maxStep = 0.03f) {
    std::vector<Glide> glides;
    std::size_t i = 0;
    while (i < frames.size()) {
        if (frames[i].hz <= 0.0f) {
            ++i;
            continue;
        }
        std::size_t j = i;
        float lo = frames[i].hz;
        float hi = frames[i].hz;
        while (j + 1 < frames.size() && frames[j + 1].hz > 0.0f &&
               std::abs(frames[j + 1].hz / frames[j].hz - 1.0f) <= maxStep) {
            ++j;
            lo = std::min(lo, frames[j].hz);
            hi = std::max(hi, frames[j].hz);
        }
        if (frames[j].time - frames[i].time >= minSeconds && hi / lo - 1.0f >= minSpan) {
            glides.push_back({frames[i].time, frames[j].time, lo, hi});
        }
        i = j + 1;
    }
    return glides;
}

}  // namespace audiomeasure
