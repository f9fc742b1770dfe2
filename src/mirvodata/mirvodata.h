#pragma once
#include <cstdint>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The disk's archive format: 6 signature bytes, a 32-bit count, `count`
// directory records (name length, name, offset, size; little-endian, signed),
// then the data area. Offsets count from the data area; the first record of
// a name wins; names match case-sensitively.

struct tmirvodatafile {
    std::string name;
    int32_t offset = 0;
    int32_t size = 0;
};

// An archive that cannot be opened or whose directory is damaged.
struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads and checks the directory of an archive file: every record and every
// entry's bytes must lie inside the file. Sets datastart. Throws ArchiveError
// naming the file and the fault.
std::vector<tmirvodatafile> readdirectory(std::istream& in, const std::string& filename, int32_t& datastart);

// Looks a name up: the first record that matches wins; nullptr when absent.
const tmirvodatafile* findrecord(const std::vector<tmirvodatafile>& directory, std::string_view name);

// "gfx.dat" and "doc.dat": keeps the file open and hands out copies of entries.
class tmirvodata {
public:
    explicit tmirvodata(const std::string& filename);

    // The entry's bytes, handed over to the caller, or nothing when the name is
    // absent (or the file can no longer be read).
    std::optional<std::vector<uint8_t>> find(std::string_view name);

    const std::vector<tmirvodatafile>& entries() const { return directory; }

private:
    std::vector<tmirvodatafile> directory;
    std::ifstream archivefile;
    int32_t datastart = 0;
};

// "mus.dat": reads only the directory; the audio layer loads entries straight
// from the file by absolute offset and size.
class tmirvoindexdata {
public:
    explicit tmirvoindexdata(const std::string& filename);

    // On success offset is the absolute position in the file; on failure both
    // outputs are left unchanged.
    bool findentry(std::string_view name, int32_t& offset, int32_t& size) const;

    const std::string& filename() const { return file; }
    const std::vector<tmirvodatafile>& entries() const { return directory; }

private:
    std::string file;
    std::vector<tmirvodatafile> directory;
    int32_t datastart = 0;
};

// Writes an archive in the format above; entries are stored in the given order.
struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> writearchive(const std::vector<ArchiveEntry>& entries);
