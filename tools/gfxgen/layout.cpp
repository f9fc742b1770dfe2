/*
 * Reads the layout source line by line: a "skin N" line starts a new SkinLayout seeded from the
 * program's skin table, and each later "button" or "layer" line is added to the most recent skin,
 * with its position looked up in that table. Blank lines and lines whose first word starts with
 * '#' are skipped. Any other line, or a lookup that finds nothing, throws with the path and line
 * number. The file must hold exactly two skins, numbered 0 and then 1.
 */
#include "layout.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "mainwindow/skintable.h"

namespace mirvo {

namespace {

Place place(const Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

// Where the program puts the button whose pictures start with prefix.
const SkinButton* findbutton(int skin, const std::string& prefix)
{
    // Buttons are matched by their up picture name; a prefix missing from the skin's own list
    // falls back to the shared speaker button, otherwise null, which makes readlayout fail.
    const std::string up = prefix + "up.jpg";
    for (const SkinButton& b : skintable[skin].buttons)
        if (up == b.up) return &b;
    return up == speakerbutton.up ? &speakerbutton : nullptr;
}

const SkinLayer* findlayer(const std::string& picture)
{
    // Layer pictures are searched across the whole layer table, with ".bmp" added to the name.
    for (const SkinLayer& l : skinlayers)
        if (picture + ".bmp" == l.picture) return &l;
    return nullptr;
}

} // namespace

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
        // kind[0] is safe here because the extraction succeeded, so kind has at least one
        // character.
        if (!(words >> kind) || kind[0] == '#') continue;
        const auto fail = [&] { return std::runtime_error(path + ":" + std::to_string(lineno) + ": cannot read \"" + line + "\""); };
        if (kind == "skin") {
            int n = 0;
            SkinLayout s;
            // n must equal the count read so far, so skins come in order 0, 1; n > 1 is rejected
            // before skintable is indexed.
            if (!(words >> n) || n != int(skins.size()) || n > 1) throw fail();
            const SkinValues& table = skintable[n];
            s.picture = table.background;
            s.textview = place(table.textview);
            s.roundlist = place(table.listview);
            s.monitor = place(table.monitor);
            skins.push_back(s);
            continue;
        }
        // A button or layer line before any skin line is a fault.
        if (skins.empty()) throw fail();
        SkinLayout& s = skins.back();
        if (kind == "button") {
            ButtonDef b;
            if (!(words >> b.prefix >> b.width >> b.height >> b.word >> b.symbol)) throw fail();
            // Width, height, word and symbol come from the file; only the top-left corner comes
            // from the table.
            const SkinButton* at = findbutton(int(skins.size()) - 1, b.prefix);
            if (!at) throw fail();
            b.left = at->topleft.x;
            b.top = at->topleft.y;
            // "-" stands for "no word", which is stored as empty (symbol only).
            if (b.word == "-") b.word.clear();
            s.buttons.push_back(b);
        } else if (kind == "layer") {
            LayerDef l;
            if (!(words >> l.picture)) throw fail();
            const SkinLayer* at = findlayer(l.picture);
            if (!at) throw fail();
            l.left = at->topleft.x;
            l.top = at->topleft.y;
            s.layers.push_back(l);
        } else {
            throw fail();
        }
    }
    if (skins.size() != 2) throw std::runtime_error(path + ": two skins expected");
    return skins;
}

} // namespace mirvo
