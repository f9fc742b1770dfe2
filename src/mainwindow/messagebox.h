#pragma once
#include <string>

namespace mirvo {

// Message boxes with an OK button, as the main window shows them. A box is
// modal to the main window, not to the program: show() returns at once, the
// frame ticks and the window's repaint go on while the box is open, and the
// main window takes no input until every box is dismissed.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    // Opens a box with the text (UTF-8).
    virtual void show(const std::string& text) = 0;
    // A box is still open.
    virtual bool open() = 0;
};

} // namespace mirvo
