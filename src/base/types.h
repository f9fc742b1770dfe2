#pragma once
#include <cstdint>
#include <string>

namespace mirvo {

// A colour triple, stored red, green, blue. In bitmap memory pixels are blue,
// green, red (and a fourth byte in 32-bit bitmaps).
struct Color {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Color, Color) = default;
};

// A colour value with red in the low byte, as the tables of the disk give them.
constexpr Color colorfromvalue(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16)}; }

// A font as the controls hold it: a value they copy and recolour freely.
// Sizes are in points at 96 dpi, as on the original desktop (8 pt is 11 px,
// 10 pt is 13 px). The main window's font is "Arial" bold at 10 pt.
struct Font {
    std::string name = "Arial";
    int size = 10;
    bool bold = false;
    bool italic = false;
    Color color;

    int pixelheight() const { return (size * 96 + 36) / 72; }
};

} // namespace mirvo
