/*
 * gettickcount asks the clock last passed to setclock; debug builds assert one is set.
 */
#include "mirvo2share/clock.h"

#include <cassert>

namespace {
Clock* current = nullptr;
}

uint32_t gettickcount()
{
    assert(current && "no clock installed");
    return current->now();
}

void setclock(Clock* clock) { current = clock; }
