// The settings file, its reading rules, the command line and when the setup
// dialog opens.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "mainwindow/mainwindow.h"
#include "base/settings.h"
#include "setup/settingsfile.h"
#include "setup/setupdialog.h"
#include "portable/audio_mixer.h"

namespace mirvo {

namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so a "\r\n" comes back unchanged; if the file cannot be
// opened, nothing is copied and the result is an empty string.
std::string slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Overwrites the file with exactly these bytes. The stream is a temporary, so it is closed and
// flushed when this statement ends, and a read right after sees the whole text.
void spit(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Compares the settings field by field, because the test needs an equality that covers every value
// the settings file stores; a field left out here would go unchecked by every test that uses it.
bool samesettings(const Settings& a, const Settings& b)
{
    return a.fullscreen == b.fullscreen && a.alwaysontop == b.alwaysontop && a.fade == b.fade && a.magnifier == b.magnifier &&
           a.rotorzoom == b.rotorzoom && a.nosound == b.nosound && a.sixteenbits == b.sixteenbits && a.stereo == b.stereo &&
           a.freq == b.freq && a.volume == b.volume && a.runsetup == b.runsetup && a.windowscale == b.windowscale;
}

// Counts the dialog's appearances and may press OK with its own edits.
class FakeDialog : public SetupDialog {
public:
    int shown = 0;
    bool pressok = false;
    // Counts each call. With pressok set it stands for a user who changes the volume to 42, turns
    // runsetup off and presses OK, returning true; otherwise it leaves the settings alone and
    // returns false. The int32_t argument is ignored.
    bool showmodal(Settings& s, int32_t) override
    {
        ++shown;
        if (pressok) s.volume = 42, s.runsetup = false;
        return pressok;
    }
};

// Each test gets its own empty folder under the system temp folder. The settings file's path is
// only named in SetUp, not created, so a test starts with "no file yet" unless it calls store().
class SettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps two runs of this binary from sharing a folder;
        // remove_all first clears what an earlier run with the same id left.
        folder = fs::temp_directory_path() / ("mirvo2-settings-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = folder / "VKT" / "Mirvo2.conf";
    }
    void TearDown() override { fs::remove_all(folder); }

    // loadsettings through a main window over the file, with the given arguments,
    // whose settings were `before` until then.
    Settings load(std::vector<std::string> args = {})
    {
        // A fresh SettingsFile and MainWindow for each call, so nothing read earlier is reused.
        // `before` is put in first, so a field that loadsettings merged instead of replacing shows
        // up as a wrong value. The file is declared before the form, so it outlives the form that
        // points to it.
        SettingsFile file(path.string());
        MainWindow form(services(file, args));
        form.settings() = before;
        form.loadsettings();
        return form.settings();
    }
    // Services holds pointers to the fixture's mixer and dialog and to the caller's file, so the
    // file must outlive any MainWindow built from the result. The dialog is shared, so its
    // counters add up across loads until a test resets them.
    Services services(SettingsFile& file, std::vector<std::string> args)
    {
        Services s;
        s.audio = &sound;
        s.settingsfile = &file;
        s.setupdialog = &dialog;
        s.args = std::move(args);
        return s;
    }
    // Writes the section header and then the given lines, replacing any earlier file. With empty
    // lines it leaves a file that has only the header.
    void store(const std::string& lines)
    {
        // SetUp does not make the VKT folder, so it has to be made here before the first write.
        fs::create_directories(path.parent_path());
        spit(path, "[SOFTWARE\\VKT\\Mirvo2]\n" + lines);
    }

    fs::path folder, path;
    Settings before;
    FakeDialog dialog;
    MixerDevice sound;
};

// stored is the text after the header; expect turns a default Settings into what loading that text
// must give.
struct ReadCase {
    const char* stored;
    std::function<void(Settings&)> expect; // applied to the defaults
};

TEST_F(SettingsStore, ReadingRules)
{
    // Rules shown by the cases: any nonzero integer is true; a value with extra characters, no
    // digits or a number too big for 32 bits is not taken; Volume outside 0..100 becomes 100; Freq
    // is taken in 8000..192000 inclusive; Window scale 2..4 is taken, 5 and -1 are not; a leading
    // plus sign, a trailing "\r", spaces around the key and the value, and a key in other case are
    // accepted. A later line for the same key wins, and comments and unknown keys are ignored.
    const ReadCase cases[] = {
        {"", [](Settings&) {}},
        {"Lupa=2\n", [](Settings& s) { s.magnifier = true; }},
        {"Lupa=-1\n", [](Settings& s) { s.magnifier = true; }},
        {"Lupa=yes\n", [](Settings&) {}},
        {"Lupa=99999999999\n", [](Settings&) {}},
        {"Full Screen=0\n", [](Settings& s) { s.fullscreen = false; }},
        {"Fade=abc\n", [](Settings&) {}},
        {"Fade=+-0\n", [](Settings&) {}},
        {"Stereo=1x\n", [](Settings&) {}},
        {"Nosound=\n", [](Settings&) {}},
        {"Volume=150\n", [](Settings& s) { s.volume = 100; }},
        {"Volume=-5\n", [](Settings& s) { s.volume = 100; }},
        {"Volume=0\n", [](Settings& s) { s.volume = 0; }},
        {"Volume=abc\n", [](Settings& s) { s.volume = 100; }},
        {"Volume=2147483648\n", [](Settings& s) { s.volume = 100; }},
        {"Freq=48000\n", [](Settings& s) { s.freq = 48000; }},
        {"Freq=8000\n", [](Settings& s) { s.freq = 8000; }},
        {"Freq=192000\n", [](Settings& s) { s.freq = 192000; }},
        {"Freq=7\n", [](Settings&) {}},
        {"Freq=-7\n", [](Settings&) {}},
        {"Freq=192001\n", [](Settings&) {}},
        {"Freq=99999999999\n", [](Settings&) {}},
        {"Freq=+22050\r\n", [](Settings& s) { s.freq = 22050; }},
        {"Window scale=2\n", [](Settings& s) { s.windowscale = 2; }},
        {"Window scale=4\n", [](Settings& s) { s.windowscale = 4; }},
        {"Window scale=5\n", [](Settings&) {}},
        {"Window scale=-1\n", [](Settings&) {}},
        {"  volume = 30 \n", [](Settings& s) { s.volume = 30; }},
        {"\xEF\xBB\xBF[SOFTWARE\\VKT\\Mirvo2]\nVolume=30\n", [](Settings& s) { s.volume = 30; }},
        {"b16bit=0\nb16bit=1\n", [](Settings&) {}},
        {"Volume=abc\nVolume=20\n", [](Settings& s) { s.volume = 20; }},
        {"Rotor-zoom=0\nRun setup=0\nAlways on top=0\n",
         [](Settings& s) { s.rotorzoom = false, s.runsetup = false, s.alwaysontop = false; }},
        {"# a note\n; another\nOther value=9\n", [](Settings&) {}},
    };
    // Each case rewrites the same file and loads it through a new window, so no case sees another
    // case's values.
    for (const ReadCase& c : cases) {
        store(c.stored);
        // Both differ from the defaults: a loaded record that kept 77 or a true magnifier would
        // show that loadsettings merged into the old settings instead of starting from defaults.
        before.volume = 77, before.magnifier = true; // nothing of before may stay
        Settings expected;
        c.expect(expected);
        // Messages about rejected values are captured and dropped here so they do not fill the
        // test output; ValuesItCannotTakeAreNamed checks what they say.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(samesettings(load(), expected)) << "stored: " << c.stored;
        testing::internal::GetCapturedStderr();
    }
}

// What cannot be taken as written is named on stderr; what can is not.
TEST_F(SettingsStore, ValuesItCannotTakeAreNamed)
{
    // Four lines cannot be taken: letters, a word for a boolean, a rate below 8000, and a number
    // one past the 32-bit maximum. Fade=0 and Run setup=0 are valid, and Skin is an unknown key,
    // which is ignored without a word.
    store("Volume=abc\nLupa=yes\nFreq=7\nFade=0\nStereo=2147483648\nSkin=blue\nRun setup=0\n");
    testing::internal::CaptureStderr();
    Settings read = load();
    // The path is searched for as well, so the message tells the user which file holds the bad
    // line.
    std::string said = testing::internal::GetCapturedStderr();
    for (const char* named : {"Volume=abc", "Lupa=yes", "Freq=7", "Stereo=2147483648", path.c_str()})
        EXPECT_NE(said.find(named), std::string::npos) << named << " in: " << said;
    for (const char* unnamed : {"Fade", "Skin", "Run setup"})
        EXPECT_EQ(said.find(unnamed), std::string::npos) << unnamed << " in: " << said;
    // Valid lines in the same file are still applied even though other lines in it were rejected.
    EXPECT_FALSE(read.fade);
    EXPECT_FALSE(read.runsetup);

    store("Volume=abc\nVolume=60\nFreq=22050\n"); // a later line puts it right
    SettingsFile file(path.string());
    // A rejected Volume that a later valid Volume replaces does not make SettingsFile::load report
    // a problem.
    EXPECT_TRUE(file.load()) << file.problem;
}

// The one-value reader the file uses, as other readers of stored text call it.
TEST(ReadSettingValue, ReadsLikeTheFile)
{
    // taken is what readsettingvalue must return; a note must be written exactly when the value is
    // not taken.
    struct Case {
        const char* name;
        const char* text;
        bool taken;
        std::function<void(Settings&)> expect; // applied to the starting record
    };
    // Key names match in any case, and "7" counts as true. Unlike the file, the value is not
    // trimmed here, so " 0" is refused. A refused value still sets a fallback (fade true, volume
    // 100, freq 44100), while an unknown name such as "Volumes" or an empty name changes nothing.
    const Case cases[] = {
        {"Lupa", "1", true, [](Settings& s) { s.magnifier = true; }},
        {"lupa", "0", true, [](Settings& s) { s.magnifier = false; }},
        {"Full Screen", "7", true, [](Settings& s) { s.fullscreen = true; }},
        {"Fade", "yes", false, [](Settings& s) { s.fade = true; }},
        {"Fade", " 0", false, [](Settings& s) { s.fade = true; }},
        {"Volume", "+40", true, [](Settings& s) { s.volume = 40; }},
        {"Volume", "101", false, [](Settings& s) { s.volume = 100; }},
        {"Volume", "-2147483649", false, [](Settings& s) { s.volume = 100; }},
        {"Freq", "11025", true, [](Settings& s) { s.freq = 11025; }},
        {"Freq", "7999", false, [](Settings& s) { s.freq = 44100; }},
        {"Freq", "", false, [](Settings& s) { s.freq = 44100; }},
        {"Volumes", "5", false, [](Settings&) {}},
        {"", "1", false, [](Settings&) {}},
    };
    for (const Case& c : cases) {
        Settings start;
        // The start values differ from the fallbacks, so a refusal is visible: for example Freq
        // "7999" must turn 22050 into 44100 rather than leave it as it was.
        start.fade = false, start.magnifier = true, start.fullscreen = false, start.volume = 9, start.freq = 22050;
        Settings s = start, expected = start;
        c.expect(expected);
        std::string note;
        EXPECT_EQ(readsettingvalue(s, c.name, c.text, &note), c.taken) << c.name << "=" << c.text;
        EXPECT_TRUE(samesettings(s, expected)) << c.name << "=" << c.text;
        EXPECT_EQ(note.empty(), c.taken) << c.name << "=" << c.text << ": " << note;
    }
}

TEST_F(SettingsStore, RoundTripOfAllElevenValues)
{
    // Every stored value is set away from its default, so a value that fails to be written or read
    // back would show up.
    Settings changed;
    changed.fullscreen = false, changed.alwaysontop = false, changed.fade = false, changed.magnifier = true;
    changed.rotorzoom = false, changed.nosound = true, changed.sixteenbits = false, changed.stereo = false;
    changed.freq = 11025, changed.volume = 0, changed.runsetup = false, changed.windowscale = 3;
    {
        SettingsFile file(path.string());
        MainWindow form(services(file, {}));
        form.settings() = changed;
        form.savesettings();
        EXPECT_EQ(file.problem, "");
    }
    // The exact text pins the key order, the header and the 0/1 form of booleans; any change in
    // how values are written breaks this line.
    EXPECT_EQ(slurp(path), "[SOFTWARE\\VKT\\Mirvo2]\n"
                           "Run setup=0\nFull Screen=0\nAlways on top=0\nFade=0\nLupa=1\nRotor-zoom=0\n"
                           "Nosound=1\nVolume=0\nFreq=11025\nStereo=0\nb16bit=0\nWindow scale=3\n");
    // Run setup=0 was saved, so loading the file back must not open the dialog.
    EXPECT_TRUE(samesettings(load(), changed));
    EXPECT_EQ(dialog.shown, 0);
}

TEST_F(SettingsStore, SaveKeepsOtherValuesAndLeavesNoTemporaryFile)
{
    // Skin is a key the program does not know; a save must carry it over unchanged.
    store("Skin=1\nVolume=12\n");
    SettingsFile file(path.string());
    MainWindow form(services(file, {}));
    form.loadsettings();
    form.settings().volume = 64;
    form.savesettings();
    std::string text = slurp(path);
    EXPECT_NE(text.find("Skin=1\n"), std::string::npos);
    EXPECT_NE(text.find("Volume=64\n"), std::string::npos);
    // The old Volume line is replaced, not followed by a second one.
    EXPECT_EQ(text.find("Volume=12"), std::string::npos);
    // A save must leave nothing beside the file, whatever name it uses while writing.
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path(), path) << "left behind";
}

struct DamageCase {
    const char* what;
    std::function<void(const fs::path&)> damage;
};

TEST_F(SettingsStore, DamagedFileGivesDefaultsAndAMessage)
{
    // Inputs: a table of non-text bytes, text cut off in the middle of a key, a folder, 1 << 20 =
    // 1048576 bytes of 'x', and a named pipe. With no writer on the pipe, load must still return,
    // or this test hangs.
    const DamageCase cases[] = {
        {"garbage", [](const fs::path& p) { spit(p, std::string("\x01\xff\x00\x7f=zz\x02\n\x03\x04", 11)); }},
        {"truncated", [](const fs::path& p) { spit(p, "[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nLupa=1\nFull Scr"); }},
        {"a folder in its place", [](const fs::path& p) { fs::create_directories(p); }},
        {"far too large", [](const fs::path& p) { spit(p, std::string(1 << 20, 'x')); }},
        {"a pipe in its place", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }},
    };
    for (const DamageCase& c : cases) {
        // An earlier case may have left a folder or a pipe at the path, which the next damage
        // could not replace.
        fs::remove_all(path);
        fs::create_directories(path.parent_path());
        c.damage(path);
        SettingsFile file(path.string());
        // SettingsFile::load reports the failure itself and explains it in problem.
        EXPECT_FALSE(file.load()) << c.what;
        EXPECT_NE(file.problem, "") << c.what;

        testing::internal::CaptureStderr();
        Settings read = load();
        std::string said = testing::internal::GetCapturedStderr();
        // Through the main window, the failure reaches the user on stderr together with the file's
        // path.
        EXPECT_NE(said.find(path.string()), std::string::npos) << c.what << ": " << said;
        Settings expected;
        // In the cut-off file, the two whole lines before the cut are still applied, although load
        // reports failure; every other case gives plain defaults.
        if (std::string(c.what) == "truncated") expected.runsetup = false, expected.magnifier = true;
        EXPECT_TRUE(samesettings(read, expected)) << c.what;
    }
}

TEST_F(SettingsStore, SaveOverAFolderFailsAndSaysSo)
{
    // The folder has an entry in it, so it cannot be replaced by a rename or removed as an empty
    // folder without loss.
    fs::create_directories(path / "inside");
    SettingsFile file(path.string());
    MainWindow form(services(file, {}));
    testing::internal::CaptureStderr();
    form.savesettings();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string()), std::string::npos);
    // The failed save leaves the folder and its contents where they were, and adds no temporary
    // file beside it.
    EXPECT_TRUE(fs::is_directory(path / "inside"));
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path(), path) << "left behind";
}

TEST_F(SettingsStore, SaveWhereNoFolderCanBeMadeFails)
{
    // The parent is a plain file, so no VKT folder can be made under it and the save has nowhere
    // to write.
    spit(folder / "plainfile", "x");
    SettingsFile file((folder / "plainfile" / "VKT" / "Mirvo2.conf").string());
    file.setvalue("Volume", "5");
    EXPECT_FALSE(file.save());
    EXPECT_NE(file.problem, "");
}

// A save killed at any moment leaves the old or the new file, whole, and
// the next save removes what the killed one left beside it.
TEST_F(SettingsStore, KilledSaveNeverLeavesAPartialFile)
{
    // The first save gives a whole file with Volume=1 before any save is killed, so there is
    // always an old file to fall back on.
    SettingsFile first(path.string());
    first.setvalue("Volume", "1");
    ASSERT_TRUE(first.save());
    for (int attempt = 0; attempt < 20; ++attempt) {
        // The child saves Volume 1 and 2 in turn (i=2 gives 1, i=3 gives 2) and never leaves the
        // loop; only SIGKILL stops it.
        pid_t child = ::fork();
        if (child == 0) {
            SettingsFile file(path.string());
            for (int32_t i = 2;; ++i) {
                file.setvalue("Volume", std::to_string(i % 2 + 1));
                file.save();
            }
        }
        ::usleep(useconds_t(1000 + attempt * 500));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // After each kill the file must load without a problem and hold one of the two values a
        // whole save could write.
        SettingsFile after(path.string());
        ASSERT_TRUE(after.load()) << after.problem;
        Settings read;
        readsettings(after, read);
        EXPECT_TRUE(read.volume == 1 || read.volume == 2) << slurp(path);
    }
    // Temporary files that killed children left in the folder must be gone after one more save.
    SettingsFile last(path.string());
    ASSERT_TRUE(last.save()) << last.problem;
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path(), path) << "left behind";
}

// Only what a killed save of this file left is removed: not other files, not
// links, not a temporary file that a running save still holds.
TEST_F(SettingsStore, SaveRemovesOnlyStaleTemporaryFiles)
{
    // The cases imply the shape of a temporary name: a dot, the file's name, ".saving-" and eight
    // letters or digits. Names that differ in length, base name, leading dot or a character must
    // stay.
    const fs::path dir = path.parent_path();
    fs::create_directories(dir);
    const fs::path stale = dir / ".Mirvo2.conf.saving-Ab3xY9zQ";
    const fs::path busy = dir / ".Mirvo2.conf.saving-busyBUSY";
    const char* kept[] = {".Mirvo2.conf.saving-short", ".Other.conf.saving-Ab3xY9zQ", "Mirvo2.conf.saving-Ab3xY9zQ",
                          ".Mirvo2.conf.saving-Ab3xY9z!", "notes.txt"};
    spit(stale, "Volume=5");
    spit(busy, "Volume=6");
    for (const char* name : kept) spit(dir / name, "x");
    spit(folder / "elsewhere", "x");
    // This link and the pipe below have names of the right shape; only their kind must keep the
    // save from removing them.
    fs::create_symlink(folder / "elsewhere", dir / ".Mirvo2.conf.saving-LinkLink");
    ASSERT_EQ(::mkfifo((dir / ".Mirvo2.conf.saving-FifoFifo").c_str(), 0600), 0);

    // An exclusive flock on the busy file stands for a save that is still writing it. flock works
    // on a descriptor opened read-only.
    int holder = ::open(busy.c_str(), O_RDONLY);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    SettingsFile file(path.string());
    ASSERT_TRUE(file.save()) << file.problem;
    EXPECT_FALSE(fs::exists(stale));
    // The busy file has the right name and is a plain file, but it is kept because its lock is
    // held.
    EXPECT_TRUE(fs::exists(busy));
    for (const char* name : kept) EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::is_symlink(dir / ".Mirvo2.conf.saving-LinkLink"));
    EXPECT_TRUE(fs::is_fifo(dir / ".Mirvo2.conf.saving-FifoFifo"));
    // Removing the link must not touch the file it leads to.
    EXPECT_TRUE(fs::exists(folder / "elsewhere"));

    ::close(holder); // the save holding it is gone
    // With the lock released, the same file now counts as stale and goes.
    ASSERT_TRUE(file.save()) << file.problem;
    EXPECT_FALSE(fs::exists(busy));
}

TEST_F(SettingsStore, ModeFollowsTheUmaskOrTheFileItReplaces)
{
    struct Case {
        // A mode to give an existing file, or -1 for no file before the save.
        int existing; // -1: no file yet
        mode_t umask;
        mode_t expected;
    };
    // A new file gets 0666 with the umask bits cleared, for example 0666 & ~027 = 0640; a file
    // that already exists keeps its mode whatever the umask is.
    const Case cases[] = {
        {-1, 022, 0644}, {-1, 002, 0664}, {-1, 077, 0600}, {-1, 027, 0640}, {0600, 022, 0600}, {0664, 077, 0664},
    };
    for (const Case& c : cases) {
        // The whole VKT folder goes, so a "no file yet" case really starts without one.
        fs::remove_all(path.parent_path());
        if (c.existing >= 0) {
            store("Volume=5\n");
            fs::permissions(path, fs::perms(c.existing));
        }
        // The umask is changed only around the save and restored before the ASSERT, so a failed
        // check does not leave the process with the test's umask.
        mode_t before = ::umask(c.umask);
        SettingsFile file(path.string());
        bool saved = file.save();
        ::umask(before);
        ASSERT_TRUE(saved) << file.problem;
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // 07777 keeps the permission bits and drops the file-type bits; std::oct only makes the
        // message readable in octal.
        EXPECT_EQ(st.st_mode & 07777, c.expected) << "existing " << std::oct << c.existing << " umask " << c.umask;
    }
}

TEST_F(SettingsStore, ReadOnlyFileIsNotReplaced)
{
    store("Volume=5\n");
    // The file is read-only for everyone; the save must refuse it and say so, not replace it.
    fs::permissions(path, fs::perms(0444));
    SettingsFile file(path.string());
    file.setvalue("Volume", "6");
    EXPECT_FALSE(file.save());
    EXPECT_NE(file.problem.find("read-only"), std::string::npos) << file.problem;
    EXPECT_EQ(slurp(path), "[SOFTWARE\\VKT\\Mirvo2]\nVolume=5\n");
    // Exactly one entry in the folder: the refused save left no temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(path.parent_path()), fs::directory_iterator()), 1);
}

// Saving through a link writes the file it leads to; the link stays.
TEST_F(SettingsStore, SaveFollowsSymbolicLinks)
{
    // The file the links lead to, in a folder apart from the link.
    const fs::path real = folder / "dotfiles" / "mirvo.conf";
    struct Case {
        const char* what;
        std::function<void()> link; // makes `path` a link
    };
    const Case cases[] = {
        {"relative", [&] { fs::create_symlink("../dotfiles/mirvo.conf", path); }},
        {"absolute", [&] { fs::create_symlink(real, path); }},
        {"to a link", [&] {
             fs::create_symlink(real, folder / "middle");
             fs::create_symlink(folder / "middle", path);
         }},
    };
    for (const Case& c : cases) {
        for (bool targetexists : {true, false}) {
            // Each round starts again from an empty folder, so no link or target from the previous
            // round is left.
            fs::remove_all(folder);
            fs::create_directories(path.parent_path());
            fs::create_directories(real.parent_path());
            if (targetexists) spit(real, "[SOFTWARE\\VKT\\Mirvo2]\nSkin=2\n");
            c.link();
            SettingsFile file(path.string());
            ASSERT_TRUE(file.load()) << c.what;
            file.setvalue("Volume", "33");
            ASSERT_TRUE(file.save()) << c.what << ": " << file.problem;
            // The link is still a link: the new text went to its target, not into a file put in
            // the link's place.
            EXPECT_TRUE(fs::is_symlink(path)) << c.what;
            // The known Skin line is kept ahead of the new Volume line when the target existed;
            // otherwise the save creates the target.
            std::string expected = targetexists ? "Skin=2\nVolume=33\n" : "Volume=33\n";
            EXPECT_EQ(slurp(real), "[SOFTWARE\\VKT\\Mirvo2]\n" + expected) << c.what;
            // The temporary file is made in the target's folder and must be gone from it.
            for (const auto& entry : fs::directory_iterator(real.parent_path()))
                EXPECT_EQ(entry.path(), real) << c.what << ": left behind";
        }
    }

    fs::remove(path);
    // A link that leads to itself can never be resolved; the save must fail and explain why, and
    // the link must remain.
    fs::create_symlink(path, path); // a loop
    SettingsFile loop(path.string());
    EXPECT_FALSE(loop.save());
    EXPECT_NE(loop.problem, "");
    EXPECT_TRUE(fs::is_symlink(path));
}

// What the file at a path is, byte for byte, or its kind when it has no bytes
// to compare (a FIFO, a device).
std::string fingerprint(const fs::path& p)
{
    // stat follows links, so this describes the file at the end of the chain. A missing file gives
    // "missing".
    struct stat st;
    if (::stat(p.c_str(), &st) != 0) return "missing";
    // A pipe is not read, since reading it could block; a device is named by its kind and device
    // number instead of its contents.
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISCHR(st.st_mode)) return "char device " + std::to_string(st.st_rdev);
    const std::string bytes = slurp(p);
    // Up to 200 bytes are shown as they are; a longer file, such as the 70 KB case, is compared by
    // its hash.
    const std::string shown = bytes.size() <= 200 ? bytes : std::to_string(std::hash<std::string>{}(bytes));
    return "file of " + std::to_string(st.st_uid) + " mode " + std::to_string(st.st_mode) + ", " +
           std::to_string(bytes.size()) + " bytes: " + shown;
}

// A uid no one on the machine has: a file chowned to it is another user's.
constexpr uid_t strangeruid = 54321;

// A file that is not the key's is never replaced, whatever leads to it: the
// save says so once and leaves it byte for byte as it was.
TEST_F(SettingsStore, SaveLeavesFilesNotItsOwnAlone)
{
    // Some cases need root to hand a file or folder to another uid; the null device is also made
    // differently for root.
    const bool root = ::geteuid() == 0;
    const std::string settingslines = "[SOFTWARE\\VKT\\Mirvo2]\nVolume=5\n";
    struct Case {
        const char* what;
        std::function<fs::path()> make; // makes the file and, when it is elsewhere, the link to it; gives the file
        bool needsroot;
    };
    const Case cases[] = {
        {"a link to a decoy passwd", [&] {
             spit(folder / "passwd", "root:x:0:0:root:/root:/bin/bash\ndaemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
                                     "user:x:1000:1000:User,,,:/home/user:/bin/bash\n");
             fs::create_symlink(folder / "passwd", path);
             return folder / "passwd";
         }, false},
        {"a link to a FIFO", [&] {
             ::mkfifo((folder / "fifo").c_str(), 0600);
             fs::create_symlink(folder / "fifo", path);
             return folder / "fifo";
         }, false},
        // Root gets a null device of its own, so that a fault here cannot
        // replace the system's; a user could not replace /dev/null anyway.
        {"a link to a character device", [&] {
             // mknod is tried only as root; if it fails, or for a normal user, the link goes to
             // /dev/null.
             fs::path device = root && ::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0
                                   ? folder / "null" : fs::path("/dev/null");
             fs::create_symlink(device, path);
             return device;
         }, false},
        {"a file of 70 KB", [&] {
             // The file begins with valid settings lines, but its size alone must make the save
             // leave it alone.
             spit(path, settingslines + std::string(70 * 1024, '#') + "\n");
             return path;
         }, false},
        {"a file of another program", [&] {
             // A text of another program, without the settings header, must not be taken for this
             // program's file.
             spit(path, "[Desktop Entry]\nName=Something else\nExec=/usr/bin/true\n");
             return path;
         }, false},
        {"a link to a settings file of another user", [&] {
             spit(folder / "theirs.conf", settingslines);
             (void)!::chown((folder / "theirs.conf").c_str(), strangeruid, strangeruid);
             fs::create_symlink(folder / "theirs.conf", path);
             return folder / "theirs.conf";
         }, true},
        {"a link to a new file in a folder of another user", [&] {
             fs::create_directories(folder / "theirs");
             (void)!::chown((folder / "theirs").c_str(), strangeruid, strangeruid);
             // The link leads to a file that does not exist yet; it must still be missing after
             // the save.
             fs::create_symlink(folder / "theirs" / "Mirvo2.conf", path);
             return folder / "theirs" / "Mirvo2.conf";
         }, true},
    };
    for (const Case& c : cases) {
        // Without root the file cannot be given to another user, so these cases are skipped.
        if (c.needsroot && !root) continue; // only root can give a file to another user
        fs::remove_all(folder);
        fs::create_directories(path.parent_path());
        const fs::path target = c.make();
        // The state before, taken after the link is made, so the comparison covers only the file
        // the save must not touch.
        const std::string before = fingerprint(target);

        SettingsFile file(path.string());
        testing::internal::CaptureStderr();
        {
            MainWindow form(services(file, {}));
            form.loadsettings();
            form.settings().volume = 77;
            form.savesettings();
            // Both saves run; the refusal must appear in the captured text only once, so the
            // second save stays silent.
            form.savesettings(); // the program may save twice on its way out
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(fingerprint(target), before) << c.what;
        // When the file is elsewhere, the link at the settings path must also stay a link.
        if (target != path) {
            EXPECT_TRUE(fs::is_symlink(path)) << c.what;
        }
        const std::string refusal = "it is left as it is";
        const size_t first = said.find(refusal);
        EXPECT_NE(first, std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find(refusal, first + 1), std::string::npos) << c.what << ": said more than once: " << said;
        // Both the link's folder and the target's folder must be free of temporary names.
        for (const fs::path& dir : {path.parent_path(), target.parent_path()})
            for (const auto& entry : fs::directory_iterator(dir))
                EXPECT_EQ(entry.path().filename().string().find(".saving-"), std::string::npos)
                    << c.what << ": " << entry.path() << " left behind";
    }
}

// The user's own files stay writable through a link: for root those are
// root's, which the cases above must not mistake for another user's.
TEST_F(SettingsStore, SaveWritesThroughALinkToTheUsersOwnFile)
{
    const fs::path real = folder / "dotfiles" / "mirvo.conf";
    fs::create_directories(real.parent_path());
    fs::create_directories(path.parent_path());
    spit(real, "[SOFTWARE\\VKT\\Mirvo2]\nVolume=5\nSkin=2\n");
    // A file of the running user with mode 0600; the save must keep both the owner and the mode.
    fs::permissions(real, fs::perms(0600));
    fs::create_symlink(real, path);
    SettingsFile file(path.string());
    MainWindow form(services(file, {}));
    form.loadsettings();
    form.settings().volume = 77;
    testing::internal::CaptureStderr();
    form.savesettings();
    // Nothing on stderr: a file of one's own is written without any refusal, even for root.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(fs::is_symlink(path));
    const std::string written = slurp(real);
    EXPECT_NE(written.find("Volume=77\n"), std::string::npos) << written;
    EXPECT_NE(written.find("Skin=2\n"), std::string::npos) << written;
    struct stat st;
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// The file's place by the XDG rules; never the working folder.
TEST(SettingsPath, FollowsTheConfigurationAndHomeFolders)
{
    // The home folder from the user database is where the file goes when HOME cannot be used.
    const passwd* user = ::getpwuid(::getuid());
    if (!user || user->pw_dir[0] != '/') GTEST_SKIP() << "no home folder in the user database";
    const std::string database = std::string(user->pw_dir) + "/.config/VKT/Mirvo2.conf";
    struct Case {
        const char* config; // nullptr: unset
        const char* home;
        std::string expected;
    };
    // An absolute XDG_CONFIG_HOME is used as it is, even with HOME unset. If it is unset, empty or
    // relative, HOME/.config is used. If HOME is unset, empty or relative too, the database home
    // is used.
    const Case cases[] = {
        {"/tmp/cfg", "/home/x", "/tmp/cfg/VKT/Mirvo2.conf"},
        {nullptr, "/home/x", "/home/x/.config/VKT/Mirvo2.conf"},
        {"relative", "/home/x", "/home/x/.config/VKT/Mirvo2.conf"},
        {"", "/home/x", "/home/x/.config/VKT/Mirvo2.conf"},
        {nullptr, nullptr, database},
        {"", "", database},
        {"relative", "also/relative", database},
        {"/tmp/cfg", nullptr, "/tmp/cfg/VKT/Mirvo2.conf"},
    };
    // The value is copied at once, because setenv and unsetenv may change what a pointer from
    // getenv refers to.
    auto keep = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    // A null value stands for "unset" and removes the variable.
    auto put = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
    const std::optional<std::string> config = keep("XDG_CONFIG_HOME"), home = keep("HOME");
    for (const Case& c : cases) {
        put("XDG_CONFIG_HOME", c.config);
        put("HOME", c.home);
        EXPECT_EQ(SettingsFile::defaultpath(), c.expected)
            << (c.config ? c.config : "(unset)") << ", " << (c.home ? c.home : "(unset)");
    }
    // The caller's environment is put back; EXPECT does not stop the test, so this always runs
    // once the loop has started.
    put("XDG_CONFIG_HOME", config ? config->c_str() : nullptr);
    put("HOME", home ? home->c_str() : nullptr);
}

TEST(SettingsPath, NoPlaceMeansNothingReadOrStored)
{
    // An empty path means there is no place to store settings: load and save each fail and explain
    // why.
    SettingsFile file("");
    EXPECT_FALSE(file.load());
    EXPECT_NE(file.problem, "");
    EXPECT_FALSE(file.save());
    EXPECT_NE(file.problem, "");
}

TEST(CommandLine, FindParamStr)
{
    struct Case {
        std::vector<std::string> args;
        int position;
    };
    // Positions count from 1 over args, and -1 means the switch is absent. The whole argument must
    // match, in either case; with both spellings, the first one found is given.
    const Case cases[] = {
        {{}, -1},          {{"-s"}, 1},     {{"-S"}, 1},  {{"x", "y", "-s"}, 3}, {{"-sx"}, -1},
        {{"s"}, -1},       {{"-s", "-S"}, 1}, {{""}, -1}, {{"--s"}, -1},
    };
    for (const Case& c : cases) {
        MixerDevice sound;
        // Only the mixer is set; no settings file or dialog is needed to look up a switch.
        Services services;
        services.audio = &sound;
        services.args = c.args;
        MainWindow form(services);
        EXPECT_EQ(form.findswitch("-s"), c.position) << testing::PrintToString(c.args);
    }
}

TEST_F(SettingsStore, WhenTheDialogOpens)
{
    struct Case {
        const char* stored; // nullptr: no file yet
        std::vector<std::string> args;
        bool opens;
    };
    // The dialog opens when there is no file, when Run setup is on or cannot be read, or when -s
    // or -S appears anywhere. "-sx" does not count.
    const Case cases[] = {
        {nullptr, {}, true},                 {"Run setup=1\n", {}, true},       {"Run setup=0\n", {}, false},
        {"Run setup=0\n", {"-s"}, true},     {"Run setup=0\n", {"a", "-S"}, true}, {"Run setup=0\n", {"-sx"}, false},
        {"Run setup=zero\n", {}, true},
    };
    for (const Case& c : cases) {
        fs::remove_all(path);
        if (c.stored) store(c.stored);
        // The dialog is shared across rounds, so its count is reset before each load.
        dialog.shown = 0;
        load(c.args);
        EXPECT_EQ(dialog.shown, c.opens ? 1 : 0) << (c.stored ? c.stored : "no file") << testing::PrintToString(c.args);
    }
}

TEST_F(SettingsStore, FirstStartShowsTheDialogAndExitStoresItsEdits)
{
    // The fake dialog will press OK, setting the volume to 42 and turning off Run setup.
    dialog.pressok = true;
    SettingsFile file(path.string());
    MainWindow form(services(file, {}));
    form.loadsettings();
    EXPECT_EQ(dialog.shown, 1);
    EXPECT_EQ(form.settings().volume, 42);
    form.savesettings();
    // The second load must read the stored edits without the dialog's help, and Run setup=0 keeps
    // the dialog closed.
    dialog.pressok = false;
    dialog.shown = 0;
    Settings read = load();
    EXPECT_EQ(read.volume, 42);
    EXPECT_FALSE(read.runsetup);
    EXPECT_EQ(dialog.shown, 0);
}

// OK stores the choices at once, before anything else starts; the dialog
// closed another way stores nothing.
TEST_F(SettingsStore, OkStoresTheChoicesAtOnce)
{
    // The stored file has no Run setup line, so loadsettings opens the dialog in both rounds.
    for (bool ok : {true, false}) {
        fs::remove_all(path);
        store("Volume=7\n");
        dialog.pressok = ok;
        SettingsFile file(path.string());
        MainWindow form(services(file, {}));
        form.loadsettings();
        // A second window reads the file while the first is still alive and has not called
        // savesettings, so only a save made by OK itself could give 42.
        const Settings read = load();
        EXPECT_EQ(read.volume, ok ? 42 : 7) << "OK: " << ok;
        // When the dialog is not confirmed, Run setup keeps its default of on, so the dialog comes
        // back at the next start.
        EXPECT_EQ(read.runsetup, !ok) << "OK: " << ok;
    }
}

TEST(SettingsWithoutStore, KeepTheHostsSettingsAndSkipTheDialog)
{
    MixerDevice sound;
    Services services;
    services.audio = &sound;
    // No settings file and no dialog are given; loadsettings and savesettings must both manage
    // without them.
    MainWindow form(services);
    form.settings().volume = 33;
    form.loadsettings(); // runsetup is on, but there is no dialog to show
    form.savesettings();
    // The value the host set before loadsettings is still there afterwards.
    EXPECT_EQ(form.settings().volume, 33);
}

} // namespace

} // namespace mirvo
