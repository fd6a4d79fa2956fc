/*
 * Builds mono float sound a sample at a time and prepares it for writing as WAV. The oscillators
 * keep only a phase in 0..1 and take the current pitch on each call. The filters keep their
 * history between calls, so their settings can change mid-sound. The free functions add modal hits
 * and plucked strings into a caller's buffer, then fade, remove DC, limit and encode it.
 * setLoudness ties loudestLufs and limitPeaks together, measuring, scaling and limiting in rounds.
 */
#include "tools/datagen/Synth.h"

#include <algorithm>
#include <cmath>

namespace datagen {

// Writes a 44-byte header and then two bytes per sample, so 1000 samples give a 2044-byte result.
std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples, int rate) {
    std::vector<std::uint8_t> out;
    out.reserve(44 + samples.size() * 2);
    // Emits the lowest byte first, giving the little-endian order that RIFF uses.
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
    // Counts everything after this field: 4 bytes of "WAVE", 24 of the fmt chunk, 8 of the data
    // chunk's header, then the data.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<std::uint32_t>(rate), 4);
    // Byte rate is two bytes per mono 16-bit frame, so 44100 gives 88200; the block align that
    // follows is those same 2 bytes.
    put(static_cast<std::uint32_t>(rate) * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float s : samples) {
        // Scaling by 32767 maps +1 to 32767 and -1 to -32767; 0.5 gives 16383.5, which lround
        // takes to 16384.
        const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
        put(static_cast<std::uint32_t>(static_cast<std::int16_t>(v)) & 0xFFFF, 2);
    }
    return out;
}

// Note 69 is 440 Hz and 12 notes double the pitch, so 60 gives about 261.6 Hz.
float midiHz(float note) {
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

void fadeOut(std::vector<float>& buf, int rate, float seconds) {
    // Capped at the buffer size, so a buffer shorter than the fade fades over its whole length.
    const std::size_t out = std::min(buf.size(), static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out; ++i) {
        // i counts back from the end: with out = 4 the last four samples get 0.75, 0.5, 0.25, 0.
        buf[buf.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
    }
}

namespace {

// One second-order section in double precision, for measuring.
struct Section {
    // Coefficients are normalised so a0 is one; run filters in place, starting each call from
    // silence.
    double b0, b1, b2, a1, a2;
    void run(std::vector<double>& x) const {
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        for (double& v : x) {
            const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = v;
            y2 = y1;
            y1 = y;
            v = y;
        }
    }
};

}  // namespace

float loudestLufs(const std::vector<float>& buf, int rate) {
    if (buf.empty() || rate <= 0) {
        return -100.0f;
    }
    // The standard's two stages as analogue prototypes, so any rate gets the
    // same curve (at 48 kHz these are the standard's coefficients).
    const double pi = 3.14159265358979323846;
    const double fs = static_cast<double>(rate);
    // A double copy, so the caller's buffer is untouched and long sums keep their precision.
    std::vector<double> x(buf.begin(), buf.end());
    {
        // Pre-warped bilinear transform: tan(pi f / fs) places the prototype's corner at the same
        // frequency at any rate.
        const double k = std::tan(pi * 1681.974450955533 / fs);
        const double q = 0.7071752369554196;
        const double vh = std::pow(10.0, 3.999843853973347 / 20.0);
        const double vb = std::pow(vh, 0.4996667741545416);
        const double a0 = 1.0 + k / q + k * k;
        Section{(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0,
                (vh - vb * k / q + k * k) / a0, 2.0 * (k * k - 1.0) / a0,
                (1.0 - k / q + k * k) / a0}
            .run(x);
    }
    {
        const double k = std::tan(pi * 38.13547087602444 / fs);
        const double q = 0.5003270373238773;
        const double a0 = 1.0 + k / q + k * k;
        // The 1, -2, 1 numerator puts a double zero at DC.
        Section{1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0}.run(x);
    }
    // Prefix sums of squares: energy[j] - energy[i] is the energy of samples i..j-1, so each
    // window costs one subtraction.
    std::vector<double> energy(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        energy[i + 1] = energy[i] + x[i] * x[i];
    }
    // At 48000 Hz the window is 19200 samples and the hop 480.
    const std::size_t window = static_cast<std::size_t>(0.4 * fs);
    const std::size_t hop = static_cast<std::size_t>(0.01 * fs);
    double best = 0.0;
    // The last window is clipped at the buffer's end and the loop stops once a window reaches it.
    for (std::size_t at = 0;; at += hop) {
        const std::size_t end = std::min(at + window, x.size());
        best = std::max(best, energy[end] - energy[at]);
        if (end == x.size()) {
            break;
        }
    }
    // Dividing by the full window even when the clipped window was shorter is what counts the
    // missing part as silence.
    const double meanSquare = best / static_cast<double>(window);
    // A mean square of 1 gives -0.691; 1e-10 is -100 dB, below which the silent value is returned.
    return meanSquare > 1e-10 ? static_cast<float>(-0.691 + 10.0 * std::log10(meanSquare))
                              : -100.0f;
}

void limitPeaks(std::vector<float>& buf, int rate, float ceiling) {
    const std::size_t n = buf.size();
    // 2 ms in samples, at least one: 96 at 48000 Hz.
    const std::size_t ahead = std::max<std::size_t>(1, static_cast<std::size_t>(0.002f * rate));
    // The gain each sample needs, then the least of it within `ahead` either
    // side, held and released slowly.
    std::vector<float> need(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float m = std::abs(buf[i]);
        // The gain that would bring this sample down to the ceiling: a ceiling of 0.9 and a sample
        // of 1.2 give 0.75.
        need[i] = m > ceiling ? ceiling / m : 1.0f;
    }
    // Per-sample factor by which the gain's distance below 1 shrinks, falling by e every 60 ms.
    const float release = std::exp(-1.0f / (0.06f * static_cast<float>(rate)));
    std::vector<float> held(n);
    float g = 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        float m = 1.0f;
        const std::size_t from = i >= ahead ? i - ahead : 0;
        // The least need over i-ahead..i+ahead, clipped at both ends; this costs about n times
        // 2·ahead steps.
        for (std::size_t k = from; k <= std::min(n - 1, i + ahead); ++k) {
            m = std::min(m, need[k]);
        }
        // The gain drops at once to m but climbs back towards 1 only at the release rate.
        g = std::min(m, 1.0f - (1.0f - g) * release);
        held[i] = g;
    }
    // Averaging over the `ahead` samples before each makes the dip smooth;
    // every value averaged for sample i had sample i in its window, so the
    // gain there is no more than it needs.
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sum += held[i];
        if (i >= ahead) {
            sum -= held[i - ahead];
        }
        // Near the start fewer than `ahead` values are in the sum, so the average divides by how
        // many there are.
        const std::size_t count = std::min(i + 1, ahead);
        buf[i] *= static_cast<float>(sum / static_cast<double>(count));
    }
}

namespace {

float peakOf(const std::vector<float>& buf) {
    float m = 0.0f;
    for (float s : buf) {
        m = std::max(m, std::abs(s));
    }
    return m;
}

}  // namespace

void setLoudness(std::vector<float>& buf, int rate, float lufs, float ceiling) {
    // Limiting lowers the loudness a little, so scale and limit again; the
    // rounds come within a few hundredths of a unit (a sound limited hard,
    // within a few tenths).
    for (int round = 0; round < 20; ++round) {
        const float now = loudestLufs(buf, rate);
        if (now <= -100.0f) {
            return;
        }
        // Close enough; a larger gap leads to another scale-and-limit round, at most 20.
        if (std::abs(now - lufs) < 0.02f) {
            break;
        }
        // A dB gap turned into a gain: from -20 towards -14 gives k of about 2.0.
        const float k = std::pow(10.0f, (lufs - now) / 20.0f);
        for (float& s : buf) {
            s *= k;
        }
        // Limiting only past the ceiling, so a buffer with headroom is simply scaled.
        if (peakOf(buf) > ceiling) {
            limitPeaks(buf, rate, ceiling);
        }
    }
}

void removeDc(std::vector<float>& buf, int rate, float hz, bool looped) {
    // A one-pole high pass: y = x - x[-1] + r y[-1].
    const float r = std::exp(-kTau * hz / static_cast<float>(rate));
    float x1 = 0.0f;
    float y1 = 0.0f;
    // A warm-up pass that writes nothing: x1 starts at the last sample, so the state at the start
    // is as if the loop's own end had come before it.
    if (looped && !buf.empty()) {
        x1 = buf.back();
        for (float x : buf) {
            y1 = x - x1 + r * y1;
            x1 = x;
        }
    }
    for (float& x : buf) {
        const float y = x - x1 + r * y1;
        x1 = x;
        y1 = y;
        x = y;
    }
}

namespace {

// The polyBLEP correction for a step at phase 0 of a wave at `dt` per sample.
float blep(float t, float dt) {
    // In the first dt after the step, with t scaled to 0..1, this gives 2t - t² - 1, rising from
    // -1 to 0.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    // In the last dt before the step, with t in -1..0, this gives t² + 2t + 1, rising from 0 to 1.
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

}  // namespace

float CSaw::next(float hz, int rate) {
    // Capped at half a cycle per sample so the regions before and after the step never overlap.
    const float dt = std::min(hz / static_cast<float>(rate), 0.5f);
    // The naive ramp runs -1..1; the correction rounds off its fall at the wrap.
    const float v = 2.0f * m_phase - 1.0f - blep(m_phase, dt);
    m_phase += dt;
    m_phase -= std::floor(m_phase);
    return v;
}

float CPulse::next(float hz, int rate, float duty) {
    const float dt = std::min(hz / static_cast<float>(rate), 0.5f);
    // The rising step at phase 0 gets the correction added; the fall at `duty` is corrected by
    // evaluating blep on the phase shifted so that duty sits at 0.
    float v = m_phase < duty ? 1.0f : -1.0f;
    v += blep(m_phase, dt);
    float shifted = m_phase - duty;
    shifted -= std::floor(shifted);
    v -= blep(shifted, dt);
    m_phase += dt;
    m_phase -= std::floor(m_phase);
    return v;
}

float CSine::next(float hz, int rate) {
    // The value is taken before advancing, so the first call returns sin(0) = 0.
    const float v = std::sin(kTau * m_phase);
    advance(hz, rate);
    return v;
}

float CSine::next(float hz, int rate, float pm) {
    const float v = std::sin(kTau * m_phase + pm);
    advance(hz, rate);
    return v;
}

void CSine::advance(float hz, int rate) {
    m_phase += hz / static_cast<float>(rate);
    m_phase -= std::floor(m_phase);
}

void CBiquad::setCookbook(float hz, float q, int rate, Shape shape) {
    // Clamping to 0.45 of the rate keeps w below 0.9 pi, away from where sin(w), and so alpha,
    // reaches zero.
    const float w = kTau * std::min(hz, 0.45f * rate) / rate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float c = std::cos(w);
    const float a0 = 1.0f + alpha;
    switch (shape) {
        case Shape::LowPass:
            m_b0 = (1.0f - c) * 0.5f / a0;
            m_b1 = (1.0f - c) / a0;
            m_b2 = m_b0;
            break;
        case Shape::HighPass:
            m_b0 = (1.0f + c) * 0.5f / a0;
            m_b1 = -(1.0f + c) / a0;
            m_b2 = m_b0;
            break;
        case Shape::BandPass:
            m_b0 = alpha / a0;
            m_b1 = 0.0f;
            m_b2 = -alpha / a0;
            break;
    }
    m_a1 = -2.0f * c / a0;
    m_a2 = (1.0f - alpha) / a0;
}

float CBiquad::process(float x) {
    // Direct form I: the x and y history survives a coefficient change, which is what keeps a
    // sweep smooth.
    const float y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
    m_x2 = m_x1;
    m_x1 = x;
    m_y2 = m_y1;
    m_y1 = y;
    return y;
}

void COnePole::setCutoff(float hz, int rate) {
    // Until this is called m_a is 1 and the output simply follows the input.
    m_a = 1.0f - std::exp(-kTau * hz / static_cast<float>(rate));
}

float COnePole::process(float x) {
    // Moves a fraction m_a of the way towards x on each call.
    m_y += m_a * (x - m_y);
    return m_y;
}

// Expects points sorted by time; a linear scan finds the first point at or after t.
float curve(const std::vector<std::pair<float, float>>& points, float t) {
    if (points.empty()) {
        return 0.0f;
    }
    if (t <= points.front().first) {
        return points.front().second;
    }
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (t <= points[i].first) {
            const auto& a = points[i - 1];
            const auto& b = points[i];
            // With (0, 0) and (2, 1), t = 0.5 gives u = 0.25 and the value 0.25; the max keeps the
            // division finite.
            const float u = (t - a.first) / std::max(b.first - a.first, 1e-6f);
            return a.second + (b.second - a.second) * u;
        }
    }
    return points.back().second;
}

void addModes(std::vector<float>& buf, int rate, int start, const std::vector<Mode>& modes,
              float gain) {
    for (const Mode& m : modes) {
        // A mode at or above Nyquist would alias, so it is dropped.
        if (m.hz >= 0.5f * rate) {
            continue;
        }
        // A rotating phasor: one complex multiply per sample instead of a sine.
        const float w = kTau * m.hz / rate;
        // The per-sample factor that brings the level to 1/e after `decay` seconds.
        const float fall = std::exp(-1.0f / (m.decay * rate));
        const float cr = std::cos(w) * fall;
        const float ci = std::sin(w) * fall;
        // The phasor starts on the real axis and the imaginary part is output, so every mode
        // starts at zero, as a sine.
        float re = m.level * gain;
        float im = 0.0f;
        // Seven decay times, by which the level is e^-7, about 0.0009 of its start.
        const std::size_t length = static_cast<std::size_t>(m.decay * 7.0f * rate);
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t at = static_cast<std::size_t>(start) + i;
            // Unlike addPluck, modes stop at the buffer's end rather than wrapping.
            if (at >= buf.size()) {
                break;
            }
            buf[at] += im;
            const float r = re * cr - im * ci;
            im = re * ci + im * cr;
            re = r;
        }
    }
}

void addPluck(std::vector<float>& buf, int rate, int start, float hz, float seconds, float gain,
              float brightness, float decay, CRandom& rnd) {
    // The softening filter mixes the oldest sample with the one after it,
    // which shortens the loop by (1 - keep); the ring is lengthened by that
    // and an all-pass takes the fraction, so every note stays in tune.
    const float keep = 0.5f + 0.45f * brightness;
    const float period = static_cast<float>(rate) / hz;
    // Brightness 0 gives keep 0.5 and adds half a sample; brightness 1 gives keep 0.95 and adds
    // 0.05.
    const float delay = period + (1.0f - keep);
    // At 48000 Hz, 440 Hz and keep 0.5: delay 109.59, ring 109, frac 0.59; the 0.1 keeps frac from
    // nearing zero.
    const int ring = std::max(2, static_cast<int>(std::floor(delay - 0.1f)));
    const float frac = delay - static_cast<float>(ring);
    // First-order all-pass coefficient for a delay of about frac samples: frac 0.59 gives c of
    // about 0.258.
    const float c = (1.0f - frac) / (1.0f + frac);
    // Per-period loss that gives the asked decay.
    const float loss = std::exp(-period / (decay * rate));
    std::vector<float> line(static_cast<std::size_t>(ring));
    COnePole soften;
    soften.setCutoff(hz * (1.0f + 14.0f * brightness), rate);
    for (float& v : line) {
        v = soften.process(rnd.range(-1.0f, 1.0f));
    }
    float mean = 0.0f;
    for (float v : line) {
        mean += v;
    }
    mean /= static_cast<float>(line.size());
    // Subtracting the mean so the recirculating noise carries no DC.
    for (float& v : line) {
        v -= mean;
    }
    float apIn = 0.0f;
    float apOut = 0.0f;
    std::size_t idx = 0;
    const std::size_t count = static_cast<std::size_t>(seconds * rate);
    const std::size_t release = static_cast<std::size_t>(0.02f * rate);
    for (std::size_t i = 0; i < count; ++i) {
        // The oldest sample is what sounds, before it is replaced by the filtered value.
        const float x = line[idx];
        const float nextSample = line[(idx + 1) % line.size()];
        const float lp = loss * (keep * x + (1.0f - keep) * nextSample);
        const float ap = c * lp + apIn - c * apOut;
        apIn = lp;
        apOut = ap;
        line[idx] = ap;
        idx = (idx + 1) % line.size();
        float env = 1.0f;
        // A linear ramp to zero over the last 20 ms, so the note never ends on a step.
        if (i + release > count) {
            env = static_cast<float>(count - i) / static_cast<float>(release);
        }
        addWrapped(buf, static_cast<std::size_t>(start) + i, x * gain * env);
    }
}

}  // namespace datagen
