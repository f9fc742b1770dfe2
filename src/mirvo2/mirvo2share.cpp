/*
 * Holds the program-wide settings, shared font, held-key flags and the three data archives;
 * openarchives makes each archive from a file in the data folder, and closearchives releases all
 * three.
 */
#include "mirvo2/mirvo2share.h"

tsettings settings;
std::unique_ptr<tmirvodata> gfxdata;
std::unique_ptr<tmirvodata> docdata;
std::unique_ptr<tmirvoindexdata> musdata;
std::string datafolder;
Font sharedfont;
bool keystate[13] = {};

namespace {
// With no data folder set, the bare file name is used.
std::string datapath(const char* name) { return datafolder.empty() ? name : datafolder + "/" + name; }
} // namespace

void openarchives()
{
    gfxdata = std::make_unique<tmirvodata>(datapath("gfx.dat"));
    docdata = std::make_unique<tmirvodata>(datapath("doc.dat"));
    musdata = std::make_unique<tmirvoindexdata>(datapath("mus.dat"));
}

void closearchives()
{
    gfxdata.reset();
    docdata.reset();
    musdata.reset();
}
