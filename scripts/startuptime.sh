#!/usr/bin/env bash
# Time from exec to the first frame in the window, for one or more builds of
# the program and for a bare SDL program, under a private Xvfb:
#   scripts/startuptime.sh [--rounds N] [--rt] [--dir DIR] PROGRAM...
# Each round starts the bare program (tools/startstamp/barewindow.cpp: an
# unaccelerated 640 x 480 window and one frame) and then every PROGRAM once,
# in turn (interleaved, so that a change in the machine's load hits all
# alike), with the settings "Run setup=0", "Full Screen=0" and SDL's dummy
# audio driver. A preloaded library (tools/startstamp) notes when the first
# frame that covers the window has reached the display server, and the CPU
# time of the process by then, and ends it. Prints each program's median wall
# and CPU time in milliseconds and its ratio to the bare program's, then
# every sample. --rt runs the display server and the programs at a real-time
# priority (needs root): on a machine busy with other work the wall times are
# then those of an idle one. DIR is the working directory of the runs, where
# the archives are (default: the first program's folder).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=12 prio=() dir=""
while [ $# -gt 0 ]; do
    case $1 in
    --rounds) rounds=$2; shift 2 ;;
    --rt) prio=(chrt -f 10); shift ;;
    --dir) dir=$2; shift 2 ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n 2,16p "$0"; exit 2; }
command -v Xvfb >/dev/null || { echo "startuptime.sh: needs Xvfb"; exit 1; }
programs=()
for p in "$@"; do programs+=("$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"); done
dir=${dir:-$(dirname "${programs[0]}")}

scratch=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$scratch"' EXIT
stamp=$here/tools/startstamp
g++ -O2 -shared -fPIC $(pkg-config --cflags sdl2) "$stamp/startstamp.cpp" -o "$scratch/startstamp.so" \
    $(pkg-config --libs sdl2) -lX11 -lxcb -ldl
g++ -O2 "$stamp/launch.cpp" -o "$scratch/launch"
g++ -O2 $(pkg-config --cflags sdl2) "$stamp/barewindow.cpp" -o "$scratch/barewindow" $(pkg-config --libs sdl2)
programs=("$scratch/barewindow" "${programs[@]}")

"${prio[@]}" Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xpid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display") XDG_CONFIG_HOME=$scratch/config SDL_AUDIODRIVER=dummy STARTSTAMP_EXIT=1
mkdir -p "$XDG_CONFIG_HOME/VKT"
printf '[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nFull Screen=0\n' >"$XDG_CONFIG_HOME/VKT/Mirvo2.conf"

cd "$dir"
for _ in $(seq "$rounds"); do
    for i in "${!programs[@]}"; do
        STARTSTAMP_OUT=$scratch/times$i LD_PRELOAD=$scratch/startstamp.so \
            "${prio[@]}" "$scratch/launch" "${programs[$i]}" >/dev/null 2>&1 || true
        sleep 0.2
    done
done
median() { sort -n | awk '{v[NR]=$1} END{if (NR) print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2); else print "-"}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{if (a == "-" || b == "-" || b == 0) print "-"; else printf "%.2f", a / b}'; }
barewall=- barecpu=-
for i in "${!programs[@]}"; do
    f=$scratch/times$i
    [ -s "$f" ] || { echo "${programs[$i]}: no frame reached the window"; continue; }
    wall=$(cut -d' ' -f1 "$f" | median) cpu=$(cut -d' ' -f2 "$f" | median)
    if [ "$i" -eq 0 ]; then
        barewall=$wall barecpu=$cpu
        echo "bare window: wall median $wall ms, CPU median $cpu ms ($(wc -l <"$f") runs)"
    else
        echo "${programs[$i]}: wall median $wall ms, CPU median $cpu ms ($(wc -l <"$f") runs);" \
            "to the bare window: wall $(ratio "$wall" "$barewall"), CPU $(ratio "$cpu" "$barecpu")"
    fi
    echo "  wall/CPU/frame: $(tr '\n' ';' <"$f")"
done
