/*
 * Storage for the shared options, font and held keys, with no key held at start.
 */
#include "mirvo2share/mirvo2share.h"

tsettings settings;
Font sharedfont;
bool keystate[13] = {};
