#pragma once
// The buttons and layers made for the two skins, from the layout source of
// the pictures, placed where the program's skin table puts them.
#include <string>
#include <vector>

namespace mirvo {

struct Place {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
};

struct ButtonDef {
    std::string prefix; // picture names are prefix + "up.jpg" / "dn.jpg"
    int left = 0, top = 0, width = 0, height = 0;
    std::string word;   // empty: symbol only
    std::string symbol;
};

struct LayerDef {
    std::string picture; // without ".bmp"
    int left = 0, top = 0;
};

struct SkinLayout {
    std::string picture;
    Place textview, roundlist, monitor;
    std::vector<ButtonDef> buttons;
    std::vector<LayerDef> layers;
};

// Reads both skins; throws std::runtime_error naming the line of a fault.
std::vector<SkinLayout> readlayout(const std::string& path);

} // namespace mirvo
