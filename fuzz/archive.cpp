// Opens an archive from arbitrary bytes and finds every entry: the directory
// check must reject whatever would make a lookup read outside the file.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "mirvodata/mirvodata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    int32_t datastart = 0;
    std::vector<tmirvodatafile> directory;
    try {
        directory = readdirectory(in, "fuzz.dat", datastart);
    } catch (const ArchiveError&) {
        return 0;
    }
    for (const tmirvodatafile& e : directory) {
        const tmirvodatafile* found = findrecord(directory, e.name);
        if (!found || found->name != e.name) std::abort();
        const int64_t start = int64_t(datastart) + found->offset;
        if (found->offset < 0 || found->size < 0 || start + found->size > int64_t(size)) std::abort();
        // Touch the entry's bytes so that a wrong bound shows under the sanitizer.
        volatile uint8_t sum = 0;
        for (int64_t i = start; i < start + found->size; ++i) sum = uint8_t(sum + data[i]);
    }
    return 0;
}
