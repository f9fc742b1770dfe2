#pragma once
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>

#include "mainwindow/mainwindow.h"
#include "mainwindow/nowplaying.h"


namespace mirvo {

// What the desktop's media controls reach of the disk: the main window in the
// program, a fake or a scenario's window in tests.
class MediaControls {
public:
    virtual ~MediaControls() = default;
    // Acts as the media key would, under its rules (phases, list order).
    virtual void command(MediaCommand c) = 0;
    virtual MusicState musicstate() = 0;
    virtual ModuleTitles titles(const std::string& module) = 0;
    virtual int32_t volume() = 0; // the music's volume, 0 to 100
    // A close request, as Escape.
    virtual void quit() = 0;
};

// The disk as an MPRIS media player (org.mpris.MediaPlayer2 and its Player
// interface) on the session bus, through sd-bus: GNOME and KDE keep the media
// keys for themselves and send them to players this way, and show what
// plays. Play, Pause, PlayPause, Stop, Next and Previous act as the media
// keys; Quit is a close request. The playback status and the metadata (the
// module's title, its second line as the artist) are signalled as they
// change.
class MprisService {
public:
    // Connects to the session bus and takes the name
    // org.mpris.MediaPlayer2.mirvo2 (with ".instance" and the process id
    // when another disk has it). Without a session bus the service stays off.
    explicit MprisService(MediaControls& media);
    ~MprisService();
    MprisService(const MprisService&) = delete;
    MprisService& operator=(const MprisService&) = delete;

    bool connected() const { return bus != nullptr; }
    const std::string& busname() const { return name; }
    // Answers the calls waiting on the bus (when `readable`: the bus may
    // have something), then signals what changed since the last time; never
    // waits.
    void process(bool readable = true);
    // The connection's file descriptor, for a loop that waits on it; -1 when off.
    int fd() const;

private:
    // What sd-bus calls, with the service as its user data.
    static const sd_bus_vtable* rootvtable();
    static const sd_bus_vtable* playervtable();
    static int command(sd_bus_message* m, void* service, sd_bus_error* error);
    static int quit(sd_bus_message* m, void* service, sd_bus_error* error);
    static int ignore(sd_bus_message* m, void* service, sd_bus_error* error);
    static int status(sd_bus* bus, const char* path, const char* interface, const char* property,
                      sd_bus_message* reply, void* service, sd_bus_error* error);
    static int metadata(sd_bus* bus, const char* path, const char* interface, const char* property,
                        sd_bus_message* reply, void* service, sd_bus_error* error);
    static int volume(sd_bus* bus, const char* path, const char* interface, const char* property,
                      sd_bus_message* reply, void* service, sd_bus_error* error);

    void takename();
    // The state now; signals the properties that changed.
    void follow();

    MediaControls& media;
    MusicState shown;    // as last signalled
    ModuleTitles titles; // of shown.module, in UTF-8
    sd_bus* bus = nullptr;
    sd_bus_slot* rootslot = nullptr;
    sd_bus_slot* playerslot = nullptr;
    std::string name;
};

// The main window as the desktop's media controls reach it.
class MainWindowMedia : public MediaControls {
public:
    explicit MainWindowMedia(MainWindow& form) : form(form) {}
    void command(MediaCommand c) override { form.mediacommand(c); }
    MusicState musicstate() override { return form.musicstate(); }
    ModuleTitles titles(const std::string& module) override { return form.moduletitles(module); }
    int32_t volume() override { return form.settings().volume; }
    void quit() override { form.close(); }

private:
    MainWindow& form;
};

} // namespace mirvo
