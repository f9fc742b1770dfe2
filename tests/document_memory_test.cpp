// Whatever documents an archive holds, the program stays within its memory:
// the scenario runner, a process of its own, runs to the main screen with a
// huge document where the disk's own would be, and its peak is read back.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "test_data.h"

namespace mirvo {

namespace {

constexpr long peaklimitkb = 100 * 1024;
// Eight megabytes of line feeds: over eight million empty lines.
const std::string linefeeds(8 << 20, '\n');

// Runs the runner on the script over the data folder; gives its exit status
// and its peak resident memory in kilobytes.
int runscenario(const TempFolder& data, const std::string& script, long& peakkb)
{
    std::ofstream(data.file("script.txt")) << script;
    const std::string runner = MIRVO_BUILD_DIR "/mirvo2-scenario";
    const std::string scriptfile = data.file("script.txt"), folder = data.path.string();
    pid_t child = ::fork();
    if (child == 0) {
        ::execl(runner.c_str(), runner.c_str(), scriptfile.c_str(), "--data", folder.c_str(), "--out", folder.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    peakkb = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

ArchiveEntry entry(const std::string& name, const std::string& text)
{
    return {name, std::vector<uint8_t>(text.begin(), text.end())};
}

} // namespace

// Under AddressSanitizer the peak is mostly the sanitizer's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

TEST(DocumentMemory, EightMegabytesOfLineFeedsStayUnder100MB)
{
    if (sanitized) GTEST_SKIP() << "the sanitizer's memory would be measured";
    // The third entry of the round list is shown at start.
    const std::string list = "~ heading ~\nSmall\"a\"b\"small.txt\nHuge\"a\"b\"huge.txt\n";
    struct Case {
        const char* what;
        std::vector<ArchiveEntry> documents;
    } cases[] = {
        {"the document shown", {entry("lista2.txt", list), entry("small.txt", "x\n"), entry("huge.txt", linefeeds)}},
        {"the round list", {entry("lista2.txt", linefeeds)}},
    };
    for (const Case& c : cases) {
        TempFolder data;
        std::filesystem::create_symlink(MIRVO_BUILD_DIR "/gfx.dat", data.path / "gfx.dat");
        std::filesystem::create_symlink(MIRVO_BUILD_DIR "/mus.dat", data.path / "mus.dat");
        data.write("doc.dat", writearchive(c.documents));
        long peakkb = 0;
        // Past the cover and the transition, a second on the main screen.
        ASSERT_EQ(runscenario(data, "set Fade 0\nwait 8000\nexpect phase 2\n", peakkb), 0) << c.what;
        EXPECT_LT(peakkb, peaklimitkb) << c.what << ": peak " << peakkb / 1024 << " MB";
    }
}

} // namespace mirvo
