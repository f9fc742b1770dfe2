/*
 * Builds an XmModule into the bytes of an XM file in one growing little-endian buffer. writexm
 * writes the fixed header and a 256-entry order table, then each pattern packed cell by cell, then
 * each instrument with its single delta-coded sample. Patterns and instruments go out in vector
 * order, so a vector index is the number that orders and cells use.
 */
#include "xm.h"

#include <algorithm>

namespace mirvo {

namespace {

struct Out {
    std::vector<uint8_t> bytes;
    void u8(uint8_t v) { bytes.push_back(v); }
    void u16(uint16_t v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    // Fixed-width text, padded with zeros (FT2 pads names this way).
    void text(const std::string& s, size_t width, char pad = '\0')
    {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : uint8_t(pad));
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
};

// A cell with every field set is stored whole; any other gets a mask byte
// (0x80 | which fields follow), so an empty cell costs one byte.
void packcell(Out& out, const XmCell& c)
{
    uint8_t mask = 0;
    if (c.note) mask |= 1;
    if (c.instrument) mask |= 2;
    if (c.volume) mask |= 4;
    if (c.effect) mask |= 8;
    if (c.param) mask |= 16;
    // A zero field counts as absent and is left out, so a cell with every field zero packs to the
    // single byte 0x80.
    if (mask == 31) {
        out.u8(c.note); out.u8(c.instrument); out.u8(c.volume); out.u8(c.effect); out.u8(c.param);
        return;
    }
    out.u8(0x80 | mask);
    if (mask & 1) out.u8(c.note);
    if (mask & 2) out.u8(c.instrument);
    if (mask & 4) out.u8(c.volume);
    if (mask & 8) out.u8(c.effect);
    if (mask & 16) out.u8(c.param);
}

void writepattern(Out& out, const XmPattern& p)
{
    // The cells are packed into a separate buffer first because the header must state their packed
    // size before them.
    Out data;
    for (const XmCell& c : p.cells) packcell(data, c);
    // 9 is the header length: this u32, the packing byte, then rows and packed size as u16
    // (4+1+2+2).
    out.u32(9);
    out.u8(0);
    out.u16(uint16_t(p.rows));
    out.u16(uint16_t(data.bytes.size()));
    out.bytes.insert(out.bytes.end(), data.bytes.begin(), data.bytes.end());
}

void writeinstrument(Out& out, const XmInstrument& in)
{
    // 263 is every byte written from here up to the reserved 22 zeros:
    // 4+22+1+2+4+96+48+48+14+2+22.
    out.u32(263);
    out.text(in.name, 22);
    out.u8(0);
    out.u16(1);
    out.u32(40);
    out.zeros(96); // every key plays sample 0
    for (size_t i = 0; i < 12; ++i) {
        const XmEnvelopePoint p = i < in.envelope.size() ? in.envelope[i] : XmEnvelopePoint{0, 0};
        out.u16(p.tick);
        out.u16(p.value);
    }
    out.zeros(48); // no panning envelope
    out.u8(uint8_t(in.envelope.size()));
    out.u8(0);
    out.u8(uint8_t(std::max(in.sustainpoint, 0)));
    out.u8(0); out.u8(0);       // volume loop start, end
    out.u8(0); out.u8(0); out.u8(0);
    uint8_t voltype = 0;
    if (!in.envelope.empty()) voltype |= 1;
    if (in.sustainpoint >= 0) voltype |= 2;
    out.u8(voltype);
    out.u8(0);
    out.u8(0); // sine auto-vibrato
    out.u8(in.vibratosweep);
    out.u8(in.vibratodepth);
    out.u8(in.vibratorate);
    out.u16(in.fadeout);
    out.zeros(22);

    const uint32_t bytes = uint32_t(in.samples.size() * 2);
    out.u32(bytes);
    // Loop points are kept in samples but stored in bytes, two per 16-bit sample.
    out.u32(in.loopstart * 2);
    out.u32(in.looplength * 2);
    out.u8(in.volume);
    out.u8(uint8_t(in.finetune));
    // Bit 0 selects a forward loop when a loop length is set; 0x10 marks 16-bit data.
    out.u8(uint8_t((in.looplength ? 1 : 0) | 0x10));
    out.u8(in.panning);
    out.u8(uint8_t(in.relativenote));
    out.u8(0);
    out.text(in.name, 22);
    // Sample data is stored as differences from the previous sample.
    int16_t previous = 0;
    for (int16_t s : in.samples) {
        // Samples 100, 90 are stored as 100, -10; the difference wraps within int16.
        out.u16(uint16_t(int16_t(s - previous)));
        previous = s;
    }
}

} // namespace

std::vector<uint8_t> writexm(const XmModule& m)
{
    Out out;
    out.text("Extended Module: ", 17);
    out.text(m.name, 20, ' ');
    out.u8(0x1A);
    out.text("xmwriter", 20, ' ');
    out.u16(0x0104);
    // 276 is the header size counted from this field: 4, then eight u16 fields (16), then 256
    // order bytes.
    out.u32(276);
    out.u16(uint16_t(m.orders.size()));
    out.u16(uint16_t(m.restart));
    out.u16(uint16_t(m.channels));
    out.u16(uint16_t(m.patterns.size()));
    out.u16(uint16_t(m.instruments.size()));
    out.u16(1); // linear frequency table
    out.u16(uint16_t(m.speed));
    out.u16(uint16_t(m.bpm));
    for (size_t i = 0; i < 256; ++i) out.u8(i < m.orders.size() ? m.orders[i] : 0);
    for (const XmPattern& p : m.patterns) writepattern(out, p);
    for (const XmInstrument& in : m.instruments) writeinstrument(out, in);
    return out.bytes;
}

} // namespace mirvo
