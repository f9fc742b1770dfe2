#!/usr/bin/env bash
# The disk as a citizen of an X desktop (Xvfb with openbox):
# - a message box at start-up (a damaged archive) closes on SIGTERM: status
#   143 within a second, and no process is left;
# - the setup dialog has the program's window class, as the main window;
# - a run with -s in a fresh HOME leaves nothing there but the settings file.
#   messages_xvfb_test.sh BUILD
# Exit status 77 (skipped) without Xvfb, openbox, xdotool or xprop.
set -euo pipefail
build=$(cd "$1" && pwd)
for tool in Xvfb openbox xdotool xprop; do
    command -v $tool >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
scratch=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display")
openbox >"$scratch/openbox.log" 2>&1 &
pids+=($!)
sleep 1
export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
unset XDG_CONFIG_HOME

# Waits up to 5 s for a visible window whose name matches; prints its id.
findwindow() {
    local id
    for _ in $(seq 50); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    return 1
}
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
printf '[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\n' >"$scratch/settings"
mkdir -p "$scratch/home1/.config/VKT" && cp "$scratch/settings" "$scratch/home1/.config/VKT/Mirvo2.conf"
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
