#!/usr/bin/env bash
# The window and the setup dialog on desktops of several sizes (Xvfb with
# openbox):
#   screens_xvfb_test.sh BUILD [SHOTS]
# - the window shows the whole 640 x 480 frame times its scale, centred, from
#   the first start on (it used to be 15 rows short until a trip to full
#   screen);
# - a fixed scale too large for the work area (--scale 2 or a stored
#   "Window scale=2" on 1366 x 768) is lowered to the largest that fits, said
#   once on stderr;
# - the setup dialog is drawn at the window's scale: 438 x 518 on 3840 x 2160.
# SHOTS, when given, keeps the screenshots there. Exit status 77 (skipped)
# without Xvfb, openbox, xdotool, xwininfo or ImageMagick.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb openbox xdotool xwininfo import convert
makescratch
shots=${2:-$scratch}
mkdir -p "$shots"
export XDG_CONFIG_HOME=$scratch/config
quietdisk
cd "$build"

pixel() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
# shot NAME: the window's picture, cut from the screen.
shot() {
    local place size
    read -r place size <<<"$(geometry)"
    import -window root -crop "$size+${place%,*}+${place#*,}" "$shots/$1.png"
}
stop() { kill -TERM $pid; wait $pid || true; }

# At each size the first start's window: centred, the whole frame at the
# automatic scale, the cover's bottom rows in it.
for screen in "1366x768 1 363,144" "1920x1080 1 640,300" "3840x2160 2 1280,600"; do
    read -r size n place <<<"$screen"
    startdesktop "${size}x24"
    writesettings 'Run setup=0' 'Full Screen=0' 'Fade=0' 'Nosound=1'
    startdisk
    expectgeometry "$place $((640 * n))x$((480 * n))" "first start on $size"
    sleep 1
    shot "cover-$size"
    # The cover reaches the frame's last rows: they are not the black of a
    # window the frame does not fill.
    [ "$(pixel "$shots/cover-$size.png" $((320 * n)) $((480 * n - 1)))" != "srgb(0,0,0)" ] ||
        fail "the bottom row of the cover is black on $size"
    sleep 4.5
    shot "main-$size"
    stop
done

# 1366 x 768: a factor of 2, asked on the command line or stored, is lowered
# to 1, and that is said once.
startdesktop 1366x768x24
for stored in 0 2; do
    writesettings 'Run setup=0' 'Full Screen=0' 'Nosound=1' "Window scale=$stored"
    if [ $stored = 0 ]; then startdisk --scale 2; else startdisk; fi
    expectgeometry "363,144 640x480" "a scale of 2 (stored: $stored) on 1366 x 768"
    stop
    said=$(grep -c "window scale of 2 is too large for the desktop's work area of 1366 x 768; the scale is 1" "$scratch/err" || true)
    [ "$said" = 1 ] || fail "a scale of 2 (stored: $stored) on 1366 x 768 said so $said times: $(cat "$scratch/err")"
    ! grep -v '^mirvo2: ' "$scratch/err" || fail "a line on stderr without mirvo2:"
done

# 3840 x 2160: the setup dialog twice as large, as the window will be.
startdesktop 3840x2160x24
writesettings 'Full Screen=0' 'Nosound=1'
./mirvo2 -s 2>"$scratch/err" &
pid=$!
pids+=($pid)
dialog=$(findwindow '^Mirvo 2 - setup$') || fail "no setup dialog: $(cat "$scratch/err")"
size=$(xwininfo -id "$dialog" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}')
[ "$size" = 438x518 ] || fail "the dialog on 3840 x 2160 is $size, not 438 x 518"
sleep 0.5
import -window "$dialog" "$shots/dialog-3840x2160.png"
xdotool windowactivate --sync "$dialog" key Return
window=$(findwindow '^Mirvo \]\[$') || fail "no window after OK"
expectgeometry "1280,600 1280x960" "after the dialog on 3840 x 2160"
stop
echo "screens under Xvfb: ok"
