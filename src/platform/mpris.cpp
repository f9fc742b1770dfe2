/*
 * Puts the disk on the user's session bus as an MPRIS player. The constructor opens the bus and
 * registers the root and player tables with the service as user data. It records the current music
 * state and titles, then takes a bus name. Any failure leaves bus null, and every later call does
 * nothing. The main loop calls process, which hands waiting calls to the static handlers, then
 * runs follow. follow compares the media's state with the one last signalled and emits
 * PropertiesChanged. Getters answer from shown and titles, so a client sees what was last
 * signalled.
 */
#include "platform/mpris.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "base/cp1250.h"

namespace mirvo {

namespace {

// One path carries both interfaces.
constexpr const char* objectpath = "/org/mpris/MediaPlayer2";
constexpr const char* rootinterface = "org.mpris.MediaPlayer2";
constexpr const char* playerinterface = "org.mpris.MediaPlayer2.Player";
// takename adds a per-process suffix when another disk holds this name.
constexpr const char* playername = "org.mpris.MediaPlayer2.mirvo2";
// Prefix of the track ids trackid builds; an object path element may hold only letters, digits and
// underscores.
constexpr const char* trackpath = "/org/mirvo/track/";
// The media's volume runs 0 to 100 and MPRIS's 0.0 to 1.0: 40 becomes 0.4.
constexpr double percent = 100.0;

std::string utf8(const std::string& cp1250)
{
    std::string out;
    // Each byte goes through cp1250tounicode and is written as UTF-8 in one to three bytes: U+00E9
    // becomes C3 A9, U+20AC becomes E2 82 AC.
    for (const unsigned char c : cp1250) {
        const char32_t u = cp1250tounicode(c);
        // A byte that maps to 0 is left out, so no NUL reaches the bus strings.
        if (u == 0) continue;
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// A module's track id: an object path, its name's other characters as _.
std::string trackid(const std::string& module)
{
    std::string id = trackpath;
    // "song 1.mod" gives "/org/mirvo/track/song_1_mod"; metadata never calls this with an empty
    // name.
    for (const char c : module) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

const char* statusname(PlaybackStatus s)
{
    switch (s) {
    case PlaybackStatus::playing: return "Playing";
    case PlaybackStatus::paused: return "Paused";
    // Any other status reads as Stopped.
    default: return "Stopped";
    }
}

// One getter answers every fixed property, keyed on its name; "as" with a count of 0 sends an
// empty array.
int constant(sd_bus*, const char*, const char*, const char* property, sd_bus_message* reply, void*, sd_bus_error*)
{
    const std::string p = property;
    if (p == "Identity") return sd_bus_message_append(reply, "s", "Mirvo ][");
    if (p == "DesktopEntry") return sd_bus_message_append(reply, "s", "mirvo2");
    if (p == "SupportedUriSchemes" || p == "SupportedMimeTypes") return sd_bus_message_append(reply, "as", 0);
    if (p == "Rate" || p == "MinimumRate" || p == "MaximumRate") return sd_bus_message_append(reply, "d", 1.0);
    if (p == "Position") return sd_bus_message_append(reply, "x", int64_t(0));
    // What the disk can and cannot do.
    const bool yes = p == "CanQuit" || p == "CanGoNext" || p == "CanGoPrevious" || p == "CanPlay" ||
                     p == "CanPause" || p == "CanControl";
    // Any name not listed, such as CanRaise, HasTrackList or CanSeek, answers false.
    return sd_bus_message_append(reply, "b", int(yes));
}

} // namespace

const sd_bus_vtable* MprisService::rootvtable()
{
    // Static, so the table outlives every registration that points at it.
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Raise", "", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Quit", "", "", quit, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_PROPERTY("CanQuit", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanRaise", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("HasTrackList", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("Identity", "s", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("DesktopEntry", "s", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("SupportedUriSchemes", "as", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("SupportedMimeTypes", "as", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_VTABLE_END,
    };
    return table;
}

const sd_bus_vtable* MprisService::playervtable()
{
    // follow signals only PlaybackStatus and Metadata; Volume is read from the media on each Get.
    static const sd_bus_vtable table[] = {
        SD_BUS_VTABLE_START(0),
        SD_BUS_METHOD("Next", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Previous", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Pause", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("PlayPause", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Stop", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("Play", "", "", command, SD_BUS_VTABLE_UNPRIVILEGED),
        // A module cannot be sought nor a file opened: these do nothing.
        SD_BUS_METHOD("Seek", "x", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("SetPosition", "ox", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_METHOD("OpenUri", "s", "", ignore, SD_BUS_VTABLE_UNPRIVILEGED),
        SD_BUS_SIGNAL("Seeked", "x", 0),
        SD_BUS_PROPERTY("PlaybackStatus", "s", status, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
        SD_BUS_PROPERTY("Metadata", "a{sv}", metadata, 0, SD_BUS_VTABLE_PROPERTY_EMITS_CHANGE),
        SD_BUS_PROPERTY("Volume", "d", volume, 0, 0),
        SD_BUS_PROPERTY("Position", "x", constant, 0, 0),
        SD_BUS_PROPERTY("Rate", "d", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("MinimumRate", "d", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("MaximumRate", "d", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanGoNext", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanGoPrevious", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanPlay", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanPause", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanSeek", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_PROPERTY("CanControl", "b", constant, 0, SD_BUS_VTABLE_PROPERTY_CONST),
        SD_BUS_VTABLE_END,
    };
    return table;
}

MprisService::MprisService(MediaControls& media) : media(media)
{
    // Without a session bus, fd returns -1 and process returns at once.
    if (sd_bus_open_user(&bus) < 0) {
        bus = nullptr;
        return;
    }
    // The service is the user data each handler casts back, so it must stay in place while the bus
    // is open.
    if (sd_bus_add_object_vtable(bus, &rootslot, objectpath, rootinterface, rootvtable(), this) < 0 ||
        sd_bus_add_object_vtable(bus, &playerslot, objectpath, playerinterface, playervtable(), this) < 0) {
        // sd_bus_flush_close_unref returns null, which turns connected false.
        bus = sd_bus_flush_close_unref(bus);
        return;
    }
    // The state is taken before the name is published, so the first Get already answers it and
    // follow signals only later changes.
    shown = media.musicstate();
    const ModuleTitles t = media.titles(shown.module);
    titles = {utf8(t.title), utf8(t.secondline)};
    takename();
}

MprisService::~MprisService()
{
    sd_bus_slot_unref(playerslot);
    sd_bus_slot_unref(rootslot);
    if (bus) sd_bus_flush_close_unref(bus);
}

// Another disk may have the name already: each takes its own.
void MprisService::takename()
{
    name = playername;
    // Flags 0 ask for no queueing or replacement: another owner gives -EEXIST. In process 4242 the
    // retry asks for "org.mpris.MediaPlayer2.mirvo2.instance4242".
    int result = sd_bus_request_name(bus, name.c_str(), 0);
    if (result == -EEXIST) {
        name += ".instance" + std::to_string(getpid());
        result = sd_bus_request_name(bus, name.c_str(), 0);
    }
    if (result < 0) {
        name.clear();
        sd_bus_slot_unref(playerslot);
        sd_bus_slot_unref(rootslot);
        // Nulled, so the destructor's unrefs find nothing left to release.
        playerslot = rootslot = nullptr;
        bus = sd_bus_flush_close_unref(bus);
    }
}

int MprisService::fd() const { return bus ? sd_bus_get_fd(bus) : -1; }

void MprisService::process(bool readable)
{
    if (!bus) return;
    // sd_bus_process returns a positive value while it handled something, so this drains every
    // waiting message; 0 or an error ends the loop.
    if (readable)
        while (sd_bus_process(bus, nullptr) > 0) {
        }
    // Runs even when the bus had nothing, so changes made from the keyboard or the window are
    // signalled too.
    follow();
}

void MprisService::follow()
{
    const MusicState now = media.musicstate();
    // Unchanged state signals nothing, so a call on every frame costs one state read.
    if (now == shown) return;
    const bool newmodule = now.module != shown.module;
    shown = now;
    // Titles are reread only for a new module, and only then is Metadata signalled beside the
    // status.
    if (newmodule) {
        const ModuleTitles t = media.titles(now.module);
        titles = {utf8(t.title), utf8(t.secondline)};
        sd_bus_emit_properties_changed(bus, objectpath, playerinterface, "PlaybackStatus", "Metadata", nullptr);
    } else {
        sd_bus_emit_properties_changed(bus, objectpath, playerinterface, "PlaybackStatus", nullptr);
    }
    // Sends the signal now instead of leaving it queued until the next process.
    sd_bus_flush(bus);
}

int MprisService::command(sd_bus_message* m, void* service, sd_bus_error*)
{
    auto& self = *static_cast<MprisService*>(service);
    const std::string member = sd_bus_message_get_member(m);
    // Only the six player methods route here; any name not matched falls to play.
    const MediaCommand c = member == "Next"        ? MediaCommand::next
                           : member == "Previous"  ? MediaCommand::previous
                           : member == "Pause"     ? MediaCommand::pause
                           : member == "PlayPause" ? MediaCommand::playpause
                           : member == "Stop"      ? MediaCommand::stop
                                                   : MediaCommand::play;
    self.media.command(c);
    // The reply is empty whatever the command did.
    return sd_bus_reply_method_return(m, "");
}

int MprisService::quit(sd_bus_message* m, void* service, sd_bus_error*)
{
    // A close request, as Escape; the reply still goes out before the loop ends.
    static_cast<MprisService*>(service)->media.quit();
    return sd_bus_reply_method_return(m, "");
}

int MprisService::ignore(sd_bus_message* m, void*, sd_bus_error*) { return sd_bus_reply_method_return(m, ""); }

int MprisService::status(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* service,
                         sd_bus_error*)
{
    return sd_bus_message_append(reply, "s", statusname(static_cast<MprisService*>(service)->shown.status));
}

int MprisService::metadata(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* service,
                           sd_bus_error*)
{
    const auto& self = *static_cast<MprisService*>(service);
    // Without a module the metadata is an empty dictionary, with no track id.
    if (self.shown.module.empty()) return sd_bus_message_append(reply, "a{sv}", 0);
    const std::string id = trackid(self.shown.module);
    // Three entries; xesam:artist is an array, here of one string, the second line.
    return sd_bus_message_append(reply, "a{sv}", 3, "mpris:trackid", "o", id.c_str(), "xesam:title", "s",
                                 self.titles.title.c_str(), "xesam:artist", "as", 1, self.titles.secondline.c_str());
}

int MprisService::volume(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* service,
                         sd_bus_error*)
{
    // Read fresh from the media on each Get.
    return sd_bus_message_append(reply, "d", static_cast<MprisService*>(service)->media.volume() / percent);
}

} // namespace mirvo
