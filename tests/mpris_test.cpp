// The disk's media controls on a private session bus (a dbus-daemon of the
// test's own): MPRIS calls move the music as the media keys do, the playback
// status and the metadata are read and their changes signalled, and Quit is
// a close request.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>
#include <systemd/sd-bus.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <set>
#include <string>

#include "mainwindow/mainwindow.h"
#include "platform/mpris.h"
#include "scenario_fixture.h"

namespace mirvo {

namespace {

using namespace std::chrono_literals;

// A session bus of the test's own, named by DBUS_SESSION_BUS_ADDRESS while it lives.
struct PrivateBus {
    PrivateBus()
    {
        if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) saved = old;
        FILE* daemon = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (!daemon) return;
        char line[512];
        if (std::fgets(line, sizeof line, daemon)) address = std::string(line, std::strcspn(line, "\n"));
        if (std::fgets(line, sizeof line, daemon)) pid = std::atoi(line);
        pclose(daemon);
        if (!address.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    }
    ~PrivateBus()
    {
        if (pid > 0) kill(pid, SIGTERM);
        if (saved.empty()) unsetenv("DBUS_SESSION_BUS_ADDRESS");
        else setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    }
    std::string address, saved;
    int pid = 0;
};

constexpr const char* path = "/org/mpris/MediaPlayer2";
constexpr const char* player = "org.mpris.MediaPlayer2.Player";

// The stock disk on its main screen, its media controls on the bus, and a
// client of the bus that calls them and hears their signals.
struct MprisFixture : ::testing::Test {
    MprisFixture()
    {
        std::istringstream in("set Fade 0\nset Full Screen 0\nwait 4040\n");
        std::ostringstream errors;
        EXPECT_EQ(scenario.run(in, errors), Scenario::passed) << errors.str();
        media = std::make_unique<MainWindowMedia>(scenario.form());
        service = std::make_unique<MprisService>(*media);
        if (sd_bus_open_user(&client) < 0) client = nullptr;
        if (client)
            sd_bus_match_signal(client, nullptr, nullptr, path, "org.freedesktop.DBus.Properties", "PropertiesChanged",
                                changed, this);
    }
    ~MprisFixture() override
    {
        service.reset();
        if (client) sd_bus_flush_close_unref(client);
    }

    // Calls a method of the player (or of the root interface) and waits for its reply.
    void call(const char* member, const char* interface = player)
    {
        bool replied = false;
        sd_bus_call_method_async(client, nullptr, service->busname().c_str(), path, interface, member, answered,
                                 &replied, "");
        pump([&] { return replied; }, 1s);
        ASSERT_TRUE(replied) << member;
        // The change it made is signalled on the next round.
        pump([] { return false; }, 50ms);
    }
    // Both sides answer what waits for them until `done`, at most `time`.
    void pump(const std::function<bool()>& done, std::chrono::milliseconds time)
    {
        const auto deadline = std::chrono::steady_clock::now() + time;
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            service->process();
            while (sd_bus_process(client, nullptr) > 0) {
            }
            sd_bus_wait(client, 5000);
        }
    }
    static int answered(sd_bus_message*, void* flag, sd_bus_error*)
    {
        *static_cast<bool*>(flag) = true;
        return 0;
    }
    // A property of the player, read through org.freedesktop.DBus.Properties.
    std::string status() { return stringproperty("PlaybackStatus"); }
    std::string stringproperty(const char* name)
    {
        sd_bus_message* reply = nullptr;
        std::string value;
        getproperty(name, reply);
        const char* text = nullptr;
        if (reply && sd_bus_message_enter_container(reply, 'v', "s") >= 0 && sd_bus_message_read(reply, "s", &text) >= 0)
            value = text;
        sd_bus_message_unref(reply);
        return value;
    }
    // The title in the metadata; empty when there is none.
    std::string title()
    {
        sd_bus_message* reply = nullptr;
        getproperty("Metadata", reply);
        std::string found;
        if (reply && sd_bus_message_enter_container(reply, 'v', "a{sv}") >= 0 &&
            sd_bus_message_enter_container(reply, 'a', "{sv}") >= 0) {
            while (sd_bus_message_enter_container(reply, 'e', "sv") > 0) {
                const char* key = nullptr;
                sd_bus_message_read(reply, "s", &key);
                const char* text = nullptr;
                if (std::string(key) == "xesam:title" && sd_bus_message_read(reply, "v", "s", &text) >= 0) found = text;
                else sd_bus_message_skip(reply, "v");
                sd_bus_message_exit_container(reply);
            }
        }
        sd_bus_message_unref(reply);
        return found;
    }
    void getproperty(const char* name, sd_bus_message*& reply)
    {
        struct Wait {
            sd_bus_message* reply = nullptr;
            bool done = false;
        } wait;
        sd_bus_call_method_async(
            client, nullptr, service->busname().c_str(), path, "org.freedesktop.DBus.Properties", "Get",
            [](sd_bus_message* m, void* w, sd_bus_error*) {
                auto* into = static_cast<Wait*>(w);
                into->reply = sd_bus_message_ref(m);
                into->done = true;
                return 0;
            },
            &wait, "ss", player, name);
        pump([&] { return wait.done; }, 1s);
        reply = wait.reply;
    }
    // Notes which properties of the player a PropertiesChanged signal names.
    static int changed(sd_bus_message* m, void* fixture, sd_bus_error*)
    {
        auto& self = *static_cast<MprisFixture*>(fixture);
        const char* interface = nullptr;
        if (sd_bus_message_read(m, "s", &interface) < 0 || std::string(interface) != player) return 0;
        if (sd_bus_message_enter_container(m, 'a', "{sv}") < 0) return 0;
        while (sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* key = nullptr;
            sd_bus_message_read(m, "s", &key);
            self.signalled.insert(key);
            sd_bus_message_skip(m, "v");
            sd_bus_message_exit_container(m);
        }
        return 0;
    }
    std::string playing() { return scenario.form().music().state(); }

    PrivateBus bus;
    TempFolder out;
    Scenario scenario{MIRVO_BUILD_DIR, out.path.string()};
    std::unique_ptr<MainWindowMedia> media; // once the scenario has made the main window
    std::unique_ptr<MprisService> service;
    sd_bus* client = nullptr;
    std::set<std::string> signalled;
};

} // namespace

TEST_F(MprisFixture, CallsMoveTheMusicAsTheMediaKeysAndChangesAreSignalled)
{
    ASSERT_FALSE(bus.address.empty()) << "no dbus-daemon";
    ASSERT_TRUE(service->connected());
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(service->busname(), "org.mpris.MediaPlayer2.mirvo2");
    EXPECT_EQ(playing(), "e.xm");
    EXPECT_EQ(status(), "Playing");
    EXPECT_EQ(title(), "Elektryka");

    // The music list's order, as Next and Previous keys go.
    struct Step {
        const char* member;
        const char* module;
        const char* status;
        std::set<std::string> signalled;
    } steps[] = {
        {"Pause", "e.xm", "Paused", {"PlaybackStatus"}},
        {"Pause", "e.xm", "Paused", {}},
        {"Play", "e.xm", "Playing", {"PlaybackStatus"}},
        {"PlayPause", "e.xm", "Paused", {"PlaybackStatus"}},
        {"PlayPause", "e.xm", "Playing", {"PlaybackStatus"}},
        {"Next", "kosmos.xm", "Playing", {"PlaybackStatus", "Metadata"}},
        {"Previous", "e.xm", "Playing", {"PlaybackStatus", "Metadata"}},
        {"Previous", "dupa2.xm", "Playing", {"PlaybackStatus", "Metadata"}},
        {"Stop", "@stop", "Stopped", {"PlaybackStatus", "Metadata"}},
        {"Play", "e.xm", "Playing", {"PlaybackStatus", "Metadata"}},
    };
    for (const Step& s : steps) {
        signalled.clear();
        call(s.member);
        EXPECT_EQ(playing(), s.module) << s.member;
        EXPECT_EQ(status(), s.status) << s.member;
        EXPECT_EQ(signalled, s.signalled) << s.member;
    }
    EXPECT_EQ(title(), "Elektryka");
    call("Next");
    EXPECT_EQ(title(), "Kosmos");
}

// Quit is a close request: the main screen fades to the closing.
TEST_F(MprisFixture, QuitIsACloseRequest)
{
    ASSERT_TRUE(service->connected());
    call("Quit", "org.mpris.MediaPlayer2");
    EXPECT_EQ(scenario.form().phase(), Phase::closingsetup);
}

// A second disk on the same bus takes a name of its own.
TEST_F(MprisFixture, ASecondDiskTakesANameOfItsOwn)
{
    ASSERT_TRUE(service->connected());
    MprisService second(*media);
    ASSERT_TRUE(second.connected());
    EXPECT_EQ(second.busname(), "org.mpris.MediaPlayer2.mirvo2.instance" + std::to_string(getpid()));
}

} // namespace mirvo
