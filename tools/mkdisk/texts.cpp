/*
 * Converts text between UTF-8 and Windows-1250. packtext decodes UTF-8 one character at a time
 * with decode, maps each through a reverse table built once from cp1250tounicode, and reports or
 * transliterates with nearestascii whatever the code page lacks. Line and column are tracked as it
 * goes for the problems and changes it appends. showntext runs the table forward to turn packed
 * text back into UTF-8.
 */
#include "texts.h"

#include <array>
#include <cstdio>

#include "base/cp1250.h"

namespace mirvo {

namespace {

// Unicode to Windows-1250, built once from the decoding table.
struct Encoder {
    // Indexed by code point; -1 means the code page has no byte for it.
    std::array<int, 0x10000> byte{};
    Encoder()
    {
        byte.fill(-1);
        for (int b = 0; b < 256; ++b) {
            const char32_t c = cp1250tounicode(uint8_t(b));
            // A byte at 0x80 or above that decodes to 0 has no character and maps nothing; bytes
            // below 0x80 map even when they decode to 0.
            if (b < 0x80 || c != 0) byte[c] = b;
        }
    }
    // Code points past the table are never encodable.
    int encode(char32_t c) const { return c < byte.size() ? byte[c] : -1; }
};

const Encoder& encoder()
{
    static const Encoder e;
    return e;
}

// The character at text[i], advancing i; -1 when the bytes are not UTF-8
// (overlong forms, surrogates and values past U+10FFFF included).
long decode(std::string_view text, size_t& i)
{
    const unsigned char lead = text[i];
    // Leads 0x80 to 0xC1 and 0xF5 and up start no valid sequence, so extra is -1.
    const int extra = lead < 0x80 ? 0
                    : lead >= 0xC2 && lead < 0xE0 ? 1
                    : lead >= 0xE0 && lead < 0xF0 ? 2
                    : lead >= 0xF0 && lead < 0xF5 ? 3
                                                  : -1;
    // Also fails when the sequence would run past the end of text; on any failure i is left where
    // it was.
    if (extra < 0 || text.size() - i <= size_t(extra)) return -1;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three extra
    // bytes. C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
    long c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[i + size_t(k)];
        if ((next >> 6) != 2) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    static const long least[] = {0, 0x80, 0x800, 0x10000};
    // least rejects overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (c < least[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return -1;
    i += size_t(extra) + 1;
    return c;
}

std::string hex(char32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
    return buf;
}

std::string bytehex(uint8_t b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", unsigned(b));
    return buf;
}

// Base letters of U+00C0..U+017F; '*' marks the few that need more than one.
constexpr std::string_view latinbases = "AAAAAA*CEEEEIIIIDNOOOOO*OUUUUY**aaaaaa*ceeeeiiiidnooooo/ouuuuy*y"
                                        "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi**JjKkkLlLlLlL"
                                        "lLlNnNnNnnNnOoOoOo**RrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
static_assert(latinbases.size() == 0x180 - 0xC0);

} // namespace

std::string nearestascii(char32_t c)
{
    switch (c) {
    case 0xC6: return "AE";
    case 0xE6: return "ae";
    case 0xD7: return "x";
    case 0xDE: return "Th";
    case 0xDF: return "ss";
    case 0xFE: return "th";
    case 0x132: return "IJ";
    case 0x133: return "ij";
    case 0x152: return "OE";
    case 0x153: return "oe";
    case 0xA1: return "!";
    case 0xBF: return "?";
    case 0xA2: return "c";
    case 0xA3: return "GBP";
    case 0xA5: return "JPY";
    case 0xAA: return "a";
    case 0xBA: return "o";
    case 0xB2: return "2";
    case 0xB3: return "3";
    case 0xB9: return "1";
    case 0xBC: return "1/4";
    case 0xBD: return "1/2";
    case 0xBE: return "3/4";
    case 0x2032: return "'";
    case 0x2033: return "''";
    case 0x2190: return "<-";
    case 0x2192: return "->";
    case 0x2194: return "<->";
    case 0x21D2: return "=>";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2260: return "!=";
    case 0x2248: return "~";
    case 0x221E: return "oo";
    case 0x2212: return "-";
    case 0x2026: return "...";
    case 0x2013: return "-";
    case 0x2014: return "--";
    case 0x2018: case 0x2019: case 0x201A: return "'";
    case 0x201C: case 0x201D: case 0x201E: return "\"";
    case 0x2022: return "*";
    case 0x200B: case 0xFEFF: return "";
    case 0x3000: return " ";
    case 0xFB01: return "fi";
    case 0xFB02: return "fl";
    default: break;
    }
    // Index is c - 0xC0, so U+00C1 reads position 1. A '*' entry not caught by the switch falls
    // through to "?".
    if (c >= 0xC0 && c < 0x180 && latinbases[c - 0xC0] != '*') return std::string(1, latinbases[c - 0xC0]);
    if ((c >= 0x2010 && c <= 0x2015) || c == 0x2043) return "-";
    if (c >= 0x2000 && c <= 0x200A) return " ";
    return "?";
}

std::string packtext(std::string_view text, const std::string& file, const TextPacking& how, int line, int column)
{
    // The byte order mark is dropped before any column is counted.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::string out;
    out.reserve(text.size());
    // A file in another encoding would give a problem at nearly every
    // letter: one a line says it. Characters the code page lacks are each
    // named, so that one run lists all there is to mend.
    bool encodingflagged = false;
    auto problem = [&](std::string what, std::string fix) {
        if (how.problems) how.problems->push_back({file, line, column, std::move(what), std::move(fix)});
    };
    for (size_t i = 0; i < text.size();) {
        const size_t start = i;
        const long c = decode(text, i);
        if (c < 0) {
            // Only the first bad byte of a line is reported; each bad byte still advances one byte
            // and one column and writes nothing.
            if (!encodingflagged)
                problem("this is not UTF-8 (the byte " + bytehex(uint8_t(text[start])) + ")",
                        "save the file as UTF-8 in your editor");
            encodingflagged = true;
            ++i;
            ++column;
            continue;
        }
        // A CR directly before LF is dropped without counting a column; a lone CR is encoded as an
        // ordinary character.
        if (c == '\r' && i < text.size() && text[i] == '\n') continue;
        if (c == '\n') {
            out.push_back('\n');
            ++line;
            column = 1;
            // Clearing the flag lets the next line report its own first bad byte.
            encodingflagged = false;
            continue;
        }
        const int byte = encoder().encode(char32_t(c));
        if (byte >= 0) {
            out.push_back(char(byte));
        } else if (how.transliterate) {
            const std::string to = nearestascii(char32_t(c));
            out += to;
            if (how.changes) how.changes->push_back({file, line, column, std::string(text.substr(start, i - start)), to});
        } else {
            problem("the character \"" + std::string(text.substr(start, i - start)) + "\" (" + hex(char32_t(c)) +
                        ") cannot be written in the disk's code page, Windows-1250",
                    "replace it, or run with --transliterate to write the nearest ASCII instead");
        }
        ++column;
    }
    return out;
}

std::string showntext(std::string_view packed)
{
    std::string out;
    for (char byte : packed) {
        const char32_t c = cp1250tounicode(uint8_t(byte));
        // A byte that decodes to 0 is written only when it is below 0x80; undefined high bytes are
        // dropped.
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else if (c != 0) {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace mirvo
