#pragma once
#include <SDL.h>

namespace mirvo {

// The program's own arrow, compiled in: shown over message boxes and until the
// frame handler hides the system pointer. Null when SDL refuses it.
SDL_Cursor* createarrowcursor();

} // namespace mirvo
