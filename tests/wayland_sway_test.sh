#!/usr/bin/env bash
# The disk on a Wayland desktop with no X server: headless sway, run with the
# disk as an unprivileged user (sway refuses root; as root the test makes the
# user mirvo2wl once).
#   wayland_sway_test.sh BUILD [SHOTS]
# - the window shows, 640 x 480, floating in the middle of the screen;
# - it takes keys: F11 switches full screen on (the whole screen) and off;
#   Escape fades to the closing and, pressed again, ends the program with
#   status 0;
# - --scale 2 gives a window of 1280 x 960;
# - stderr holds only the program's own lines.
# SHOTS, when given, keeps the screenshots there. Exit status 77 (skipped)
# without sway, swaymsg, grim or wtype, or as another user than root without
# the right to run sway.
set -euo pipefail
. "$(dirname "$0")/script_fixture.sh"
build=$(cd "$1" && pwd)
needs sway swaymsg grim wtype python3
makescratch
shots=${2:-$scratch}
mkdir -p "$shots"

# Who runs sway and the disk, and how.
as=()
if [ "$(id -u)" = 0 ]; then
    user=mirvo2wl
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
    # setpriv runs the program in its own place (runuser would stay its
    # parent), so that the test ends what it started.
    as=(setpriv --reuid="$user" --regid="$(id -g "$user")" --init-groups --)
    chmod 755 "$scratch"
else
    user=$(id -un)
fi
run=$scratch/run
mkdir -p "$run" "$scratch/config/VKT" "$scratch/disk"
# The disk where the user can read it: the program and its archives.
cp "$build/mirvo2" "$build/gfx.dat" "$build/doc.dat" "$build/mus.dat" "$scratch/disk/"
printf '%s\n' '[SOFTWARE\VKT\Mirvo2]' 'Run setup=0' 'Full Screen=0' 'Fade=0' 'Nosound=1' >"$scratch/config/VKT/Mirvo2.conf"
printf '%s\n' 'output HEADLESS-1 resolution 1280x1024' 'xwayland disable' >"$scratch/sway.conf"
chmod -R a+rX "$scratch/disk" "$scratch/sway.conf"
chown -R "$user" "$run" "$scratch/config"
chmod 700 "$run"

# The user's environment: its own runtime folder and nothing else.
inuser=("${as[@]}" env -i PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$run")
inuser() { "${inuser[@]}" "$@"; }
"${inuser[@]}" WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$scratch/sway.conf" \
    >"$scratch/sway.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$run/wayland-1" ] && ls "$run"/sway-ipc.*.sock >/dev/null 2>&1 && break; sleep 0.1; done
[ -S "$run/wayland-1" ] || fail "sway did not start: $(cat "$scratch/sway.log")"
ipc=$(ls "$run"/sway-ipc.*.sock)

# The disk's window in sway's tree as "X,Y WxH", empty while there is none.
disk() {
    inuser swaymsg -s "$ipc" -t get_tree -r | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Mirvo ][" and n.get("pid"):
        r = n["rect"]
        print("%d,%d %dx%d" % (r["x"], r["y"], r["width"], r["height"]))
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        walk(c)
walk(json.load(sys.stdin))'
}
expectdisk() { # "X,Y WxH" WHY
    for _ in $(seq 50); do [ "$(disk)" = "$1" ] && return; sleep 0.1; done
    fail "$2: the window is \"$(disk)\", not $1 ($(cat "$scratch/err"))"
}
startdisk() {
    # A sanitized build has nothing to say about leaks of a program the test ends.
    "${inuser[@]}" WAYLAND_DISPLAY=wayland-1 XDG_CONFIG_HOME="$scratch/config" HOME="$scratch/config" \
        SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$scratch/disk/mirvo2" "$@" \
        2>"$scratch/err" &
    pid=$!
    pids+=($pid)
}
# wtype's keyboard comes and goes with it: it waits a little before the key,
# so that the disk has taken the new keyboard when the key comes.
key() { inuser WAYLAND_DISPLAY=wayland-1 wtype -s 300 -k "$1"; sleep 0.5; }
shot() { inuser WAYLAND_DISPLAY=wayland-1 grim "$run/shot.png" && cp "$run/shot.png" "$shots/$1.png"; }

startdisk
expectdisk "320,272 640x480" "at start"
sleep 5 # the cover, then the main screen
shot wayland-window
key F11
expectdisk "0,0 1280x1024" "F11"
shot wayland-fullscreen
key F11
expectdisk "320,272 640x480" "F11 again"
key Escape
sleep 2
kill -0 $pid 2>/dev/null || fail "the first Escape ended the program"
key Escape
status=0
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
wait $pid || status=$?
[ $status = 0 ] || fail "after Escape the program ended with status $status: $(cat "$scratch/err")"
! grep -v '^mirvo2: ' "$scratch/err" || fail "lines on stderr that are not the program's own"

startdisk --scale 2
expectdisk "0,32 1280x960" "--scale 2"
kill -TERM $pid
wait $pid || true
echo "Wayland under sway: ok"
