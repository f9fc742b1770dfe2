/*
 * Forwards the program's requests to functions on Module.page. Each EM_JS body checks that the
 * page object and the function exist, and otherwise returns the fallback value. The C++ wrappers
 * only convert types: booleans become 0 or 1 for JavaScript and back, and text is passed as a
 * UTF-8 string that the page reads with UTF8ToString.
 */
#include "web/page.h"

#include <emscripten.h>

namespace mirvo {

namespace {

// clang-format off
EM_JS(uint32_t, jsnow, (), {
    const page = Module["page"];
    return page && page.now ? page.now() >>> 0 : 0;
});
EM_JS(void, jsfullscreen, (int on), {
    const page = Module["page"];
    if (page && page.fullscreen) page.fullscreen(on != 0);
});
EM_JS(void, jswindowscale, (int n), {
    const page = Module["page"];
    if (page && page.windowscale) page.windowscale(n);
});
// One call serves both sizes: a nonzero height argument picks size.height, and zero picks
// size.width.
EM_JS(int, jsviewport, (int height), {
    const page = Module["page"];
    if (!page || !page.viewport) return 0;
    const size = page.viewport();
    return height ? size.height : size.width;
});
EM_JS(void, jssystemcursor, (int show), {
    const page = Module["page"];
    if (page && page.systemcursor) page.systemcursor(show != 0);
});
EM_JS(void, jsshowmessage, (const char* text), {
    const page = Module["page"];
    if (page && page.showmessage) page.showmessage(UTF8ToString(text));
});
EM_JS(int, jsmessageopen, (), {
    const page = Module["page"];
    return page && page.messageopen && page.messageopen() ? 1 : 0;
});
// clang-format on

} // namespace

namespace page {

uint32_t now() { return jsnow(); }
void fullscreen(bool on) { jsfullscreen(on ? 1 : 0); }
void windowscale(int32_t n) { jswindowscale(n); }
int32_t viewportwidth() { return jsviewport(0); }
int32_t viewportheight() { return jsviewport(1); }
void systemcursor(bool show) { jssystemcursor(show ? 1 : 0); }
void showmessage(const std::string& text) { jsshowmessage(text.c_str()); }
bool messageopen() { return jsmessageopen() != 0; }

} // namespace page

} // namespace mirvo
