// mirvo2-mkdisk writing a disk: the folder afterwards holds the three old
// archives or the three new ones, whatever fails and whoever else writes
// there, and every failure says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "archives/archives.h"
#include "archives/diskstamp.h"
#include "disk_source_fixture.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* archivenames[] = {"gfx.dat", "doc.dat", "mus.dat"};

std::vector<std::string> listing(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// A rename that fails after another succeeded puts the previous archives
// back; so does a folder in an archive's place.
TEST(MkdiskWriting, AFailedRenamePutsThePreviousArchivesBack)
{
    DiskSource source;
    const std::vector<uint8_t> old{'o', 'l', 'd'};
    source.folder.write("out/gfx.dat", old);
    fs::create_directories(source.folder.path / "out/doc.dat"); // a folder that is not empty in doc.dat's place
    source.folder.write("out/doc.dat/inside", old);
    source.folder.write("out/mus.dat", old);
    std::string printed;
    EXPECT_EQ(source.make("--transliterate", &printed), 1);
    EXPECT_TRUE(has(printed, "cannot put the new doc.dat in place in \"" + source.out() + "\": Is a directory")) << printed;
    EXPECT_TRUE(has(printed, "; the previous archives are left as they were")) << printed;
    EXPECT_EQ(source.file("out/gfx.dat"), old);
    EXPECT_EQ(source.file("out/mus.dat"), old);
    EXPECT_TRUE(fs::is_directory(source.out() + "/doc.dat"));
    EXPECT_EQ(listing(source.out()), (std::vector<std::string>{"doc.dat", "gfx.dat", "mus.dat"})) << "nothing left behind";
}

// What a killed run left is cleared by the next one.
TEST(MkdiskWriting, FilesOfAKilledRunAreCleared)
{
    DiskSource source;
    for (const char* stale : {".gfx.dat.mkdisk-999999.tmp", ".doc.dat.mkdisk-999998.old"})
        source.folder.write("out/" + std::string(stale), {'x'});
    ASSERT_EQ(source.make("--transliterate"), 0);
    EXPECT_EQ(listing(source.out()), (std::vector<std::string>{"doc.dat", "gfx.dat", "mus.dat"}));
}

// An output that cannot be a folder or written into says so, with the
// system's reason and a fix, and writes nothing.
TEST(MkdiskWriting, AnOutputThatCannotBeWrittenSaysWhy)
{
    DiskSource source;
    source.folder.write("afile", {'x'});
    struct Case {
        std::string out;
        const char* why;
    } cases[] = {
        {source.folder.file("afile"), "Not a directory"},
        {source.folder.file("afile") + "/sub", "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        std::string printed;
        EXPECT_EQ(source.make("--transliterate -o " + c.out, &printed), 1);
        EXPECT_TRUE(has(printed, "cannot write the disk into \"" + c.out + "\": " + c.why + "; nothing was written"))
            << printed;
        EXPECT_TRUE(has(printed, "fix: give a folder you may write to with -o")) << printed;
        EXPECT_FALSE(has(printed, ".tmp")) << printed;
    }
    EXPECT_EQ(source.file("afile"), (std::vector<uint8_t>{'x'}));
}

// Two runs at once on one output take turns: the disk is wholly one run's.
TEST(MkdiskWriting, RunsAtOnceOnOneOutputNeverMixTheirArchives)
{
    DiskSource first, second;
    second.description("title: Lato\nentry: Hello | texts/hello.txt\nmodule: music/plain.s3m\n");
    const std::string out = first.out();
    for (int round = 0; round < 6; ++round) {
        std::thread a([&] { first.make("--transliterate"); });
        std::thread b([&] { second.make("--transliterate -o " + out); });
        a.join();
        b.join();
        const std::string contents = first.textentry("doc.dat", "lista2.txt");
        const bool fromfirst = has(contents, "Wiosna");
        EXPECT_EQ(first.entry("mus.dat", "e.xm"),
                  fromfirst ? first.file("music/tone.mod") : second.file("music/plain.s3m"))
            << "round " << round << ": doc.dat and mus.dat come from different runs";
        EXPECT_EQ(listing(out), (std::vector<std::string>{"doc.dat", "gfx.dat", "mus.dat"}));
    }
}

// Bytes from the description reach the terminal escaped: a file name cannot
// set the terminal's title or clear it.
TEST(MkdiskWriting, ControlBytesFromTheDescriptionReachTheTerminalEscaped)
{
    DiskSource source;
    source.description(DiskSource::standard() + "entry: X | texts/\x1b]0;PWNED\x07\x1b[2J.txt\n");
    std::string printed;
    EXPECT_EQ(source.make("--transliterate", &printed), 1);
    EXPECT_EQ(printed.find('\x1b'), std::string::npos) << printed;
    EXPECT_EQ(printed.find('\x07'), std::string::npos) << printed;
    EXPECT_TRUE(has(printed, "\"texts/\\x1b]0;PWNED\\x07\\x1b[2J.txt\"")) << printed;
}

} // namespace mirvo

namespace mirvo {

// Every archive of one run carries the run's stamp; an archive left from
// another run (a run killed between its renames) makes the program refuse
// the folder instead of showing lists that name what is not there.
TEST(MkdiskWriting, ArchivesOfTwoRunsAreToldApart)
{
    DiskSource source;
    ASSERT_EQ(source.make("--transliterate"), 0);
    const std::vector<uint8_t> firstgfx = source.file("out/gfx.dat");
    std::optional<std::string> stamp;
    for (const char* name : archivenames) {
        const std::optional<std::string> own = diskstamp(Archive(source.out() + "/" + name).entries());
        ASSERT_TRUE(own) << name;
        if (stamp) {
            EXPECT_EQ(own, stamp) << name;
        }
        stamp = own;
    }
    source.text("texts/hello.txt", "Hello again\n");
    ASSERT_EQ(source.make("--transliterate"), 0);
    EXPECT_NE(diskstamp(Archive(source.out() + "/doc.dat").entries()), stamp) << "another disk, another stamp";
    Archives archives;
    EXPECT_NO_THROW(archives.open({source.out()}));
    source.folder.write("out/gfx.dat", firstgfx);
    EXPECT_THROW(archives.open({source.out()}), ArchiveError);
}

} // namespace mirvo
