#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "mirvodata/mirvodata.h"
#include "test_data.h"

namespace {

std::vector<uint8_t> bytesof(const std::string& s) { return {s.begin(), s.end()}; }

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
    FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (!p) return -1;
    char buffer[256];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        if (output) output->append(buffer, n);
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
    tmirvodata data(folder.file("a.dat"));
    tmirvoindexdata index(folder.file("a.dat"));
    // Directory bytes: four records of 12 bytes plus their names.
    int32_t dirbytes = 0;
    for (const ArchiveEntry& e : sample) dirbytes += 12 + int32_t(e.name.size());

    int32_t recordoffset = 0;
    for (const ArchiveEntry& e : sample) {
        EXPECT_EQ(data.find(e.name), e.bytes) << e.name;
        int32_t offset = -1, size = -1;
        ASSERT_TRUE(index.findentry(e.name, offset, size)) << e.name;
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
    tmirvodata data(folder.file("a.dat"));
    tmirvoindexdata index(folder.file("a.dat"));
    for (const std::string& name : {std::string("HELP.TXT"), std::string("help.tx"), std::string("help.txt "),
                                     std::string(), std::string("skin1.jpg\0", 10)}) {
        EXPECT_FALSE(data.find(name)) << name;
        int32_t offset = 7, size = 9;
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
    folder.write("a.dat", writearchive({{"x", bytesof("first")}, {"y", bytesof("between")}, {"x", bytesof("second!")}}));
    tmirvodata data(folder.file("a.dat"));
    tmirvoindexdata index(folder.file("a.dat"));
    EXPECT_EQ(data.find("x"), bytesof("first"));
    int32_t offset = 0, size = 0;
    ASSERT_TRUE(index.findentry("x", offset, size));
    EXPECT_EQ(filebytes(folder.file("a.dat"), offset, size), bytesof("first"));
}

TEST(Archive, ZeroOrNegativeCountIsEmpty)
{
    TempFolder folder;
    for (int32_t count : {0, -1, -2147483647 - 1}) {
        // Bytes after the count look like a record but must not be read as one.
        folder.write("a.dat", rawarchive(count, {{1, "a", 0, 1}}, 1));
        tmirvodata data(folder.file("a.dat"));
        tmirvoindexdata index(folder.file("a.dat"));
        EXPECT_TRUE(data.entries().empty()) << count;
        EXPECT_TRUE(index.entries().empty()) << count;
        EXPECT_FALSE(data.find("a")) << count;
    }
}

TEST(Archive, DamagedArchiveIsRejectedNamingTheFile)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"shorter than the header", bytesof("SIGNAT\x01")},
        {"count past the end", rawarchive(2, {{1, "a", 0, 1}}, 1)},
        {"huge count", rawarchive(0x7fffffff, {{1, "a", 0, 1}}, 1)},
        {"name length past the end", rawarchive(1, {{1000, "a", 0, 1}}, 1)},
        {"negative name length", rawarchive(1, {{-1, "", 0, 0}}, 0)},
        {"record cut after the name", [] {
             std::vector<uint8_t> b = rawarchive(1, {{1, "a", 0, 0}}, 0);
             b.erase(b.end() - 3, b.end());
             return b;
         }()},
        {"entry bytes past the end", rawarchive(1, {{1, "a", 0, 5}}, 4)},
        {"entry offset past the end", rawarchive(1, {{1, "a", 10, 1}}, 4)},
        {"negative offset", rawarchive(1, {{1, "a", -1, 1}}, 4)},
        {"negative size", rawarchive(1, {{1, "a", 0, -1}}, 4)},
        {"offset plus size overflows", rawarchive(1, {{1, "a", 0x7fffffff, 0x7fffffff}}, 4)},
        {"a good entry then a bad one", rawarchive(2, {{1, "a", 0, 1}, {1, "b", 1, 9}}, 4)},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.file("damaged.dat");
        folder.write("damaged.dat", c.bytes);
        for (int reader = 0; reader < 2; ++reader) {
            try {
                if (reader == 0)
                    tmirvodata data(path);
                else
                    tmirvoindexdata index(path);
                ADD_FAILURE() << c.what << ": opened (reader " << reader << ")";
            } catch (const ArchiveError& e) {
                EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.what << ": " << e.what();
            }
        }
    }
}

TEST(Archive, MissingFileOrFolderNamesTheFile)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.file("folder.dat"));
    for (const std::string& path : {folder.file("absent.dat"), folder.file("folder.dat")})
    for (int reader = 0; reader < 2; ++reader) {
        try {
            if (reader == 0)
                tmirvodata data(path);
            else
                tmirvoindexdata index(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        }
    }
}

TEST(Mkdat, PacksFoldersSortedAndListsThem)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.path / "in" / "sub");
    folder.write("in/b.txt", bytesof("bee"));
    folder.write("in/a.jpg", bytesof("ay!"));
    folder.write("in/sub/skipped", bytesof("folders inside are not packed"));
    folder.write("c.xm", bytesof("module"));
    const std::string mkdat = MIRVO_BUILD_DIR "/mkdat";
    const std::string out = folder.file("out.dat");
    ASSERT_EQ(run(mkdat + " " + out + " " + folder.file("in") + " " + folder.file("c.xm")), 0);

    tmirvodata data(out);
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
    EXPECT_NE(run(mkdat + " " + out + " " + folder.file("one") + " " + folder.file("two")), 0);
    EXPECT_FALSE(std::filesystem::exists(out));

    folder.write("damaged.dat", rawarchive(1, {{1, "a", 0, 5}}, 4));
    EXPECT_NE(run(mkdat + " --list " + folder.file("damaged.dat")), 0);
}
