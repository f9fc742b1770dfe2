#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mirvo {

// The sound of one instrument, as the score describes it. Times in seconds,
// pitches in semitones, frequencies in Hz.
struct Voice {
    std::string wave = "sine"; // sine triangle saw square pulse fm piano organ none
    double duty = 0.5;         // pulse width
    int voices = 1;            // detuned copies of the oscillator
    double detune = 0;         // spread of those copies, in cents
    std::vector<double> chord{0}; // semitone offsets sounding together
    double fmratio = 1, fmindex = 0, fmdecay = 0; // fm: modulator ratio, depth, depth fall per second
    double glide = 0, glidetime = 0.05; // pitch starts `glide` semitones off and settles
    double vibdepth = 0, vibrate = 5;   // baked-in vibrato, semitones and Hz
    double noise = 0, noisetau = 0;     // white noise mixed in, with its own decay
    double tau = 0;                     // amplitude decay time constant, 0 = steady
    double attack = 0.002;              // fade in baked into the sample
    double lowpass = 0, highpass = 0;   // two-pole cutoffs, 0 = off
    double drive = 0;                   // soft saturation amount
    uint32_t seed = 1;
};

// Renders `seconds` of the voice at `rate` samples per second with its
// fundamental at `frequency`, peak-normalised to 1.
std::vector<float> synthesize(const Voice& v, double frequency, double rate, double seconds);

// Fades the last sixth of a one-shot sample out, so that a decay cut short by
// the sample's length does not end on a click.
void fadetail(std::vector<float>& samples);

// Makes `samples` loop from `loopstart` to its end without a click by fading
// the tail into the material just before the loop start. Detuned or chorded
// sound is uncorrelated across the seam and keeps its level only with an
// equal-power fade; a single periodic wave wants a linear one.
void crossfadeloop(std::vector<float>& samples, size_t loopstart, bool equalpower);

} // namespace mirvo
