#pragma once
// Turns a disk source folder into the disk's three archives. Everything is
// read, converted and checked in memory first; the archives are written only
// when nothing is wrong, and each appears whole or not at all.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "archives/archive.h"
#include "filebytes.h"
#include "problems.h"

namespace mirvo {

// The description file a source folder holds.
constexpr const char* descriptionname = "disk.txt";

struct DiskOptions {
    std::filesystem::path source;                   // the folder, or its description file
    std::vector<std::filesystem::path> searchfolders; // where else the named files may be
    std::vector<std::filesystem::path> stockfolders;  // where the stock disk may be, in order
    bool transliterate = false;
    bool linksout = false; // links in the folders may point out of them
};

struct DiskReport {
    std::vector<DiskProblem> problems; // any: nothing is written
    std::vector<DiskProblem> warnings;
    std::vector<TextChange> changes;   // --transliterate
    std::filesystem::path stockfolder; // where the stock disk was read, if it was
};

struct StoredEntry {
    std::string name;
    SharedBytes bytes;
};

// The entries as the archive writer takes them.
std::vector<EntryView> views(const std::vector<StoredEntry>& entries);

// The entries of gfx.dat, doc.dat and mus.dat, each sorted by name, so the
// same folder gives the same bytes on every run.
struct DiskArchives {
    std::vector<StoredEntry> gfx, doc, mus;
};

// Nothing when report.problems is not empty.
std::optional<DiskArchives> makedisk(const DiskOptions& options, DiskReport& report);

// Writes the three archives into folder: each to a temporary file first, all
// three renamed into place only once all three are complete, the previous
// ones put back if a rename fails; runs on one folder take turns. False with
// a message saying why and what the folder holds now.
bool writedisk(const DiskArchives& archives, const std::filesystem::path& folder, std::string& error);

} // namespace mirvo
