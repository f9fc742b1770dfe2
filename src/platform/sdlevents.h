#pragma once
#include <SDL.h>

class SdlWindow;
class TForm1;

// Hands one SDL event to the main window's handler for it. Buttons other than
// left, right and middle, and keys the program does not know, do nothing.
void dispatchevent(TForm1& form, SdlWindow& window, const SDL_Event& e);
