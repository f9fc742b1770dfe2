#pragma once

class Fl_Window;

namespace mirvo {


// What the setup dialog and the message boxes share of FLTK.

// Opens FLTK's connection to the X display named by DISPLAY; true when it is
// open. (FLTK itself would end the program when it cannot.) The first call
// also settles FLTK's own options and window class: see the source.
bool fltkopendisplay();
// Lets what FLTK still has to say reach the server, and closes its connection.
void fltkclosedisplay();
// A dialog window of the program to the window manager: of the main window's
// class, and it may be moved and closed, not minimised, maximised or resized.
// Call once the window is shown.
void markasdialog(Fl_Window& window);

} // namespace mirvo
