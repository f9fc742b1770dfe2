#pragma once
#include <cstdint>
#include <string>

namespace mirvo {

// What the program asks of the page it runs in, through the object the page
// hands the module as Module.page. A page that leaves a call out (node, in
// the tests) gets the answer given here.
namespace page {

// Milliseconds of the page's clock; 0 without one.
uint32_t now();
// Shows the canvas full screen or takes it back.
void fullscreen(bool on);
// The canvas shows each frame pixel as n x n CSS pixels.
void windowscale(int32_t n);
// The page's size in CSS pixels, as the desktop's; 0 without one.
int32_t viewportwidth();
int32_t viewportheight();
// The system pointer over the canvas, shown or hidden.
void systemcursor(bool show);
// A message box over the canvas; open until the user dismisses it.
void showmessage(const std::string& text);
bool messageopen();

} // namespace page

} // namespace mirvo
