#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/listitem.h"
#include "frames/font.h"

namespace mirvo {

class Archives;
struct Settings;

// The small display panel under the document selector: the chosen entry's
// icon and two text lines over a turning, zooming pattern of the same icon.
// A new entry switches the panel off (everything slides out, the pattern
// fades into the background), then on again with the new entry.
class Monitor : public Control {
public:
    // States of the animation.
    enum class State : uint8_t {
        switchingon = 0,
        on = 1,
        switchingoff = 2,
        load = 3, // takes the next entry over, then switches on
        held = 4, // dark until told otherwise
    };
    static constexpr float switchtime = 0.5f; // seconds of a switch-on or switch-off

    // The text layer draws both lines and the words of the fallback icon, in
    // the face of the font given (the main window's); the icons come from the
    // archives; the "Rotor-zoom" setting turns the pattern.
    Monitor(std::string name, Rect rect, TextRenderer& text, Archives& archives, const Settings& settings,
               const Font& font);

    // Switches off, takes the entry over and switches on again with its icon.
    // A switch-off already running goes on; the latest entry is the one shown.
    void showitem(const ListItem& item);
    // (switchingoff, held) switches off and stays dark, (switchingon, on)
    // switches on with the entry already held, (load, switchingon) shows the
    // next entry at once.
    void setstate(State newstate, State next);
    // Fills the icon mask from the named BMP of "gfx.dat"; without it from
    // "vktico.bmp"; without that from the drawn words "Not" / "found!".
    void loadicon(const std::string& picturename);

    void update(float time) override;
    void paint(Frame& frame) override;

    Color drawcolor;                 // pattern colour, between forecolor and backcolor while switching
    Color backcolor{0, 0, 0};
    Color forecolor{34, 37, 62};     // pattern colour while on
    Color textcolor{115, 122, 168};  // both text lines and the icon
    ListItem curitem;             // the entry shown
    ListItem nextitem;            // the entry to show after the switch-off
    State state = State::switchingon;
    State nextstate = State::on;
    float statetime = -1.0f;         // clock at the start of the state; negative: not yet set
    Point iconpos{-40, -40};         // offsets from the top-left corner
    Point titlepos{1000, 30};
    Point subtitlepos{-1000, 60};
    int32_t spinangle = 0;           // pattern turn, 1024 steps a full turn
    int32_t spinzoom = 0;            // pattern scale, 5 .. 389
    std::array<uint8_t, 32 * 32> iconmask{}; // row-major, 1 where the icon is set
    ControlEvent onswitchedoff = emptyevent;   // raised when a switch-off ends
    void* switchedoffowner = this;

private:
    // Positions and colour at a = 0 (on) .. 1 (off).
    void animationframe(float a);
    void drawnotfound();
    void paintpattern(Bitmap& target);
    void painticon(Bitmap& target) const;

    TextRenderer& text;
    Archives& archives;
    const Settings& settings;
    Font sharedfont; // the main window's
    std::vector<uint32_t> columnstarts; // the pattern's per-column start values, kept between paints
};

} // namespace mirvo
