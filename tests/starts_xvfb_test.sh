#!/usr/bin/env bash
# 100 starts in a row, each right after the previous one ended, on an X server
# that has no other client: each end resets the server. Every start must
# reach its first frame (MIRVO2_FIRSTFRAME=1 ends the program there).
#   starts_xvfb_test.sh BUILD [COUNT]
# Exit status 77 (skipped) without Xvfb.
set -euo pipefail
build=$(cd "$1" && pwd)
count=${2:-100}
command -v Xvfb >/dev/null || { echo "skipped: no Xvfb"; exit 77; }
scratch=$(mktemp -d)
xvfb=""
trap '[ -z "$xvfb" ] || kill $xvfb 2>/dev/null; wait 2>/dev/null; rm -rf "$scratch"' EXIT
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb=$!
for _ in $(seq 50); do [ -s "$scratch/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$scratch/display") XDG_CONFIG_HOME=$scratch/config SDL_AUDIODRIVER=dummy MIRVO2_FIRSTFRAME=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0
mkdir -p "$XDG_CONFIG_HOME/VKT"
printf '[SOFTWARE\\VKT\\Mirvo2]\nRun setup=0\nFull Screen=0\nNosound=1\n' >"$XDG_CONFIG_HOME/VKT/Mirvo2.conf"
cd "$build"
frames=0
for i in $(seq "$count"); do
    if ./mirvo2 2>"$scratch/err"; then frames=$((frames + 1)); else echo "start $i: $(cat "$scratch/err")"; fi
done
[ $frames -eq "$count" ] || { echo "FAIL: $frames first frames in $count starts"; exit 1; }
echo "starts under Xvfb: $frames first frames in $count starts"
