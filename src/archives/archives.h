#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive.h"

namespace mirvo {

// The disk's three archives: pictures, skin parts, the cursor and the
// end-cover mesh ("gfx.dat"); documents ("doc.dat"); modules and the sample
// ("mus.dat"). The main window owns one and passes it to what reads from it.
// An archive that is not open finds nothing, so every lookup is safe before
// open and after close.
class Archives {
public:
    // Opens the three, each from the first of the folders that has it ("" or
    // no folder at all: the working directory); throws ArchiveError naming the
    // file at fault or where it was looked for.
    void open(const std::vector<std::string>& folders);
    void close();

    // An entry's bytes, or nothing when the name is absent; a document is
    // read up to `limit` bytes.
    std::optional<std::vector<uint8_t>> picture(std::string_view name);
    std::optional<std::vector<uint8_t>> document(std::string_view name, size_t limit = SIZE_MAX);
    // Where a module or sample lies in "mus.dat"; false, leaving both outputs
    // alone, when the name is absent.
    bool musicentry(std::string_view name, int64_t& offset, int32_t& size) const;
    // The file the music entries are read from; empty when it is not open.
    std::string musicfile() const;

    std::unique_ptr<Archive> gfxdata;      // "gfx.dat"
    std::unique_ptr<Archive> docdata;      // "doc.dat"
    std::unique_ptr<IndexArchive> musdata; // "mus.dat"
};

} // namespace mirvo
