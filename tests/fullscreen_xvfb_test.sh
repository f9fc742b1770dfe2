#!/usr/bin/env bash
# Full screen and always-on-top on a real X server: the program under Xvfb
# with a 1280 x 1024 screen and a small window manager (openbox), which keeps
# the _NET_WM_STATE the checks read.
#   fullscreen_xvfb_test.sh BUILD [SHOTS]
# Starts full screen, checks the scaled picture and that clicks land on the
# right buttons, leaves full screen in the setup panel for a centred window,
# clears and sets always-on-top, goes full screen again and leaves through the
# closing sequence; then ends a second run by SIGTERM.
# SHOTS, when given, keeps the screenshots there. Exit status 77 (skipped)
# without Xvfb, openbox, xdotool, xprop or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb openbox xdotool xprop xwininfo import convert
makescratch
shots=${2:-$scratch}
mkdir -p "$shots"
startdesktop 1280x1024x24

export XDG_CONFIG_HOME=$scratch/config
quietdisk
writesettings 'Run setup=0' 'Full Screen=1' 'Always on top=1' 'Fade=0' 'Nosound=1'

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.3; }

cd "$build"
startdisk

# Full screen: the whole screen, on top, the frame scaled by 2 between black bands.
expectgeometry "0,0 1280x1024" "full screen at start"
expectstate _NET_WM_STATE_FULLSCREEN present "full screen at start"
expectstate _NET_WM_STATE_ABOVE present "full screen at start"
xdotool mousemove 1279 1023 # the pointer on the band, out of the picture
sleep 5.5 # the cover, then the main screen
import -window root "$shots/fullscreen-1280x1024.png"
for p in "5 5" "640 20" "640 1010" "1275 1020"; do
    [ "$(pixel "$shots/fullscreen-1280x1024.png" $p)" = "srgb(0,0,0)" ] || fail "the band at $p is not black"
done
[ "$(pixel "$shots/fullscreen-1280x1024.png" 640 512)" != "srgb(0,0,0)" ] || fail "no picture in the middle"

# The setup button at frame 490,418 is at 981,869 on the screen; the panel's
# first line (full screen) at frame 514,291.
click 981 869
sleep 1
click 1029 615
expectstate _NET_WM_STATE_FULLSCREEN absent "full screen switched off"
expectgeometry "320,272 640x480" "full screen switched off"
expectstate _NET_WM_STATE_ABOVE present "full screen switched off with always on top"
import -window root "$shots/window-1280x1024.png"

# In the window, frame pixels are window pixels: always on top, line 2.
click $((320 + 514)) $((272 + 308))
expectstate _NET_WM_STATE_ABOVE absent "always on top switched off"
click $((320 + 514)) $((272 + 308))
expectstate _NET_WM_STATE_ABOVE present "always on top switched on"

# Full screen again, then out the usual way: Escape fades to the closing
# sequence (drawn scaled too), Escape again ends it; status 0.
click $((320 + 514)) $((272 + 291))
expectstate _NET_WM_STATE_FULLSCREEN present "full screen switched on again"
expectgeometry "0,0 1280x1024" "full screen switched on again"
xdotool key --window "$window" Escape
sleep 4
import -window root "$shots/closing-1280x1024.png"
[ "$(pixel "$shots/closing-1280x1024.png" 5 5)" = "srgb(0,0,0)" ] || fail "the band is not black in the closing sequence"
xdotool key --window "$window" Escape
status=0
wait $pid || status=$?
[ $status -eq 0 ] || fail "the closing sequence ended with status $status"
grep -q "Full Screen=1" "$XDG_CONFIG_HOME/VKT/Mirvo2.conf" || fail "the setting was not stored"

# SIGTERM on the cover, in full screen: the program ends at once with
# 128 + 15, and the screen keeps its size.
./mirvo2 2>"$scratch/err" &
pid=$!
pids+=($pid)
sleep 2
kill -TERM $pid
status=0
wait $pid || status=$?
[ $status -eq 143 ] || fail "SIGTERM in full screen: status $status"
xwininfo -root | grep -q "geometry 1280x1024" || fail "the screen changed its size"
echo "full screen under Xvfb: ok"
