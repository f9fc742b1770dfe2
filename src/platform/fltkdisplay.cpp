#include "platform/fltkdisplay.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace mirvo {

namespace {

// Run as root, the program reads FLTK's system-wide preferences as a user
// who may not write them: FLTK writes back what it read, and as root it
// wrote /etc/fltk/fltk.org/fltk.prefs.
class Unprivileged {
public:
    Unprivileged()
    {
        if (geteuid() != 0) return;
        const passwd* nobody = getpwnam("nobody");
        dropped = seteuid(nobody ? nobody->pw_uid : nobodyid) == 0;
    }
    ~Unprivileged()
    {
        if (dropped && seteuid(0) != 0) std::perror("mirvo2: cannot take back root's rights");
    }

private:
    static constexpr uid_t nobodyid = 65534;
    bool dropped = false;
};

// FLTK reads its options from preference files the first time it needs one,
// and in doing so creates $HOME/.fltk/fltk.org/fltk.prefs. The disk writes no
// file but its settings file: the options are read once here with HOME
// pointing where no folder can be made (the user's FLTK options are not
// read; the system's still are), and not as root. Nothing else runs yet that
// reads HOME.
void readoptionsquietly()
{
    const char* home = std::getenv("HOME");
    const std::string saved = home ? home : "";
    setenv("HOME", "/dev/null", 1);
    {
        Unprivileged reading;
        Fl::option(Fl::OPTION_VISIBLE_FOCUS);
    }
    if (home) setenv("HOME", saved.c_str(), 1);
    else unsetenv("HOME");
}

} // namespace

bool fltkopendisplay()
{
    static const bool settled = [] {
        readoptionsquietly();
        // The dialog and the boxes belong to the program, as the main window
        // does: a task bar groups them under the disk's desktop entry.
        Fl_Window::default_xclass("mirvo2");
        return true;
    }();
    (void)settled;
    if (fl_display) return true;
    const char* name = std::getenv("DISPLAY");
    if (!name || !name[0]) return false;
    ::Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    fl_open_display(display);
    return true;
}

void fltkclosedisplay()
{
    if (!fl_display) return;
    Fl::flush();
    fl_close_display();
    // FLTK keeps the closed connection's address; a box shown later opens a
    // new one.
    fl_display = nullptr;
}

// FLTK's own hints for a fixed size still offer minimising, and FLTK writes
// the class capitalised ("Mirvo2"), which would part the dialog from the main
// window. Set as the window is mapped: the request reaches the server before
// the window manager asks for the window's properties.
void markasdialog(Fl_Window& window)
{
    ::Window xid = fl_xid(&window);
    char name[] = "mirvo2";
    XClassHint hint{name, name};
    XSetClassHint(fl_display, xid, &hint);
    Atom type = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE", False);
    Atom dialog = XInternAtom(fl_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    XChangeProperty(fl_display, xid, type, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dialog), 1);
    constexpr long mwmhintsfunctions = 1, mwmfuncmove = 4, mwmfuncclose = 32;
    long motifhints[5] = {mwmhintsfunctions, mwmfuncmove | mwmfuncclose, 0, 0, 0};
    Atom motif = XInternAtom(fl_display, "_MOTIF_WM_HINTS", False);
    XChangeProperty(fl_display, xid, motif, motif, 32, PropModeReplace, reinterpret_cast<unsigned char*>(motifhints), 5);
}

} // namespace mirvo
