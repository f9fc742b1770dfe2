// Leaks the leak checker reports that are not ours to mend. Only the
// sanitizer runtime calls this; other builds ignore it.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    // SDL's X11 video opens a D-Bus session connection and leaves libdbus's
    // own buffers to the end of the process on purpose (it must not shut
    // D-Bus down under another user of it).
    return "leak:libdbus-1.so\n";
}
