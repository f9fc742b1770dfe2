#pragma once
#include <stdexcept>
#include <string>

#include "synth.h"
#include "xm.h"

namespace mirvo {

// A fault in a score, with its file and line.
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A score is plain text, one command a line, "#" starts a comment:
//   title NAME                    the module's name
//   bpm N / speed N / rows N      tempo, ticks a row, rows a pattern
//   channels NAME...              the channels, left to right
//   swing EVEN ODD                alternate row lengths in ticks (adds a channel)
//   instrument NAME key=value...  a synthesised instrument: the Voice settings
//                                 (see synth.h) and base=NOTE (pitch rendered),
//                                 length=SECONDS, loop=1, volume=0..64,
//                                 pan=0..255, env=A,D,S,R (seconds, S 0..1),
//                                 autovib=DEPTH,RATE,SWEEP, fadeout=N
//   drum TOKEN INSTRUMENT [NOTE]  a name for a drum hit in phrases
//   phrase NAME [INSTRUMENT] TOKEN...   rows of music; indented lines go on
//   pattern NAME [rows=N] CHANNEL=PART...   PART is phrase[+N|-N][@DELAY][:INSTRUMENT]
//                                 joined by commas; a short part repeats
//   order NAME... > NAME...       the song; ">" marks where it loops back to
// A phrase token is "." (nothing), "^" (key off), a note such as C-4, F#3 or
// Bb2, or a drum name, followed by any of :INSTRUMENT, /VOLUME, !EXX (effect
// and hex parameter) and *COUNT (repeat). "|" between tokens is ignored.

// Reads a score text and builds the module it describes, synthesising every
// instrument's sample.
XmModule buildmodule(const std::string& text, const std::string& filename);

// Reads an effect description and renders it to mono 16-bit samples: lines
// "rate HZ", "length SECONDS", "peak 0..1" and any number of
// "voice at=SECONDS length=SECONDS note=NOTE gain=G" plus Voice settings,
// mixed and scaled to the peak.
struct Effect {
    int rate = 44100;
    std::vector<int16_t> samples;
};
Effect buildeffect(const std::string& text, const std::string& filename);

// Sets one synthesis parameter by name; false when the name is unknown.
bool setvoiceparameter(Voice& v, const std::string& key, const std::string& value);

// Semitone index of a note name such as "C-4", "F#3" or "Bb5" (C-0 = 0), -1 if
// it is not one.
int parsenote(const std::string& name);

} // namespace mirvo
