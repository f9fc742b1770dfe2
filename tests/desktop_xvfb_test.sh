#!/usr/bin/env bash
# The window on a desktop with a window manager (Xvfb and openbox):
#   desktop_xvfb_test.sh BUILD [SHOTS]
# - a first press on the disk while another window is active opens the setup
#   panel;
# - full screen switched on at run time is above other windows, and stays so
#   when "Always on top" is switched in full screen;
# - the pointer keeps its place on the desktop across every switch;
# - over the black border of the full screen the system pointer shows, over
#   the frame it is hidden (the disk draws its own);
# - F11 and Alt+Enter switch full screen on and off, the pointer staying;
#   the window manager's own full-screen command is followed as F11;
# - F1 shows the help text as the help button does, and the entry again;
# - the wheel over the round list scrolls the list, not the text;
# - Ctrl+Q starts the closing and, pressed again, ends the program;
# - on a 3840 x 2160 screen the window is scaled twice, 1280 x 960, and its
#   scaled buttons answer presses.
# SHOTS, when given, keeps the screenshots there. Exit status 77 (skipped)
# without Xvfb, openbox, xdotool, xprop, xmessage or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb openbox xdotool xprop xwininfo xmessage import convert compare wmctrl
probe=$build/pointerprobe
[ -x "$probe" ] || { echo "skipped: no $probe"; exit 77; }
makescratch
shots=${2:-$scratch}
mkdir -p "$shots"

export XDG_CONFIG_HOME=$scratch/config
quietdisk
# settings FULLSCREEN ALWAYSONTOP WINDOWSCALE
settings() {
    writesettings 'Run setup=0' "Full Screen=$1" "Always on top=$2" "Window scale=$3" 'Fade=0' 'Nosound=1' 'Rotor-zoom=0'
}

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
pointer() { xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1,\2/'; }
# The number of visible pixels of the pointer the X server shows.
pointerpixels() { "$probe" | cut -d' ' -f1; }
expectpointer() { # shown|hidden WHY
    for _ in $(seq 30); do
        local n
        n=$(pointerpixels)
        if [ "$n" -gt 0 ]; then [ "$1" = shown ] && return; else [ "$1" = hidden ] && return; fi
        sleep 0.1
    done
    fail "$2: the system pointer is not $1"
}
# Clicks at X Y and checks that the pointer is still there once the window
# has settled (a full-screen switch must not move it).
clickstill() {
    xdotool mousemove "$1" "$2"
    sleep 0.3
    xdotool click 1
    sleep 1
    [ "$(pointer)" = "$1,$2" ] || fail "$3: the pointer went from $1,$2 to $(pointer)"
}

cd "$build"
startdesktop 1280x1024x24

# A window, not on top, with the whole frame; another program is active.
settings 0 0 1
startdisk
expectgeometry "320,272 640x480" "in a window"
sleep 5 # the cover, then the main screen
xmessage -geometry +0+0 "another program" &
pids+=($!)
sleep 1
xdotool mousemove 20 20 click 1
sleep 0.5
[ "$(xdotool getactivewindow)" != "$window" ] || fail "the other program did not become active"

# The first press, on SETUP (frame 490,418), opens the panel: its first line
# (frame 514,291) then switches full screen on.
xdotool mousemove $((320 + 490 + 10)) $((272 + 418 + 10)) click 1
sleep 1
import -window root "$shots/first-press.png"
clickstill $((320 + 514)) $((272 + 291)) "full screen switched on"
expectgeometry "0,0 1280x1024" "full screen switched on at run time"
expectstate _NET_WM_STATE_FULLSCREEN present "full screen switched on at run time"
expectstate _NET_WM_STATE_ABOVE present "full screen switched on at run time"

# Full screen on 1280 x 1024 shows the frame twice as large from row 32. Over
# the frame the system pointer is hidden, over the black border it shows.
xdotool mousemove 640 500
expectpointer hidden "over the frame"
xdotool mousemove 1270 10
expectpointer shown "over the border"
sleep 0.3
import -window root "$shots/border-pointer.png"
xdotool mousemove 640 1015
expectpointer shown "over the bottom border"
xdotool mousemove 640 500
expectpointer hidden "back over the frame"

# "Always on top" (line 2, frame 514,308) switched on and off in full screen:
# the window stays above.
clickstill 1028 $((32 + 2 * 308)) "always on top switched on"
expectstate _NET_WM_STATE_ABOVE present "always on top switched on in full screen"
clickstill 1028 $((32 + 2 * 308)) "always on top switched off"
expectstate _NET_WM_STATE_ABOVE present "always on top switched off in full screen"

# Out of full screen: a centred window, not on top, the pointer where it was.
clickstill 1028 $((32 + 2 * 291)) "full screen switched off"
expectstate _NET_WM_STATE_FULLSCREEN absent "full screen switched off"
expectgeometry "320,272 640x480" "full screen switched off"
expectstate _NET_WM_STATE_ABOVE absent "full screen switched off, always on top off"
# And on again from the window: the pointer stays.
clickstill $((320 + 514)) $((272 + 291)) "full screen switched on again"
expectstate _NET_WM_STATE_FULLSCREEN present "full screen switched on again"
expectstate _NET_WM_STATE_ABOVE present "full screen switched on again"

# F11 and Alt+Enter switch as the panel's first switch does, the pointer
# staying where it is.
keyswitch() { # KEYS WHY
    local before
    before=$(pointer)
    xdotool key "$1"
    sleep 1
    [ "$(pointer)" = "$before" ] || fail "$2: the pointer went from $before to $(pointer)"
}
keyswitch F11 "F11 in full screen"
expectstate _NET_WM_STATE_FULLSCREEN absent "F11 in full screen"
expectgeometry "320,272 640x480" "F11 in full screen"
import -window root "$shots/f11-window.png"
keyswitch alt+Return "Alt+Enter in the window"
expectstate _NET_WM_STATE_FULLSCREEN present "Alt+Enter in the window"
expectstate _NET_WM_STATE_ABOVE present "Alt+Enter in the window"
expectgeometry "0,0 1280x1024" "Alt+Enter in the window"
import -window root "$shots/alt-enter-fullscreen.png"
keyswitch F11 "F11 again"
expectstate _NET_WM_STATE_FULLSCREEN absent "F11 again"
expectgeometry "320,272 640x480" "F11 again"

# The window manager's full screen, asked from outside as its key binding
# does: the disk follows as for F11, the frame scaled between black bands
# (not a window of the screen's size with the frame unscaled at its corner).
wmctrl -i -r "$window" -b add,fullscreen
expectstate _NET_WM_STATE_FULLSCREEN present "the window manager's full screen"
expectgeometry "0,0 1280x1024" "the window manager's full screen"
sleep 1
import -window root "$shots/wm-fullscreen.png"
[ "$(pixel "$shots/wm-fullscreen.png" 5 5)" = "srgb(0,0,0)" ] || fail "the window manager's full screen: no black band"
[ "$(pixel "$shots/wm-fullscreen.png" 640 512)" != "srgb(0,0,0)" ] || fail "the window manager's full screen: no picture"
wmctrl -i -r "$window" -b remove,fullscreen
expectstate _NET_WM_STATE_FULLSCREEN absent "the window manager's full screen left"
expectgeometry "320,272 640x480" "the window manager's full screen left"
sleep 1

# F1 and the help button: the same help text; F1 again brings the entry back.
# The pictures are cut from the text view (frame 40,92 - 413,323) with the
# pointer in the frame's corner, away from it.
textview() { import -window root -crop 374x232+360+364 "$shots/$1.png"; }
differ() { compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1 || true; }
xdotool mousemove $((320 + 630)) $((272 + 470))
sleep 0.5
textview entry
xdotool key F1
sleep 0.5
textview help-f1
[ "$(differ entry help-f1)" != 0 ] || fail "F1 did not change the text"
xdotool key F1
sleep 0.5
textview entry-again
[ "$(differ entry entry-again)" = 0 ] || fail "F1 again did not bring the entry back"
xdotool mousemove $((320 + 487)) $((272 + 101)) click 1 mousemove $((320 + 630)) $((272 + 470))
sleep 0.5
textview help-button
[ "$(differ help-f1 help-button)" = 0 ] || fail "F1 and the help button show different texts"
xdotool key F1
sleep 0.5

# The wheel over the round list (frame 484,130 - 611,257) scrolls it and
# leaves the text; beside it the wheel scrolls the text.
roundlist() { import -window root -crop 128x128+804+402 "$shots/$1.png"; }
textview before-wheel
roundlist list-before
xdotool mousemove $((320 + 547)) $((272 + 193))
sleep 0.3
xdotool click 5 click 5 click 5
sleep 0.5
xdotool mousemove $((320 + 630)) $((272 + 470))
sleep 0.3
roundlist list-after
textview after-list-wheel
[ "$(differ list-before list-after)" != 0 ] || fail "the wheel did not scroll the round list"
[ "$(differ before-wheel after-list-wheel)" = 0 ] || fail "the wheel over the round list scrolled the text"
xdotool mousemove $((320 + 200)) $((272 + 200)) click 5 mousemove $((320 + 630)) $((272 + 470))
sleep 0.5
textview after-text-wheel
[ "$(differ before-wheel after-text-wheel)" != 0 ] || fail "the wheel over the text did not scroll it"
# Ctrl+Q fades to the closing, and a second one ends the program normally.
xdotool key ctrl+q
sleep 2
kill -0 $pid 2>/dev/null || fail "the first Ctrl+Q ended the program"
import -window root "$shots/closing.png"
xdotool key ctrl+q
status=0
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
kill -0 $pid 2>/dev/null && fail "the second Ctrl+Q did not end the program"
wait $pid || status=$?
[ $status -eq 0 ] || fail "after Ctrl+Q the program ended with status $status: $(cat "$scratch/err")"

# A 3840 x 2160 screen: the automatic scale is 2, a centred 1280 x 960 window
# whose scaled SETUP and panel answer presses.
startdesktop 3840x2160x24
settings 0 1 0
startdisk
expectgeometry "1280,600 1280x960" "the window scaled twice"
sleep 5
xdotool mousemove $((1280 + 2 * 490 + 20)) $((600 + 2 * 418 + 20)) click 1
sleep 1
import -window root -crop 1280x960+1280+600 "$shots/scaled-window.png"
clickstill $((1280 + 2 * 514)) $((600 + 2 * 291)) "full screen from the scaled window"
expectgeometry "0,0 3840x2160" "full screen from the scaled window"
# Full screen fits the frame 4.5 times from column 480; back to a scaled
# window with the whole frame.
clickstill $((480 + 514 * 9 / 2 + 2)) $((291 * 9 / 2 + 2)) "full screen left for the scaled window"
expectgeometry "1280,600 1280x960" "full screen left for the scaled window"
kill -TERM $pid
wait $pid || true
# The command line wins over the setting for this run.
startdisk --scale 1
expectgeometry "1600,840 640x480" "--scale 1"
kill -TERM $pid
wait $pid || true

echo "desktop under Xvfb: ok"
