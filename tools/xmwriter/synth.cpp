#include "synth.h"

#include <algorithm>
#include <cmath>

namespace mirvo {

namespace {

constexpr double pi = 3.14159265358979323846;

// Smooths the step of a naive saw or pulse over one sample on each side, which
// removes most of its aliasing.
double polyblep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Oscillator {
    double phase = 0;
    std::vector<double> partials; // piano and organ keep one phase per partial
};

double wrap(double x) { return x - std::floor(x); }

// One sample of the waveform at `phase` advancing by `dt` cycles a sample.
double oscillate(const Voice& v, Oscillator& o, double dt, double t)
{
    const double p = o.phase;
    if (v.wave == "sine") return std::sin(2 * pi * p);
    if (v.wave == "triangle") return 1.0 - 4.0 * std::fabs(p - 0.5);
    if (v.wave == "saw") return 2.0 * p - 1.0 - polyblep(p, dt);
    if (v.wave == "square" || v.wave == "pulse") {
        const double d = v.wave == "square" ? 0.5 : v.duty;
        double s = p < d ? 1.0 : -1.0;
        s += polyblep(p, dt);
        s -= polyblep(wrap(p + 1.0 - d), dt);
        // A pulse spends more time on one side: its average, 2d - 1, would
        // sit in the mix as a constant offset for as long as the note is held.
        return s - (2.0 * d - 1.0);
    }
    if (v.wave == "fm") {
        const double index = v.fmindex * std::exp(-v.fmdecay * t);
        return std::sin(2 * pi * p + index * std::sin(2 * pi * wrap(p * v.fmratio)));
    }
    if (v.wave == "piano" || v.wave == "organ") {
        // Partials, each with its own phase; piano strings are slightly
        // stretched and their upper partials die sooner.
        static const double drawbars[] = {1.0, 0.8, 0.6, 0.0, 0.35, 0.0, 0.2, 0.15};
        const bool piano = v.wave == "piano";
        const int count = piano ? 12 : 8;
        if (o.partials.empty()) o.partials.assign(count, 0.0);
        double s = 0;
        for (int n = 1; n <= count; ++n) {
            double ratio = n, amp;
            if (piano) {
                ratio = n * std::sqrt(1.0 + 0.0004 * n * n);
                amp = std::pow(double(n), -1.4) * std::exp(-t * 0.9 * (n - 1));
            } else {
                amp = drawbars[n - 1];
            }
            const double step = dt * ratio;
            if (step < 0.45) s += amp * std::sin(2 * pi * o.partials[n - 1]);
            o.partials[n - 1] = wrap(o.partials[n - 1] + step);
        }
        return s;
    }
    return 0.0; // "none": noise only
}

struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad make(bool low, double cutoff, double rate)
    {
        Biquad f;
        const double w = 2 * pi * std::min(cutoff, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2 * 0.7071);
        const double c = std::cos(w), a0 = 1 + alpha;
        if (low) {
            f.b0 = (1 - c) / 2 / a0; f.b1 = (1 - c) / a0; f.b2 = f.b0;
        } else {
            f.b0 = (1 + c) / 2 / a0; f.b1 = -(1 + c) / a0; f.b2 = f.b0;
        }
        f.a1 = -2 * c / a0;
        f.a2 = (1 - alpha) / a0;
        return f;
    }
    double run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1; x1 = x; y2 = y1; y1 = y;
        return y;
    }
};

// Takes out what lies below hearing: a sine swept from phase 0, an FM wave
// whose modulator does not divide the carrier, a bent pulse, all have an
// average that is not zero, and every note would add that as an offset to
// the mix. One pole at 5 Hz: no audible note loses anything.
void blockdc(std::vector<float>& samples, double rate)
{
    const double pole = std::exp(-2 * pi * 5.0 / rate);
    double previousin = 0, previousout = 0;
    for (float& s : samples) {
        const double out = s - previousin + pole * previousout;
        previousin = s;
        previousout = out;
        s = float(out);
    }
}

} // namespace

std::vector<float> synthesize(const Voice& v, double frequency, double rate, double seconds)
{
    const size_t count = size_t(std::llround(seconds * rate));
    std::vector<float> out(count);
    uint32_t noisestate = v.seed * 2654435761u + 12345u;
    auto whitenoise = [&noisestate] {
        noisestate = noisestate * 1664525u + 1013904223u;
        return double(noisestate >> 8) / double(1u << 23) - 1.0;
    };

    // Every copy of the oscillator: each chord note times each detuned voice.
    struct Copy {
        Oscillator osc;
        double ratio;
    };
    std::vector<Copy> copies;
    for (double semis : v.chord) {
        for (int k = 0; k < v.voices; ++k) {
            const double spread = v.voices > 1 ? (double(k) / (v.voices - 1) - 0.5) * v.detune : 0.0;
            Copy c;
            c.ratio = std::pow(2.0, semis / 12.0 + spread / 1200.0);
            c.osc.phase = v.voices > 1 ? (whitenoise() + 1.0) / 2.0 : 0.0;
            copies.push_back(c);
        }
    }

    Biquad low1, low2, high1, high2;
    if (v.lowpass > 0) low1 = low2 = Biquad::make(true, v.lowpass, rate);
    if (v.highpass > 0) high1 = high2 = Biquad::make(false, v.highpass, rate);

    for (size_t i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        double semis = 0;
        if (v.glide != 0) semis += v.glide * std::exp(-t / v.glidetime);
        if (v.vibdepth != 0) semis += v.vibdepth * std::sin(2 * pi * v.vibrate * t);
        const double f = frequency * std::pow(2.0, semis / 12.0);

        double s = 0;
        for (Copy& c : copies) {
            const double dt = f * c.ratio / rate;
            s += oscillate(v, c.osc, dt, t);
            c.osc.phase = wrap(c.osc.phase + dt);
        }
        s /= std::sqrt(double(copies.size()));
        if (v.noise > 0) {
            const double n = v.noise * whitenoise();
            s += v.noisetau > 0 ? n * std::exp(-t / v.noisetau) : n;
        }
        if (v.lowpass > 0) s = low2.run(low1.run(s));
        if (v.highpass > 0) s = high2.run(high1.run(s));
        if (v.drive > 0) s = std::tanh(s * (1 + v.drive)) / std::tanh(1 + v.drive);
        if (v.tau > 0) s *= std::exp(-t / v.tau);
        if (v.attack > 0 && t < v.attack) s *= t / v.attack;
        out[i] = float(s);
    }

    blockdc(out, rate);
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    if (peak > 0)
        for (float& s : out) s /= peak;
    return out;
}

void fadetail(std::vector<float>& samples)
{
    const size_t fade = samples.size() / 6;
    for (size_t i = 0; i < fade; ++i)
        samples[samples.size() - 1 - i] *= float(0.5 - 0.5 * std::cos(pi * double(i) / double(fade)));
}

void crossfadeloop(std::vector<float>& samples, size_t loopstart, bool equalpower)
{
    const size_t end = samples.size();
    const size_t length = end - loopstart;
    const size_t fade = std::min(loopstart, length / 2);
    if (fade == 0) return;
    for (size_t i = end - fade; i < end; ++i) {
        const double t = double(i - (end - fade)) / double(fade);
        const double out = equalpower ? std::cos(t * pi / 2) : 1.0 - t;
        const double in = equalpower ? std::sin(t * pi / 2) : t;
        samples[i] = float(samples[i] * out + samples[i - length] * in);
    }
    // An equal-power fade of similar material can rise above the peak.
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    if (peak > 1)
        for (float& s : samples) s /= peak;
}

} // namespace mirvo
