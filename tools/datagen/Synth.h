#pragma once

// The building blocks of the game's synthesised sounds and songs: oscillators
// that follow a changing pitch, resonant filters whose centre may move every
// sample, a plucked string, and the WAV writer. Everything is mono float in
// -1..1 at the rate the caller names; nothing here keeps global state, so the
// same calls give the same samples on every run.

#include "tools/datagen/Noise.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace datagen {

constexpr float kTau = 6.28318530718f;

// 16-bit PCM, mono. Samples beyond -1..1 are clamped (callers normalise first).
std::vector<std::uint8_t> encodeWav(const std::vector<float>& samples, int rate);

float midiHz(float note);

// A linear fade over the last `seconds`, so a sound never stops on a step.
void fadeOut(std::vector<float>& buf, int rate, float seconds);

// How loud a listener hears the buffer, in LUFS: its loudest 400 ms (sliding
// by 10 ms) after the ear's weighting of ITU-R BS.1770 (a shelf lifting what
// lies above about 1.7 kHz, a high pass below about 40 Hz). Unlike the peak,
// it ranks a sustained tone above a short hit of the same peak. A buffer
// shorter than the window is measured with silence after it. -100 when silent.
float loudestLufs(const std::vector<float>& buf, int rate);

// A look-ahead peak limiter: the gain dips smoothly (over 2 ms, before the
// peak arrives) wherever a sample would pass `ceiling`, and recovers over
// about 60 ms. Leaves a buffer that stays under the ceiling untouched.
void limitPeaks(std::vector<float>& buf, int rate, float ceiling);

// Scales the buffer to the given loudest-400-ms loudness; where that would
// take a peak past `ceiling`, the peak is limited instead, so the loudness
// is reached without clipping (a silent buffer stays silent).
void setLoudness(std::vector<float>& buf, int rate, float lufs, float ceiling);

// Removes a DC offset with a gentle high pass at `hz` (a few Hz: nothing
// audible goes). With `looped` the buffer is a loop, and the filter first
// runs once round it, so the filtered loop still joins without a seam.
void removeDc(std::vector<float>& buf, int rate, float hz, bool looped);

// A sawtooth whose frequency may change every sample, with its steps
// smoothed (polyBLEP) so a high note does not alias into a whistle.
class CSaw {
public:
    float next(float hz, int rate);

private:
    float m_phase = 0.0f;
};

// A pulse wave of the given duty (0.5 is a square), smoothed like the saw.
// Its mean is 2 duty - 1, not zero, away from a square.
class CPulse {
public:
    float next(float hz, int rate, float duty);

private:
    float m_phase = 0.0f;
};

// A sine whose frequency may change every sample.
class CSine {
public:
    float next(float hz, int rate);
    // The same, its phase pushed by `pm` radians this sample: the carrier of
    // an FM (phase-modulated) tone. The push does not accumulate.
    float next(float hz, int rate, float pm);

private:
    void advance(float hz, int rate);

    float m_phase = 0.0f;
};

// A second-order filter (the audio cookbook's forms). set* may be called every
// sample: the state is kept, so a sweep stays smooth.
class CBiquad {
public:
    void setLowPass(float hz, float q, int rate) { setCookbook(hz, q, rate, Shape::LowPass); }
    void setHighPass(float hz, float q, int rate) { setCookbook(hz, q, rate, Shape::HighPass); }
    // Peak gain 1 at the centre.
    void setBandPass(float hz, float q, int rate) { setCookbook(hz, q, rate, Shape::BandPass); }
    float process(float x);

private:
    enum class Shape { LowPass, HighPass, BandPass };
    void setCookbook(float hz, float q, int rate, Shape shape);

    float m_b0 = 1.0f, m_b1 = 0.0f, m_b2 = 0.0f, m_a1 = 0.0f, m_a2 = 0.0f;
    float m_x1 = 0.0f, m_x2 = 0.0f, m_y1 = 0.0f, m_y2 = 0.0f;
};

// A one-pole low pass: cheap smoothing for noise and control curves.
class COnePole {
public:
    void setCutoff(float hz, int rate);
    float process(float x);

private:
    float m_a = 1.0f;
    float m_y = 0.0f;
};

// Piecewise-linear curve through (time, value) points; flat beyond the ends.
float curve(const std::vector<std::pair<float, float>>& points, float t);

// A decaying sum of sines: struck wood, metal and bells are a handful of
// inharmonic modes, each with its own frequency, level and decay time.
struct Mode {
    float hz;
    float level;
    float decay;  // seconds to fall to 1/e
};
void addModes(std::vector<float>& buf, int rate, int start, const std::vector<Mode>& modes,
              float gain);

// A plucked string (Karplus-Strong): a burst of noise recirculating through a
// tuned delay with a softening filter. `brightness` 0..1 sets how much of the
// pluck's edge survives; `decay` the seconds to fall to 1/e. Added into the
// buffer at `start`, wrapping past the end (for songs that loop).
void addPluck(std::vector<float>& buf, int rate, int start, float hz, float seconds, float gain,
              float brightness, float decay, CRandom& rnd);

// Adds into a buffer that loops: what runs past the end sounds at its start.
inline void addWrapped(std::vector<float>& buf, std::size_t at, float v) {
    buf[at % buf.size()] += v;
}

}  // namespace datagen
