/*
 * Reads and writes one archive layout: a 10-byte header made of a 6-byte signature and a
 * little-endian 32-bit entry count, then one record per entry (name length, name bytes, offset,
 * size), then the entries' bytes, with offsets counted from where the directory ends.
 * readdirectory walks the header and the records through a DirectoryCursor over any ArchiveReader.
 * It checks each length and bound against the file size and maxdirectorybytes before trusting it,
 * and returns the records with that data start. Archive serves lookups from a file through
 * ArchiveFile or from bytes in memory. writearchive produces the same layout through an output
 * callback.
 */
#include "archives/archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace mirvo {

namespace {

// The signature is ignored on reading; our writer puts the disk's name there.
const char signature[6] = {'M', 'I', 'R', 'V', 'O', '2'};
// The 6-byte signature and the 4-byte entry count; the first record starts here.
constexpr int64_t headerbytes = 10;
// Three 4-byte fields (name length, offset and size), so a record with an n-byte name takes 12 + n
// bytes.
constexpr int64_t recordbytes = 12; // a record without its name

// Both throwers pass the file name through printablename, so control bytes or broken UTF-8 in it
// reach the message only as \xNN escapes.
[[noreturn]] void damaged(const std::string& filename, const std::string& what)
{
    throw ArchiveError("Archive \"" + printablename(filename) + "\" is damaged: " + what);
}

[[noreturn]] void cannotopen(const std::string& filename, const std::string& why)
{
    throw ArchiveError("Cannot open file \"" + printablename(filename) + "\": " + why);
}

std::string toolarge() { return "directory is larger than " + std::to_string(maxdirectorybytes >> 20) + " MB"; }

std::string entryname(const ArchiveRecord& e) { return "entry \"" + printablename(e.name) + "\""; }

// Little-endian: bytes 10 00 00 00 give 16, and ff ff ff ff give -1 through the unsigned-to-signed
// conversion.
int32_t getint(const uint8_t* p)
{
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putint(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// How many bytes at s[i] form one printable character: 1 for printable ASCII,
// 2 to 4 for a well-formed UTF-8 sequence of a character from U+00A0 on (the
// C1 controls below it include the 8-bit escape), 0 for anything else.
size_t printablesequence(std::string_view s, size_t i)
{
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c < 0x7f) return 1;
    size_t length;
    uint32_t code, least;
    // The lead byte fixes the length, its payload bits and the least code point that length may
    // encode; 0xc0 and 0xc1 are left out because they could only start an overlong two-byte form.
    if (c >= 0xc2 && c <= 0xdf) length = 2, code = c & 0x1f, least = 0xa0;
    else if (c >= 0xe0 && c <= 0xef) length = 3, code = c & 0x0f, least = 0x800;
    else if (c >= 0xf0 && c <= 0xf4) length = 4, code = c & 0x07, least = 0x10000;
    else return 0;
    // A sequence cut off by the end of the string counts as unprintable, so each of its bytes is
    // escaped.
    if (s.size() - i < length) return 0;
    for (size_t k = 1; k < length; ++k) {
        const unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xc0) != 0x80) return 0;
        code = code << 6 | (d & 0x3f);
    }
    // Overlong forms, code points past U+10FFFF and UTF-16 surrogates are refused; c2 a0 builds 2
    // << 6 | 0x20 = 0xa0 and is kept, while c2 80 gives 0x80, below the least, and is escaped.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

// Hands out the header and the directory front to back, reading the file in
// blocks; refuses to go past `limit` (the end of the file, or where the
// directory would grow too large).
class DirectoryCursor {
public:
    DirectoryCursor(const ArchiveReader& read, int64_t filesize, const std::string& filename)
        : read(read), filesize(filesize), filename(filename), block(blocksize)
    {
    }

    int64_t position() const { return pos; }

    int32_t takeint(const char* what)
    {
        uint8_t bytes[4];
        take(bytes, 4, what);
        return getint(bytes);
    }

    // Both checks come before any read: asking past the file's end fails with the caller's what,
    // and asking past the header plus maxdirectorybytes fails as too large, so a bad length fails
    // before a block is read for it.
    void take(uint8_t* to, size_t n, const char* what)
    {
        if (int64_t(n) > filesize - pos) damaged(filename, what);
        if (int64_t(n) > headerbytes + maxdirectorybytes - pos) damaged(filename, toolarge());
        while (n > 0) {
            // Refills whenever pos lies outside the buffered block; blockfill starts at 0, so the
            // first take always reads.
            if (pos < blockstart || pos >= blockstart + int64_t(blockfill)) fill();
            const size_t at = size_t(pos - blockstart);
            const size_t k = std::min(n, blockfill - at);
            std::memcpy(to, block.data() + at, k);
            to += k;
            n -= k;
            pos += int64_t(k);
        }
    }

private:
    static constexpr size_t blocksize = 4096; // read-ahead past the directory is at most this

    // Reads at most one block from pos and never past filesize; a reader returning 0 bytes there
    // is a failure, since take already checked that those bytes exist.
    void fill()
    {
        const size_t want = size_t(std::min<int64_t>(int64_t(blocksize), filesize - pos));
        blockstart = pos;
        blockfill = read(pos, block.data(), want);
        if (blockfill == 0) damaged(filename, "cannot be read");
    }

    const ArchiveReader& read;
    const int64_t filesize;
    const std::string& filename;
    std::vector<uint8_t> block;
    int64_t blockstart = 0;
    size_t blockfill = 0;
    int64_t pos = 0;
};

} // namespace

// Each byte outside a printable sequence becomes a lowercase \xNN escape, so a newline reads \x0a;
// every output character is printable ASCII or a kept sequence, so escaping the result again
// returns it unchanged.
std::string printablename(std::string_view name)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size();) {
        if (size_t n = printablesequence(name, i)) {
            out.append(name.substr(i, n));
            i += n;
        } else {
            const unsigned char c = static_cast<unsigned char>(name[i++]);
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::vector<ArchiveRecord> readdirectory(const ArchiveReader& read, int64_t filesize, const std::string& filename,
                                          int64_t& datastart)
{
    DirectoryCursor cursor(read, filesize, filename);
    uint8_t header[6];
    cursor.take(header, sizeof header, "shorter than its header");
    const int32_t count = cursor.takeint("shorter than its header");

    std::vector<ArchiveRecord> directory;
    // A zero or negative count gives an empty directory, and the data then starts right after the
    // header, at byte 10.
    if (count > 0) {
        // Every record takes 12 bytes at least: a count the file or the size
        // limit cannot hold is refused before anything is kept for it.
        if (count > (filesize - headerbytes) / recordbytes) damaged(filename, "directory runs past the end of the file");
        if (count > maxdirectorybytes / recordbytes) damaged(filename, toolarge());
        // For a 100-byte file the first check allows at most (100 - 10) / 12 = 7 records, so
        // reserve never asks for room the file could not describe.
        directory.reserve(size_t(count));
    }
    for (int32_t i = 0; i < count; ++i) {
        const char* pastend = "directory runs past the end of the file";
        const int32_t n = cursor.takeint(pastend);
        if (n < 0) damaged(filename, "negative name length in record " + std::to_string(i));
        ArchiveRecord entry;
        // Checked against the file and the size limit before the name is made.
        if (n > filesize - cursor.position()) damaged(filename, pastend);
        if (n > headerbytes + maxdirectorybytes - cursor.position()) damaged(filename, toolarge());
        entry.name.resize(size_t(n));
        cursor.take(reinterpret_cast<uint8_t*>(entry.name.data()), size_t(n), pastend);
        entry.offset = cursor.takeint(pastend);
        entry.size = cursor.takeint(pastend);
        directory.push_back(std::move(entry));
    }
    // Offsets count from here, the first byte after the last record.
    datastart = cursor.position();

    for (const ArchiveRecord& e : directory) {
        if (e.offset < 0) damaged(filename, entryname(e) + " has a negative offset");
        if (e.size < 0) damaged(filename, entryname(e) + " has a negative size");
        // The sum is taken in 64 bits, so an offset and a size both near INT32_MAX cannot wrap;
        // datastart 30, offset 60 and size 20 in a 100-byte file reach 110 and are refused.
        if (datastart + e.offset + e.size > filesize) damaged(filename, entryname(e) + " runs past the end of the file");
    }
    return directory;
}

// A linear scan; with duplicate names the first record wins.
const ArchiveRecord* findrecord(const std::vector<ArchiveRecord>& directory, std::string_view name)
{
    for (const ArchiveRecord& e : directory)
        if (e.name == name) return &e;
    return nullptr;
}

ArchiveFile::ArchiveFile(const std::string& name) : filename(name)
{
    // Non-blocking, so that opening a FIFO returns at once instead of waiting
    // for a writer; it changes nothing for a regular file.
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) cannotopen(name, std::strerror(errno));
    struct stat info {};
    std::string fault;
    if (::fstat(fd, &info) != 0) fault = std::strerror(errno);
    else if (S_ISDIR(info.st_mode)) fault = "it is a folder";
    else if (!S_ISREG(info.st_mode)) fault = "it is not a regular file";
    // The descriptor is closed before throwing, since a constructor that throws leaves no
    // destructor to close it.
    if (!fault.empty()) {
        ::close(fd);
        cannotopen(name, fault);
    }
    filesize = int64_t(info.st_size);
}

ArchiveFile::~ArchiveFile() { ::close(fd); }

// pread may return fewer bytes than asked, so the loop goes on from where it stopped; an
// interrupted call is retried, while end of file or an error ends the loop and returns the count
// so far for the caller to compare.
size_t ArchiveFile::readat(int64_t pos, uint8_t* to, size_t n) const
{
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd, to + done, n - done, off_t(pos + int64_t(done)));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

std::vector<ArchiveRecord> ArchiveFile::readdirectory(int64_t& datastart) const
{
    return mirvo::readdirectory([this](int64_t pos, uint8_t* to, size_t n) { return readat(pos, to, n); }, filesize,
                           filename, datastart);
}

// The directory is read once here; an unopenable or damaged file throws ArchiveError from the
// constructor.
Archive::Archive(const std::string& filename) : archivefile(std::make_unique<ArchiveFile>(filename))
{
    directory = archivefile->readdirectory(datastart);
}

// The in-memory form: archivefile stays empty, so readat serves the directory reads from image.
Archive::Archive(std::vector<uint8_t> bytes, const std::string& filename) : image(std::move(bytes))
{
    directory = mirvo::readdirectory([this](int64_t pos, uint8_t* to, size_t n) { return readat(pos, to, n); },
                                int64_t(image.size()), filename, datastart);
}

size_t Archive::readat(int64_t pos, uint8_t* to, size_t n) const
{
    if (archivefile) return archivefile->readat(pos, to, n);
    if (pos < 0 || size_t(pos) >= image.size()) return 0;
    n = std::min(n, image.size() - size_t(pos));
    std::copy_n(image.data() + pos, n, to);
    return n;
}

// limit caps how much is read: an entry of 10000 bytes with a limit of 4096 yields its first 4096
// bytes.
std::optional<std::vector<uint8_t>> Archive::find(std::string_view name, size_t limit)
{
    const ArchiveRecord* e = findrecord(directory, name);
    if (!e) return std::nullopt;
    try {
        std::vector<uint8_t> bytes(std::min(size_t(e->size), limit));
        // Fewer bytes than the directory promised: the file shrank since it was opened.
        if (readat(datastart + e->offset, bytes.data(), bytes.size()) != bytes.size()) return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt; // an entry too large to hold is a missing asset
    }
}

// The directory is read through a temporary ArchiveFile that closes when this statement ends.
IndexArchive::IndexArchive(const std::string& filename) : file(filename)
{
    directory = ArchiveFile(filename).readdirectory(datastart);
}

bool IndexArchive::findentry(std::string_view name, int64_t& offset, int32_t& size) const
{
    const ArchiveRecord* e = findrecord(directory, name);
    if (!e) return false;
    offset = datastart + e->offset;
    size = e->size;
    return true;
}

bool writearchive(const std::vector<EntryView>& entries, const ArchiveOutput& put)
{
    // This first pass checks every limit before anything is handed to put, so a refused list
    // writes nothing.
    int64_t directorybytes = 0, databytes = 0;
    for (const EntryView& e : entries) {
        directorybytes += recordbytes + int64_t(e.name.size());
        if (directorybytes > maxdirectorybytes)
            throw ArchiveError("Archive " + toolarge() + " at entry \"" + printablename(e.name) + "\"");
        // databytes is still this entry's offset here: entries of 1.5 GB and 1 GB pass, but a
        // third entry would start at 2.5 GB, past INT32_MAX, and is refused.
        if (databytes > INT32_MAX || e.bytes.size() > size_t(INT32_MAX))
            throw ArchiveError("Entry \"" + printablename(e.name) + "\" lies past the 2 GB an archive can address");
        databytes += int64_t(e.bytes.size());
    }
    // head holds the header and the whole directory, written in one call to put.
    std::vector<uint8_t> head(signature, signature + 6);
    head.reserve(size_t(headerbytes + directorybytes));
    putint(head, int32_t(entries.size()));
    int64_t offset = 0; // checked above to fit 32 bits wherever it is written
    for (const EntryView& e : entries) {
        putint(head, int32_t(e.name.size()));
        head.insert(head.end(), e.name.begin(), e.name.end());
        putint(head, int32_t(offset));
        putint(head, int32_t(e.bytes.size()));
        offset += int64_t(e.bytes.size());
    }
    if (!put(head)) return false;
    // Entries follow in directory order, so each lands at the offset its record gives; empty
    // entries are skipped, and a false from put stops the write and returns false.
    for (const EntryView& e : entries)
        if (!e.bytes.empty() && !put(e.bytes)) return false;
    return true;
}

std::vector<uint8_t> writearchive(const std::vector<ArchiveEntry>& entries)
{
    std::vector<EntryView> views;
    size_t total = 0;
    for (const ArchiveEntry& e : entries) {
        views.push_back({e.name, e.bytes});
        total += e.bytes.size();
    }
    std::vector<uint8_t> out;
    // This put never fails, so only an ArchiveError from the size checks can stop the write.
    writearchive(views, [&](std::span<const uint8_t> piece) {
        if (out.empty()) out.reserve(piece.size() + total);
        out.insert(out.end(), piece.begin(), piece.end());
        return true;
    });
    return out;
}

} // namespace mirvo
