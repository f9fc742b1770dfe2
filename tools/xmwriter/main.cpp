// xmwriter: builds the disk's music from readable scores.
//   xmwriter SCORE.score OUT.xm    a module, instruments synthesised
//   xmwriter EFFECT.sfx OUT.wav    a short sound effect as a RIFF WAVE
#include <fstream>
#include <iostream>
#include <iterator>

#include "score.h"
#include "wav.h"

using namespace mirvo;

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: xmwriter SCORE.score OUT.xm | EFFECT.sfx OUT.wav\n";
        return 2;
    }
    const std::string source = argv[1], target = argv[2];
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::cerr << "xmwriter: cannot open \"" << source << "\"\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> bytes;
    try {
        if (source.ends_with(".sfx")) {
            const Effect effect = buildeffect(text, source);
            bytes = writewav(effect.samples, effect.rate);
        } else {
            bytes = writexm(buildmodule(text, source));
        }
    } catch (const std::exception& e) {
        std::cerr << "xmwriter: " << e.what() << '\n';
        return 1;
    }
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) {
        std::cerr << "xmwriter: cannot write \"" << target << "\"\n";
        return 1;
    }
    return 0;
}
