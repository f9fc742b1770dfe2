#pragma once
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/messagebox.h"

struct SDL_Window;
class Fl_Window;

namespace mirvo {

struct MessageWindow;

// Message boxes as FLTK windows in the program's own process, so that they
// end with it: nothing outlives a signal or a kill. They are not modal to the
// program: the main loop lets them handle their events (pump) between its own,
// and the frame ticks go on. A box stands centred over the main window when
// that is shown, else alone in the middle of the screen. Without an X display
// there is no box; the message has been written to stderr all the same.
class FltkMessageBoxes : public MessageBox {
public:
    FltkMessageBoxes();
    ~FltkMessageBoxes() override;

    void show(const std::string& text) override;
    bool open() override;

    // The window the boxes stand over.
    void setowner(SDL_Window* window) { owner = window; }
    // The owner has just shown: the boxes open already go over it.
    void ownershown();
    // Handles what is waiting for the boxes; never waits.
    void pump();
    // Waits up to `seconds` for something to happen to a box (a signal ends
    // the wait early) and handles it.
    void wait(double seconds);
    // Closes every box, as when the program ends.
    void closeall();

private:
    void forgetdismissed();
    void centreovermain(Fl_Window& window);
    void keepabovemain(Fl_Window& window);

    SDL_Window* owner = nullptr;
    std::vector<std::unique_ptr<MessageWindow>> boxes;
};

} // namespace mirvo
