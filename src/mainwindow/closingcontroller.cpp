/*
 * Runs the closing on the window: prepare stores the master volume and resets the stage, then each
 * tick moves the stage on by the clock and redraws. The first tick after prepare starts the module
 * and builds the scene. Brightness comes from the time since stagestart. A fade-out request resets
 * stagestart and the saved volume. Ticks report the end only once the fade-out reaches black.
 */
#include "mainwindow/closingcontroller.h"

#include <string>
#include <vector>

#include "archives/archives.h"
#include "base/clock.h"
#include "base/settings.h"
#include "frames/rounding.h"
#include "mainwindow/window.h"
#include "music/audiodevice.h"
#include "music/musicplayer.h"

namespace mirvo {

namespace {

constexpr int32_t fullbright = 255;
constexpr long double fadeinms = 1000;
constexpr long double fadeoutms = 2000;
constexpr float timeunitms = 25.0f; // the animation's time counts 25 ms units

// The closing's lines: the disk's own when it has them, else the stock ones.
ClosingTexts closingtexts(Archives& archives)
{
    // The stock lines stay unless the archive's document exists and is non-empty; a missing
    // document becomes an empty string and keeps them.
    ClosingTexts texts{closinggreets(), closingcredits()};
    auto own = [&archives](const char* name) {
        const std::vector<uint8_t> line = archives.document(name).value_or(std::vector<uint8_t>());
        return std::string(line.begin(), line.end());
    };
    if (const std::string line = own("greets.txt"); !line.empty()) texts.greets = diskgreets(line);
    if (const std::string line = own("credits.txt"); !line.empty()) texts.credits = diskcredits(line);
    return texts;
}

} // namespace

ClosingController::ClosingController(MusicPlayer& music, AudioDevice& audio, Archives& archives, TextRenderer& text,
                                     Window& window, Clock& clock, const Settings& settings)
    : music(music), audio(audio), archives(archives), text(text), window(window), clock(clock), settings(settings)
{
}

void ClosingController::prepare()
{
    savedvolume = audio.getvolume();
    currentstage = ClosingStage::start;
}

// Scales the volume stored by prepare, not the current one: with 80 saved, t = 0.25 gives
// roundeven(60) = 60.
void ClosingController::fadevolume(float t) { audio.setvolume(roundeven((1 - (long double)t) * savedvolume)); }

void ClosingController::fadeout()
{
    // Saved again so the fade-out runs down from the master volume at the moment of the request.
    savedvolume = audio.getvolume();
    currentstage = ClosingStage::fadeout;
    stagestart = clock.now();
}

bool ClosingController::tick()
{
    if (currentstage == ClosingStage::start) begin();
    brightness = nextlevel();
    show();
    // The fade-in and showing stages never end the sequence; only a fade-out at level 0 does.
    const bool ended = currentstage == ClosingStage::fadeout && brightness == 0;
    if (ended) sequence.end();
    return ended;
}

void ClosingController::begin()
{
    music.play("dupa2.xm");
    // The closing module plays at the user's volume until the fade-out,
    // whatever the fade to black left the master volume at.
    music.setvolume(settings.volume);
    const std::vector<uint8_t> mesh = archives.picture("endcover.asc").value_or(std::vector<uint8_t>());
    sequence.start(mesh, closingtexts(archives), text);
    currentstage = ClosingStage::fadein;
    closingstart = stagestart = clock.now();
}

int32_t ClosingController::nextlevel()
{
    const long double s = clock.now() - stagestart;
    if (currentstage == ClosingStage::fadein) {
        // Level rises with the elapsed time: 500 ms gives roundeven(127.5) = 128 (ties go to
        // even), and 999 ms rounds to 255, the switch to showing.
        const int32_t level = roundeven(s / fadeinms * fullbright);
        if (level < fullbright) return level;
        currentstage = ClosingStage::showing;
        return fullbright;
    }
    if (currentstage == ClosingStage::fadeout) {
        // At 1000 ms into the fade-out, 255 - 128 = 127; with 80 saved, the volume becomes
        // roundeven(39.8) = 40. Past 2000 ms the level is held at 0.
        int32_t level = fullbright - roundeven(s / fadeoutms * fullbright);
        if (level < 0) level = 0;
        audio.setvolume(roundeven((long double)level / fullbright * savedvolume));
        return level;
    }
    return fullbright;
}

void ClosingController::show()
{
    // Animation time counts 25 ms units since begin: 1000 ms gives 40.
    sequence.draw(uint8_t(brightness), float(clock.now() - closingstart) / timeunitms, text);
    WindowSurface& surface = window.surface();
    surface.lock();
    const Bitmap& cover = sequence.endcoverbitmap;
    const Bitmap& strip = sequence.scrollerbitmap;
    surface.copy(cover, cover.bounds(), endcoverplace.x, endcoverplace.y);
    surface.copy(strip, strip.bounds(), scrollerplace.x, scrollerplace.y);
    surface.unlock();
}

} // namespace mirvo
