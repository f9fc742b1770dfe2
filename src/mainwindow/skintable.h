#pragma once
// The two looks of the main screen: where each control stands, which pictures
// it shows and its colours. Skin 0 is the look built at start, so switching
// back to it restores the start-up screen. The asset tool draws the skin
// pictures around these places; tests and benchmarks read them from here.
#include "base/geometry.h"
#include "base/types.h"

namespace mirvo {

struct SkinButton {
    const char* name;
    Point topleft; // the size follows the up picture
    const char* down;
    const char* up;
};

struct SkinValues {
    const char* background; // drawn into skinbuffer
    bool layersvisible;     // "blayer1a" and "blayer1b"
    bool speakervisible;
    Rect textview; // inclusive, as every rectangle here
    Color textcolor; // the text view's and the round list's font colour
    Color thumbcolor;
    Color bartop;
    Color barbottom;
    Rect listview;
    SkinButton buttons[4]; // "bsetup", "bmusic", "bexit", "bhelp"
    Rect monitor;
    Color backcolor;
    Color forecolor; // also the monitor's drawcolor
    Color monitortextcolor;
    Color panellistcolor;   // text of the setup and music panels' lists
    Color sliderframecolor; // frame of the music panel's volume slider
};

inline constexpr SkinValues skintable[2] = {
    {"skin1.jpg", false, true,
     {40, 92, 413, 323}, colorfromvalue(15049626), {34, 37, 62}, {154, 163, 229}, {72, 77, 132},
     {484, 130, 611, 257},
     {{"bsetup", {475, 403}, "bsetupdn.jpg", "bsetupup.jpg"},
      {"bmusic", {525, 400}, "bmusicdn.jpg", "bmusicup.jpg"},
      {"bexit", {573, 406}, "bexitdn.jpg", "bexitup.jpg"},
      {"bhelp", {477, 91}, "bhelpdn.jpg", "bhelpup.jpg"}},
     {494, 283, 604, 376}, {0, 0, 0}, {34, 37, 62}, {115, 122, 168},
     colorfromvalue(15049626), {154, 163, 229}},
    {"skin2.jpg", true, false,
     {44, 44, 394, 435}, colorfromvalue(814091), {226, 251, 190}, {198, 249, 148}, {12, 108, 11},
     {472, 34, 595, 139},
     {{"bsetup", {476, 256}, "b2setupdn.jpg", "b2setupup.jpg"},
      {"bmusic", {523, 257}, "b2musicdn.jpg", "b2musicup.jpg"},
      {"bexit", {548, 261}, "b2exitdn.jpg", "b2exitup.jpg"},
      {"bhelp", {394, 33}, "b2helpdn.jpg", "b2helpup.jpg"}},
     {479, 154, 589, 247}, {36, 69, 27}, {13, 96, 11}, {234, 251, 206},
     colorfromvalue(12516322), {226, 251, 190}},
};

// Controls that keep their place on both skins.
inline constexpr SkinButton speakerbutton{"bmarycha", {118, 387}, "bmarychadn.jpg", "bmarychaup.jpg"};

struct SkinLayer {
    const char* name;
    Point topleft; // the size follows the picture
    const char* picture;
};
inline constexpr SkinLayer skinlayers[2] = {
    {"blayer1a", {465, 152}, "b2layer1a.bmp"},
    {"blayer1b", {583, 159}, "b2layer1b.bmp"},
};

} // namespace mirvo
