#pragma once
// Small audio files built in code: a looping one-instrument XM module and
// PCM RIFF WAVE samples, plus writing bytes to a scratch file.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace mirvo {

namespace audiofixtures {

struct ByteWriter {
    std::vector<uint8_t> bytes;
    void u8(uint32_t v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) { u8(v), u8(v >> 8); }
    void u32(uint32_t v) { u16(v), u16(v >> 16); }
    void text(const std::string& s, size_t width)
    {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : 0);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// Two channels, one 16-row pattern with a C-4 on the first row, one
// instrument whose 8-bit sample is a looping square wave of 32 frames.
inline std::vector<uint8_t> makexm()
{
    ByteWriter w;
    w.text("Extended Module: ", 17);
    w.text("fixture", 20);
    w.u8(0x1a);
    w.text("tests", 20);
    w.u16(0x0104);
    w.u32(276); // header size from here: 4 + 8 fields of 2 + order table
    w.u16(1);   // song length
    w.u16(0);   // restart position
    w.u16(2);   // channels
    w.u16(1);   // patterns
    w.u16(1);   // instruments
    w.u16(1);   // linear frequency table
    w.u16(6);   // speed
    w.u16(125); // tempo
    w.zeros(256);

    const int rows = 16, channels = 2;
    ByteWriter pattern;
    pattern.u8(49), pattern.u8(1), pattern.u8(0), pattern.u8(0), pattern.u8(0); // C-4, instrument 1
    for (int cell = 1; cell < rows * channels; ++cell) pattern.u8(0x80);         // packed empty cell
    w.u32(9);
    w.u8(0);
    w.u16(rows);
    w.u16(uint32_t(pattern.bytes.size()));
    w.bytes.insert(w.bytes.end(), pattern.bytes.begin(), pattern.bytes.end());

    const size_t instrumentstart = w.bytes.size();
    w.u32(263);
    w.text("square", 22);
    w.u8(0);
    w.u16(1);  // samples
    w.u32(40); // sample header size
    w.zeros(96 + 48 + 48);
    w.zeros(2 + 6 + 2 + 4); // envelope counts and points, types, vibrato
    w.u16(0);               // fade-out
    w.zeros(263 - (w.bytes.size() - instrumentstart));

    const int length = 32;
    w.u32(length);
    w.u32(0);      // loop start
    w.u32(length); // loop length
    w.u8(64);      // volume
    w.u8(0);       // finetune
    w.u8(1);       // forward loop, 8-bit
    w.u8(128);     // panning
    w.u8(0);       // relative note
    w.u8(0);
    w.text("square", 22);
    int8_t previous = 0;
    for (int i = 0; i < length; ++i) {
        int8_t v = i < length / 2 ? 100 : -100;
        w.u8(uint8_t(int8_t(v - previous))); // delta coded
        previous = v;
    }
    return w.bytes;
}

// A 16-bit PCM WAVE holding `frames` frames of the same value on every channel.
inline std::vector<uint8_t> makewave(int32_t rate, int channels, int16_t value, int frames)
{
    ByteWriter w;
    uint32_t datasize = uint32_t(frames * channels * 2);
    w.text("RIFF", 4);
    w.u32(36 + datasize);
    w.text("WAVEfmt ", 8);
    w.u32(16);
    w.u16(1); // PCM
    w.u16(uint32_t(channels));
    w.u32(uint32_t(rate));
    w.u32(uint32_t(rate * channels * 2));
    w.u16(uint32_t(channels * 2));
    w.u16(16);
    w.text("data", 4);
    w.u32(datasize);
    for (int i = 0; i < frames * channels; ++i) w.u16(uint16_t(value));
    return w.bytes;
}

// Writes bytes to a file of this process in the temporary folder and gives its path.
inline std::string writescratch(const std::string& name, const std::vector<uint8_t>& bytes)
{
    auto path = std::filesystem::temp_directory_path() / ("mirvo2-sound-" + std::to_string(::getpid()) + "-" + name);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

} // namespace audiofixtures

} // namespace mirvo
