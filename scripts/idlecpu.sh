#!/usr/bin/env bash
# CPU the idle main screen costs, measured on the real program:
#   scripts/idlecpu.sh [--seconds S] [--runs N] [--nosound] [--norotor] PROGRAM...
# Starts each PROGRAM in turn (interleaved, N runs each) under a private Xvfb
# with the fade off, the window not full screen, rotor-zoom on and the sound on
# through SDL's dummy audio driver (the real mixer renders every buffer, the
# output goes nowhere; SDL_AUDIODRIVER=disk also works); waits for the main
# screen, then reads the CPU time of every thread from /proc/PID/task/*/schedstat
# (nanoseconds) over S seconds (default 30). Prints the share of one core
# taken by the whole process and by the main thread, each run and the medians.
set -euo pipefail
seconds=30 runs=3 nosound=0 rotor=1
while [ $# -gt 0 ]; do
    case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --nosound) nosound=1; shift ;;
    --norotor) rotor=0; shift ;;
    *) break ;;
    esac
done
[ $# -gt 0 ] || { sed -n 2,10p "$0"; exit 2; }
command -v Xvfb >/dev/null || { echo "idlecpu.sh: needs Xvfb"; exit 1; }
scratch=$(mktemp -d)
xpid="" pid=""
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; [ -n "$xpid" ] && kill $xpid 2>/dev/null; rm -rf "$scratch"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xpid=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display") XDG_CONFIG_HOME=$scratch/config
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_DISKAUDIOFILE=/dev/null
mkdir -p "$XDG_CONFIG_HOME/VKT"
printf '[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nFull Screen=0\nFade=0\nNosound=%d\nRotor-zoom=%d\n' \
    $nosound $rotor >"$XDG_CONFIG_HOME/VKT/Mirvo2.conf"
# CPU time in microseconds: of every thread of $1, or of the thread $2 only.
cputime() { cat /proc/$1/task/${2:-*}/schedstat | awk '{t += $1} END {printf "%d", t / 1000}'; }
# Microseconds of CPU over the measured seconds, as a percentage of a core.
share() { awk -v t="$1" -v s="$seconds" 'BEGIN {printf "%.2f", t / (s * 1e4)}'; }
median() { sort -n | awk '{v[NR]=$1} END{print (NR%2 ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2)}'; }
for _ in $(seq "$runs"); do
    i=0
    for program in "$@"; do
        i=$((i + 1))
        (cd "$(dirname "$program")" && exec "./$(basename "$program")") 2>/dev/null &
        pid=$!
        sleep 6 # the cover, then the main screen (the fade is off)
        a=$(cputime $pid) am=$(cputime $pid $pid)
        sleep "$seconds"
        b=$(cputime $pid) bm=$(cputime $pid $pid)
        kill $pid; wait $pid 2>/dev/null || true; pid=""
        echo "$(share $((b - a))) $(share $((bm - am)))" >>"$scratch/shares$i"
    done
done
i=0
for program in "$@"; do
    i=$((i + 1))
    f=$scratch/shares$i
    echo "$program: process $(cut -d' ' -f1 "$f" | median) %, main thread $(cut -d' ' -f2 "$f" | median) % of a core" \
        "(medians of $runs, over $seconds s; runs: $(tr '\n' ';' <"$f"))"
done
