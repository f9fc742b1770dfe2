// Opens an archive from arbitrary bytes and finds every entry: the directory
// check must reject whatever would make a lookup read outside the file, and
// the reader must never ask for bytes past the directory.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "archives/archive.h"

using namespace mirvo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int64_t furthest = 0; // end of the bytes the directory reader asked for
    const ArchiveReader read = [&](int64_t pos, uint8_t* to, size_t n) -> size_t {
        if (pos < 0 || pos >= int64_t(size)) return 0;
        const size_t k = std::min(n, size - size_t(pos));
        std::memcpy(to, data + pos, k);
        furthest = std::max(furthest, pos + int64_t(k));
        return k;
    };
    int64_t datastart = 0;
    std::vector<ArchiveRecord> directory;
    try {
        directory = readdirectory(read, int64_t(size), "fuzz.dat", datastart);
    } catch (const ArchiveError& e) {
        // Names in messages are escaped: escaping the message again changes nothing.
        if (printablename(e.what()) != e.what()) std::abort();
        return 0;
    }
    // The reader reads 4 KB blocks: it may look ahead of the directory by one block at most.
    if (furthest > datastart + 4096) std::abort();
    for (const ArchiveRecord& e : directory) {
        const ArchiveRecord* found = findrecord(directory, e.name);
        if (!found || found->name != e.name) std::abort();
        const int64_t start = datastart + found->offset;
        if (found->offset < 0 || found->size < 0 || start + found->size > int64_t(size)) std::abort();
        // Touch the entry's bytes so that a wrong bound shows under the sanitizer.
        volatile uint8_t sum = 0;
        for (int64_t i = start; i < start + found->size; ++i) sum = uint8_t(sum + data[i]);
        const std::string shown = printablename(e.name);
        if (printablename(shown) != shown) std::abort();
    }
    return 0;
}
