#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mirvo {

// A FastTracker 2 module as the writer lays it out: flat patterns of cells,
// one sample per instrument.

constexpr uint8_t xmkeyoff = 97;

struct XmCell {
    uint8_t note = 0;   // 1 = C-0 ... 96 = B-7, 97 = key off
    uint8_t instrument = 0;
    uint8_t volume = 0; // volume column byte, 0x10 + volume for a set-volume
    uint8_t effect = 0;
    uint8_t param = 0;
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells; // rows * channels, row-major
};

struct XmEnvelopePoint {
    uint16_t tick;
    uint16_t value; // 0..64
};

struct XmInstrument {
    std::string name;
    std::vector<int16_t> samples;
    uint32_t loopstart = 0;  // in samples
    uint32_t looplength = 0; // 0 = no loop
    uint8_t volume = 64;
    int8_t finetune = 0;
    int8_t relativenote = 0;
    uint8_t panning = 128;
    std::vector<XmEnvelopePoint> envelope; // empty = no volume envelope
    int sustainpoint = -1;
    uint16_t fadeout = 0;
    uint8_t vibratodepth = 0, vibratorate = 0, vibratosweep = 0;
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

std::vector<uint8_t> writexm(const XmModule& module);

} // namespace mirvo
