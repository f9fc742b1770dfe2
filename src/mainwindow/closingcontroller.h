#pragma once
#include <cstdint>

#include "frames/closing.h"

namespace mirvo {

class Archives;
class AudioDevice;
class Clock;
class MusicPlayer;
class TextRenderer;
class Window;
struct Settings;

// Stages of the closing sequence.
enum class ClosingStage : uint8_t {
    start = 0,   // its first tick starts the closing module and builds the scene
    fadein = 1,  // the picture comes out of black over a second
    showing = 2, // at full brightness until the next close request
    fadeout = 3, // picture and sound go to nothing over two seconds
};

// The closing sequence as the main window runs it, from the fade to black to
// the end of the fade-out: its stage and brightness, their clock stamps, and
// the master volume the fades start from. It draws straight to the window;
// the frame is not used while the disk closes.
class ClosingController {
public:
    ClosingController(MusicPlayer& music, AudioDevice& audio, Archives& archives, TextRenderer& text, Window& window,
                      Clock& clock, const Settings& settings);

    // The set-up tick, before the fade to black: the volume the fade starts
    // from; the sequence itself starts on its first tick.
    void prepare();
    // The fade to black, at t (0..1) of its way: the master volume with it.
    void fadevolume(float t);
    // A close request while the sequence runs: the fade-out, from the volume
    // now; a request during the fade-out starts it again.
    void fadeout();
    // One tick of the sequence on the window; true once the fade-out has
    // reached black, when the sequence is let go.
    bool tick();

    ClosingStage stage() const { return currentstage; }
    int32_t level() const { return brightness; } // 0..255
    const ClosingTexts& texts() const { return sequence.texts; }

private:
    void begin();
    // The brightness for this tick, the stage moved on where it ends.
    int32_t nextlevel();
    void show();

    MusicPlayer& music;
    AudioDevice& audio;
    Archives& archives;
    TextRenderer& text;
    Window& window;
    Clock& clock;
    const Settings& settings;

    ClosingSequence sequence; // the end cover and the credits strip
    ClosingStage currentstage = ClosingStage::start;
    int32_t brightness = 0;
    uint32_t closingstart = 0; // the clock origin of the animation
    uint32_t stagestart = 0;
    int32_t savedvolume = 0; // master volume 0..100 the fades start from
};

} // namespace mirvo
