/*
 * Reads 32 x 32 character pictures of icons and mouse pointers from a text file and writes each
 * one as a BMP. Icons become one-bit pictures of '#' against '.', and pointers become 24-bit
 * colour through cursorcolour. readgrids remembers the grid being filled, so the 32 lines after a
 * header are taken as its rows before any blank or comment line is skipped.
 */
#include "grids.h"

#include <fstream>
#include <stdexcept>

#include "image.h"
#include "writers.h"

namespace mirvo {

namespace {

constexpr int side = 32;

// Colours of the pointer's characters; fuchsia is the transparent colour.
bool cursorcolour(char ch, Rgb& c)
{
    switch (ch) {
    case '.': c = {255, 0, 255}; return true;
    case 'k': c = {20, 18, 44}; return true;
    case 'w': c = {255, 255, 255}; return true;
    case 'a': c = {240, 242, 255}; return true;
    case 'b': c = {214, 219, 255}; return true;
    case 'c': c = {178, 186, 248}; return true;
    default: return false;
    }
}

} // namespace

std::vector<Grid> readgrids(const std::string& path)
{
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Grid> grids;
    std::string line;
    int lineno = 0;
    // open always points at grids.back(); it is reassigned after every push, so a reallocation of
    // the vector cannot leave it stale.
    Grid* open = nullptr;
    auto fail = [&](const std::string& why) { return std::runtime_error(path + ":" + std::to_string(lineno) + ": " + why); };
    while (std::getline(in, line)) {
        ++lineno;
        // While a grid still lacks rows, every line counts as a row, even blank or '#'-led ones;
        // in an icon '#' is a valid pixel.
        if (open && int(open->rows.size()) < side) {
            if (int(line.size()) != side) throw fail("a row of 32 characters expected");
            for (char ch : line) {
                Rgb c;
                // An icon takes only '.' and '#'; a pointer takes the characters cursorcolour
                // knows, and the colour itself is thrown away here.
                if (open->kind == "icon" ? (ch != '.' && ch != '#') : !cursorcolour(ch, c)) throw fail(std::string("unknown character '") + ch + "'");
            }
            open->rows.push_back(line);
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find(' ');
        const std::string kind = line.substr(0, space);
        // The name is everything after the first space, spaces included.
        if (space == std::string::npos || (kind != "icon" && kind != "cursor")) throw fail("\"icon NAME\" or \"cursor NAME\" expected");
        grids.push_back({kind, line.substr(space + 1), {}});
        open = &grids.back();
    }
    // A file that ends inside a grid fails, reporting the last line read.
    if (open && int(open->rows.size()) < side) throw fail("grid \"" + open->name + "\" ends early");
    return grids;
}

void writegrid(const std::string& dir, const Grid& g)
{
    const std::string path = dir + "/" + g.name + ".bmp";
    if (g.kind == "icon") {
        std::vector<uint8_t> bits;
        for (const std::string& row : g.rows)
            for (char ch : row) bits.push_back(ch == '#');
        writebmp1(path, side, side, bits);
        return;
    }
    Image img(side, side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) cursorcolour(g.rows[size_t(y)][size_t(x)], img.at(x, y));
    writebmp24(path, img);
}

} // namespace mirvo
