// SIGINT, SIGTERM and SIGHUP: the real program, run under SDL's dummy drivers, and
// the main loop on a main screen reached under the scenario runner's clock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/mainloop.h"
#include "platform/quitsignals.h"
#include "scenario.h"
#include "test_data.h"

extern char** environ;

namespace mirvo {

namespace {

using namespace std::chrono_literals;

// The disk in its own working folder, with a settings folder of its own and
// no way to a display or a sound device.
struct RunningDisk {
    explicit RunningDisk(const TempFolder& folder)
    {
        std::vector<std::string> env;
        std::string asan = "ASAN_OPTIONS=detect_leaks=0"; // what the libraries keep is no matter here
        for (char** e = environ; *e; ++e) {
            const std::string v = *e;
            if (v.rfind("ASAN_OPTIONS=", 0) == 0) asan = v + ":detect_leaks=0";
            else if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("SDL_", 0) != 0 &&
                     v.rfind("XDG_CONFIG_HOME=", 0) != 0)
                env.push_back(v);
        }
        env.push_back(asan);
        env.push_back("SDL_VIDEODRIVER=dummy");
        env.push_back("SDL_AUDIODRIVER=dummy");
        env.push_back("XDG_CONFIG_HOME=" + folder.path.string());
        std::vector<char*> envp;
        for (std::string& v : env) envp.push_back(v.data());
        envp.push_back(nullptr);
        const std::string dir = folder.path.string();
        pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) == 0) execle(program, program, nullptr, envp.data());
            _exit(127);
        }
    }
    ~RunningDisk()
    {
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }

    // The program has installed its handler for the signal.
    bool catches(int signal, std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream status("/proc/" + std::to_string(pid) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1) & 1))
                    return true;
            std::this_thread::sleep_for(5ms);
        }
        return false;
    }
    // The exit status, or -1 when the program did not end in time (or ended
    // by a signal).
    int exitstatus(std::chrono::milliseconds within)
    {
        const auto deadline = std::chrono::steady_clock::now() + within;
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(5ms);
        }
        return -1;
    }

    static constexpr const char* program = MIRVO_BUILD_DIR "/mirvo2";
    pid_t pid = -1;
    bool ended = false;
};

std::string readfile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(QuitSignals, OnTheCoverEndTheProgramWithTheSettingsStored)
{
    ASSERT_EQ(access(RunningDisk::program, X_OK), 0) << RunningDisk::program << " is not built";
    struct Case {
        int signal;
        TempFolder folder;
        std::unique_ptr<RunningDisk> disk;
    } cases[] = {{SIGTERM, {}, {}}, {SIGINT, {}, {}}, {SIGHUP, {}, {}}};
    // Both run at once: the test waits for the start only once.
    for (Case& c : cases) {
        c.folder.writearchives();
        std::filesystem::create_directories(c.folder.path / "VKT");
        std::ofstream(c.folder.file("VKT/Mirvo2.conf")) << "[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nLupa=1\n";
        c.disk = std::make_unique<RunningDisk>(c.folder);
    }
    for (Case& c : cases) ASSERT_TRUE(c.disk->catches(c.signal, 5000ms)) << strsignal(c.signal);
    std::this_thread::sleep_for(300ms); // well into the cover's four seconds
    for (Case& c : cases) kill(c.disk->pid, c.signal);
    for (Case& c : cases) {
        EXPECT_EQ(c.disk->exitstatus(2000ms), 128 + c.signal) << strsignal(c.signal);
        // Stored as at every exit: all eleven values, the ones read kept.
        const std::string stored = readfile(c.folder.file("VKT/Mirvo2.conf"));
        EXPECT_NE(stored.find("Lupa=1\n"), std::string::npos) << stored;
        EXPECT_NE(stored.find("Fade=1\n"), std::string::npos) << stored;
    }
}

namespace {

// The main window's loop with no input at all; it gives up after a few ticks.
struct QuietLoop : FormLoop {
    using FormLoop::FormLoop;
    void dispatchwaiting() override {}
    void waitforevent(uint32_t ms) override { static_cast<VirtualClock&>(clock).advance(ms); }
    void tick() override
    {
        ++ticks;
        FormLoop::tick();
    }
    bool finished() override { return FormLoop::finished() || ticks == 5; }
    int ticks = 0;
};

// Puts back what the test process did with SIGINT and SIGTERM.
struct SavedSignalActions {
    SavedSignalActions()
    {
        sigaction(SIGINT, nullptr, &interrupt);
        sigaction(SIGTERM, nullptr, &terminate);
    }
    ~SavedSignalActions()
    {
        sigaction(SIGINT, &interrupt, nullptr);
        sigaction(SIGTERM, &terminate, nullptr);
    }
    struct sigaction interrupt {}, terminate {};
};

} // namespace

// The main screen refuses no close request, but a signal is none: the loop
// ends at once, before the closing sequence could begin.
TEST(QuitSignals, OnTheMainScreenEndTheLoopWithoutAClosingSequence)
{
    TempFolder data;
    data.writearchives();
    Scenario scenario(data.path.string(), data.path.string());
    scenario.runtomainscreen();

    SavedSignalActions saved;
    catchquitsignals();
    QuietLoop running(scenario.form(), scenario.clock);
    runmainloop(running);
    EXPECT_EQ(running.ticks, 5); // no signal yet: the loop ran on
    raise(SIGTERM);
    EXPECT_EQ(quitsignal(), SIGTERM);
    QuietLoop signalled(scenario.form(), scenario.clock);
    runmainloop(signalled);
    EXPECT_EQ(signalled.ticks, 0);
    EXPECT_EQ(scenario.form().phase(), Phase::main);
    EXPECT_FALSE(scenario.form().closed());
}

} // namespace mirvo
