#pragma once
#include <SDL.h>

namespace mirvo {

class SdlWindow;
class MainWindow;

// Hands one SDL event to the main window's handler for it. Buttons other than
// left, right and middle, and keys the program does not know, do nothing.
void dispatchevent(MainWindow& form, SdlWindow& window, const SDL_Event& e);

} // namespace mirvo
