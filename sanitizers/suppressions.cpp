// Reports of the sanitizers that are not ours to mend, kept in one list that
// every executable built with a sanitizer links: the program, the tools, the
// tests, the benchmarks and the fuzz targets. Only the sanitizer runtimes call
// this function. Each entry names a library outside the project and says why
// its report is no fault.
extern "C" const char* __lsan_default_suppressions();

extern "C" const char* __lsan_default_suppressions()
{
    return
        // SDL's X11 video opens a D-Bus session connection and leaves
        // libdbus's own buffers to the end of the process on purpose (it must
        // not shut D-Bus down under another user of it).
        "leak:libdbus-1.so\n"
        // FLTK draws a message box's text through Xft, which keeps its
        // fontconfig set-up and the pattern of every font it opened to the end
        // of the process. The leak checker's unwinder stops inside fontconfig
        // (built without frame pointers), so the entry can only name
        // fontconfig: a fontconfig object our own face lookup failed to
        // destroy would go unreported too.
        "leak:libfontconfig.so\n";
}
