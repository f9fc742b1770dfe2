#!/usr/bin/env bash
# Time from exec to the first picture in the window, for one or more builds of
# the program, under a private Xvfb:
#   scripts/startuptime.sh [--rounds N] [--rt] [--dir DIR] PROGRAM...
# Each round starts every PROGRAM once, in turn (interleaved, so that a change
# in the machine's load hits all alike), with the settings "Run setup=0",
# "Full Screen=0" and SDL's dummy audio driver. A preloaded library
# (tools/startstamp) notes when the first window update returns and the CPU
# time of the process by then, and ends it. Prints each program's median wall
# and CPU time in milliseconds, then every sample. --rt runs the display
# server and the programs at a real-time priority (needs root): on a machine
# busy with other work the wall times are then those of an idle one. DIR is
# the working directory of the runs, where the archives are (default: the
# first program's folder).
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
[ $# -gt 0 ] || { sed -n 2,15p "$0"; exit 2; }
command -v Xvfb >/dev/null || { echo "startuptime.sh: needs Xvfb"; exit 1; }
programs=()
for p in "$@"; do programs+=("$(cd "$(dirname "$p")" && pwd)/$(basename "$p")"); done
dir=${dir:-$(dirname "${programs[0]}")}

scratch=$(mktemp -d)
xpid=""
trap '[ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$scratch"' EXIT
g++ -O2 -shared -fPIC $(pkg-config --cflags sdl2) "$here/tools/startstamp/startstamp.cpp" -o "$scratch/startstamp.so" -ldl
g++ -O2 "$here/tools/startstamp/launch.cpp" -o "$scratch/launch"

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
for i in "${!programs[@]}"; do
    f=$scratch/times$i
    [ -s "$f" ] || { echo "${programs[$i]}: no picture reached the window"; continue; }
    echo "${programs[$i]}: wall median $(cut -d' ' -f1 "$f" | median) ms, CPU median $(cut -d' ' -f2 "$f" | median) ms ($(wc -l <"$f") runs)"
    echo "  wall/CPU: $(tr '\n' ';' <"$f")"
done
