#!/usr/bin/env bash
# The disk as a citizen of an X desktop (Xvfb with openbox):
# - a message box at start-up (a damaged archive) closes on SIGTERM: status
#   143 within a second, and no process is left;
# - the setup dialog has the program's window class, as the main window;
# - a run with -s in a fresh HOME leaves nothing there but the settings file.
#   messages_xvfb_test.sh BUILD
# Exit status 77 (skipped) without Xvfb, openbox, xdotool or xprop.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs Xvfb openbox xdotool xprop
makescratch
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
# then the usual way out.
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
echo "desktop under Xvfb: ok"
