#pragma once
// The three archives of a disk are written by one run of the disk maker and
// replaced together. A run stopped between its renames, or an archive copied
// in from another disk, would mix two disks: lists naming entries the other
// archives lack. So the maker gives each archive an empty entry whose name
// carries one stamp for the whole disk, and the program refuses archives of
// one folder whose stamps differ. Archives without a stamp (made before
// stamps, or by hand) are taken as they are.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive.h"

namespace mirvo {

// The stamp entry's name starts so; no entry of the maker's own may.
constexpr std::string_view diskstampprefix = "@disk-";

// The stamp an archive's directory carries; nothing when it has none.
std::optional<std::string> diskstamp(const std::vector<ArchiveRecord>& directory);

// The stamp entry's name for a disk whose entries (of all three archives, in
// order) are these: the same entries give the same name.
std::string diskstampname(const std::vector<std::vector<EntryView>>& archives);

} // namespace mirvo
