// cp1250: converts a UTF-8 text of the disk to Windows-1250, the code page the
// program reads its documents in.
//   cp1250 IN.txt OUT.txt
// A character the code page cannot hold stops the conversion with its file and
// line, so a stray typographic sign fails the build instead of a blank glyph.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "mirvo2share/cp1250.h"

namespace {

// The code point that starts at text[at], or -1 when the bytes are not UTF-8.
long codepointat(const std::string& text, size_t at)
{
    const unsigned char lead = text[at];
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 6 ? 1 : (lead >> 4) == 14 ? 2 : (lead >> 3) == 30 ? 3 : -1;
    if (extra < 0 || at + extra >= text.size()) return -1;
    long cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        const unsigned char next = text[at + k];
        if ((next >> 6) != 2) return -1;
        cp = (cp << 6) | (next & 0x3F);
    }
    return cp;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: cp1250 IN.txt OUT.txt\n";
        return 2;
    }
    const std::string inname = argv[1];
    std::ifstream in(inname, std::ios::binary);
    if (!in) {
        std::cerr << inname << ": cannot open\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

    // No output from a failed run, so the next build tries again.
    const std::string outname = argv[2];
    std::remove(outname.c_str());

    std::string converted;
    size_t bad = 0;
    if (!utf8tocp1250(text, converted, &bad)) {
        const long line = 1 + std::count(text.begin(), text.begin() + long(bad), '\n');
        const long cp = codepointat(text, bad);
        if (cp < 0) {
            std::cerr << inname << ':' << line << ": malformed UTF-8\n";
        } else {
            char hex[24];
            std::snprintf(hex, sizeof hex, "U+%04lX", cp);
            std::cerr << inname << ':' << line << ": character " << hex << " cannot be written in Windows-1250\n";
        }
        return 1;
    }

    std::ofstream out(outname, std::ios::binary | std::ios::trunc);
    out.write(converted.data(), std::streamsize(converted.size()));
    if (!out.flush()) {
        std::cerr << outname << ": cannot write\n";
        std::remove(outname.c_str());
        return 1;
    }
    return 0;
}
