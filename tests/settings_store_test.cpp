// The settings file, its reading rules, the command line and when the setup
// dialog opens.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "mirvo2/mirvo2gui.h"
#include "mirvo2share/mirvo2share.h"
#include "mirvo2setup/settingsfile.h"
#include "mirvo2setup/setupdialog.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void spit(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

bool samesettings(const tsettings& a, const tsettings& b)
{
    return a.fullscreen == b.fullscreen && a.alwaysontop == b.alwaysontop && a.fade == b.fade && a.lupa == b.lupa &&
           a.rotorzoom == b.rotorzoom && a.nosound == b.nosound && a.b16bit == b.b16bit && a.stereo == b.stereo &&
           a.freq == b.freq && a.volume == b.volume && a.runsetup == b.runsetup;
}

// Counts the dialog's appearances and may press OK with its own edits.
class FakeDialog : public SetupDialog {
public:
    int shown = 0;
    bool pressok = false;
    bool showmodal(tsettings& s) override
    {
        ++shown;
        if (pressok) s.volume = 42, s.runsetup = false;
        return pressok;
    }
};

class SettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("mirvo2-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "VKT" / "Mirvo2.conf";
        settings = tsettings{};
    }
    void TearDown() override { fs::remove_all(folder); }

    // loadreg through a main window over the file, with the given arguments.
    tsettings load(std::vector<std::string> args = {})
    {
        SettingsFile file(path.string());
        TForm1 form(services(file, args));
        form.loadreg();
        return settings;
    }
    tservices services(SettingsFile& file, std::vector<std::string> args)
    {
        tservices s;
        s.settingsfile = &file;
        s.setupdialog = &dialog;
        s.args = std::move(args);
        return s;
    }
    void store(const std::string& lines)
    {
        fs::create_directories(path.parent_path());
        spit(path, "[SOFTWARE\\VKT\\Mirvo2]\n" + lines);
    }

    fs::path folder, path;
    FakeDialog dialog;
};

struct ReadCase {
    const char* stored;
    std::function<void(tsettings&)> expect; // applied to the defaults
};

TEST_F(SettingsStore, ReadingRules)
{
    const ReadCase cases[] = {
        {"", [](tsettings&) {}},
        {"Lupa=2\n", [](tsettings& s) { s.lupa = true; }},
        {"Lupa=-1\n", [](tsettings& s) { s.lupa = true; }},
        {"Full Screen=0\n", [](tsettings& s) { s.fullscreen = false; }},
        {"Fade=abc\n", [](tsettings&) {}},
        {"Stereo=1x\n", [](tsettings&) {}},
        {"Nosound=\n", [](tsettings&) {}},
        {"Volume=150\n", [](tsettings& s) { s.volume = 100; }},
        {"Volume=-5\n", [](tsettings& s) { s.volume = 100; }},
        {"Volume=0\n", [](tsettings& s) { s.volume = 0; }},
        {"Volume=abc\n", [](tsettings& s) { s.volume = 100; }},
        {"Freq=48000\n", [](tsettings& s) { s.freq = 48000; }},
        {"Freq=-7\n", [](tsettings& s) { s.freq = -7; }},
        {"Freq=99999999999\n", [](tsettings&) {}},
        {"Freq=+22050\r\n", [](tsettings& s) { s.freq = 22050; }},
        {"  volume = 30 \n", [](tsettings& s) { s.volume = 30; }},
        {"b16bit=0\nb16bit=1\n", [](tsettings&) {}},
        {"Rotor-zoom=0\nRun setup=0\nAlways on top=0\n",
         [](tsettings& s) { s.rotorzoom = false, s.runsetup = false, s.alwaysontop = false; }},
        {"# a note\n; another\nOther value=9\n", [](tsettings&) {}},
    };
    for (const ReadCase& c : cases) {
        store(c.stored);
        settings.volume = 77, settings.lupa = true; // nothing of before may stay
        tsettings expected;
        c.expect(expected);
        EXPECT_TRUE(samesettings(load(), expected)) << "stored: " << c.stored;
    }
}

TEST_F(SettingsStore, RoundTripOfAllElevenValues)
{
    tsettings changed;
    changed.fullscreen = false, changed.alwaysontop = false, changed.fade = false, changed.lupa = true;
    changed.rotorzoom = false, changed.nosound = true, changed.b16bit = false, changed.stereo = false;
    changed.freq = 11025, changed.volume = 0, changed.runsetup = false;
    {
        SettingsFile file(path.string());
        TForm1 form(services(file, {}));
        settings = changed;
        form.savereg();
        EXPECT_EQ(file.problem, "");
    }
    EXPECT_EQ(slurp(path), "[SOFTWARE\\VKT\\Mirvo2]\n"
                           "Run setup=0\nFull Screen=0\nAlways on top=0\nFade=0\nLupa=1\nRotor-zoom=0\n"
                           "Nosound=1\nVolume=0\nFreq=11025\nStereo=0\nb16bit=0\n");
    settings = tsettings{};
    EXPECT_TRUE(samesettings(load(), changed));
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(SettingsStore, SaveKeepsOtherValuesAndLeavesNoTemporaryFile)
{
    store("Skin=1\nVolume=12\n");
    SettingsFile file(path.string());
    TForm1 form(services(file, {}));
    form.loadreg();
    settings.volume = 64;
    form.savereg();
    std::string text = slurp(path);
    EXPECT_NE(text.find("Skin=1\n"), std::string::npos);
    EXPECT_NE(text.find("Volume=64\n"), std::string::npos);
    EXPECT_EQ(text.find("Volume=12"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path(), path) << "left behind";
}

struct DamageCase {
    const char* what;
    std::function<void(const fs::path&)> damage;
};

TEST_F(SettingsStore, DamagedFileGivesDefaultsAndAMessage)
{
    const DamageCase cases[] = {
        {"garbage", [](const fs::path& p) { spit(p, std::string("\x01\xff\x00\x7f=zz\x02\n\x03\x04", 11)); }},
        {"truncated", [](const fs::path& p) { spit(p, "[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nLupa=1\nFull Scr"); }},
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p); }},
        {"far too large", [](const fs::path& p) { spit(p, std::string(1 << 20, 'x')); }},
    };
    for (const DamageCase& c : cases) {
        fs::remove_all(path);
        fs::create_directories(path.parent_path());
        c.damage(path);
        SettingsFile file(path.string());
        EXPECT_FALSE(file.load()) << c.what;
        EXPECT_NE(file.problem, "") << c.what;

        testing::internal::CaptureStderr();
        tsettings read = load();
        std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(path.string()), std::string::npos) << c.what << ": " << said;
        tsettings expected;
        if (std::string(c.what) == "truncated") expected.runsetup = false, expected.lupa = true;
        EXPECT_TRUE(samesettings(read, expected)) << c.what;
    }
}

TEST_F(SettingsStore, SaveOverAFolderFailsAndSaysSo)
{
    fs::create_directories(path / "inside");
    SettingsFile file(path.string());
    TForm1 form(services(file, {}));
    testing::internal::CaptureStderr();
    form.savereg();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string()), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path(), path) << "left behind";
}

TEST_F(SettingsStore, SaveWhereNoFolderCanBeMadeFails)
{
    spit(folder / "plainfile", "x");
    SettingsFile file((folder / "plainfile" / "VKT" / "Mirvo2.conf").string());
    file.writeinteger("Volume", 5);
    EXPECT_FALSE(file.save());
    EXPECT_NE(file.problem, "");
}

// A save killed at any moment leaves the old or the new file, whole.
TEST_F(SettingsStore, KilledSaveNeverLeavesAPartialFile)
{
    SettingsFile first(path.string());
    first.writeinteger("Volume", 1);
    ASSERT_TRUE(first.save());
    for (int attempt = 0; attempt < 20; ++attempt) {
        pid_t child = ::fork();
        if (child == 0) {
            SettingsFile file(path.string());
            for (int32_t i = 2;; ++i) {
                file.writeinteger("Volume", i % 2 + 1);
                file.save();
            }
        }
        ::usleep(useconds_t(1000 + attempt * 500));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        SettingsFile after(path.string());
        ASSERT_TRUE(after.load()) << after.problem;
        int32_t volume = after.readinteger("Volume", -1);
        EXPECT_TRUE(volume == 1 || volume == 2) << slurp(path);
    }
}

TEST_F(SettingsStore, DefaultPathFollowsTheConfigurationFolder)
{
    if (!std::getenv("HOME")) GTEST_SKIP() << "no home folder";
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    std::string keep = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/cfg", 1);
    EXPECT_EQ(SettingsFile::defaultpath(), "/tmp/cfg/VKT/Mirvo2.conf");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);
    EXPECT_EQ(SettingsFile::defaultpath(), std::string(std::getenv("HOME")) + "/.config/VKT/Mirvo2.conf");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(SettingsFile::defaultpath(), std::string(std::getenv("HOME")) + "/.config/VKT/Mirvo2.conf");
    if (saved) ::setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
}

TEST(CommandLine, FindParamStr)
{
    struct Case {
        std::vector<std::string> args;
        int position;
    };
    const Case cases[] = {
        {{}, -1},          {{"-s"}, 1},     {{"-S"}, 1},  {{"x", "y", "-s"}, 3}, {{"-sx"}, -1},
        {{"s"}, -1},       {{"-s", "-S"}, 1}, {{""}, -1}, {{"--s"}, -1},
    };
    for (const Case& c : cases) {
        tservices services;
        services.args = c.args;
        TForm1 form(services);
        EXPECT_EQ(form.findparamstr("-s"), c.position) << testing::PrintToString(c.args);
    }
}

TEST_F(SettingsStore, WhenTheDialogOpens)
{
    struct Case {
        const char* stored; // nullptr: no file yet
        std::vector<std::string> args;
        bool opens;
    };
    const Case cases[] = {
        {nullptr, {}, true},                 {"Run setup=1\n", {}, true},       {"Run setup=0\n", {}, false},
        {"Run setup=0\n", {"-s"}, true},     {"Run setup=0\n", {"a", "-S"}, true}, {"Run setup=0\n", {"-sx"}, false},
        {"Run setup=zero\n", {}, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(path);
        if (c.stored) store(c.stored);
        dialog.shown = 0;
        load(c.args);
        EXPECT_EQ(dialog.shown, c.opens ? 1 : 0) << (c.stored ? c.stored : "no file") << testing::PrintToString(c.args);
    }
}

TEST_F(SettingsStore, FirstStartShowsTheDialogAndExitStoresItsEdits)
{
    dialog.pressok = true;
    SettingsFile file(path.string());
    TForm1 form(services(file, {}));
    form.loadreg();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(settings.volume, 42);
    form.savereg();
    settings = tsettings{};
    dialog.pressok = false;
    dialog.shown = 0;
    tsettings read = load();
    EXPECT_EQ(read.volume, 42);
    EXPECT_FALSE(read.runsetup);
    EXPECT_EQ(dialog.shown, 0);
}

TEST(SettingsWithoutStore, KeepTheHostsSettingsAndSkipTheDialog)
{
    settings = tsettings{};
    settings.volume = 33;
    TForm1 form(tservices{});
    form.loadreg(); // runsetup is on, but there is no dialog to show
    form.savereg();
    EXPECT_EQ(settings.volume, 33);
}

} // namespace
