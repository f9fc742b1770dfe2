/*
 * Feeds the loop the clock's time and the form's ticks, ending on a granted close or a quit
 * signal.
 */
#include "platform/mainloop.h"

#include "mainwindow/mainwindow.h"
#include "base/clock.h"
#include "platform/quitsignals.h"

namespace mirvo {

uint32_t FormLoop::now() { return clock.now(); }

void FormLoop::tick() { form.tick(); }

bool FormLoop::finished() { return form.closed() || quitsignal() != 0; }

} // namespace mirvo
