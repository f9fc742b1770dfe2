#include "layout.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

std::vector<SkinLayout> readlayout(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<SkinLayout> skins;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        ++lineno;
        std::istringstream words(line);
        std::string kind;
        if (!(words >> kind) || kind[0] == '#') continue;
        const auto fail = [&] { return std::runtime_error(path + ":" + std::to_string(lineno) + ": cannot read \"" + line + "\""); };
        if (kind == "skin") {
            int n = 0;
            SkinLayout s;
            if (!(words >> n >> s.picture) || n != int(skins.size())) throw fail();
            skins.push_back(s);
            continue;
        }
        if (skins.empty()) throw fail();
        SkinLayout& s = skins.back();
        if (kind == "textview" || kind == "roundlist" || kind == "monitor") {
            Place p;
            if (!(words >> p.left >> p.top >> p.right >> p.bottom)) throw fail();
            (kind == "textview" ? s.textview : kind == "roundlist" ? s.roundlist : s.monitor) = p;
        } else if (kind == "button") {
            ButtonDef b;
            if (!(words >> b.prefix >> b.left >> b.top >> b.width >> b.height >> b.word >> b.symbol)) throw fail();
            if (b.word == "-") b.word.clear();
            s.buttons.push_back(b);
        } else if (kind == "layer") {
            LayerDef l;
            if (!(words >> l.picture >> l.left >> l.top)) throw fail();
            s.layers.push_back(l);
        } else {
            throw fail();
        }
    }
    if (skins.size() != 2) throw std::runtime_error(path + ": two skins expected");
    return skins;
}
