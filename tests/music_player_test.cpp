// The music player's state machine over a device that records its calls.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <utility>

#include "audiofixtures.h"
#include "base/settings.h"
#include "archives/archives.h"
#include "music/audiodevice.h"
#include "music/backgroundjobs.h"
#include "music/musicplayer.h"
#include "test_data.h"

namespace mirvo {

namespace {

// Records every call as text; modules and samples are named by the archive
// entry their offset and length point at, so wrong ranges show up.
class RecordingDevice : public AudioDevice {
public:
    // The device keeps a reference to the archives, so they must outlive it; both fixtures declare
    // the archives before the device for that reason.
    explicit RecordingDevice(const Archives& archives) : archives(archives) {}

    // Each device call in order, as text, so a case can compare the whole sequence with one
    // equality.
    std::vector<std::string> calls;
    // When false, init reports failure, which the cases expect to leave the player in @off.
    bool initworks = true;
    // When true, every load returns handle 0 instead of a new one.
    bool rejectloads = false;
    // Remembered so getvolume reports the last value passed to setvolume.
    int32_t volume = 0;
    // Modules and samples share this one counter, so handles count 1, 2, 3 across both kinds; for
    // example, after e.xm takes 1, the first sample is 2.
    uint32_t lasthandle = 0;

    bool init(int device, int32_t freq, uint32_t flags) override
    {
        record("init(" + std::to_string(device) + "," + std::to_string(freq) + "," + std::to_string(flags) + ")");
        return initworks;
    }
    void free() override { record("free"); }
    void start() override { record("start"); }
    void stop() override { record("stop"); }
    void setvolume(int32_t v) override
    {
        volume = v;
        record("setvolume(" + std::to_string(v) + ")");
    }
    int32_t getvolume() override { return volume; }
    uint32_t musicload(const std::string& file, int64_t offset, int32_t length, uint32_t flags) override
    {
        record("musicload(" + entry(file, offset, length) + "," + std::to_string(flags) + ")");
        // Handle 0 stands for a rejected load; any other load gets the next handle from the shared
        // counter.
        return rejectloads ? 0 : ++lasthandle;
    }
    void musicplay(uint32_t h) override { record("musicplay(" + std::to_string(h) + ")"); }
    void musicfree(uint32_t h) override { record("musicfree(" + std::to_string(h) + ")"); }
    uint32_t sampleload(const std::string& file, int64_t offset, int32_t length, int32_t maxplaybacks,
                        uint32_t flags) override
    {
        record("sampleload(" + entry(file, offset, length) + "," + std::to_string(maxplaybacks) + "," +
               std::to_string(flags) + ")");
        return rejectloads ? 0 : ++lasthandle;
    }
    void sampleplay(uint32_t h) override { record("sampleplay(" + std::to_string(h) + ")"); }
    void samplestop(uint32_t h) override { record("samplestop(" + std::to_string(h) + ")"); }
    void samplefree(uint32_t h) override { record("samplefree(" + std::to_string(h) + ")"); }

private:
    void record(std::string call) { calls.push_back(std::move(call)); }
    // Turns an offset and length back into the entry they cover by asking the archives for each
    // entry's range and comparing; a call naming the wrong file or a range that matches no entry
    // shows up as text in the recorded call.
    std::string entry(const std::string& file, int64_t offset, int32_t length) const
    {
        if (file != archives.musicfile()) return "wrong file " + file;
        for (const ArchiveRecord& e : archives.musdata->entries()) {
            int64_t at = 0;
            int32_t size = 0;
            if (archives.musicentry(e.name, at, size) && at == offset && size == length) return e.name;
        }
        return "wrong range";
    }

    const Archives& archives;
};

// One step of a case: "init", "done", "play NAME", "volume N", "sample NAME".
void run(MusicPlayer& player, const std::string& step)
{
    // Splits the step at whitespace: the first word is the operation and the second its argument,
    // left empty for init and done.
    std::istringstream words(step);
    std::string op, arg;
    words >> op >> arg;
    if (op == "init") player.openoutput();
    else if (op == "done") player.closeoutput();
    else if (op == "play") player.play(arg);
    else if (op == "volume") player.setvolume(std::stoi(arg));
    else if (op == "sample") player.playsample(arg);
    else FAIL() << "unknown step " << step;
}

// One row of the table: a setup hook, steps that only bring the player into position, then the
// single step whose device calls and resulting state are checked.
struct PlayerCase {
    const char* what;
    std::function<void(Settings&, RecordingDevice&)> prepare; // before the first step
    std::vector<std::string> before;                          // steps whose calls are not checked
    std::string step;                                         // the step under test
    std::vector<std::string> calls;                           // what it asks of the device
    std::string state;                                        // state afterwards
};

// Test listings name a case by what it checks, not by its bytes.
void PrintTo(const PlayerCase& c, std::ostream* os) { *os << c.what; }

// Setup hook for cases that run on default settings and a device that accepts everything.
void nothing(Settings&, RecordingDevice&) {}

// Handle numbers in the expected calls follow the shared counter; for example, in the last case
// e.xm gets 1, m2g.xwav 2, e.xm after the new init 3, and the reloaded sample 4.
const std::vector<PlayerCase> playercases = {
    {"defaults ask for 16-bit stereo on the default output", nothing, {}, "init",
     {"init(-1,44100,0)", "setvolume(100)"}, "@stop"},
    {"no sound asks for the silent device", [](Settings& s, RecordingDevice&) { s.nosound = true; }, {}, "init",
     {"init(-2,44100,0)", "setvolume(100)"}, "@stop"},
    {"8-bit mono at 22050",
     [](Settings& s, RecordingDevice&) { s.sixteenbits = false, s.stereo = false, s.freq = 22050, s.volume = 40; }, {},
     "init", {"init(-1,22050,3)", "setvolume(40)"}, "@stop"},
    {"failed init stays off", [](Settings&, RecordingDevice& d) { d.initworks = false; }, {}, "init",
     {"init(-1,44100,0)"}, "@off"},
    {"second init does nothing", nothing, {"init"}, "init", {}, "@stop"},
    {"play while off does nothing", [](Settings&, RecordingDevice& d) { d.initworks = false; }, {"init"},
     "play e.xm", {}, "@off"},
    {"sample while off does nothing", nothing, {}, "sample m2g.xwav", {}, "@off"},
    {"done while off makes no call", nothing, {}, "done", {}, "@off"},
    {"first module starts the output", nothing, {"init"}, "play e.xm",
     {"musicload(e.xm,4)", "start", "musicplay(1)", "setvolume(100)"}, "e.xm"},
    {"next module replaces the playing one", nothing, {"init", "play e.xm"}, "play dupa2.xm",
     {"musicfree(1)", "musicload(dupa2.xm,4)", "musicplay(2)", "setvolume(100)"}, "dupa2.xm"},
    {"same name restarts it", nothing, {"init", "play e.xm"}, "play e.xm",
     {"musicfree(1)", "musicload(e.xm,4)", "musicplay(2)", "setvolume(100)"}, "e.xm"},
    {"@stop frees the module and stops", nothing, {"init", "play e.xm"}, "play @stop", {"musicfree(1)", "stop"},
     "@stop"},
    {"missing module while one plays stops the output", nothing, {"init", "play e.xm"}, "play nothere.xm",
     {"musicfree(1)", "stop"}, "@stop"},
    {"valid name after a missing one starts again", nothing, {"init", "play e.xm", "play nothere.xm"}, "play e.xm",
     {"musicload(e.xm,4)", "start", "musicplay(2)", "setvolume(100)"}, "e.xm"},
    {"rejected module falls back to @stop", [](Settings&, RecordingDevice& d) { d.rejectloads = true; }, {"init"},
     "play e.xm", {"musicload(e.xm,4)", "start", "stop"}, "@stop"},
    {"volume above 100 sets 100", nothing, {"init", "play e.xm"}, "volume 150", {"setvolume(100)"}, "e.xm"},
    {"volume below 0 sets 0", nothing, {"init", "play e.xm"}, "volume -5", {"setvolume(0)"}, "e.xm"},
    {"volume while stopped does nothing", nothing, {"init"}, "volume 30", {}, "@stop"},
    {"volume set while stopped applies when a module starts",
     [](Settings& s, RecordingDevice&) { s.volume = 30; }, {"init", "volume 30"}, "play e.xm",
     {"musicload(e.xm,4)", "start", "musicplay(1)", "setvolume(30)"}, "e.xm"},
    {"sample after @stop plays nothing", nothing, {"init", "play e.xm", "play @stop"}, "sample m2g.xwav", {},
     "@stop"},
    {"first sample loads and plays", nothing, {"init", "play e.xm"}, "sample m2g.xwav",
     {"sampleload(m2g.xwav,65535,0)", "sampleplay(2)"}, "e.xm"},
    {"same sample again only plays", nothing, {"init", "play e.xm", "sample m2g.xwav"}, "sample m2g.xwav",
     {"sampleplay(2)"}, "e.xm"},
    {"another sample replaces the loaded one", nothing, {"init", "play e.xm", "sample m2g.xwav"}, "sample blip.xwav",
     {"samplestop(2)", "samplefree(2)", "sampleload(blip.xwav,65535,0)", "sampleplay(3)"}, "e.xm"},
    {"missing sample leaves none loaded", nothing, {"init", "play e.xm", "sample m2g.xwav"}, "sample nothere.xwav",
     {"samplestop(2)", "samplefree(2)"}, "e.xm"},
    {"after a missing sample the old one loads again", nothing,
     {"init", "play e.xm", "sample m2g.xwav", "sample nothere.xwav"}, "sample m2g.xwav",
     {"sampleload(m2g.xwav,65535,0)", "sampleplay(3)"}, "e.xm"},
    {"sample survives a module change", nothing, {"init", "play e.xm", "sample m2g.xwav", "play dupa2.xm"},
     "sample m2g.xwav", {"sampleplay(2)"}, "dupa2.xm"},
    {"done while a module plays stops and frees", nothing, {"init", "play e.xm"}, "done", {"stop", "free"}, "@off"},
    {"done while stopped only frees", nothing, {"init"}, "done", {"free"}, "@off"},
    {"init after done starts afresh", nothing, {"init", "play e.xm", "sample m2g.xwav", "done"}, "init",
     {"init(-1,44100,0)", "setvolume(100)"}, "@stop"},
    {"a sample loaded before done is loaded anew after", nothing,
     {"init", "play e.xm", "sample m2g.xwav", "done", "init", "play e.xm"}, "sample m2g.xwav",
     {"sampleload(m2g.xwav,65535,0)", "sampleplay(4)"}, "e.xm"},
};

class MusicPlayerSteps : public testing::TestWithParam<PlayerCase> {
protected:
    void SetUp() override
    {
        // Each entry has a different length, so no two entries share an offset and length, and
        // RecordingDevice::entry can name each range unambiguously; nothere.xm and nothere.xwav
        // are absent on purpose.
        std::vector<ArchiveEntry> entries = {
            {"blip.xwav", {1, 2, 3}}, {"dupa2.xm", {4, 5, 6, 7}}, {"e.xm", {8, 9}}, {"m2g.xwav", {10, 11, 12, 13, 14}}};
        // The archive is written to a scratch file, and its path is kept so TearDown can remove
        // it.
        archive = audiofixtures::writescratch("player-mus.dat", writearchive(entries));
        archives.musdata = std::make_unique<IndexArchive>(archive);
    }
    void TearDown() override
    {
        // The output is closed before the scratch archive is deleted, whatever state the case left
        // the player in.
        player.closeoutput();
        std::filesystem::remove(archive);
    }

    // Members are built in declaration order: settings and archives come first because the device
    // and the player hold them by reference.
    Settings settings;
    Archives archives;
    RecordingDevice device{archives};
    MusicPlayer player{device, settings, archives};
    std::string archive;
};

TEST_P(MusicPlayerSteps, StepCallsTheDeviceAndEndsInState)
{
    const PlayerCase& c = GetParam();
    // Setup runs before any step, so changed settings are already in place at the first init.
    c.prepare(settings, device);
    for (const std::string& step : c.before) run(player, step);
    // Calls from the preparatory steps are cleared so that only the calls of the step under test
    // are compared.
    device.calls.clear();
    run(player, c.step);
    EXPECT_EQ(device.calls, c.calls);
    EXPECT_EQ(player.state(), c.state);
}

// Test names may hold only letters, digits and underscores, so every other character of the
// description becomes an underscore; "@stop frees the module and stops" becomes
// "_stop_frees_the_module_and_stops".
INSTANTIATE_TEST_SUITE_P(Cases, MusicPlayerSteps, testing::ValuesIn(playercases), [](const auto& info) {
    std::string name = info.param.what;
    for (char& ch : name)
        if (!isalnum(uint8_t(ch))) ch = '_';
    return name;
});

// Background jobs that run when the test says so.
struct HeldJobs : BackgroundJobs {
    // Jobs are only queued here; nothing runs until runall or wait.
    void run(std::function<void()> job) override { queue.push_back(std::move(job)); }
    void wait() override { runall(); }
    // Runs the queued jobs in the order they were queued, then empties the queue.
    void runall()
    {
        for (auto& job : queue) job();
        queue.clear();
    }
    std::vector<std::function<void()>> queue;
};

class MusicPlayerInBackground : public testing::Test {
protected:
    // Opens the output once and clears the init calls, so each test sees only the calls its own
    // steps cause.
    MusicPlayerInBackground()
    {
        folder.writearchives({}, {}, {{"dupa2.xm", {4, 5, 6, 7}}, {"e.xm", {8, 9}}});
        archives.musdata = std::make_unique<IndexArchive>(folder.file("mus.dat"));
        player.openoutput();
        device.calls.clear();
    }
    // The calls since the last look.
    std::vector<std::string> calls() { return std::exchange(device.calls, {}); }

    TempFolder folder;
    Settings settings;
    Archives archives;
    RecordingDevice device{archives};
    HeldJobs jobs;
    // Passing the job runner makes module loads go through HeldJobs, so the tests decide when each
    // load happens.
    MusicPlayer player{device, settings, archives, &jobs};
};

TEST_F(MusicPlayerInBackground, AModuleStartsOnTheFirstUpdateAfterItsLoad)
{
    // play only queues the load, so no device call happens yet and loading() reports true.
    player.play("e.xm");
    EXPECT_EQ(calls(), std::vector<std::string>{});
    EXPECT_TRUE(player.loading());
    // An update before the load job has run must not start anything.
    player.update();
    EXPECT_EQ(player.state(), "@stop") << "started before it was loaded";
    jobs.runall();
    EXPECT_EQ(calls(), std::vector<std::string>{"musicload(e.xm,4)"});
    // Once the load has finished, the next update starts the output, plays handle 1 and applies
    // the volume.
    player.update();
    EXPECT_EQ(calls(), (std::vector<std::string>{"start", "musicplay(1)", "setvolume(100)"}));
    EXPECT_EQ(player.state(), "e.xm");
    EXPECT_FALSE(player.loading());

    // The next one: the playing module goes at once, the output is silent
    // until the next is in.
    player.play("dupa2.xm");
    // The old module is freed and the output stopped at once, before the new load has even run.
    EXPECT_EQ(calls(), (std::vector<std::string>{"musicfree(1)", "stop"}));
    EXPECT_EQ(player.state(), "@stop");
    jobs.runall();
    player.update();
    EXPECT_EQ(calls(), (std::vector<std::string>{"musicload(dupa2.xm,4)", "start", "musicplay(2)", "setvolume(100)"}));
}

// Both loads run, so handle 1 exists but is freed without being played and only the last choice,
// handle 2, plays.
TEST_F(MusicPlayerInBackground, AModuleChosenAgainBeforeItsLoadEndsIsFreedUnplayed)
{
    player.play("e.xm");
    player.play("dupa2.xm");
    jobs.runall();
    player.update();
    EXPECT_EQ(calls(), (std::vector<std::string>{"musicload(e.xm,4)", "musicload(dupa2.xm,4)", "musicfree(1)", "start",
                                                 "musicplay(2)", "setvolume(100)"}));
    EXPECT_EQ(player.state(), "dupa2.xm");

    // Stopped while loading: nothing starts.
    player.play("e.xm");
    player.play("@stop");
    jobs.runall();
    player.update();
    // The first stop comes from replacing dupa2.xm, the second from @stop; the late load of e.xm
    // still takes handle 3, and the update frees it unplayed.
    EXPECT_EQ(calls(), (std::vector<std::string>{"musicfree(2)", "stop", "stop", "musicload(e.xm,4)", "musicfree(3)"}));
    EXPECT_EQ(player.state(), "@stop");
}

TEST_F(MusicPlayerInBackground, ClosingTheOutputWaitsForTheLoadAndStartsNothing)
{
    player.play("e.xm");
    // closeoutput calls wait on the jobs, so the pending load finishes before free, and the update
    // afterwards starts nothing.
    player.closeoutput();
    player.update();
    EXPECT_EQ(calls(), (std::vector<std::string>{"musicload(e.xm,4)", "free"}));
    EXPECT_EQ(player.state(), "@off");
}

// A module past the limit is refused before a byte of it is read, and the
// user is told; one at the limit loads. The entries are holes in the file.
TEST(MusicPlayerLimit, AModuleLargerThanTheLimitIsRefusedUnreadAndSaidSo)
{
    TempFolder folder;
    // The entries are holes of the given sizes, so the test can describe entries far larger than
    // the bytes it writes; limit.xm sits exactly at the limit and huge.xm is one byte over it.
    folder.writeholed("mus.dat", {{"limit.xm", MusicPlayer::maxmodulebytes},
                                  {"huge.xm", MusicPlayer::maxmodulebytes + 1},
                                  {"e.xm", MusicPlayer::maxmodulebytes * 3}});
    Settings settings;
    Archives archives;
    archives.musdata = std::make_unique<IndexArchive>(folder.file("mus.dat"));
    RecordingDevice device(archives);
    MusicPlayer player(device, settings, archives);
    std::vector<std::string> said;
    player.onrefusal = [&](const std::string& text) { said.push_back(text); };
    player.openoutput();
    player.play("limit.xm");
    EXPECT_EQ(player.state(), "limit.xm");
    EXPECT_TRUE(said.empty());
    device.calls.clear();
    for (const char* name : {"huge.xm", "e.xm"}) {
        player.play(name);
        EXPECT_EQ(player.state(), "@stop");
    }
    // No musicload appears for either oversized entry, so neither is handed to the device.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"musicfree(1)", "stop", "start", "stop"}));
    // The sizes in the text round up to whole MB: one byte over the limit is reported as 257 MB.
    EXPECT_EQ(said, (std::vector<std::string>{
                        "The module \"huge.xm\" is not played: it takes 257 MB, more than the 256 MB a module may take.",
                        "The module \"e.xm\" is not played: it takes 768 MB, more than the 256 MB a module may take."}));
    player.closeoutput();
}

TEST(MusicPlayerWithoutArchive, ModulesAndSamplesAreMissing)
{
    const Settings settings;
    // Default archives with no music archive set, so every name is missing.
    const Archives none;
    RecordingDevice device(none);
    MusicPlayer player(device, settings, none);
    player.openoutput();
    player.play("e.xm");
    player.playsample("m2g.xwav");
    EXPECT_EQ(player.state(), "@stop");
    // The module request causes start then stop; the sample request causes no call at all.
    EXPECT_EQ(device.calls, (std::vector<std::string>{"init(-1,44100,0)", "setvolume(100)", "start", "stop"}));
    player.closeoutput();
}

} // namespace

} // namespace mirvo
