#pragma once
#include <stdexcept>
#include <string>

#include "synth.h"
#include "xm.h"

// A fault in a score, with its file and line.
struct ScoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads a score text and builds the module it describes, synthesising every
// instrument's sample.
XmModule buildmodule(const std::string& text, const std::string& filename);

// Reads an effect description (a few timed voices) and renders it to mono
// 16-bit samples at its rate.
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
