/*
 * Reads and writes the disk's archives. readdirectory pulls the whole file into memory, walks the
 * header and records with a bounds check before each read, and rejects entries lying outside the
 * file, throwing ArchiveError. tmirvodata keeps its stream open and copies an entry out on each
 * find, seeking from datastart. tmirvoindexdata keeps only the directory and turns a name into an
 * absolute offset and size. writearchive builds the same layout in memory.
 */
#include "mirvodata/mirvodata.h"

#include <cstring>
#include <filesystem>

namespace {

// The signature is ignored on reading; our writer puts the disk's name there.
const char signature[6] = {'M', 'I', 'R', 'V', 'O', '2'};

[[noreturn]] void damaged(const std::string& filename, const std::string& what)
{
    throw ArchiveError("Archive \"" + filename + "\" is damaged: " + what);
}

int32_t getint(const unsigned char* p)
{
    // Little-endian, e.g. bytes 01 02 00 00 give 0x0201 = 513; the top bit makes the value
    // negative.
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void putint(std::vector<uint8_t>& out, int32_t v)
{
    // Least significant byte first, the order getint reads.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

std::ifstream openarchive(const std::string& filename)
{
    std::error_code ec;
    // A folder is reported by name here rather than failing later on reading.
    if (std::filesystem::is_directory(filename, ec))
        throw ArchiveError("Cannot open file \"" + filename + "\": it is a folder");
    std::ifstream in(filename, std::ios::binary);
    // errno from the failed open gives the system's reason, such as a missing file or denied
    // permission.
    if (!in) throw ArchiveError("Cannot open file \"" + filename + "\": " + std::strerror(errno));
    return in;
}

} // namespace

std::vector<tmirvodatafile> readdirectory(std::istream& in, const std::string& filename, int32_t& datastart)
{
    in.seekg(0, std::ios::end);
    const long long filesize = in.tellg();
    in.seekg(0);
    // tellg gives -1 when the stream cannot report a position.
    if (filesize < 0) damaged(filename, "cannot be read");
    // An empty file gives an empty buffer, which the header check below then rejects.
    std::vector<unsigned char> file(size_t(filesize > 0 ? filesize : 0));
    // Only the directory is needed, but it may run to the end: read at most what
    // the file holds and walk it in memory.
    in.read(reinterpret_cast<char*>(file.data()), std::streamsize(file.size()));
    if (in.gcount() != std::streamsize(file.size())) damaged(filename, "cannot be read");
    // Clears any flag the read left, since tmirvodata goes on seeking and reading on this stream.
    in.clear();

    size_t pos = 0;
    auto need = [&](size_t n, const char* what) {
        // pos never passes file.size(), so the subtraction cannot wrap; a shortfall throws with
        // the given text.
        if (file.size() - pos < n) damaged(filename, what);
    };
    need(10, "shorter than its header");
    // The six signature bytes are skipped unchecked.
    pos = 6;
    // A negative count reads no records; a huge one stops at the first record that would run past
    // the end.
    int32_t count = getint(&file[pos]);
    pos += 4;

    std::vector<tmirvodatafile> directory;
    for (int32_t i = 0; i < count; ++i) {
        need(4, "directory runs past the end of the file");
        const int32_t n = getint(&file[pos]);
        pos += 4;
        if (n < 0) damaged(filename, "negative name length in record " + std::to_string(i));
        // The name plus its offset and size must fit; n is a non-negative int32, so adding 8
        // cannot overflow size_t.
        need(size_t(n) + 8, "directory runs past the end of the file");
        tmirvodatafile entry;
        entry.name.assign(reinterpret_cast<const char*>(&file[pos]), size_t(n));
        pos += size_t(n);
        entry.offset = getint(&file[pos]);
        entry.size = getint(&file[pos + 4]);
        pos += 8;
        directory.push_back(std::move(entry));
    }
    // Data follows the last record, e.g. one record named "ab": 6 + 4 + 4 + 2 + 8 = 24.
    datastart = int32_t(pos);

    for (const tmirvodatafile& e : directory) {
        // Summed in long long, so offset plus size cannot overflow int32 before the comparison.
        const long long start = (long long)datastart + e.offset;
        if (e.offset < 0 || e.size < 0 || start + e.size > filesize)
            damaged(filename, "entry \"" + e.name + "\" runs past the end of the file");
    }
    return directory;
}

const tmirvodatafile* findrecord(const std::vector<tmirvodatafile>& directory, std::string_view name)
{
    // Linear scan: with duplicate names, the earliest record is returned.
    for (const tmirvodatafile& e : directory)
        if (e.name == name) return &e;
    return nullptr;
}

tmirvodata::tmirvodata(const std::string& filename) : archivefile(openarchive(filename))
{
    // A damaged directory throws out of the constructor, so every constructed object has a checked
    // directory.
    directory = readdirectory(archivefile, filename, datastart);
}

std::optional<std::vector<uint8_t>> tmirvodata::find(std::string_view name)
{
    const tmirvodatafile* e = findrecord(directory, name);
    if (!e) return std::nullopt;
    std::vector<uint8_t> bytes(size_t(e->size));
    // An earlier failed or short read leaves flags set that would make this seek and read do
    // nothing.
    archivefile.clear();
    archivefile.seekg((long long)datastart + e->offset);
    archivefile.read(reinterpret_cast<char*>(bytes.data()), e->size);
    // A short read, such as from a file truncated since opening, gives nothing rather than partial
    // bytes.
    if (archivefile.gcount() != e->size) return std::nullopt;
    return bytes;
}

tmirvoindexdata::tmirvoindexdata(const std::string& filename) : file(filename)
{
    // The stream is needed only for the directory and closes when the constructor ends.
    std::ifstream in = openarchive(filename);
    directory = readdirectory(in, filename, datastart);
}

bool tmirvoindexdata::findentry(std::string_view name, int32_t& offset, int32_t& size) const
{
    const tmirvodatafile* e = findrecord(directory, name);
    if (!e) return false;
    // datastart is added, so the caller gets a position counted from the start of the file.
    offset = datastart + e->offset;
    size = e->size;
    return true;
}

std::vector<uint8_t> writearchive(const std::vector<ArchiveEntry>& entries)
{
    std::vector<uint8_t> out(signature, signature + 6);
    putint(out, int32_t(entries.size()));
    // Offsets count from the data area, e.g. entries of 3 and 5 bytes get offsets 0 and 3.
    int32_t offset = 0;
    for (const ArchiveEntry& e : entries) {
        putint(out, int32_t(e.name.size()));
        out.insert(out.end(), e.name.begin(), e.name.end());
        putint(out, offset);
        putint(out, int32_t(e.bytes.size()));
        offset += int32_t(e.bytes.size());
    }
    // Data is appended in directory order, matching the running offsets above.
    for (const ArchiveEntry& e : entries) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
    return out;
}
