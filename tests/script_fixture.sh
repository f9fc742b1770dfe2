# What the shell tests share; a test sources it after `set -euo pipefail`:
#   . "$(dirname "$0")/script_fixture.sh"
# A scratch folder that goes on exit with every process the test started, the
# skip status 77 for a missing tool, the disk's settings file, an X server of
# the test's own with a window manager, and the checks on the disk's window.

# needs TOOL...: skips the test (status 77) when a tool is not installed.
needs() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
    done
}

fail() { echo "FAIL: $*"; exit 1; }

# makescratch: a fresh folder in `scratch`. A test adds what it starts in the
# background to `pids`; on exit they are ended and the folder removed.
makescratch() {
    scratch=$(mktemp -d)
    pids=()
    trap cleanup EXIT
}
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$scratch"
}

# quietdisk: the disk plays to no sound device, and a program the test kills
# has nothing to say about leaks.
quietdisk() {
    export SDL_AUDIODRIVER=dummy ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
}

# writesettings LINE...: the disk's settings file under XDG_CONFIG_HOME, one
# "Name=value" line an argument.
writesettings() {
    mkdir -p "$XDG_CONFIG_HOME/VKT"
    printf '%s\n' '[SOFTWARE\VKT\Mirvo2]' "$@" >"$XDG_CONFIG_HOME/VKT/Mirvo2.conf"
}

# startxvfb SIZE [OPTION...]: an X server of its own, SIZE as 1280x1024x24,
# with the given options, on a display number the server tells once it
# listens; DISPLAY names it.
startxvfb() {
    local size=$1
    shift
    rm -f "$scratch/display"
    Xvfb -displayfd 3 -screen 0 "$size" -nolisten tcp "$@" 3>"$scratch/display" 2>"$scratch/xvfb.log" &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(cat "$scratch/display")
}

# startdesktop SIZE: startxvfb with openbox on it, given a second to settle.
startdesktop() {
    startxvfb "$1"
    openbox >"$scratch/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
}

# findwindow NAME: waits up to 20 s for a visible window whose name matches
# the pattern; prints its id. A window shows within a second on a quiet
# machine; the margin is for a machine busy compiling beside the tests.
findwindow() {
    local id
    for _ in $(seq 200); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.1
    done
    return 1
}

# startdisk ARG...: ./mirvo2 in the background, its stderr in $scratch/err;
# sets `pid` and, once it shows, `window`.
window=""
pid=""
startdisk() {
    ./mirvo2 "$@" 2>"$scratch/err" &
    pid=$!
    pids+=($pid)
    window=$(findwindow '^Mirvo \]\[$') || fail "no window: $(cat "$scratch/err")"
}

# The place and size of `window` as "X,Y WxH", and its _NET_WM_STATE.
geometry() { xwininfo -id "$window" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
    /Width:/{w=$2} /Height:/{h=$2} END{print x "," y " " w "x" h}'; }
state() { xprop -id "$window" _NET_WM_STATE; }
# expectgeometry "X,Y WxH" WHY: waits up to 3 s for the window's place and size.
expectgeometry() {
    for _ in $(seq 30); do [ "$(geometry)" = "$1" ] && return; sleep 0.1; done
    fail "$2: the window is at $(geometry), not $1"
}
# expectstate WORD present|absent WHY: waits up to 3 s for the window's state.
expectstate() {
    for _ in $(seq 30); do
        if state | grep -q "$1"; then [ "$2" = present ] && return; else [ "$2" = absent ] && return; fi
        sleep 0.1
    done
    fail "$3: $1 is not $2 ($(state))"
}

# installbuild BUILD: `cmake --install` of the build into `prefix`, a folder
# in the scratch folder.
installbuild() {
    prefix=$scratch/prefix
    cmake --install "$1" --prefix "$prefix" >/dev/null
}

# runs [NAME=VALUE...] PROGRAM ARG...: starts the program through env; it must
# still be running after a second and a half, and is then killed.
runs() {
    env "$@" 2>"$scratch/err" &
    local pid=$!
    sleep 1.5
    if ! kill -0 $pid 2>/dev/null; then
        wait $pid || true
        echo "the program ended at once ($*):"; cat "$scratch/err"; exit 1
    fi
    kill -KILL $pid; wait $pid 2>/dev/null || true
}
