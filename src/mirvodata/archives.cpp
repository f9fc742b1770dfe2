// The disk's three archives, shared by every unit.
#include "mirvo2share/mirvo2share.h"
#include "mirvodata/mirvodata.h"

std::unique_ptr<tmirvodata> gfxdata;
std::unique_ptr<tmirvodata> docdata;
std::unique_ptr<tmirvoindexdata> musdata;
std::string datafolder;

namespace {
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
