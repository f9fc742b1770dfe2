#pragma once
#include <cstdint>

// The program's own pointer: the cursor picture, or with "Lupa" a 100 x 100
// magnifier lens that fades in and out. Drawn into backbuffer just for the copy
// to the window and erased right after it.

extern int32_t lenslevel;  // 0 invisible .. 255 fully drawn
extern uint32_t lenstick;  // last tick count that advanced the lens
extern bool lensdrawn;

void drawlens(bool invert);
void eraselens();
void drawcursor();
void erasecursor();
