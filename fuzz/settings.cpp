// Reads arbitrary bytes as the settings file.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "setup/settingsfile.h"
#include "base/settings.h"

namespace mirvo {

namespace {

bool same(const Settings& a, const Settings& b)
{
    return a.fullscreen == b.fullscreen && a.alwaysontop == b.alwaysontop && a.fade == b.fade && a.magnifier == b.magnifier &&
           a.rotorzoom == b.rotorzoom && a.nosound == b.nosound && a.sixteenbits == b.sixteenbits && a.stereo == b.stereo &&
           a.freq == b.freq && a.volume == b.volume && a.runsetup == b.runsetup;
}

} // namespace

} // namespace mirvo

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SettingsFile key("");
    key.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    Settings read;
    readsettings(key, read);
    if (read.volume < 0 || read.volume > 100 || read.freq < lowestfreq || read.freq > highestfreq) std::abort();

    // What would be written reads back as the same values and the same record.
    SettingsFile again("");
    again.parse(key.text());
    Settings reread;
    readsettings(again, reread);
    if (again.text() != key.text() || !same(read, reread)) std::abort();

    // Once the record is written into it, the key reads without complaint.
    writesettings(key, read);
    SettingsFile saved("");
    if (!saved.parse(key.text())) std::abort();
    readsettings(saved, reread);
    if (!same(read, reread)) std::abort();
    return 0;
}
