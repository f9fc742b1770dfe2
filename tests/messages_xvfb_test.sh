#!/usr/bin/env bash
# The disk as a citizen of an X desktop (Xvfb with openbox):
# - a message box at start-up (a damaged archive) closes on SIGTERM: status
#   143 within a second, and no process is left;
# - the setup dialog has the program's window class, as the main window;
# - a run with -s in a fresh HOME leaves nothing there but the settings file,
#   and as root writes no system-wide toolkit preferences;
# - the dialog's OK stores its choices at once: a kill -9 right after keeps them;
# - SIGHUP (the terminal closed) on the main screen ends the program as
#   SIGTERM does, the settings stored, status 129;
# - a refused switch to full screen says so in plain English, in a box and on
#   stderr;
# - with an unreachable display and no XDG_RUNTIME_DIR (as under su) the one
#   line on stderr is the program's own.
#   messages_xvfb_test.sh BUILD [SHOTS]
# Exit status 77 (skipped) without Xvfb, openbox, xdotool or xprop.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb openbox xdotool xprop xwininfo import compare
makescratch
shots=${2:-$scratch}
mkdir -p "$shots"
startdesktop 1280x1024x24
quietdisk
unset XDG_CONFIG_HOME

# Waits up to $2 seconds for the process $1 to end; sets `status` to its exit
# status or to "still running".
endsin() {
    local tenths=$(($2 * 10))
    status="still running"
    for _ in $(seq $tenths); do
        if ! kill -0 "$1" 2>/dev/null; then status=0; wait "$1" || status=$?; return; fi
        sleep 0.1
    done
}

# A damaged archive: the start-up box, then SIGTERM.
disk=$scratch/damaged
mkdir -p "$disk" "$scratch/home1"
cp "$build/doc.dat" "$build/mus.dat" "$disk/"
printf 'not an archive at all' >"$disk/gfx.dat"
XDG_CONFIG_HOME=$scratch/home1/.config writesettings 'Run setup=0'
(cd "$disk" && HOME=$scratch/home1 exec "$build/mirvo2" 2>"$scratch/err1") &
pid=$!
pids+=($pid)
box=$(findwindow '^Mirvo \]\[$') || fail "no message box for the damaged archive: $(cat "$scratch/err1")"
grep -q "$disk/gfx.dat" "$scratch/err1" || fail "the archive is not named in full: $(cat "$scratch/err1")"
children=$(pgrep -P $pid || true)
[ -z "$children" ] || fail "the box runs in other processes: $children"
kill -TERM $pid
endsin $pid 1
[ "$status" = 143 ] || fail "SIGTERM under the start-up box: $status"
xdotool search --onlyvisible --name '^Mirvo \]\[$' >/dev/null 2>&1 && fail "the box outlived the program"

# The setup dialog in a fresh HOME: its class, OK, the main window's class,
# then the usual way out. Run as root, the dialog's toolkit leaves its
# system-wide preferences as they were too (it used to write them).
sysprefs=/etc/fltk/fltk.org/fltk.prefs
prefsbefore=$(stat -c '%n %y' "$sysprefs" 2>/dev/null || echo none)
home=$scratch/home2
mkdir -p "$home"
(cd "$build" && HOME=$home exec ./mirvo2 -s 2>"$scratch/err2") &
pid=$!
pids+=($pid)
dialog=$(findwindow '^Mirvo 2 - setup$') || fail "no setup dialog: $(cat "$scratch/err2")"
dialogclass=$(xprop -id "$dialog" WM_CLASS)
xdotool windowactivate --sync "$dialog"
xdotool key Return
main=$(findwindow '^Mirvo \]\[$') || fail "no main window after OK: $(cat "$scratch/err2")"
mainclass=$(xprop -id "$main" WM_CLASS)
[ "$dialogclass" = "$mainclass" ] || fail "the dialog's class is $dialogclass, the main window's $mainclass"
grep -q '"mirvo2"' <<<"$mainclass" || fail "the main window's class is $mainclass"
kill -TERM $pid
endsin $pid 5
[ "$status" = 143 ] || fail "SIGTERM after the dialog: $status"
files=$(cd "$home" && find . -type f | sort)
[ "$files" = "./.config/VKT/Mirvo2.conf" ] || fail "the run left in HOME: $files"
prefsafter=$(stat -c '%n %y' "$sysprefs" 2>/dev/null || echo none)
[ "$prefsafter" = "$prefsbefore" ] || fail "the run wrote the toolkit's system-wide preferences: $prefsafter"

# OK in the dialog, with "Fullscreen" switched off by the keyboard, then a
# kill -9 as the disk starts: the choices are in the file.
home=$scratch/home3
mkdir -p "$home"
(cd "$build" && HOME=$home exec ./mirvo2 -s 2>"$scratch/err3") &
pid=$!
pids+=($pid)
dialog=$(findwindow '^Mirvo 2 - setup$') || fail "no setup dialog: $(cat "$scratch/err3")"
xdotool windowactivate --sync "$dialog"
xdotool key space Return
findwindow '^Mirvo \]\[$' >/dev/null || fail "no main window after OK: $(cat "$scratch/err3")"
kill -KILL $pid
wait $pid 2>/dev/null || true
stored=$home/.config/VKT/Mirvo2.conf
[ -f "$stored" ] || fail "OK stored nothing before the kill"
grep -qx 'Full Screen=0' "$stored" || fail "the dialog's choice is not stored: $(cat "$stored")"
grep -qx 'Run setup=1' "$stored" || fail "not every value is stored: $(cat "$stored")"

# SIGHUP on the main screen, as when the terminal closes.
home=$scratch/home4
XDG_CONFIG_HOME=$home/.config writesettings 'Run setup=0' 'Full Screen=0' 'Lupa=1' 'Nosound=1'
(cd "$build" && HOME=$home exec ./mirvo2 2>"$scratch/err4") &
pid=$!
pids+=($pid)
findwindow '^Mirvo \]\[$' >/dev/null || fail "no window: $(cat "$scratch/err4")"
sleep 5 # the main screen
kill -HUP $pid
endsin $pid 2
[ "$status" = 129 ] || fail "SIGHUP on the main screen: $status"
grep -qx 'Window scale=0' "$home/.config/VKT/Mirvo2.conf" || fail "SIGHUP did not store the settings"
grep -qx 'Lupa=1' "$home/.config/VKT/Mirvo2.conf" || fail "SIGHUP lost a setting"

# Full screen through a real mode switch where the display offers no
# 640 x 480 mode: the box and the line on stderr say so in plain English.
home=$scratch/home5
XDG_CONFIG_HOME=$home/.config writesettings 'Run setup=0' 'Full Screen=1' 'Nosound=1'
(cd "$build" && HOME=$home MIRVO2_MODESWITCH=1 exec ./mirvo2 2>"$scratch/err5") &
pid=$!
pids+=($pid)
said="mirvo2: Full screen is not available: the display offers no 640 x 480 mode."
for _ in $(seq 50); do grep -qF "$said" "$scratch/err5" && break; sleep 0.1; done
grep -qxF "$said" "$scratch/err5" || fail "the refused full screen says: $(cat "$scratch/err5")"
! LC_ALL=C grep -q '[^ -~]' "$scratch/err5" || fail "stderr holds bytes that are not plain text: $(cat -v "$scratch/err5")"
# The box stands over the main window, which stays on top, not under it:
# what is on the screen where it is changes when it is dismissed.
main=$(findwindow '^Mirvo \]\[$')
box=""
for _ in $(seq 50); do
    for w in $(xdotool search --onlyvisible --name '^Mirvo \]\[$'); do
        [ "$(xwininfo -id "$w" | awk '/Height:/{print $2}')" -lt 300 ] && box=$w
    done
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no box for the refused full screen"
sleep 1
boxarea=$(xwininfo -id "$box" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print w "x" h "+" x "+" y}')
import -window root "$shots/refused-fullscreen.png"
import -window root -crop "$boxarea" "$scratch/withbox.png"
xdotool windowactivate --sync "$box" key Return
sleep 1
import -window root -crop "$boxarea" "$scratch/withoutbox.png"
[ "$(compare -metric AE "$scratch/withbox.png" "$scratch/withoutbox.png" null: 2>&1 || true)" != 0 ] ||
    fail "the box for the refused full screen is hidden under the main window"
kill -TERM $pid
endsin $pid 2
[ "$status" = 143 ] || fail "SIGTERM under the refused full screen's box: $status"

# No display to be had and no XDG_RUNTIME_DIR: one line, the program's own.
status=0
env -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR DISPLAY=:4097 "$build/mirvo2" 2>"$scratch/err6" || status=$?
[ $status = 1 ] || fail "an unreachable display: status $status"
[ "$(wc -l <"$scratch/err6")" = 1 ] || fail "an unreachable display: $(wc -l <"$scratch/err6") lines: $(head -5 "$scratch/err6")"
grep -q '^mirvo2: cannot open the display ":4097"' "$scratch/err6" || fail "an unreachable display: $(cat "$scratch/err6")"
echo "messages under Xvfb: ok"
