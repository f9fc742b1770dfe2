#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirvo {

// The disk's archive format: 6 signature bytes, a 32-bit count, `count`
// directory records (name length, name, offset, size; little-endian, signed),
// then the data area. Offsets count from the data area; the first record of
// a name wins; names match case-sensitively.
//
// Opening an archive reads its directory only; an entry's bytes are read when
// it is asked for. Positions in the file are 64-bit: the data area may start
// past 2 GB and an entry's 32-bit offset counts from there.

struct ArchiveRecord {
    std::string name;
    int32_t offset = 0;
    int32_t size = 0;
};

// An archive that cannot be opened or whose directory is damaged.
struct ArchiveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The directory may take at most this many bytes: the disk's archives hold
// tens of entries, and a damaged count must not make the reader walk or
// keep gigabytes.
constexpr int64_t maxdirectorybytes = 16 << 20;

// A name from an archive or a file name as it may be shown on a terminal or in
// a message: control characters, DEL and bytes that are not UTF-8 become \xNN,
// so no name can send escape sequences. Printable text passes unchanged.
std::string printablename(std::string_view name);

// Reads up to n bytes at position pos of an archive into `to`; gives how many it read.
using ArchiveReader = std::function<size_t(int64_t pos, uint8_t* to, size_t n)>;

// Reads and checks the directory of an archive of `filesize` bytes: every
// record and every entry's bytes must lie inside the file. Reads the header
// and the directory, never the data area. Sets datastart. Throws ArchiveError
// naming the file and the fault.
std::vector<ArchiveRecord> readdirectory(const ArchiveReader& read, int64_t filesize, const std::string& filename,
                                          int64_t& datastart);

// Looks a name up: the first record that matches wins; nullptr when absent.
const ArchiveRecord* findrecord(const std::vector<ArchiveRecord>& directory, std::string_view name);

// An archive file open for reading. Only a regular file is taken: a FIFO or a
// device in an archive's place would block the start or never end, and a
// folder has no bytes. Throws ArchiveError naming the file.
class ArchiveFile {
public:
    explicit ArchiveFile(const std::string& filename);
    ~ArchiveFile();
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    int64_t size() const { return filesize; }
    size_t readat(int64_t pos, uint8_t* to, size_t n) const;
    std::vector<ArchiveRecord> readdirectory(int64_t& datastart) const;

private:
    std::string filename;
    int fd = -1;
    int64_t filesize = 0;
};

// "gfx.dat" and "doc.dat": keeps the file open and hands out copies of entries.
class Archive {
public:
    explicit Archive(const std::string& filename);
    // The archive whose whole file is `image`, checked as a file of these
    // bytes would be; `filename` names it in messages.
    Archive(std::vector<uint8_t> image, const std::string& filename);

    // The entry's bytes, handed over to the caller, or nothing when the name is
    // absent (or the file can no longer be read). Only the first `limit` bytes
    // of a longer entry are read.
    std::optional<std::vector<uint8_t>> find(std::string_view name, size_t limit = SIZE_MAX);

    const std::vector<ArchiveRecord>& entries() const { return directory; }

private:
    size_t readat(int64_t pos, uint8_t* to, size_t n) const;

    std::unique_ptr<ArchiveFile> archivefile; // none for an archive in memory
    std::vector<uint8_t> image;               // the archive in memory
    std::vector<ArchiveRecord> directory;
    int64_t datastart = 0;
};

// "mus.dat": reads only the directory; the audio layer loads entries straight
// from the file by absolute offset and size.
class IndexArchive {
public:
    explicit IndexArchive(const std::string& filename);

    // On success offset is the absolute position in the file; on failure both
    // outputs are left unchanged.
    bool findentry(std::string_view name, int64_t& offset, int32_t& size) const;

    const std::string& filename() const { return file; }
    const std::vector<ArchiveRecord>& entries() const { return directory; }

private:
    std::string file;
    std::vector<ArchiveRecord> directory;
    int64_t datastart = 0;
};

// Writes an archive in the format above; entries are stored in the given order.
// Throws ArchiveError when the entries do not fit the format: a data area past
// the 32-bit offsets, or a directory the readers would refuse.
struct ArchiveEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};
std::vector<uint8_t> writearchive(const std::vector<ArchiveEntry>& entries);

// An entry seen where its bytes already are.
struct EntryView {
    std::string_view name;
    std::span<const uint8_t> bytes;
};
// Takes the next piece of an archive being written; false stops the writing.
using ArchiveOutput = std::function<bool(std::span<const uint8_t> piece)>;
// The same archive handed out piece by piece, the header first, then each
// entry's bytes where they lie, so that it is never held whole. False when
// `put` stopped it; throws as above.
bool writearchive(const std::vector<EntryView>& entries, const ArchiveOutput& put);

} // namespace mirvo
