// The command line: what each argument list asks for, the texts and statuses
// of the answers, and the real program answering without starting the disk.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "setup/commandline.h"
#include "test_data.h"

namespace mirvo {

namespace {

using Request = CommandLine::Request;

// Gives the text before the first newline; with no newline, find yields npos and substr returns
// the whole string.
std::string firstline(const std::string& text) { return text.substr(0, text.find('\n')); }

} // namespace

TEST(CommandLine, ReadsWhatEachArgumentListAsks)
{
    // Each case gives an argument list and every field parsecommandline is expected to fill from
    // it; the last case shows that "-s" read before a bad argument still sets setup and stays in
    // switches, though the request becomes bad.
    struct Case {
        std::vector<std::string> args;
        Request what;
        bool setup;
        std::optional<int32_t> scale;
        std::optional<std::string> disk;
        std::vector<std::string> switches;
    } cases[] = {
        {{}, Request::run, false, {}, {}, {}},
        {{"-s"}, Request::run, true, {}, {}, {"-s"}},
        {{"-S"}, Request::run, true, {}, {}, {"-S"}},
        {{"--scale", "2", "-s"}, Request::run, true, 2, {}, {"-s"}},
        {{"--scale=0"}, Request::run, false, 0, {}, {}},
        {{"--scale", "4"}, Request::run, false, 4, {}, {}},
        {{"--scale", "1", "--scale", "3"}, Request::run, false, 3, {}, {}},
        {{"--disk", "/tmp/my disk"}, Request::run, false, {}, "/tmp/my disk", {}},
        {{"--disk=src/disk"}, Request::run, false, {}, "src/disk", {}},
        // A folder named like the switch is a folder, not the switch.
        {{"--disk", "-s"}, Request::run, false, {}, "-s", {}},
        {{"-h"}, Request::help, false, {}, {}, {}},
        {{"--help"}, Request::help, false, {}, {}, {}},
        {{"--version"}, Request::version, false, {}, {}, {}},
        // Help wins over the version and over errors, wherever it stands.
        {{"--bogus", "--version", "--help"}, Request::help, false, {}, {}, {}},
        {{"--scale", "9", "--version"}, Request::version, false, {}, {}, {}},
        {{"-sx"}, Request::bad, false, {}, {}, {}},
        {{"-x"}, Request::bad, false, {}, {}, {}},
        {{"--Help"}, Request::bad, false, {}, {}, {}},
        {{"-"}, Request::bad, false, {}, {}, {}},
        {{"--"}, Request::bad, false, {}, {}, {}},
        {{"gfx.dat"}, Request::bad, false, {}, {}, {}},
        {{""}, Request::bad, false, {}, {}, {}},
        {{"--scale"}, Request::bad, false, {}, {}, {}},
        {{"--scale", "5"}, Request::bad, false, {}, {}, {}},
        {{"--scale", "-1"}, Request::bad, false, {}, {}, {}},
        {{"--scale", "2x"}, Request::bad, false, {}, {}, {}},
        {{"--scale", " 2"}, Request::bad, false, {}, {}, {}},
        {{"--scale="}, Request::bad, false, {}, {}, {}},
        {{"--scale", "99999999999999"}, Request::bad, false, {}, {}, {}},
        {{"--disk"}, Request::bad, false, {}, {}, {}},
        {{"--disk="}, Request::bad, false, {}, {}, {}},
        {{"--version=2"}, Request::bad, false, {}, {}, {}},
        {{"-s", "--bogus"}, Request::bad, true, {}, {}, {"-s"}},
    };
    // Error text is checked only for run (must be empty) and bad (must not be); help and version
    // cases leave it unchecked, since help wins even over an unknown option.
    for (const Case& c : cases) {
        const CommandLine got = parsecommandline(c.args);
        const std::string which = testing::PrintToString(c.args);
        EXPECT_EQ(got.what, c.what) << which;
        EXPECT_EQ(got.setup, c.setup) << which;
        EXPECT_EQ(got.scale, c.scale) << which;
        EXPECT_EQ(got.disk, c.disk) << which;
        EXPECT_EQ(got.switches, c.switches) << which;
        if (c.what == Request::run) {
            EXPECT_EQ(got.error, "") << which;
        }
        if (c.what == Request::bad) {
            EXPECT_NE(got.error, "") << which;
        }
        // No request may produce a multi-line error, so the message stays one line ahead of the
        // usage text printed after it.
        EXPECT_EQ(got.error.find('\n'), std::string::npos) << which;
    }
}

TEST(CommandLine, ErrorsNameTheOffendingArgument)
{
    // Only the first faulty argument is named: "--bogus" followed by "-y" reports "--bogus" alone.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus", "-y"}, "unknown option '--bogus'"},
        {{"disk"}, "unexpected argument 'disk'"},
        {{"--scale", "7"}, "--scale takes a whole number from 0 to 4, not '7'"},
        {{"--scale"}, "option --scale needs a value"},
        {{"--disk"}, "option --disk needs a value"},
        {{"--disk="}, "--disk needs the name of a folder"},
        {{"--help=me"}, "option --help takes no value"},
    };
    for (const Case& c : cases) EXPECT_EQ(parsecommandline(c.args).error, c.error) << testing::PrintToString(c.args);
}

TEST(CommandLine, AnswersWithTheRightStreamAndStatus)
{
    // A status of nullopt means answercommandline writes nothing and the program goes on to run;
    // help and version answer on out with 0, a bad request on err with 2.
    struct Case {
        std::vector<std::string> args;
        std::optional<int> status;
        std::string out, err;
    } cases[] = {
        {{"-s", "--scale", "2"}, std::nullopt, "", ""},
        {{"--help"}, 0, usagetext(), ""},
        {{"--version"}, 0, versiontext(), ""},
        {{"--bogus"}, 2, "", "mirvo2: unknown option '--bogus'\n" + usagetext()},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        // The error answer is "mirvo2: ", the error, a newline, then the whole usage text, all on
        // err.
        EXPECT_EQ(answercommandline(parsecommandline(c.args), out, err), c.status) << testing::PrintToString(c.args);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
    EXPECT_EQ(firstline(usagetext()), "Usage: mirvo2 [-s] [--scale N] [--disk DIR]");
    // rfind from position 0 can only match at the start, so this checks that the version text
    // begins with the prefix.
    EXPECT_EQ(versiontext().rfind("mirvo2 (Mirvo ][) ", 0), 0u) << versiontext();
    for (const char* option : {"-s", "--scale N", "--disk DIR", "-h, --help", "--version"})
        EXPECT_NE(usagetext().find(option), std::string::npos) << option;
    // --disk takes the folder mirvo2-mkdisk wrote the archives into, not the
    // folder of the disk's sources.
    EXPECT_NE(usagetext().find("--disk DIR  play the disk whose archives are in the folder DIR\n"), std::string::npos)
        << usagetext();
}

namespace {

// Status stays -1 when the child did not end through exit, for example when a signal killed it.
struct Answer {
    int status = -1;
    std::string out, err;
};

// Runs the program with no way to a display, so that a disk that starts ends
// at once with status 1, and a settings folder of its own.
Answer runprogram(const std::vector<std::string>& args, const TempFolder& folder)
{
    const std::string program = MIRVO_BUILD_DIR "/mirvo2";
    const std::string out = folder.file("out"), err = folder.file("err");
    // Everything up to execv runs in the child alone, so clearing the display variables and moving
    // the config home leaves the test process's own environment untouched.
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        // Settings go under the temporary folder, so whether the program stored any can be seen
        // from whether this folder exists afterwards.
        setenv("XDG_CONFIG_HOME", folder.file("config").c_str(), 1);
        // Exit codes 126 for a failed redirect and 127 for a failed execv differ from the 0, 1 and
        // 2 the program itself returns, so a broken launch fails the status check instead of
        // passing silently.
        if (!freopen(out.c_str(), "w", stdout) || !freopen(err.c_str(), "w", stderr)) _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    Answer a;
    int status = 0;
    // The files are read only after waitpid returns, when the child has exited and its output is
    // complete.
    waitpid(pid, &status, 0);
    a.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(out).rdbuf();
    e << std::ifstream(err).rdbuf();
    a.out = o.str();
    a.err = e.str();
    return a;
}

} // namespace

TEST(CommandLine, TheProgramAnswersWithoutStartingTheDisk)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, errline;
    } cases[] = {
        {{"--help"}, 0, usagetext(), ""},
        {{"-s", "-h"}, 0, usagetext(), ""},
        {{"--version"}, 0, versiontext(), ""},
        {{"--frobnicate"}, 2, "", "mirvo2: unknown option '--frobnicate'"},
        {{"-s", "--scale", "8"}, 2, "", "mirvo2: --scale takes a whole number from 0 to 4, not '8'"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case keeps one run's config folder from hiding or faking
        // another's; writearchives is called before the program starts.
        TempFolder folder;
        folder.writearchives();
        const Answer a = runprogram(c.args, folder);
        const std::string which = testing::PrintToString(c.args);
        EXPECT_EQ(a.status, c.status) << which << "\n" << a.err;
        EXPECT_EQ(a.out, c.out) << which;
        // Cases with an error line expect stderr to hold it followed by the usage text; cases
        // without one expect stderr empty.
        const std::string err = c.errline.empty() ? "" : c.errline + "\n" + usagetext();
        EXPECT_EQ(a.err, err) << which;
        // Neither the dialog nor the disk ran: no settings were stored.
        EXPECT_FALSE(std::filesystem::exists(folder.file("config"))) << which;
    }
}

} // namespace mirvo
