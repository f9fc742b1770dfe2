// A desktop backend includes Xlib beside the core's headers: Xlib's Window,
// Display and Font typedefs stand in the global namespace, the core's in its
// own, and the unit compiles.
#include <gtest/gtest.h>

#include <type_traits>

#include "frames/font.h"
#include "mainwindow/display.h"
#include "mainwindow/window.h"
// After GoogleTest, whose own None the Xlib macro of that name would break.
#include <X11/Xlib.h>

namespace mirvo {

namespace {

TEST(Namespace, XlibsNamesStandBesideTheCores)
{
    static_assert(!std::is_same_v<::Window, mirvo::Window>);
    static_assert(!std::is_same_v<::Display, mirvo::Display>);
    static_assert(!std::is_same_v<::Font, mirvo::Font>);
    const ::Window xwindow = 0;
    const Font font;
    EXPECT_EQ(xwindow, 0u);
    EXPECT_EQ(font.name, "Arial");
}

} // namespace

} // namespace mirvo
