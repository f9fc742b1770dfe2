#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mirvo2share/types.h"

class tmirvodata;
class tmirvoindexdata;

// State shared by the main window and the units: the archives, the user's
// options, the held keys, the shared font and the closing texts.

struct tsettings {
    bool fullscreen = true;
    bool alwaysontop = true;
    bool fade = true;
    bool lupa = false;
    bool rotorzoom = true;
    bool nosound = false;
    bool b16bit = true;
    bool stereo = true;
    int32_t freq = 44100;
    int32_t volume = 100;
    bool runsetup = true;
    int32_t windowscale = 0; // the window's scale: 0 automatic from the desktop's size, 1 to 4 fixed
};

extern tsettings settings;

extern std::unique_ptr<tmirvodata> gfxdata;      // "gfx.dat"
extern std::unique_ptr<tmirvodata> docdata;      // "doc.dat"
extern std::unique_ptr<tmirvoindexdata> musdata; // "mus.dat"


extern Font sharedfont;

// Held keys: 0 text down, 1 text up, 4 previous entry, 5 next entry.
extern bool keystate[13];

// The closing scroller's texts, Windows-1250.
extern const std::string credits; // 221 characters
extern const std::string greets;  // 1306 characters
// A disk's own closing lines (Windows-1250, one line each) with the runs of
// spaces the stock ones have, so that each enters and leaves its band alike.
std::string diskgreets(std::string_view line);
std::string diskcredits(std::string_view line);

// Opens the three archives, each from the first of the folders that has it
// ("" or no folder at all: the working directory); throws ArchiveError naming
// the file at fault or where it was looked for. Defined by the archive unit,
// which owns them.
void openarchives(const std::vector<std::string>& folders);
void closearchives();
