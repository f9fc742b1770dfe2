#pragma once
#include <cstdint>
#include <string>

// The music player: modules and samples from "mus.dat" through the audio
// device. Every operation is safe in any state; without an initialised
// output each does nothing.

extern std::string playing; // "@off", "@stop" or the playing module's name

void musicinit();
void musicdone();
void musicplay(const std::string& name);
void musicvolume(int32_t v);
void sampleplay(const std::string& name);
std::string musicstate();
