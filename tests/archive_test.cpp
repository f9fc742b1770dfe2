/*
 * Checks the archive readers (Archive reading from a file or from bytes in memory, and
 * IndexArchive giving an entry's position), the writer, the printable form of names, the mkdat
 * tool and the opening of a disk's archives from folders. The helpers build archives by hand, byte
 * by byte: six signature bytes, a 32-bit entry count, then per entry a name length, the name, an
 * offset and a size, then the data area. This lets each test plant one damaged field. Every
 * damaged or odd file goes through all readers, whose error messages must match exactly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>

#include "archives/archive.h"
#include "archives/archives.h"
#include "archives/diskstamp.h"
#include "test_data.h"

namespace mirvo {

namespace {

// Each char of the string becomes one byte, with no terminator added.
std::vector<uint8_t> bytesof(const std::string& s) { return {s.begin(), s.end()}; }

// Writes the value little-endian, low byte first, as the archive's integers are stored; a negative
// value goes out as its two's complement, so -1 gives ff ff ff ff.
void putint(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// A directory record written by hand, so that damaged fields can be made.
struct Record {
    int32_t namelength;
    std::string name;
    int32_t offset;
    int32_t size;
};

// The count is written as given, whatever the number of records, so a count can claim more or
// fewer records than follow. Offsets count from the start of the data area, which is `databytes`
// bytes of 'x'.
std::vector<uint8_t> rawarchive(int32_t count, const std::vector<Record>& records, size_t databytes)
{
    std::vector<uint8_t> out = bytesof("SIGNAT");
    putint(out, count);
    for (const Record& r : records) {
        putint(out, r.namelength);
        out.insert(out.end(), r.name.begin(), r.name.end());
        putint(out, r.offset);
        putint(out, r.size);
    }
    out.insert(out.end(), databytes, 'x');
    return out;
}

// Reads `size` bytes at the absolute file offset `offset`, as findentry reports it.
std::vector<uint8_t> filebytes(const std::string& path, int64_t offset, int32_t size)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    return bytes;
}

// Runs a command line, giving its exit status and standard output.
int run(const std::string& command, std::string* output = nullptr)
{
    // The shell's standard error goes to /dev/null, so mkdat's messages stay out of the captured
    // output.
    FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    char buffer[256];
    size_t n;
    // All output is read before pclose, so a child that writes much cannot stall on a full pipe.
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        if (output) output->append(buffer, n);
    const int status = ::pclose(p);
    // A child ended by a signal counts as -1, never as an exit status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "empty" has no bytes, and "help.txt" and "Help.txt" differ only in case, for the lookup tests.
const std::vector<ArchiveEntry> sample = {
    {"skin1.jpg", bytesof("JPEG bytes of the skin")},
    {"help.txt", bytesof("Help text")},
    {"empty", {}},
    {"Help.txt", bytesof("another help")},
};

} // namespace

TEST(Archive, RoundTripThroughBothReaders)
{
    TempFolder folder;
    folder.write("a.dat", writearchive(sample));
    Archive data(folder.file("a.dat"));
    Archive inmemory(writearchive(sample), "a.dat");
    IndexArchive index(folder.file("a.dat"));
    // Directory bytes: four records of 12 bytes plus their names.
    int32_t dirbytes = 0;
    // Names of 9 + 8 + 5 + 8 = 30 bytes and 4 × 12 record bytes give 78, so the data starts at 10
    // + 78 = 88.
    for (const ArchiveEntry& e : sample) dirbytes += 12 + int32_t(e.name.size());

    int32_t recordoffset = 0;
    for (const ArchiveEntry& e : sample) {
        EXPECT_EQ(data.find(e.name), e.bytes) << e.name;
        EXPECT_EQ(inmemory.find(e.name), e.bytes) << e.name;
        // A limit reads the entry's first bytes only.
        const std::vector<uint8_t> first(e.bytes.begin(), e.bytes.begin() + std::min<ptrdiff_t>(4, e.bytes.size()));
        // An entry shorter than the limit comes back whole; "empty" gives an empty vector.
        EXPECT_EQ(data.find(e.name, 4), first) << e.name;
        EXPECT_EQ(inmemory.find(e.name, 4), first) << e.name;
        int64_t offset = -1;
        int32_t size = -1;
        ASSERT_TRUE(index.findentry(e.name, offset, size)) << e.name;
        // Offsets are absolute in the file: "skin1.jpg" at 88, "help.txt" at 88 + 22 = 110, after
        // the 22 bytes of the first entry.
        EXPECT_EQ(offset, 10 + dirbytes + recordoffset) << e.name;
        EXPECT_EQ(size, int32_t(e.bytes.size())) << e.name;
        EXPECT_EQ(filebytes(folder.file("a.dat"), offset, size), e.bytes) << e.name;
        recordoffset += int32_t(e.bytes.size());
    }
}

TEST(Archive, LookupIsExactAndCaseSensitive)
{
    TempFolder folder;
    folder.write("a.dat", writearchive(sample));
    Archive data(folder.file("a.dat"));
    IndexArchive index(folder.file("a.dat"));
    // Wrong case, a prefix, a trailing space, the empty name and a name with a NUL after it (10
    // bytes), none of which may match.
    for (const std::string& name : {std::string("HELP.TXT"), std::string("help.tx"), std::string("help.txt "),
                                     std::string(), std::string("skin1.jpg\0", 10)}) {
        EXPECT_FALSE(data.find(name)) << name;
        int64_t offset = 7;
        int32_t size = 9;
        // A failed lookup must leave both outputs as they were: 7 and 9 here.
        EXPECT_FALSE(index.findentry(name, offset, size)) << name;
        EXPECT_EQ(offset, 7);
        EXPECT_EQ(size, 9);
    }
    EXPECT_EQ(data.find("help.txt"), bytesof("Help text"));
    EXPECT_EQ(data.find("Help.txt"), bytesof("another help"));
}

TEST(Archive, FirstOfTwoEqualNamesWins)
{
    TempFolder folder;
    // "x" appears twice with another entry between; the lookup must stop at the first record, not
    // the last.
    folder.write("a.dat", writearchive({{"x", bytesof("first")}, {"y", bytesof("between")}, {"x", bytesof("second!")}}));
    Archive data(folder.file("a.dat"));
    IndexArchive index(folder.file("a.dat"));
    EXPECT_EQ(data.find("x"), bytesof("first"));
    int64_t offset = 0;
    int32_t size = 0;
    ASSERT_TRUE(index.findentry("x", offset, size));
    EXPECT_EQ(filebytes(folder.file("a.dat"), offset, size), bytesof("first"));
}

TEST(Archive, ZeroOrNegativeCountIsEmpty)
{
    TempFolder folder;
    // The lowest 32-bit value is written as a sum, since the literal 2147483648 does not fit an
    // int.
    for (int32_t count : {0, -1, -2147483647 - 1}) {
        // Bytes after the count look like a record but must not be read as one.
        folder.write("a.dat", rawarchive(count, {{1, "a", 0, 1}}, 1));
        Archive data(folder.file("a.dat"));
        IndexArchive index(folder.file("a.dat"));
        EXPECT_TRUE(data.entries().empty()) << count;
        EXPECT_TRUE(index.entries().empty()) << count;
        EXPECT_FALSE(data.find("a")) << count;
    }
}

// Opens the file with both readers, and a regular file's bytes from memory;
// gives the error, or "" when all opened.
static std::string openerror(const std::string& path)
{
    // Slots stay empty for readers that open the file, so agreeing successes compare equal.
    std::string errors[3];
    // A directory, FIFO or device has no file size to read from, so only a regular file is also
    // tried from memory.
    const int readers = std::filesystem::is_regular_file(path) ? 3 : 2;
    for (int reader = 0; reader < readers; ++reader) {
        try {
            if (reader == 0)
                Archive data(path);
            else if (reader == 1)
                IndexArchive index(path);
            else
                Archive inmemory(filebytes(path, 0, int32_t(std::filesystem::file_size(path))), path);
        } catch (const ArchiveError& e) {
            errors[reader] = e.what();
        }
    }
    // The readers must give the same message byte for byte, not merely both fail.
    EXPECT_EQ(errors[0], errors[1]) << "the readers disagree on " << path;
    if (readers == 3) {
        EXPECT_EQ(errors[0], errors[2]) << "the file and its bytes in memory disagree on " << path;
    }
    return errors[0];
}

TEST(Archive, DamagedArchiveIsRejectedNamingTheFault)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* fault; // part of the message
        // Zero means the file stays as written.
        int64_t sparsesize = 0; // grow the file to this size with a hole
    } cases[] = {
        {"empty file", {}, "shorter than its header"},
        {"shorter than the header", bytesof("SIGNAT\x01"), "shorter than its header"},
        {"count past the end", rawarchive(2, {{1, "a", 0, 1}}, 1), "directory runs past the end"},
        {"huge count", rawarchive(0x7fffffff, {{1, "a", 0, 1}}, 1), "directory runs past the end"},
        {"name length past the end", rawarchive(1, {{1000, "a", 0, 1}}, 1), "directory runs past the end"},
        {"negative name length", rawarchive(1, {{-1, "", 0, 0}}, 0), "negative name length in record 0"},
        {"record cut after the name", [] {
             // One record is 4 + 1 + 4 + 4 bytes after the 10-byte header, 23 in all; cutting 3
             // leaves the size field one byte long.
             std::vector<uint8_t> b = rawarchive(1, {{1, "a", 0, 0}}, 0);
             b.erase(b.end() - 3, b.end());
             return b;
         }(), "directory runs past the end"},
        {"entry bytes past the end", rawarchive(1, {{1, "a", 0, 5}}, 4), "entry \"a\" runs past the end"},
        {"entry offset past the end", rawarchive(1, {{1, "a", 10, 1}}, 4), "entry \"a\" runs past the end"},
        {"negative offset", rawarchive(1, {{1, "a", -1, 1}}, 4), "entry \"a\" has a negative offset"},
        {"most negative offset", rawarchive(1, {{1, "a", -2147483647 - 1, 1}}, 4), "negative offset"},
        {"negative size", rawarchive(1, {{1, "a", 0, -1}}, 4), "entry \"a\" has a negative size"},
        {"offset plus size overflows 32 bits", rawarchive(1, {{1, "a", 0x7fffffff, 0x7fffffff}}, 4),
         "entry \"a\" runs past the end"},
        {"a good entry then a bad one", rawarchive(2, {{1, "a", 0, 1}, {1, "b", 1, 9}}, 4), "entry \"b\""},
        // A hole of zeros reads as records with empty names: the size limit
        // stops the walk before millions of them are kept.
        {"count beyond the directory limit", rawarchive(2000000, {}, 0), "directory is larger than 16 MB",
         40 << 20},
        {"name beyond the directory limit", rawarchive(1, {{20 << 20, "", 0, 0}}, 0),
         "directory is larger than 16 MB", 40 << 20},
    };
    TempFolder folder;
    const std::string path = folder.file("damaged.dat");
    for (const Case& c : cases) {
        folder.write("damaged.dat", c.bytes);
        // resize_file fills the added length with zeros, read back as a hole of zero records.
        if (c.sparsesize) std::filesystem::resize_file(path, uintmax_t(c.sparsesize));
        const std::string error = openerror(path);
        // Each message names the quoted path, then what is wrong.
        EXPECT_NE(error.find("\"" + path + "\" is damaged"), std::string::npos) << c.what << ": " << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.what << ": " << error;
    }
}

TEST(Archive, OnlyARegularFileIsOpened)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.dat"));
    const std::string fifo = folder.file("fifo.dat");
    // A FIFO with no writer is the case that can block in open.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        std::string path;
        const char* fault;
    } cases[] = {
        {folder.file("absent.dat"), "No such file"},
        {folder.file("folder.dat"), "it is a folder"},
        {fifo, "it is not a regular file"},
        {"/dev/null", "it is not a regular file"},
    };
    for (const auto& c : cases) {
        // Opening a FIFO used to wait for a writer forever: run the open aside
        // and, should it hang, release it by opening the FIFO's other end.
        auto opening = std::async(std::launch::async, [&] { return openerror(c.path); });
        // Ten seconds is a generous bound; a slower open counts as a hang.
        if (opening.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << c.path << ": the open blocks";
            while (opening.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
                ::close(::open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
        }
        const std::string error = opening.get();
        EXPECT_NE(error.find("Cannot open file \"" + c.path + "\""), std::string::npos) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

// /proc/self/io: bytes this process has read through read calls so far.
static std::optional<int64_t> bytesread()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    // Scans key and value pairs for "rchar:", which counts all bytes passed through read calls,
    // cached ones included.
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return std::nullopt;
}

TEST(Archive, OpeningReadsTheDirectoryOnlyAndEntriesLieAnywhere)
{
    // A 3 GB archive that is almost all hole: "far" sits past the 2 GB a
    // 32-bit position reaches, "near" right after the directory.
    const int32_t faroffset = 0x7ffffff0;
    const std::vector<uint8_t> farbytes = bytesof("far away"), nearbytes = bytesof("close");
    // The header is 10 bytes and the records 16 + 15 + 16, so the data starts at 57; "far" lies at
    // 57 + 2147483632 = 2147483689. "hole" spans 1 GB of the unwritten area.
    std::vector<uint8_t> head = rawarchive(3, {{4, "near", 0, 5}, {3, "far", faroffset, 8}, {4, "hole", 5, 1 << 30}}, 0);
    const int64_t datastart = int64_t(head.size());
    head.insert(head.end(), nearbytes.begin(), nearbytes.end());
    TempFolder folder;
    const std::string path = folder.file("sparse.dat");
    folder.write("sparse.dat", head);
    // The 3 GB file is mostly a hole, so it takes little disk space.
    std::filesystem::resize_file(path, 3ull << 30);
    {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(datastart + faroffset);
        f.write(reinterpret_cast<const char*>(farbytes.data()), std::streamsize(farbytes.size()));
    }

    const std::optional<int64_t> before = bytesread();
    Archive data(path);
    IndexArchive index(path);
    const std::optional<int64_t> after = bytesread();
    if (before && after) {
        // Both readers together must read under 1 MB while opening, although the entries span 3
        // GB.
        EXPECT_LT(*after - *before, 1 << 20) << "opening read the data area";
    }

    int64_t offset = 0;
    int32_t size = 0;
    ASSERT_TRUE(index.findentry("far", offset, size));
    EXPECT_EQ(offset, datastart + faroffset);
    EXPECT_EQ(size, 8);
    EXPECT_EQ(data.find("far"), farbytes);
    EXPECT_EQ(data.find("near"), nearbytes);
    // The skip comes last, so the lookups above still run without the byte count.
    if (!before) GTEST_SKIP() << "no /proc/self/io to count the bytes read";
}

TEST(Archive, NamesAreShownEscaped)
{
    const struct {
        std::string name, shown;
    } cases[] = {
        {"skin1.jpg", "skin1.jpg"},
        {"a\x1b[2Jb", "a\\x1b[2Jb"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"tab\there\nnew\rline\x7f", "tab\\x09here\\x0anew\\x0dline\\x7f"},
        {std::string("nul\0in", 6), "nul\\x00in"},
        {"za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xf0\x9f\x8e\xb5", "za\xc5\xbc\xc3\xb3\xc5\x82\xc4\x87 \xe2\x82\xac \xf0\x9f\x8e\xb5"},
        {"\xc2\x9b" "31m", "\\xc2\\x9b31m"}, // the 8-bit escape, as UTF-8
        {"\x9b" "31m", "\\x9b31m"},          // and as a lone byte
        {"\xb3\xf3" "d\xbc", "\\xb3\\xf3d\\xbc"}, // Windows-1250 letters are no UTF-8
        {"\xc0\xaf \xe2\x82 \xed\xa0\x80 \xf4\x90\x80\x80", "\\xc0\\xaf \\xe2\\x82 \\xed\\xa0\\x80 \\xf4\\x90\\x80\\x80"},
    };
    for (const auto& c : cases) {
        // Control bytes, C1 controls and bytes that are not valid UTF-8 become \x and two
        // lowercase hex digits; valid UTF-8 letters and spaces stay as they are.
        EXPECT_EQ(printablename(c.name), c.shown);
        // The escaped text is all printable ASCII, so escaping it again changes nothing.
        EXPECT_EQ(printablename(c.shown), c.shown) << "shown text is left alone";
    }

    // Messages name the entry and the file escaped.
    TempFolder folder;
    const std::string name = "bad\x1b[31m.dat";
    folder.write(name, rawarchive(1, {{6, "\x1b]0;x\x07", 0, 9}}, 4));
    const std::string error = openerror(folder.file(name));
    EXPECT_NE(error.find("bad\\x1b[31m.dat\" is damaged: entry \"\\x1b]0;x\\x07\" runs past"), std::string::npos)
        << error;
    // Not one raw escape byte may reach the message, from either the file name or the entry name.
    EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

TEST(Mkdat, PacksFoldersSortedAndListsThem)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "in" / "sub");
    folder.write("in/b.txt", bytesof("bee"));
    folder.write("in/a.jpg", bytesof("ay!"));
    // Only the folder's own files are packed; "sub" and what it holds are left out.
    folder.write("in/sub/skipped", bytesof("folders inside are not packed"));
    folder.write("c.xm", bytesof("module"));
    const std::string mkdat = MIRVO_BUILD_DIR "/mkdat";
    const std::string out = folder.file("out.dat");
    // A folder argument packs its files, a file argument packs that file under its own name.
    ASSERT_EQ(run(mkdat + " " + out + " " + folder.file("in") + " " + folder.file("c.xm")), 0);

    Archive data(out);
    ASSERT_EQ(data.entries().size(), 3u);
    EXPECT_EQ(data.entries()[0].name, "a.jpg");
    EXPECT_EQ(data.entries()[1].name, "b.txt");
    EXPECT_EQ(data.entries()[2].name, "c.xm");
    EXPECT_EQ(data.find("a.jpg"), bytesof("ay!"));
    EXPECT_EQ(data.find("b.txt"), bytesof("bee"));
    EXPECT_EQ(data.find("c.xm"), bytesof("module"));

    // Three records of 12 bytes with 5 + 5 + 4 name bytes: data starts at 60.
    std::string listing;
    ASSERT_EQ(run(mkdat + " --list " + out, &listing), 0);
    // Each line is name, tab, absolute offset, tab, size: 10 + 3 × 12 + 14 = 60, then 60 + 3 and
    // 63 + 3.
    EXPECT_EQ(listing, "a.jpg\t60\t3\nb.txt\t63\t3\nc.xm\t66\t6\n");
}

TEST(Mkdat, RefusesDuplicateNamesAndDamagedArchives)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "one");
    std::filesystem::create_directories(folder.path / "two");
    folder.write("one/x.txt", bytesof("1"));
    folder.write("two/x.txt", bytesof("2"));
    const std::string mkdat = MIRVO_BUILD_DIR "/mkdat";
    const std::string out = folder.file("out.dat");
    // Both folders give "x.txt", so packing fails and no output file may be left behind.
    EXPECT_NE(run(mkdat + " " + out + " " + folder.file("one") + " " + folder.file("two")), 0);
    EXPECT_FALSE(std::filesystem::exists(out));

    folder.write("damaged.dat", rawarchive(1, {{1, "a", 0, 5}}, 4));
    EXPECT_NE(run(mkdat + " --list " + folder.file("damaged.dat")), 0);

    // A FIFO would block the packing: refused, and `timeout` turns a hang into a failure.
    ASSERT_EQ(::mkfifo(folder.file("fifo").c_str(), 0600), 0);
    // Exit status 1 is mkdat's refusal; a hang killed by `timeout` would give another status.
    EXPECT_EQ(run("timeout 10 " + mkdat + " " + out + " " + folder.file("fifo")), 1);
    EXPECT_FALSE(std::filesystem::exists(out));
}

TEST(Mkdat, ListsNamesEscaped)
{
    TempFolder folder;
    folder.write("a.dat", writearchive({{"\x1b[2J\x1b]0;x\x07\tname", bytesof("abc")}}));
    std::string listing;
    ASSERT_EQ(run(MIRVO_BUILD_DIR "/mkdat --list " + folder.file("a.dat"), &listing), 0);
    // The 15-byte name puts the data at 10 + 12 + 15 = 37; the tab is escaped so the listing's own
    // tabs still part the columns.
    EXPECT_EQ(listing, "\\x1b[2J\\x1b]0;x\\x07\\x09name\t37\t3\n");
}

TEST(Archive, WriterRefusesWhatTheReadersWouldRefuse)
{
    // Two names of 9 MB make a directory past the 16 MB the readers take.
    const std::vector<ArchiveEntry> entries = {{std::string(9 << 20, 'a'), {}}, {std::string(9 << 20, 'b'), {}}};
    EXPECT_THROW(writearchive(entries), ArchiveError);
}

} // namespace mirvo

namespace mirvo {

// The stamped archives of one folder are one disk: their stamps agree. An
// archive without one, and archives from different folders, are taken as
// they are.
TEST(DiskArchives, OneFolderHoldsTheArchivesOfOneDisk)
{
    const auto archive = [](const char* stamp) {
        std::vector<ArchiveEntry> entries{{"a.txt", bytesof("a")}};
        // A non-empty stamp adds an entry with no bytes whose name is the prefix followed by the
        // stamp.
        if (*stamp) entries.push_back({std::string(diskstampprefix) + stamp, {}});
        return writearchive(entries);
    };
    struct Case {
        const char* what;
        const char *gfx, *doc, *mus; // each archive's stamp, "" for none
        const char* refused;         // a part of the message, nullptr when opened
    } cases[] = {
        {"one stamp", "1", "1", "1", nullptr},
        {"no stamp at all", "", "", "", nullptr},
        {"a picture archive of another disk", "2", "1", "1", "come from different disks"},
        {"a music archive without a stamp, as made by hand", "1", "1", "", nullptr},
        {"a document archive of another disk", "1", "3", "", "come from different disks"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        folder.write("gfx.dat", archive(c.gfx));
        folder.write("doc.dat", archive(c.doc));
        folder.write("mus.dat", archive(c.mus));
        Archives archives;
        try {
            // One folder holds all three archives.
            archives.open({folder.path.string()});
            EXPECT_FALSE(c.refused) << c.what;
        } catch (const ArchiveError& e) {
            // ASSERT_TRUE ends this test at the first case refused without cause.
            ASSERT_TRUE(c.refused) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refused), std::string::npos) << e.what();
        }
    }
    // Two folders: the pictures from the second, with a stamp of their own.
    TempFolder first, second;
    first.write("doc.dat", archive("1"));
    first.write("mus.dat", archive("1"));
    second.write("gfx.dat", archive("2"));
    Archives archives;
    // The pictures carry stamp 2 and the others stamp 1, yet they come from another folder, so
    // they are not compared.
    EXPECT_NO_THROW(archives.open({first.path.string(), second.path.string()}));
}

TEST(DiskArchives, AFolderThatIsMissingOrAFileIsSaidAsSuch)
{
    TempFolder folder;
    folder.write("file", bytesof("x"));
    // The third folder exists but holds only "file", so the first archive looked for, gfx.dat, is
    // the one reported.
    const std::pair<std::string, const char*> cases[] = {
        {folder.file("gone"), "does not exist"},
        {folder.file("file"), "is not a folder"},
        {folder.path.string(), "gfx.dat was not found in"},
    };
    for (const auto& [where, message] : cases) {
        Archives archives;
        try {
            archives.open({where});
            // Reached only when open did not throw.
            ADD_FAILURE() << where;
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

} // namespace mirvo
